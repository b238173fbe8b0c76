// Committing rows: undo steps and their names, realtime and non-realtime drags, coalesced
// rebuilds, action buttons, the container's heights and the resets.

#include "tests/ui/properties/PropertyTestSupport.h"
#include "filters/BuiltInFilter.h"
#include "filters/colour/ToneFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"

namespace quill::test
{
    namespace
    {
        // The fixture shows a set on a page and records the undo steps made for it, so a test can
        // drive a row's control and then compare the set's values with the steps. An edit goes
        // from the control through its container's commit into the set and leaves a named step;
        // during a drag the step waits for the release. Changes reported from outside only ask for
        // a rebuild, which runs later from the message loop, so those tests pump it. The last test
        // resets a set to the values of its type in the style database instead of the set's own
        // defaults.
        struct CommitTest : PageTest
        {
            CommitTest()
            {
                set = makeFixture();
                undo = std::make_unique<RecordingUndo> (*set);
                page.setTarget (set.get(), -1, 0);
            }

            // Looks the row up on each call, so it also finds the row after a rebuild or a new
            // target. The property has to have a slider row.
            juce::Slider& slider (const juce::String& name)     { return *row<juce::Slider> (name); }

            static juce::MouseEvent mouseAt (juce::Slider& s, double value, bool dragged)
            {
                // The mouse can only hit whole places on the track, so a value is reached
                // approximately; this is why the tests compare dragged values with a tolerance of
                // 5 or 10.
                const juce::Point<float> p ((float) s.getPositionOfValue (value), s.getHeight() * 0.5f);
                const auto now = juce::Time::getCurrentTime();
                return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                         1.0f, 0, 0, 0, 0, &s, &s, now, p, now, 1, dragged };
            }

            // The slider's handlers are called directly, without a real mouse. A press has to come
            // first and a release last, as the step is recorded at the release.
            static void press (juce::Slider& s, double value)     { s.mouseDown (mouseAt (s, value, false)); }
            static void moveTo (juce::Slider& s, double value)    { s.mouseDrag (mouseAt (s, value, true)); }
            static void release (juce::Slider& s, double value)   { s.mouseUp (mouseAt (s, value, true)); }

            /** A mouse drag of the slider from its value through the values. */
            static void drag (juce::Slider& s, std::initializer_list<double> values)
            {
                // Pressing at the current value starts the drag from where the slider stands.
                const double start = s.getValue();
                press (s, start);
                double last = start;
                // The last value is kept so that the release happens where the last move ended;
                // with no values that is the start.
                for (double v : values)
                    moveTo (s, last = v);
                release (s, last);
            }

            // Declared before the recorder that refers to it, so the set is destroyed after it.
            FixtureSet::Ptr set;
            std::unique_ptr<RecordingUndo> undo;
        };
    }

    TEST_F (CommitTest, OneEditIsOneStepNamedAfterThePropertyAndTheSet)
    {
        // The synchronous notification runs the commit before setValue returns, so nothing has to
        // be pumped.
        slider ("Count").setValue (5, juce::sendNotificationSync);
        EXPECT_EQ (set->valueOf<int> ("Count"), 5);
        ASSERT_EQ (undo->steps.size(), 1u);
        EXPECT_EQ (undo->steps[0].description, "Change Count of Fixture");

        // Without a name for the set the description loses its "of" part.
        set->name = {};
        page.setTarget (set.get(), -1, 0);
        row<juce::ToggleButton> ("Enabled#Bool")->triggerClick();
        pump (20);
        ASSERT_EQ (undo->steps.size(), 2u);
        // The part of the property's name from the # on does not show in the description.
        EXPECT_EQ (undo->steps[1].description, "Change Enabled");
    }

    TEST_F (CommitTest, ARealtimeDragAppliesEveryStepAndLeavesOneStepBackToTheStart)
    {
        auto& s = slider ("Radius");
        press (s, s.getValue());
        moveTo (s, 200);
        const float first = set->valueOf<float> ("Radius");
        EXPECT_NEAR (first, 200.0f, 5.0f);
        moveTo (s, 400);
        EXPECT_NEAR (set->valueOf<float> ("Radius"), 400.0f, 5.0f);
        // The set already has the second value, yet no step exists while the mouse is down.
        EXPECT_TRUE (undo->steps.empty());
        release (s, 400);

        ASSERT_EQ (undo->steps.size(), 1u);
        EXPECT_EQ (undo->steps[0].description, "Change Radius of Fixture");
        undo->undo();
        // The step leads back to the value before the press, 3, and not to the 200 in between.
        EXPECT_FLOAT_EQ (set->valueOf<float> ("Radius"), 3.0f);
    }

    TEST_F (CommitTest, DraggingBackToTheStartStillRecordsOneStep)
    {
        auto& s = slider ("Radius");
        // The list is evaluated before the press, so its second value is the start value.
        drag (s, { 200, s.getValue() });
        EXPECT_FLOAT_EQ (set->valueOf<float> ("Radius"), 3.0f);
        ASSERT_EQ (undo->steps.size(), 1u);
        EXPECT_EQ (undo->steps[0].description, "Change Radius of Fixture");
    }

    // A size-adapted value such as 24.97 is shown by its slider snapped to the slider's steps (25,
    // 0.5): dragging another slider must not write the shown value back, and a rebuild asked for
    // meanwhile waits until the release has been handled instead of deleting the slider under the
    // mouse.
    TEST_F (CommitTest, DraggingASliderKeepsTheOtherRowsExactValuesAndTheRowsUnderTheMouse)
    {
        set->set<double> ("Size", 24.97);
        set->set<float> ("Amount", 0.3f);
        page.setTarget (set.get(), -1, 0);
        // If the slider could show the value exactly, writing it back would change nothing and the
        // checks at the end would prove nothing.
        ASSERT_NE (slider ("Size").getValue(), 24.97) << "the row shows the value snapped";
        ASSERT_NE ((float) slider ("Amount").getValue(), 0.3f) << "the row shows the value snapped";

        auto& c = only();
        // A SafePointer turns null when its component is deleted, which shows whether a rebuild
        // has replaced the slider.
        juce::Component::SafePointer<juce::Slider> scale (&slider ("Scale"));
        press (*scale, scale->getValue());
        for (double v : { 100.0, 200.0, 300.0 })
        {
            moveTo (*scale, v);
            set->notifyPropertyChanged (set.get(), "Count", nullptr);
            // Longer than the 100 ms a rebuild waits, so it would have run by now if the held
            // mouse did not keep it back.
            pump (150);
            ASSERT_NE (scale.getComponent(), nullptr) << "the slider being dragged was deleted at " << v;
        }
        EXPECT_TRUE (c.isRebuildPending());
        // A rebuild that ran inside this commit would delete the slider whose mouseUp is still on
        // the stack.
        set->whileApplying = [] { pump (150); };   // the commit at the release runs the message loop
        release (*scale, 300);
        set->whileApplying = nullptr;
        EXPECT_NE (scale.getComponent(), nullptr) << "the slider was deleted while handling its release";

        EXPECT_DOUBLE_EQ (set->valueOf<double> ("Size"), 24.97);
        EXPECT_FLOAT_EQ (set->valueOf<float> ("Amount"), 0.3f);
        EXPECT_NEAR (set->valueOf<double> ("Scale"), 300.0, 10.0);
        ASSERT_EQ (undo->steps.size(), 1u);
        EXPECT_EQ (undo->steps[0].description, "Change Scale of Fixture");

        pump (300);
        EXPECT_FALSE (c.isRebuildPending()) << "the rebuild runs once the mouse is released";
        // Now the null pointer is the expected result: the rows were replaced after the release.
        EXPECT_EQ (scale.getComponent(), nullptr);
    }

    TEST_F (CommitTest, ANonRealtimeSliderChangesNothingUntilRelease)
    {
        // The second argument makes the fixture's properties non-realtime.
        auto other = makeFixture ("Slow", false);
        page.setTarget (other.get(), -1, 0);
        auto& s = slider ("Radius");
        press (s, s.getValue());
        moveTo (s, 200);
        EXPECT_FLOAT_EQ (other->valueOf<float> ("Radius"), 3.0f);
        release (s, 200);
        EXPECT_NEAR (other->valueOf<float> ("Radius"), 200.0f, 5.0f);
    }

    TEST_F (CommitTest, OutsideChangesWithin100msRebuildOnce)
    {
        // A rebuild of the rows tells the page that the container's height may have changed.
        struct Heights : PropertyPageListener
        {
            void containerHeightChanged (PropertyPage*, PropertyContainer*) override  { ++count; }
            int count = 0;
        } heights;
        page.addListener (&heights);
        auto& c = only();
        set->notifyPropertyChanged (set.get(), "Radius", nullptr);
        set->notifyPropertyChanged (set.get(), "Count", nullptr);
        EXPECT_TRUE (c.isRebuildPending());
        // The report alone rebuilds nothing; the work is left to the message loop.
        EXPECT_EQ (heights.count, 0);
        pump (300);
        EXPECT_FALSE (c.isRebuildPending());
        // Two reports within the waiting time lead to one rebuild, not two.
        EXPECT_EQ (heights.count, 1);
    }

    TEST_F (CommitTest, TheContainersOwnChangeRebuildsTheOthersOfTheSetNotItself)
    {
        // The same set is shown twice, so one container's commit is a change from outside for the
        // other.
        page.buildContainers ({ set.get(), set.get() }, nullptr, nullptr);
        ASSERT_EQ (page.getNumContainers(), 2);
        page.getContainer (1)->expand();
        row<juce::Slider> ("Count", 0)->setValue (6, juce::sendNotificationSync);
        // The container whose row was edited shows the new value already, so it leaves its rows
        // alone.
        EXPECT_FALSE (page.getContainer (0)->isRebuildPending());
        EXPECT_TRUE (page.getContainer (1)->isRebuildPending());
    }

    TEST_F (CommitTest, AnEditReportedWhileAnotherCommitStopsRenderingIsKeptAndApplied)
    {
        {
            // Holding the page busy puts it in the state it has while another commit runs.
            PropertyPage::PageBusyScope outer (&page);
            row<juce::Slider> ("Count")->setValue (8, juce::sendNotificationSync);
            // The slider shows 8, but the edit is only queued and the set keeps its 3.
            EXPECT_EQ (set->valueOf<int> ("Count"), 3);
        }
        // The queued edit runs after the commit that held the page: here, the next one.
        row<juce::TextEditor> ("Caption")->setText ("later", false);
        only().commitChange();
        EXPECT_EQ (set->valueOf<int> ("Count"), 8);
        EXPECT_EQ (set->valueOf<juce::String> ("Caption"), "later");
    }

    TEST_F (CommitTest, ActionButtonsRecordAnActionStepUnlessTheirFlagsHold4)
    {
        set->actions = { "Paint mask" };
        page.setTarget (set.get(), -1, 0);
        // An action gives two components: a label named after it with "lbl" added, and a button
        // with the name in capitals.
        auto* label = row<juce::Label> ("Paint masklbl");
        auto* button = row<juce::TextButton> ("PAINT MASK");
        ASSERT_NE (label, nullptr);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getX(), 150);
        button->triggerClick();
        pump (20);
        EXPECT_EQ (set->performed, juce::StringArray ("Paint mask"));
        ASSERT_EQ (undo->steps.size(), 1u);
        // The description is the same fixed text for actions and does not name the one performed.
        EXPECT_EQ (undo->steps[0].description, "Action Property");

        // Flag 4 leaves out the undo step and flag 1 the label; both are set here, so the value is
        // 5.
        set->actionFlags = 4 | 1;
        page.setTarget (set.get(), -1, 0);
        EXPECT_EQ (row<juce::Label> ("Paint masklbl"), nullptr);   // flag 1: centred, no label
        row<juce::TextButton> ("PAINT MASK")->triggerClick();
        pump (20);
        // The action ran a second time, while the number of steps stayed at 1.
        EXPECT_EQ (set->performed.size(), 2);
        EXPECT_EQ (undo->steps.size(), 1u);
    }

    TEST_F (CommitTest, HeightsCollapsedExpandedAndEmpty)
    {
        auto& c = only();
        // The top starts far below any row, so the first child already replaces it.
        int top = 1 << 30, bottom = 0;
        for (auto* child : c.getRows().getChildren())
            if (child != c.getHeader())
                top = juce::jmin (top, child->getY()), bottom = juce::jmax (bottom, child->getBottom());
        // The height is 21 for the header, then the span from the first row's top to the last
        // row's bottom, then 13. The width 382 is the page's 400 less 18.
        EXPECT_EQ (c.getHeightForWidth (382), 21 + bottom - top + 13);
        c.toggleExpanded();
        // Collapsed, the height no longer depends on the rows.
        EXPECT_EQ (c.getHeightForWidth (382), 26);
        c.rebuildRows();
        EXPECT_FALSE (c.findRowComponent ("Radius")->isVisible()) << "rebuilt rows of a collapsed container stay hidden";

        FixtureSet::Ptr empty (new FixtureSet ("Nothing"));
        page.setTarget (empty.get(), -1, 0);
        // In place of rows, a set without properties gets a sentence made from its name.
        auto* note = dynamic_cast<juce::Label*> (only().getRows().getChildComponent (1));
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (note->getText(), "Nothing has no properties.");
    }

    TEST_F (CommitTest, ResetWithoutADatabaseItemKeepsFileSources)
    {
        set->set<int> ("Count", 9);
        set->set<FileSourceProperty> ("Source", FileSourceProperty ("/tmp/b.png"));
        only().resetProperties();
        // Count returns from 9 to the fixture's default 3, while the path set above stays.
        EXPECT_EQ (set->valueOf<int> ("Count"), 3);
        EXPECT_EQ (set->valueOf<FileSourceProperty> ("Source").getPath(), "/tmp/b.png");
        ASSERT_EQ (undo->steps.size(), 1u);
        EXPECT_EQ (undo->steps[0].description, "Reset properties");
    }
}


namespace quill::test
{
    // Resetting to the values of a fresh instance of the set's type from the style database.
    namespace
    {
        /** A set of the Brightness/Contrast type from another version: its list has another order,
            a property the type no longer has and a "Contrast" of another kind. */
        class OlderBrightnessContrast : public FixtureSet
        {
        public:
            explicit OlderBrightnessContrast (const juce::Uuid& type) : FixtureSet ("Brightness Contrast"), typeId (type) {}
            void declareProperties() override
            {
                // The three properties cover one case each: "Extra" has no counterpart in the
                // type, "Contrast" has one of another kind, and "Brightness" matches but stands
                // last, so it can only be found by its name.
                add (Property::intType, new FilterProperty<int> (0, 10, 7, "Extra"));
                add (Property::floatType, new FilterProperty<float> (-100.0f, 500.0f, 3.0f, "Contrast"));
                add (Property::intType, new FilterProperty<int> (-100, 100, 50, "Brightness"));
            }
            int getDescriptor (FilterInfo* info) override
            {
                FixtureSet::getDescriptor (info);
                // The base class fills the descriptor first; then the type's id replaces its own,
                // which is how the reset finds the type in the database.
                info->typeGuid = typeId;
                return 0;
            }
            juce::Uuid typeId;
        };
    }

    TEST_F (PageTest, ResetTakesTheTypesValuesByNameAndSkipsAKindThatDiffers)
    {
        static const FilterClassRegistration classes[] =
            { builtInFilterRow<BrightnessContrastTransFilter, 10> ("BrightnessContrastTransFilter") };
        registerFilterClasses (classes, 1);
        // The next getInstance makes a new database, so items of earlier tests play no part. The
        // 10 is the class id that joins the registration, the database item and the clean-up.
        StyleDB::deleteInstance();
        auto& db = *StyleDB::getInstance();
        auto* item = db.addBuiltInFilter ("Brightness/Contrast", "", 10, nullptr, db.addCategory (nullptr, "Photo", nullptr), juce::Uuid());
        ASSERT_NE (item, nullptr);

        juce::ReferenceCountedObjectPtr<OlderBrightnessContrast> set (new OlderBrightnessContrast (item->getUuid()));
        set->declarePropertiesNow();
        // Neither 0 nor the declared default 50, so the 0 expected after the reset can only come
        // from a fresh instance of the type.
        set->set<int> ("Brightness", 60);
        RecordingUndo undo (*set);
        page.setTarget (set.get(), -1, 0);
        only().resetProperties();

        EXPECT_EQ (set->valueOf<int> ("Brightness"), 0);
        // The float keeps its value since the type's "Contrast" is of another kind, and "Extra"
        // keeps its 7 since the type has no such property.
        EXPECT_FLOAT_EQ (set->valueOf<float> ("Contrast"), 3.0f);
        EXPECT_EQ (set->valueOf<int> ("Extra"), 7);
        // The whole reset is one step, however many properties it goes through.
        EXPECT_EQ (undo.steps.size(), 1u);

        // The database and the class table are shared by all tests, so both are put back; the
        // database goes first, as its item refers to the class.
        StyleDB::deleteInstance();
        unregisterFilterClass (10);
    }
}

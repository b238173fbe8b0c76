// The editor rows of a property container: which editor each value gets, names, geometry,
// slider ranges and texts, and what reading the rows back stores.

#include "colour/widgets/QLMChooseColorDialog.h"
#include "tests/ui/properties/PropertyTestSupport.h"
#include "ui/properties/FileNamePropertyEditor.h"

namespace quill::test
{
    namespace
    {
        // Each test gets a fresh set that is already shown, so container 0 exists from the first
        // line. A test that changes a limit or step on the set must call setTarget again to get
        // rows built from it.
        struct RowTest : PageTest
        {
            RowTest()
            {
                set = makeFixture();
                page.setTarget (set.get(), -1, 0);
            }
            FixtureSet::Ptr set;
        };
    }

    TEST_F (RowTest, EveryValueTypeGetsItsEditorNamedAfterTheProperty)
    {
        // One property can own several components: "Tint" finds the colour box and "Tint#Color"
        // the button beside it. The cast in row() makes each check cover the editor's type as well
        // as its name.
        EXPECT_NE (row<juce::ToggleButton> ("Enabled#Bool"), nullptr);
        EXPECT_NE (row<NoWheelSlider> ("Count"), nullptr);
        EXPECT_NE (row<NoWheelSlider> ("Radius"), nullptr);
        EXPECT_NE (row<NoWheelSlider> ("Size"), nullptr);
        EXPECT_NE (row<ColorBoxTextEditor> ("Tint"), nullptr);
        EXPECT_NE (row<juce::TextButton> ("Tint#Color"), nullptr);
        EXPECT_NE (row<juce::ComboBox> ("Mode"), nullptr);
        EXPECT_NE (row<juce::TextEditor> ("Caption"), nullptr);
        EXPECT_NE (row<SliderWithProposal> ("Width"), nullptr);
        EXPECT_NE (row<FileNamePropertyEditor> ("Source"), nullptr);   // it brings its own labels
        for (auto name : { "Enabled", "Count", "Radius", "Tint", "Mode", "Caption", "Width" })
            EXPECT_NE (row<juce::Label> (juce::String (name) + "lbl"), nullptr) << name;
        // The combo box lists the second argument of addItem, "First", not the key "first" that is
        // stored.
        EXPECT_EQ (row<juce::ComboBox> ("Mode")->getText(), "First");
        EXPECT_EQ (row<juce::TextEditor> ("Caption")->getText(), "hello");
    }

    TEST_F (RowTest, LabelsAndEditorsSitAtTheirPlacesAndFollowTheWidth)
    {
        auto& c = only();
        // The page is 400 wide, so the container is 382.
        EXPECT_EQ (c.getWidth(), 400 - 18);
        auto* label = row<juce::Label> ("Radiuslbl");
        auto* slider = row<juce::Slider> ("Radius");
        EXPECT_EQ (label->getX(), 0);
        EXPECT_EQ (label->getWidth(), 150);
        EXPECT_EQ (label->getHeight(), 20);
        EXPECT_EQ (slider->getY(), label->getY());
        EXPECT_EQ (slider->getX(), 150);
        // 150 for the label column and 2 kept free at the right: 382 - 152 = 230, so the slider
        // ends at 380.
        EXPECT_EQ (slider->getWidth(), c.getWidth() - 152);

        // The slider pointer is used again after the resize, so this also relies on the page
        // laying out its existing rows instead of building new ones.
        page.setSize (500, 600);
        EXPECT_EQ (slider->getX(), 150);
        EXPECT_EQ (slider->getRight(), c.getAnchorWidth() - 2);
        EXPECT_EQ (row<juce::TextButton> ("Tint#Color")->getRight(), c.getAnchorWidth() - 2);

        // The publish-style tabs fix the editors at 180 and the rows at that width.
        page.setFixedWidthEditors (true);
        page.setRowWidth (150 + 180 + 2);
        // Setting the target again builds the rows under the new settings. The slider is then
        // looked up afresh, since the old pointer belongs to the earlier rows.
        page.setTarget (set.get(), -1, 0);
        EXPECT_EQ (row<juce::Slider> ("Radius")->getWidth(), 180);
    }

    TEST_F (RowTest, SliderIntervalsSkewAndTexts)
    {
        struct Case { const char* name; double interval; bool skewed; };
        // The pairs share a value type and differ in span. Radius (0 to 500) steps by 1 but Amount
        // (0 to 50) by 0.5; Size (0 to 2000) is skewed but Scale (0 to 1000) is not.
        for (auto c : { Case { "Radius", 1.0, false }, Case { "Amount", 0.5, false }, Case { "Count", 1.0, false },
                        Case { "Size", 1.0, true }, Case { "Scale", 1.0, false } })
        {
            auto* s = row<juce::Slider> (c.name);
            ASSERT_NE (s, nullptr) << c.name;
            EXPECT_DOUBLE_EQ (s->getInterval(), c.interval) << c.name;
            // Only the exact factor 0.25 counts as skewed here; the other rows pass with any other
            // factor.
            EXPECT_EQ (s->getSkewFactor() == 0.25, c.skewed) << c.name;
        }
        EXPECT_EQ (row<juce::Slider> ("Radius")->getTextFromValue (3.0), "3");
        // A row with the 0.5 interval writes two decimals even for a whole number, where Radius
        // writes plain "3".
        EXPECT_EQ (row<juce::Slider> ("Amount")->getTextFromValue (3.0), "3.00");
        EXPECT_EQ (row<juce::Slider> ("Amount")->getTextFromValue (0.5), "0.50");

        // An explicit step on the value wins over the interval of 1 that Count had above, once the
        // rows are built again.
        set->getPropertyByName ("Count")->getValue()->setStep (2.0);
        page.setTarget (set.get(), -1, 0);
        EXPECT_DOUBLE_EQ (row<juce::Slider> ("Count")->getInterval(), 2.0);
    }

    TEST_F (RowTest, NarrowedSizeDependentRangeGetsAProposalSlider)
    {
        // Width is declared from 0 to 1000 and then narrowed to 100 to 800. The slider keeps the
        // declared limits as its own range, and the narrowed ones become the proposal.
        auto* s = row<SliderWithProposal> ("Width");
        EXPECT_DOUBLE_EQ (s->getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (s->getMaximum(), 1000.0);
        EXPECT_DOUBLE_EQ (s->getProposalStart(), 100.0);
        EXPECT_DOUBLE_EQ (s->getProposalEnd(), 800.0);
        EXPECT_FALSE (s->isProposalShown());
    }

    TEST_F (RowTest, TheWheelNeverChangesAValue)
    {
        auto* s = row<juce::Slider> ("Radius");
        const double before = s->getValue();
        juce::MouseWheelDetails wheel { 0.0f, -0.5f, false, false, false };
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0,
                                  s, s, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        page.setSize (400, 150);   // rows below the fold: the page can scroll
        ASSERT_EQ (page.getViewport().getViewPositionY(), 0);
        // The event goes straight to the slider, as if the pointer were over it. The slider must
        // pass it on: its value and the set's stay at 3, and the page scrolls instead.
        s->mouseWheelMove (e, wheel);
        EXPECT_EQ (s->getValue(), before);
        EXPECT_FLOAT_EQ (set->valueOf<float> ("Radius"), 3.0f);
        EXPECT_GT (page.getViewport().getViewPositionY(), 0);
    }

    TEST_F (RowTest, AnEmptiedTextKeepsTheOldString)
    {
        auto* editor = row<juce::TextEditor> ("Caption");
        // The false keeps setText from sending a change message, so the commitChange below is what
        // reads the row. An empty text counts as nothing entered, so this row cannot clear a
        // string.
        editor->setText ({}, false);
        only().commitChange();
        EXPECT_EQ (set->valueOf<juce::String> ("Caption"), "hello");
        editor->setText ("world", false);
        only().commitChange();
        EXPECT_EQ (set->valueOf<juce::String> ("Caption"), "world");
    }

    TEST_F (RowTest, ATranslucentColourShowsTheCheckerboard)
    {
        auto* box = row<ColorBoxTextEditor> ("Tint");
        const auto image = box->createComponentSnapshot (box->getLocalBounds(), false);
        // 0x80FF0000 over the light and the white checks gives two different pinks, 10 pixels apart.
        const auto a = image.getPixelAt (3, 3), b = image.getPixelAt (13, 3);
        EXPECT_NE (a, b);
        // Alpha 0x80 gives about 128 of red and lets about half of the check through, so a result
        // over 200 needs a check with red above roughly 145.
        EXPECT_GT (a.getRed(), 200);
        // Two checks further on the pattern repeats: 3 and 23 lie on the same kind of check, 13 on
        // the other.
        EXPECT_EQ (image.getPixelAt (23, 3), a);
    }

    TEST_F (RowTest, TheColourButtonOpensTheChooserAndCancelChangesNothing)
    {
        const auto chooser = QLMChooseColorDialog::install();
        // The answer must be queued before the click, because the dialog takes it as soon as it
        // opens.
        dialogs.addAnswer (0);
        row<juce::TextButton> ("Tint#Color")->triggerClick();
        // triggerClick only posts the click; the button acts on it once the message loop runs.
        pump (50);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Color Chooser");
        EXPECT_EQ (set->valueOf<juce::Colour> ("Tint"), juce::Colour (0x80FF0000));
    }

    TEST_F (RowTest, ReadingBackStoresWhatTheEditorsShow)
    {
        // The editors change without notifying, so no row commits by itself and the single
        // commitChange has to pick up all four.
        row<juce::ToggleButton> ("Enabled#Bool")->setToggleState (false, juce::dontSendNotification);
        row<juce::Slider> ("Count")->setValue (7, juce::dontSendNotification);
        row<juce::ComboBox> ("Mode")->setText ("Second", juce::dontSendNotification);
        // The colour row keeps its value in the box's background colour, and that is what the
        // commit reads.
        row<ColorBoxTextEditor> ("Tint")->setColour (juce::TextEditor::backgroundColourId, juce::Colours::blue);
        only().commitChange();
        EXPECT_FALSE (set->valueOf<bool> ("Enabled"));
        EXPECT_EQ (set->valueOf<int> ("Count"), 7);
        EXPECT_EQ (set->valueOf<EnumProperty> ("Mode").getSelectedName(), "second");
        EXPECT_EQ (set->valueOf<juce::Colour> ("Tint"), juce::Colours::blue);
    }

    TEST (PropertyRowOwners, AFileRowHasTheFileNameEditorSpanningTheLabelColumn)
    {
        // This page is made with false as its second argument, unlike the one in PageTest, so the
        // test builds its own instead of using that fixture.
        PropertyPage page (nullptr, false, nullptr);
        page.setSize (400, 400);
        FixtureSet::Ptr set (new FixtureSet());
        set->declarePropertiesNow();
        page.setTarget (set.get(), -1, 0);
        auto& c = *page.getContainer (0);
        EXPECT_EQ (c.findRowComponent ("Sourcelbl"), nullptr);
        auto* editor = dynamic_cast<FileNamePropertyEditor*> (c.findRowComponent ("Source"));
        ASSERT_NE (editor, nullptr);
        // The editor starts at 0, where other rows have their label, which is why no "Sourcelbl"
        // exists.
        EXPECT_EQ (editor->getX(), 0);
        EXPECT_EQ (editor->getHeight(), 70);
    }
}

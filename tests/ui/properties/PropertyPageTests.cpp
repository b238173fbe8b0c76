// The page: containers per set and per group, remembered looks, the message page, the bottom
// bar and the listeners; the group and layer wrappers it shows.

#include "tests/ui/properties/PropertyTestSupport.h"
#include "tests/kit/DocumentObjects.h"
#include "tests/document/DocumentTestSupport.h"
#include "core/AppProperties.h"
#include "ui/properties/FileNamePropertyEditor.h"
#include "document/DocumentAlphaMap.h"
#include "document/ObjectFactories.h"
#include "ui/properties/PropertyWrappers.h"

namespace quill::test
{
    namespace
    {
        // Adds to the page an image object and a recorder of its undo steps. The object comes with
        // three property groups, which most of these tests count on.
        struct ObjectPageTest : PageTest
        {
            ObjectPageTest()
            {
                registerObjectFactories();
                object = makeImageObject (std::make_unique<XImage> (32, 24, true));
                undo = std::make_unique<RecordingUndo> (*object);
            }

            // Dereferences the cast without a check, so it may be used only on a graph whose
            // result filter really is a ResultFilter, as the image object's is.
            ResultFilter& result()  { return *dynamic_cast<ResultFilter*> (object->getGraphManager()->getResultFilter()); }

            // Declared before undo on purpose: members are destroyed in reverse order, so the
            // recorder goes while the object it refers to still exists.
            Object2D::Ptr object;
            std::unique_ptr<RecordingUndo> undo;
        };

        // Gathers the texts of the row labels in child order. It relies on the page's naming,
        // where a label is called after its property with "lbl" added, and so skips labels that
        // belong to something else.
        juce::StringArray labelTexts (PropertyContainer& c)
        {
            juce::StringArray texts;
            for (auto* child : c.getRows().getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (child); l != nullptr && l->getName().endsWith ("lbl"))
                    texts.add (l->getText());
            return texts;
        }
    }

    TEST_F (ObjectPageTest, ThreeGroupsGiveThreeContainersInGroupOrderTheFirstActiveAndExpanded)
    {
        page.setTarget (object.get(), -1, 0);
        ASSERT_EQ (page.getNumContainers(), 3);
        const char* captions[] = { "Image Info", "Pre-Processing", "Post-Processing" };
        for (int i = 0; i < 3; ++i)
        {
            auto* c = page.getContainer (i);
            EXPECT_EQ (c->getName(), "PropertyContainer " + juce::String (i + 1));
            // The page is 400 wide here, so a container is expected to be 382.
            EXPECT_EQ (c->getWidth(), 400 - 18);
            EXPECT_EQ (c->getTag(), i + 1);
            EXPECT_EQ (c->getHeader()->getTitleLabel().getText(), captions[i]);
            // Holds for i = 0 alone, so this also checks that the second and third containers
            // start inactive and collapsed.
            EXPECT_EQ (c->isActive(), i == 0);
            EXPECT_EQ (c->isExpanded(), i == 0);
        }
    }

    TEST_F (ObjectPageTest, GroupWrappersListEveryGroupedPropertyOnceUnderTheGroupsId)
    {
        juce::Array<PropertyGroup*> groups;
        object->getPropertyGroups (groups);
        juce::StringArray listed;
        for (auto* g : groups)
        {
            PropertyGroupWrapper::Ptr w (new PropertyGroupWrapper (object.get(), g->id, g->name, g->groupId));
            EXPECT_EQ (w->getGlobalId(), g->groupId);
            // Lives for one pass of the loop and deletes its clones at the end of it, which is why
            // text keys and not pointers are carried out.
            juce::OwnedArray<Property> copies;
            w->cloneChainedProperties (&copies);
            // The group id is part of the key, so a property named X in group 2 becomes "2:X" and
            // is not confused with an X in another group.
            for (auto* p : copies)
                listed.add (juce::String (p->getGroupId()) + ":" + p->getAltName());
        }
        juce::Array<Property*> all;
        object->getProperties (&all, true);
        int grouped = 0;
        // Group id 0 marks a property that belongs to no group; no wrapper is expected to list it.
        for (auto* p : all)
            if (p->getGroupId() != 0)
            {
                ++grouped;
                const auto key = juce::String (p->getGroupId()) + ":" + p->getAltName();
                int times = 0;
                // Counts the matches instead of stopping at the first, so a property listed twice
                // fails just as a missing one does.
                for (auto& n : listed)
                    times += n == key ? 1 : 0;
                EXPECT_EQ (times, 1) << key;
            }
        // With each grouped property found once, equal totals also rule out extra entries in the
        // wrappers. The next check keeps the test from passing on an object with hardly any groups
        // to compare.
        EXPECT_EQ (listed.size(), grouped);
        EXPECT_GT (grouped, 3);
    }

    TEST_F (ObjectPageTest, AnEditInAGroupReachesThePropertysOwner)
    {
        page.setTarget (object.get(), -1, 0);
        // The second container starts collapsed, so it is opened and made active before its row is
        // used.
        page.activateContainer (1, true);   // Pre-Processing: the source's rotation, size and tone
        auto* rotation = row<juce::Slider> ("Rotation", 1);
        ASSERT_NE (rotation, nullptr);
        // The synchronous notification runs the whole edit before setValue returns, so the checks
        // can follow without turning the message loop.
        rotation->setValue (90, juce::sendNotificationSync);
        // Read from the source filter itself. The page shows a wrapper for the group, and a change
        // that stopped at the wrapper would not be seen here.
        auto* value = object->getSourceFilter()->getPropertyByName ("Rotation")->asIntProperty();
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (value->getValue(), 90);
        ASSERT_FALSE (undo->steps.empty());
        EXPECT_EQ (undo->steps.back().description, "Change Rotation of Pre-Processing");
    }

    TEST_F (ObjectPageTest, ACollapsedContainerStaysCollapsedOnReselection)
    {
        page.setTarget (object.get(), -1, 0);
        // Both containers are put in the opposite of their starting state: 0 from open to closed,
        // 1 from closed to open. A page that merely rebuilt its defaults would fail both checks.
        page.getContainer (0)->toggleExpanded();
        page.getContainer (1)->expand();
        auto other = makeFixture();
        // Showing another set in between makes the page drop the object's containers, so the looks
        // have to come from what it remembered.
        page.setTarget (other.get(), -1, 0);
        page.setTarget (object.get(), -1, 0);
        EXPECT_FALSE (page.getContainer (0)->isExpanded());
        EXPECT_TRUE (page.getContainer (1)->isExpanded());
    }

    TEST_F (ObjectPageTest, FlaggedGroupsTrailWhenSeveralObjectsAreShown)
    {
        auto second = makeImageObject (std::make_unique<XImage> (8, 8, true));
        // Two objects with three groups each give six containers. The unflagged groups come first,
        // object by object, and the flagged "Post-Processing" of both objects follows at the end.
        page.buildContainers ({ object.get(), second.get() }, nullptr, nullptr);
        ASSERT_EQ (page.getNumContainers(), 6);
        juce::StringArray titles;
        for (int i = 0; i < 6; ++i)
            titles.add (page.getContainer (i)->getHeader()->getTitleLabel().getText());
        EXPECT_EQ (titles, juce::StringArray ({ "Image Info", "Pre-Processing", "Image Info", "Pre-Processing",
                                                "Post-Processing", "Post-Processing" }));
    }

    TEST_F (ObjectPageTest, AHiddenObjectShowsTheMessageAndDisablesTheBottomBar)
    {
        // Hidden before it is shown on the page, since the choice between rows and message is made
        // while the target is set.
        object->setVisible (false);
        page.setTarget (object.get(), -1, 0);
        ASSERT_EQ (page.getNumContainers(), 1);
        auto* note = dynamic_cast<juce::Label*> (page.getContainer (0)->getRows().getChildComponent (0));
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (note->getText(), "Properties of hidden objects cannot be changed.");
        auto& bar = *page.getBottomBar();
        for (auto* b : { &bar.getSaveButton(), &bar.getUpdateButton(), &bar.getApplyButton(), &bar.getRemoveButton(), &bar.getResetButton() })
            EXPECT_FALSE (b->isEnabled()) << b->getName();
    }

    TEST_F (ObjectPageTest, AResultFilterLayerShowsExactlyItsFourRows)
    {
        ASSERT_GE (result().getNumLayers(), 1);
        // The second argument picks layer 0 of the filter; the other tests pass -1 to show the
        // target itself.
        page.setTarget (&result(), 0, 0);
        EXPECT_EQ (labelTexts (only()).joinIntoString ("|"), "Blending Mode|Opacity (%)|Visible|Locked");
        EXPECT_EQ (only().getHeader()->getBypassState(), 2);
    }

    TEST_F (ObjectPageTest, OpacityEditedThroughALayerWrapperChangesTheLayerAndMarksThePresetModified)
    {
        // The wrapper already stands for layer 0, so it is shown with -1 and its edits are
        // expected to land in the filter's layer, which is where the opacity is read back.
        PropertySetWrapper::Ptr wrapper (new PropertySetWrapper (&result(), 0));
        page.setTarget (wrapper.get(), -1, 0);
        auto* opacity = row<juce::Slider> ("Opacity (%)");
        ASSERT_NE (opacity, nullptr);
        opacity->setValue (40, juce::sendNotificationSync);
        EXPECT_EQ (result().getLayerOpacity (0), 40);
        EXPECT_TRUE (wrapper->isAppliedPresetOrStyleModified());
        ASSERT_FALSE (undo->steps.empty());
        // Only the start is compared, as the rest of the description is not this test's concern.
        EXPECT_TRUE (undo->steps.back().description.startsWith ("Change Opacity (%)"));
    }

    TEST_F (ObjectPageTest, EqualChangeCountsNotifyNothing)
    {
        PropertySetWrapper::Ptr wrapper (new PropertySetWrapper (&result(), 0));
        juce::OwnedArray<Property> copies;
        wrapper->cloneChainedProperties (&copies);
        PropertyChangeContext context;
        // The clones come straight from the wrapper and are not edited, so their change counts
        // still match. Handing them back must therefore neither set the modified flag nor put a
        // description in the context.
        wrapper->updatePropertiesFrom (&copies, &context);
        EXPECT_FALSE (wrapper->isAppliedPresetOrStyleModified());
        EXPECT_TRUE (context.getDescription().isEmpty());
    }

    TEST_F (ObjectPageTest, SavingAPresetOnASceneObjectOffersTheStyleEditor)
    {
        page.setTarget (object.get(), -1, 0);
        juce::StringArray texts;
        ScriptedDialogService::Answer answer;
        answer.result = 1;
        // Copies the button texts into strings, because the buttons are gone with the box by the
        // time they are compared.
        answer.action = [&]
        {
            // The box lives while it is asked.
            if (auto* box = dynamic_cast<juce::AlertWindow*> (dialogs.getCalls().back().parent))
                for (auto* child : box->getChildren())
                    if (auto* b = dynamic_cast<juce::Button*> (child))
                        texts.add (b->getButtonText());
        };
        dialogs.addAnswer (answer);
        only().saveAsNewPreset();
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
        EXPECT_EQ (texts, juce::StringArray ({ "OK", "Switch to Style Editor" }));
    }

    TEST_F (PageTest, TheMasksTwoActionButtonsRunTheirActions)
    {
        struct Heard : AlphaMapListener
        {
            void alphaMapChanged (AlphaMap*) override           {}
            void alphaMapPaintRequested (AlphaMap*) override    { ++paint; }
            void alphaMapResetToAutomatic (AlphaMap*) override  { ++reset; }
            int paint = 0, reset = 0;
        } heard;
        auto map = DocumentAlphaMap::createMap();
        // Set before the page is built, as the reset button is offered for a mask painted over the
        // automatic one and is gone once the mask is automatic again.
        map->setSourceKind (AlphaMap::paintedOverAuto);
        map->addListener (&heard);
        RecordingUndo undo (*map);
        page.setTarget (map.get(), -1, 0);

        auto* paint = row<juce::TextButton> ("Paint Mask");
        auto* reset = row<juce::TextButton> ("Reset to Auto-Mask");
        ASSERT_NE (paint, nullptr);
        ASSERT_NE (reset, nullptr);
        // The click is posted, not run at once, so the loop is pumped before the counter is read.
        paint->triggerClick();
        pump (20);
        EXPECT_EQ (heard.paint, 1);
        EXPECT_TRUE (undo.steps.empty()) << "painting opens its own step";

        // Fetched anew instead of using the pointer from above, which would be stale if the paint
        // action had rebuilt the rows.
        row<juce::TextButton> ("Reset to Auto-Mask")->triggerClick();
        pump (20);
        EXPECT_EQ (heard.reset, 1);
        EXPECT_EQ (map->getSourceKind(), AlphaMap::automatic);
        // One step in total, so it is the reset's: painting was already shown to have added none.
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Action Property");
        EXPECT_EQ (row<juce::TextButton> ("Reset to Auto-Mask"), nullptr) << "the rows were rebuilt";
        // The map keeps a pointer to this local object, so it is taken off the map before the test
        // ends.
        map->removeListener (&heard);
    }

    //==============================================================================
    TEST_F (PageTest, TheRemoveTooltipNamesTheActiveSetAndDropingAsksTheListenersOnce)
    {
        struct Listener : PropertyPageListener
        {
            void dropFilterRequested (PropertyPage*, HasProperties* s) override  { dropped.add (s); }
            juce::Array<HasProperties*> dropped;
        } listener;
        page.addListener (&listener);
        // Adding the same listener a second time is deliberate. The list checked below holds the
        // set once, so the second call had no effect; otherwise one click would be reported twice.
        page.addListener (&listener);

        auto set = makeFixture ("Watercolor");
        RecordingUndo undo (*set);
        page.setTarget (set.get(), -1, 0);
        // The tooltip is made from the active container's set, so the container is activated
        // before the text is read.
        only().setActive (true);
        EXPECT_EQ (page.getBottomBar()->getRemoveButton().getTooltip(), "Delete the Watercolor filter from the current layer");

        page.getBottomBar()->getRemoveButton().triggerClick();
        pump (20);
        EXPECT_EQ (listener.dropped, juce::Array<HasProperties*> { set.get() });
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Drop active filter");
    }

    TEST_F (PageTest, TheLayoutsFillThePageThroughItsSlot)
    {
        page.installAsPropertiesPage();
        ASSERT_EQ (PropertiesPageSlot::get(), static_cast<IPropertiesPage*> (&page));
        auto a = makeFixture ("A"), b = makeFixture ("B");
        juce::Array<PropertyHolderEntry> holders;
        // The flag of an entry decides whether its container starts open: false leaves the one for
        // A collapsed, true opens the one for B.
        holders.add ({ a.get(), false });
        holders.add ({ b.get(), true });
        // Called through the slot and not on the page, since that is the way the layouts reach it.
        PropertiesPageSlot::get()->rebuildContainers (holders);
        ASSERT_EQ (page.getNumContainers(), 2);
        EXPECT_EQ (page.getContainer (0)->getTarget(), a.get());
        EXPECT_FALSE (page.getContainer (0)->isExpanded());
        EXPECT_TRUE (page.getContainer (1)->isExpanded());
    }

    TEST_F (PageTest, AnEmptyListShowsAnEmptyMessagePage)
    {
        // The result counts containers made for sets, so it is 0 even though the page then holds
        // one container, without target or rows, for the message.
        EXPECT_EQ (page.buildContainers ({}, nullptr, nullptr), 0);
        ASSERT_EQ (page.getNumContainers(), 1);
        EXPECT_EQ (page.getContainer (0)->getTarget(), nullptr);
        EXPECT_EQ (page.getContainer (0)->getRows().getNumChildComponents(), 0);
    }
}

namespace quill::test
{
    namespace
    {
        /** A project holding one image object, shown on a page whose file row picks a new picture. */
        struct ImageFileRowTest : DocumentTest
        {
            ImageFileRowTest()
            {
                createAppProperties();
                page.setSize (400, 600);
                // The object is 40 by 30, the canvas 800 by 600 and the new picture 1200 by 900.
                // With three different sizes, the tests can tell which one the canvas took.
                object = makeImage (makeFilledImage (40, 30, 0xff808080));
                variation().addObject (object.get());
                canvas().setSize (800, 600);
                picture = makeTempFolder ("imagefilerow").getChildFile ("wide.png");
                juce::Image wide (juce::Image::ARGB, 1200, 900, true);
                // The stream is flushed and closed when the constructor ends, so the file is
                // complete before a test picks it.
                juce::FileOutputStream out (picture);
                juce::PNGImageFormat().writeImageToStream (wide, out);
            }

            ~ImageFileRowTest() override
            {
                // The page lets go of the object first, while the settings still exist; the
                // members are destroyed after this body.
                page.releaseTarget (object.get());
                destroyAppProperties();
            }

            // Returns the first file row found, going through the containers in page order, or
            // null if there is none. The pointer holds until the rows are next rebuilt.
            FileNamePropertyEditor* fileRow()
            {
                for (int i = 0; i < page.getNumContainers(); ++i)
                    for (auto* child : page.getContainer (i)->getRows().getChildren())
                        if (auto* e = dynamic_cast<FileNamePropertyEditor*> (child))
                            return e;
                return nullptr;
            }

            /** Picks the picture in the object's file row with the user's canvas choice. */
            void choosePicture (bool resizeCanvasWhenInsert)
            {
                // The setting and the queued file answer both have to be in place before browse()
                // runs, as that call does the whole pick.
                AppSettings::set ("resizecanvaswheninsert", resizeCanvasWhenInsert);
                page.setTarget (object.get(), -1, 0);
                auto* row = fileRow();
                ASSERT_NE (row, nullptr);
                dialogs.addFileAnswer (picture);
                row->browse();
                // Makes sure the picture really was taken; otherwise the test that expects an
                // unchanged canvas would pass on a pick that failed. A failed ASSERT leaves this
                // helper, not the calling test.
                ASSERT_EQ (object->getImageSource()->getImagePath(), picture.getFullPathName());
            }

            Object2D::Ptr object;
            juce::File picture;
            // Declared last, so it is destroyed before the object it has been showing.
            PropertyPage page { nullptr, true, nullptr };
        };
    }

    TEST_F (ImageFileRowTest, ANewPictureInTheFileRowResizesTheCanvasOfASoleObject)
    {
        // The object is the only one in the variation, so with the setting on the canvas goes from
        // 800 by 600 to the picture's 1200 by 900.
        choosePicture (true);
        EXPECT_EQ (canvas().getWidth(), 1200);
        EXPECT_EQ (canvas().getHeight(), 900);
    }

    TEST_F (ImageFileRowTest, TheUsersChoiceNotToResizeKeepsTheCanvas)
    {
        // The same pick with the setting off: the object takes the new picture while the canvas
        // keeps the size given in the constructor.
        choosePicture (false);
        EXPECT_EQ (canvas().getWidth(), 800);
        EXPECT_EQ (canvas().getHeight(), 600);
    }
}

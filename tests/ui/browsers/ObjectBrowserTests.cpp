// The "Objects" panel: rows and groups, the buttons in both modes, deleting, duplicating, the
// opacity drag as one step, the row menu in plug-in mode, a failed filter drop, "Change image..."
// and the canvas fitting commands.

#include "tests/ui/browsers/BrowserTestSupport.h"
#include "tests/kit/DocumentObjects.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "core/AppFlags.h"
#include "document/CanvasSetup.h"
#include "document/CompositingGuideObject.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "filters/BuiltInFilters.h"
#include "graph/GraphManager.h"
#include "shell/ClipboardImages.h"
#include "styledb/StyleFactories.h"
#include "ui/browsers/CanvasFittingVisitors.h"
#include "ui/browsers/ObjectBrowser.h"

namespace quill::test
{
    namespace
    {
        /** Writes each outermost step down with whether it was marked unchanged. */
        class StepRecorder : public IProjectUndoBackend
        {
        public:
            struct Step { juce::String description; bool noChange; };

            // Savers may nest: depth counts the open ones, and only the closing of the outermost
            // writes a step. Two nested savers take depth through 1, 2, 1 and 0 and leave one
            // entry in steps.
            bool openSaver (ProjectStateSaver&, bool) override  { ++depth; return true; }
            void closeSaver (ProjectStateSaver& s) override
            {
                // Description and no-change mark are read at the close, so what is set on the
                // saver while the step is open still counts.
                if (--depth == 0)
                    steps.push_back ({ s.getDescription(), s.isNoChange() });
            }
            void takeDetachedSnapshot (ProjectStateSaver&, bool) override {}
            void suspendRendering (ProjectStateSaver&) override {}
            void copySnapshot (ProjectStateSaver&, const ProjectStateSaver&) override {}
            bool isOutermost (const ProjectStateSaver&) const override  { return depth == 1; }

            /** The steps that recorded a change, joined. */
            juce::String recorded() const
            {
                // Steps marked unchanged are left out here but stay in steps, so a test that has
                // to show that no step was made at all must look at steps itself.
                juce::StringArray out;
                for (auto& s : steps)
                    if (! s.noChange)
                        out.add (s.description);
                return out.joinIntoString ("|");
            }

            std::vector<Step> steps;
            int depth = 0;
            // Keep this the last member: it is given this recorder while being built, when steps
            // and depth are ready, and it is destroyed before them.
            InstalledProjectUndoBackend::Scoped installation { *this };
        };

        struct PluginMode
        {
            // The flag is global to the process, so the destructor has to switch it off again,
            // also when an ASSERT leaves the test early. It stores false rather than the earlier
            // value, so two of these must not overlap.
            PluginMode()  { AppFlags::pluginMode.store (true); }
            ~PluginMode() { AppFlags::pluginMode.store (false); }
        };

        struct FakeHost : IObjectBrowserHost
        {
            void setActiveObject (Object* o) override
            {
                // Only calls that come through the host are logged; a test that sets the active
                // object on the variation directly leaves no trace here.
                activeCalls.add (o != nullptr ? o->getName() : juce::String ("null"));
                // Passes the choice on, as the tests read the active object back from the
                // variation. This needs a current project, which the fixture sets in SetUp().
                CurrentDocument::getProject()->getCurrentVariation()->setActiveObject (o);
            }
            void filesDropped (const juce::StringArray& f) override  { dropped.addArray (f); }
            void openEmptyImage() override
            {
                auto image = makeImageObject (std::make_unique<XImage> (8, 8, true), 0, 0, "New Image");
                CurrentDocument::getProject()->getCurrentVariation()->addObject (image.get());
            }
            bool showsAllProperties() const override                  { return false; }

            juce::StringArray activeCalls, dropped;
        };

        /** A built-in filter factory whose filter cannot be made. */
        class FailingFilterFactory : public StyleDBStyleFactory
        {
        public:
            FailingFilterFactory() : StyleDBStyleFactory (nullptr) {}
            // Fails without touching either output argument, so the caller gets an error code and
            // no filter.
            int createFilter (GenericFilter::Ptr&, GraphicsStyle::Ptr*) override  { return ResultCode::notPossible; }
            juce::XmlElement* getXml() override                                 { return nullptr; }
            bool isStyle() override                                             { return false; }
            bool isBuiltInFilter() override                                     { return true; }
            bool isSystem() override                                            { return false; }
            bool isHistoryStyle() override                                      { return false; }
        };

        struct ObjectBrowserTest : BrowserTest
        {
            // GoogleTest runs this once, before the first test of the suite, so the tests share
            // the registrations. installBuiltInFilters() has to answer 0.
            static void SetUpTestSuite()
            {
                registerObjectFactories();
                ASSERT_EQ (0, installBuiltInFilters());
            }

            void SetUp() override
            {
                BrowserTest::SetUp();
                // The browser member already exists by now, so it was built before this project
                // became current. The project has to be set before a test body runs, as FakeHost
                // reaches the variation through CurrentDocument.
                CurrentDocument::setProject (project.get());
                browser.setSize (300, 400);
            }

            void TearDown() override
            {
                // Clearing comes first, while the project is still current: it takes the panel's
                // listener off the active object's result filter.
                browser.clear();
                CurrentDocument::setProject (nullptr);
                BrowserTest::TearDown();
            }

            Variation& variation()  { return *project->getCurrentVariation(); }

            // kept holds a reference of its own, so the returned pointer stays valid even after
            // the panel or a test has removed the object from the variation.
            Object2D* addImage (const juce::String& name, int w = 32, int h = 24)
            {
                auto o = makeImageObject (std::make_unique<XImage> (w, h, true), 0, 0, name);
                variation().addObject (o.get());
                kept.add (o.get());
                return o.get();
            }

            juce::StringArray objectNames()
            {
                // Lists by index in the variation. Tests that depend on the order read it from
                // here instead of taking the order of adding for granted.
                juce::StringArray names;
                for (int i = 0; i < variation().getNumObjects(); ++i)
                    names.add (variation().getObject (i)->getName());
                return names;
            }

            juce::String activeName()
            {
                auto* a = variation().getActiveObject();
                return a != nullptr ? a->getName() : juce::String ("null");
            }

            ScriptedDialogService dialogs;
            ScopedDialogService dialogScope { dialogs };
            StepRecorder undo;
            // project and host stand above browser, so the panel is destroyed before either of
            // them. undo stands above project and outlives it in turn.
            std::unique_ptr<Project> project = std::make_unique<Project>();
            FakeHost host;
            ObjectBrowser browser { &host };
            juce::ReferenceCountedArray<Object> kept;
        };
    }

    TEST_F (ObjectBrowserTest, TheControlsAndButtonsSitWhereThePanelPutsThem)
    {
        EXPECT_EQ (browser.getCaption().getText(), "Objects");
        EXPECT_EQ (browser.getCaption().getBounds(), juce::Rectangle<int> (5, 1, 200, 24));
        EXPECT_EQ (browser.getBlendModeBox().getBounds(), juce::Rectangle<int> (5, 30, 105, 20));
        EXPECT_EQ (browser.getOpacitySlider().getBounds(), juce::Rectangle<int> (168, 30, 127, 20));
        EXPECT_EQ (browser.getList().getBounds(), juce::Rectangle<int> (1, 55, 297, 312));
        // The buttons are 32 wide and 35 apart, counted from the right: 300 - 5 - 32 = 263 for the
        // first, then 228, 193 and so on down to 88. Their top, 371, is 4 below the list, which
        // ends at 55 + 312 = 367.
        const struct { const char* name; int x; } places[] = {
            { "Delete Object", 263 }, { "Duplicate Object", 228 }, { "New Object", 193 },
            { "New Text Object", 158 }, { "New Comp Guide", 123 }, { "New 2D Item", 88 } };
        for (auto& p : places)
        {
            auto* b = browser.getButton (p.name);
            ASSERT_NE (b, nullptr) << p.name;
            EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (p.x, 371, 32, 32)) << p.name;
        }
    }

    TEST_F (ObjectBrowserTest, InPluginModeOnlyTheTextAndGuideButtonsShow)
    {
        // Comes before the panel, so the mode is already on when the buttons are made and laid
        // out; the fixture's own browser was built with it off.
        PluginMode plugin;
        ObjectBrowser panel (&host);
        panel.setSize (300, 400);
        for (auto* name : { "Delete Object", "Duplicate Object", "New Object", "New 2D Item" })
            EXPECT_FALSE (panel.getButton (name)->isVisible()) << name;
        // The hidden buttons leave no gaps: the two that remain take the rightmost places, which
        // Delete and Duplicate hold in the normal mode.
        EXPECT_EQ (panel.getButton ("New Text Object")->getBounds(), juce::Rectangle<int> (263, 371, 32, 32));
        EXPECT_EQ (panel.getButton ("New Comp Guide")->getBounds(), juce::Rectangle<int> (228, 371, 32, 32));
    }

    TEST_F (ObjectBrowserTest, InPluginModeTheRowMenuOffersOnlyRenameCopyRetouchAndProperties)
    {
        auto* a = addImage ("A");
        addImage ("B");
        // Joins the texts of the menu's top level; MenuItemIterator does not enter submenus unless
        // asked, so a submenu counts with its own title. The menu is kept in a local because the
        // iterator refers to it while walking.
        auto itemsOf = [this] (Object* o)
        {
            juce::StringArray items;
            const auto menu = browser.buildContextMenu (o);
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (! it.getItem().isSeparator)
                    items.add (it.getItem().text);
            return items.joinIntoString ("|");
        };
        const auto full = itemsOf (a);
        EXPECT_TRUE (full.startsWith ("Rename|Set canvas size to image size|Fit image to canvas|Cover canvas with image|Center on canvas"));
        EXPECT_TRUE (full.endsWith ("Resize...|Properties"));
        PluginMode plugin;
        // The same panel now gives a shorter menu, so the mode is read when the menu is built, not
        // when the panel is.
        const auto reduced = itemsOf (a);
        EXPECT_TRUE (reduced.startsWith ("Rename|Copy|")) << reduced;
        EXPECT_TRUE (reduced.endsWith ("|Properties")) << reduced;
        // Checks for strangers only: Edit/Retouch and Revert may be absent, but no item outside
        // the list may appear.
        for (auto& item : juce::StringArray::fromTokens (reduced, "|", {}))
            EXPECT_TRUE (juce::StringArray ({ "Rename", "Copy", "Edit/Retouch", "Revert", "Properties" }).contains (item)) << item;
    }

    TEST_F (ObjectBrowserTest, ThePanelListensToTheActiveObjectsResultFilterOnly)
    {
        auto* a = addImage ("A");
        auto* b = addImage ("B");
        auto listeners = [] (Object* o)
        {
            return dynamic_cast<ResultFilterEventSource*> (o->getGraphManager()->getResultFilter())->getNumResultFilterListeners();
        };
        // The counts are compared with a baseline because the result filters may have listeners
        // besides the panel.
        const int aBefore = listeners (a), bBefore = listeners (b);
        variation().setActiveObject (a);
        browser.rebuild();
        EXPECT_EQ (listeners (a), aBefore + 1);
        // Selecting the row makes b the active object, so the panel has to leave a's filter as
        // well as join b's; otherwise a would stay one above its baseline.
        browser.getList().selectElement (b, true);
        EXPECT_EQ (listeners (a), aBefore);
        EXPECT_EQ (listeners (b), bBefore + 1);
        browser.clear();
        EXPECT_EQ (listeners (b), bBefore);
    }

    TEST_F (ObjectBrowserTest, CopyPutsTheSourcePictureOnTheClipboard)
    {
        struct Clipboard : IClipboardPlatform
        {
            bool putImage (const juce::MemoryBlock& png) override  { images.add (png); return true; }
            bool getImage (juce::MemoryBlock&) override            { return false; }
            bool hasImage() override                               { return false; }
            void putText (const juce::String&) override {}
            juce::String getText() override                        { return {}; }
            bool putImageAndText (const juce::MemoryBlock& png, const juce::String&) override { return putImage (png); }
            juce::Array<juce::MemoryBlock> images;
        } clipboard;
        // Declared after clipboard, so the replacement is withdrawn before the object it refers to
        // is destroyed.
        ClipboardPlatform::Scoped installed (clipboard);
        auto* a = addImage ("A", 20, 10);
        browser.performMenuItem (a, ObjectBrowser::copyItem);
        ASSERT_EQ (clipboard.images.size(), 1);
        // Decodes the bytes instead of comparing them, so the test depends on the picture's size
        // and not on how the PNG was packed.
        const auto picture = juce::ImageFileFormat::loadFrom (clipboard.images[0].getData(), clipboard.images[0].getSize());
        EXPECT_EQ (picture.getWidth(), 20);
        EXPECT_EQ (picture.getHeight(), 10);
    }

    TEST_F (ObjectBrowserTest, DeletingTheLastOfThreeSelectsTheSecondAndTheOnlyOneLeavesNone)
    {
        auto* a = addImage ("A");
        auto* b = addImage ("B");
        auto* c = addImage ("C");
        // Saved first, as the expected names come from the actual index order: removing index 2
        // leaves 0 and 1, and index 1, the new last one, becomes active.
        const auto order = objectNames();
        auto* last = variation().getObject (2);
        browser.rebuild();
        browser.deleteRequested (&browser.getList(), last);
        EXPECT_EQ (objectNames(), juce::StringArray (order[0], order[1]));
        EXPECT_EQ (activeName(), order[1]);
        EXPECT_EQ (undo.recorded(), "Delete Object");

        // One of the three is no longer in the variation but still alive through kept. The object
        // at index 0 is spared in each pass, so it stays the same one throughout and is the only
        // one left.
        for (auto* o : { a, b, c })
            if (o != variation().getObject (0))
                variation().removeObject (o);
        auto* only = variation().getObject (0);
        variation().setActiveObject (only);
        browser.rebuild();
        browser.deleteRequested (&browser.getList(), only);
        EXPECT_EQ (variation().getNumObjects(), 0);
        EXPECT_EQ (activeName(), "null");
        // One entry for each deletion: the setActiveObject() a few lines up went to the variation
        // directly and is not logged.
        EXPECT_EQ (host.activeCalls.joinIntoString (","), order[1] + ",null");
    }

    TEST_F (ObjectBrowserTest, TheDeleteCommandOnTheLastObjectLeavesOneNewEmptyImage)
    {
        auto* a = addImage ("A");
        variation().setActiveObject (a);
        browser.rebuild();
        // Unlike deleteRequested(), which leaves the variation empty, this command ends with the
        // image from FakeHost::openEmptyImage(). Only one changed step is recorded for the whole
        // of it.
        browser.deleteCurrentItem();
        EXPECT_EQ (objectNames(), juce::StringArray ("New Image"));
        EXPECT_EQ (undo.recorded(), "Delete current item");
    }

    TEST_F (ObjectBrowserTest, DuplicatingPutsTheCopyAtTheSameIndexWithANewIdentity)
    {
        addImage ("Back");
        addImage ("Portrait");
        addImage ("Front");
        // The middle one of three has index 1 whichever end addObject() inserts at, so the fixed
        // indices below hold either way. The copy takes index 1 and pushes the original to 2.
        int index = objectNames().indexOf ("Portrait");
        ASSERT_EQ (index, 1);
        auto* portrait = variation().getObject (index);
        variation().setActiveObject (portrait);
        browser.rebuild();
        browser.duplicateCurrentItem();

        ASSERT_EQ (variation().getNumObjects(), 4);
        auto* copy = variation().getObject (1);
        EXPECT_EQ (copy->getName(), "Copy of Portrait");
        EXPECT_NE (copy->getGlobalId(), portrait->getGlobalId());
        EXPECT_EQ (variation().getObject (2), portrait);
        EXPECT_EQ (activeName(), "Copy of Portrait");
        EXPECT_EQ (undo.recorded(), "Duplicate current item");
    }

    TEST_F (ObjectBrowserTest, AGuideIsNeverDuplicated)
    {
        CompositingGuideObject::Ptr guide (new CompositingGuideObject());
        variation().addObject (guide.get());
        variation().setActiveObject (guide.get());
        browser.rebuild();
        browser.duplicateCurrentItem();
        EXPECT_EQ (variation().getNumObjects(), 1);
        // Looks at steps, not recorded(): not even a step marked unchanged may appear.
        EXPECT_TRUE (undo.steps.empty());
        // This guide is not in kept, so it is taken out before the local pointer goes.
        variation().removeObject (guide.get());
    }

    TEST_F (ObjectBrowserTest, AnOpacityDragIsOneStepWithTheFinalValue)
    {
        auto* a = addImage ("A");
        variation().setActiveObject (a);
        browser.rebuild();
        auto& slider = browser.getOpacitySlider();
        EXPECT_EQ (slider.getValue(), 100.0);
        browser.sliderDragStarted (&slider);
        // Synchronous notification makes the panel handle each value at once, inside the drag; an
        // asynchronous one could arrive after sliderDragEnded().
        for (double v : { 80.0, 50.0, 25.0 })
            slider.setValue (v, juce::sendNotificationSync);
        EXPECT_TRUE (undo.steps.empty());
        browser.sliderDragEnded (&slider);
        // The slider counts in per cent, so 25 becomes 0.25. The three values give a single step,
        // written only when the drag ends.
        EXPECT_FLOAT_EQ (a->getOpacity(), 0.25f);
        EXPECT_EQ (undo.recorded(), "Change Object Opacity");
    }

    TEST_F (ObjectBrowserTest, SelectingARowFollowsTheObjectsBlendModeAndOpacity)
    {
        auto* a = addImage ("A");
        a->setBlendingMode (4);
        a->setOpacity (0.4f);
        browser.rebuild();
        browser.getList().selectElement (a, true);
        EXPECT_EQ (activeName(), "A");
        EXPECT_EQ (browser.getBlendModeBox().getSelectedId(), 4);
        // An opacity of 0.4 appears as 40. Filling the controls from the object must not count as
        // an edit, which the single recorded step at the end confirms.
        EXPECT_EQ (browser.getOpacitySlider().getValue(), 40.0);
        browser.getBlendModeBox().setSelectedId (8, juce::sendNotificationSync);
        EXPECT_EQ (a->getBlendingMode(), 8);
        EXPECT_EQ (undo.recorded(), "Change Blending Mode");
    }

    TEST_F (ObjectBrowserTest, AFailedFilterDropRestoresTheObjectAndRecordsNothing)
    {
        auto* a = addImage ("A");
        const int filters = a->getGraphManager()->getNumFilters();
        browser.rebuild();
        browser.dropStyle (std::make_unique<FailingFilterFactory>(), a);
        EXPECT_EQ (a->getGraphManager()->getNumFilters(), filters);
        // The failed drop still makes a step, but one marked unchanged: it appears in steps, while
        // recorded() would leave it out.
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Drop  onto Object");
        EXPECT_TRUE (undo.steps[0].noChange);
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_TRUE (dialogs.getCalls().back().message.contains ("Unable to drop style."));
    }

    TEST_F (ObjectBrowserTest, ChangeImageReopensTheChooserForOtherTypesAndWarnsOfABadFile)
    {
        auto* a = addImage ("A");
        const auto folder = makeTempFolder ("objectbrowser");
        const auto text = folder.getChildFile ("notes.txt");
        const auto broken = folder.getChildFile ("broken.png");
        text.replaceWithText ("x");
        broken.replaceWithText ("not a picture");

        // The answers are used in order: notes.txt brings the chooser back without a message,
        // broken.png has a fitting name but cannot be decoded and brings the warning, which takes
        // the answer 1. That makes three calls, with no further chooser after the warning.
        dialogs.addFileAnswer (text);
        dialogs.addFileAnswer (broken);
        dialogs.addAnswer (1);
        browser.changeObjectImage (a);
        const auto& calls = dialogs.getCalls();
        ASSERT_EQ (calls.size(), 3u);
        EXPECT_EQ (calls[0].title, "Specify Filename...");
        EXPECT_EQ (calls[1].title, "Specify Filename...");
        EXPECT_EQ (calls[2].message, "The selected file cannot be loaded. Please choose another file.");
        EXPECT_EQ (calls[2].title, "Quillmont");
        folder.deleteRecursively();
    }

    TEST_F (ObjectBrowserTest, ChangingTheImageToAPictureIsOneStep)
    {
        auto* a = addImage ("A");
        const auto file = makeTempFolder ("objectbrowser").getChildFile ("new.png");
        {
            // The inner block closes the stream, so the file is completely written before the
            // panel reads it.
            juce::Image picture (juce::Image::ARGB, 40, 30, true);
            juce::Graphics (picture).fillAll (juce::Colours::green);
            juce::FileOutputStream out (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        }
        dialogs.addFileAnswer (file);
        browser.changeObjectImage (a);
        EXPECT_EQ (dialogs.getCalls().size(), 1u) << "no warning";
        EXPECT_EQ (a->getSourceFilter()->getImagePath(), file.getFullPathName());
        EXPECT_EQ (undo.recorded(), "Change object image");
        EXPECT_NE (a->getFlags() & 1, 0);
    }

    TEST_F (ObjectBrowserTest, CancellingTheChooserChangesNothing)
    {
        auto* a = addImage ("A");
        // No answer is queued, which the dialog service treats as cancelling.
        browser.changeObjectImage (a);
        EXPECT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_TRUE (undo.steps.empty());
    }

    //==============================================================================
    TEST_F (ObjectBrowserTest, CentringOnAScaledCanvasUsesPreviewPixelsWithYNegated)
    {
        auto& canvas = project->getCanvasSetup();
        // At a scale of 0.5 the canvas of 1000 by 500 becomes 500 by 250. Centred, the 200 by 150
        // image lies at x = (500 - 200) / 2 = 150 and y = (250 - 150) / 2 = 50, stored as -50.
        canvas.setSizeAndPreviewScale ({ 0, 0, 1000, 500 }, 0.5f);
        ASSERT_FLOAT_EQ (canvas.getScaledWidth(), 500.0f);
        auto* a = addImage ("A", 200, 150);
        ASSERT_TRUE (centreObjectOnCanvas (a));
        EXPECT_FLOAT_EQ (a->getX(), 150.0f);
        EXPECT_FLOAT_EQ (a->getY(), -50.0f);
        EXPECT_EQ (undo.recorded(), "Center object on canvas");
    }

    TEST_F (ObjectBrowserTest, AGuideTakesOnlyTheCanvasSizeCommand)
    {
        CompositingGuideObject::Ptr guide (new CompositingGuideObject());
        variation().addObject (guide.get());
        FitImage2CanvasVisitor fit;
        CoverCanvasByImageVisitor cover;
        // Fitting and covering make no step for a guide, not even an unchanged one; the canvas
        // size visitor that follows makes exactly one.
        guide->acceptSelf (fit);
        guide->acceptSelf (cover);
        EXPECT_TRUE (undo.steps.empty());
        SetCanvasSize2ImageSizeVisitor toImage (nullptr);
        guide->acceptSelf (toImage);
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Set Canvas Size to Image Size");
        variation().removeObject (guide.get());
    }

    TEST_F (ObjectBrowserTest, TheRescaleQuestionHasTwoLinesAndPassesTheAnswerOn)
    {
        auto* a = addImage ("A");
        for (int answer : { 0, 1, 2 })
        {
            // Empties the list of calls, so that each round finds just its own at index 0.
            dialogs.clear();
            dialogs.addAnswer (answer);
            EXPECT_EQ (askToRescaleFilters (*a), answer);
            ASSERT_EQ (dialogs.getCalls().size(), 1u);
            EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
            EXPECT_EQ (dialogs.getCalls()[0].message, "The image is about to be changed and some filters may need to be rescaled.\n"
                                                      "Do you want to rescale the filters?");
        }
    }

    TEST_F (ObjectBrowserTest, RowsGoIntoForegroundAndGuidesGroups)
    {
        addImage ("A");
        addImage ("B");
        CompositingGuideObject::Ptr guide (new CompositingGuideObject());
        guide->setName ("Thirds");
        variation().addObject (guide.get());
        browser.rebuild();

        auto namesOf = [this] (int group)
        {
            juce::StringArray names;
            // A missing group gives an empty string, so the comparison fails instead of the test
            // crashing.
            if (auto* g = browser.getList().findGroup (group))
                for (auto* row : g->rows)
                    names.add (row->getElement()->getName());
            return names.joinIntoString (",");
        };
        // The expected order comes from the variation, without the guide, so the rows have to
        // follow the objects' index order within the group.
        juce::StringArray images;
        for (int i = 0; i < variation().getNumObjects(); ++i)
            if (variation().getObject (i) != guide.get())
                images.add (variation().getObject (i)->getName());
        EXPECT_EQ (namesOf (ObjectBrowserWidget::foregroundGroup), images.joinIntoString (","));
        EXPECT_EQ (namesOf (ObjectBrowserWidget::guidesGroup), "Thirds");
        variation().removeObject (guide.get());
    }
}

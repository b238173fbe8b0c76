// The property page in the real main window: it fills the property pane's area, is the content's
// page and the layouts' page, and shows a photo's object and its style's filter.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "document/Object.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "model/sources/SourceFilter.h"
#include "document/undo/ProjectLevelUndo.h"
#include "filters/BuiltInFilter.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "filters/colour/ToneFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleFactories.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/properties/PropertyPage.h"
#include "ui/properties/PropertyPageBottomBar.h"
#include "ui/properties/PropertyWrappers.h"

namespace quill::test
{
    namespace
    {
        // Gives each test a style database of its own holding one style, built on one registered
        // filter class. The number 10 ties the parts together: the class is registered under it,
        // the style names it, and the destructor unregisters it.
        struct PropertyPageWindowTest : MainWindowTest
        {
            PropertyPageWindowTest()
            {
                // Static storage keeps the table alive after the constructor returns, so the
                // registration cannot outlive it.
                static const FilterClassRegistration classes[] =
                    { builtInFilterRow<BrightnessContrastTransFilter, 10> ("BrightnessContrastTransFilter") };
                registerFilterClasses (classes, 1);
                // Drops any instance left by an earlier test, so that getInstance starts a new
                // one.
                StyleDB::deleteInstance();
                auto& db = *StyleDB::getInstance();
                auto thumbnail = std::make_unique<XImage> (40, 30, false);
                style = db.addBuiltInFilter ("Brightness/Contrast", "", 10, thumbnail.get(),
                                             db.addCategory (nullptr, "Photo", nullptr), juce::Uuid());
            }

            ~PropertyPageWindowTest() override
            {
                // The order matters: the window lets go first, while the style and its filter
                // class still exist, then the database, and last the class that its style refers
                // to. Left to the base class, the window would go after both.
                window = nullptr;
                StyleDB::deleteInstance();
                unregisterFilterClass (10);
            }

            // Obtained from the database, so it must not be used once that instance is deleted.
            StyleDBItem* style = nullptr;
        };
    }

    TEST_F (PropertyPageWindowTest, ThePageFillsThePaneAreaAndShowsThePhotoAndItsStyle)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        auto& w = open();
        auto* page = content().getPropertyPage();
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (PropertiesPageSlot::get(), static_cast<IPropertiesPage*> (page));
        ASSERT_NE (page->getParentComponent(), nullptr);
        // Below the preview in the pane's "Properties + Preview" panel, across its width.
        EXPECT_EQ (page->getWidth(), page->getParentComponent()->getWidth());
        // Reaching the parent's lower edge is checked without a check on the top, since the
        // preview takes the space above.
        EXPECT_EQ (page->getBottom(), page->getParentComponent()->getHeight());
        EXPECT_GT (page->getWidth(), 300);

        auto* object = content().openImage (writePhotoFile ("property-page-photo.png", 160, 120).getFullPathName());
        ASSERT_NE (object, nullptr);
        ASSERT_NE (style, nullptr);
        auto factory = style->createStyleFactory();
        content().applyStyleFromFolder (factory.get(), {});

        // The object's three groups, then the style's filter, which is the one shown expanded.
        ASSERT_GE (page->getNumContainers(), 4);
        // Filled in container order, so an index found by title is also the index of the
        // container. The contains check comes before indexOf, which would return -1 for a missing
        // title.
        juce::StringArray titles;
        for (int i = 0; i < page->getNumContainers(); ++i)
            titles.add (page->getContainer (i)->getHeader()->getTitleLabel().getText());
        EXPECT_EQ (titles[0], "Image Info");
        ASSERT_TRUE (titles.contains ("Brightness Contrast")) << titles.joinIntoString ("|");
        auto* filterContainer = page->getContainer (titles.indexOf ("Brightness Contrast"));
        EXPECT_TRUE (filterContainer->isExpanded());
        EXPECT_TRUE (page->getBottomBar()->getResetButton().isEnabled());

        // The viewport instead of the guide, and the preview rendered to the end.
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        content().getViewport2D()->setAcceptRenderResults (true);
        content().renderPreview();
        // Pumps messages in turns of 50 ms, at most 100 of them or about five seconds. Both
        // conditions are needed, because a request that has left the queue may still be rendering.
        // Running out of time does not fail here; the wait on the pane's preview below is the one
        // that is checked.
        for (int i = 0; i < 100; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            if (RenderManager::getInstance()->getQueuedRequests().empty() && ! RenderExecutionThread::getInstance()->isRenderRunning())
                break;
        }
        // Gives messages posted at the end of the render a chance to be handled before the pane
        // changes.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        content().showPropertyPane();   // the pane's "Properties + Preview" tab, whose preview renders now
        auto* preview = content().getPropertyPanePreviewViewport();
        ASSERT_NE (preview, nullptr);
        // The pane's preview has pending renders of its own, so an empty queue and an idle render
        // thread are not enough. The picture is taken only after all three have settled, with a
        // limit of one minute.
        EXPECT_TRUE (runMessageLoopUntil ([preview]
        {
            return ! preview->hasPendingRenders() && RenderManager::getInstance()->getQueuedRequests().empty()
                && ! RenderExecutionThread::getInstance()->isRenderRunning();
        }, 60000));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "property-page-with-style");
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, UndoingAnEditShowsTheRestoredObjectWithTheContainersAsTheyWere)
    {
        registerObjectFactories();   // the restored project makes its objects by class name
        // The history is a shared singleton; emptied, it leaves the rotation edit as the step that
        // undo should take back.
        ProjectLevelUndo::getInstance()->clearHistory();
        open();
        auto* page = content().getPropertyPage();
        ASSERT_NE (content().openImage (writePhotoFile ("property-page-undo.png", 40, 30).getFullPathName()), nullptr);
        ASSERT_EQ (page->getNumContainers(), 3);
        // Serves as a marker: undo makes the page show another object, and the collapsed state has
        // to survive that.
        page->getContainer (0)->toggleExpanded();   // Image Info collapsed

        auto* rotation = dynamic_cast<juce::Slider*> (page->getContainer (1)->findRowComponent ("Rotation"));
        ASSERT_NE (rotation, nullptr);
        // Notifies synchronously, so the property and the undo step are already in place for the
        // checks that follow.
        rotation->setValue (45, juce::sendNotificationSync);
        auto* before = content().getActiveObject();
        EXPECT_EQ (before->getSourceFilter()->getPropertyByName ("Rotation")->asIntProperty()->getValue(), 45);
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Change Rotation of Pre-Processing");

        ASSERT_TRUE (ProjectLevelUndo::getInstance()->undoLastStep (false));
        // Asked for afresh, because undo puts a restored object in place of the edited one; the
        // pointer in before must not be followed from here on.
        auto* restored = content().getActiveObject();
        ASSERT_NE (restored, nullptr);
        EXPECT_EQ (restored->getSourceFilter()->getPropertyByName ("Rotation")->asIntProperty()->getValue(), 0);
        ASSERT_EQ (page->getNumContainers(), 3);
        // Matching titles and values could still belong to the replaced object, so the container's
        // target is asked for its owner. The cast brings both sides to the same base type for
        // comparison.
        auto* group = dynamic_cast<IHasOwner*> (page->getContainer (1)->getTarget());
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getOwner(), static_cast<ObjectWithProperties*> (restored));
        EXPECT_FALSE (page->getContainer (0)->isExpanded());
        // Looked up again for the same reason: the slider found earlier belonged to the page as it
        // was before the undo.
        auto* shown = dynamic_cast<juce::Slider*> (page->getContainer (1)->findRowComponent ("Rotation"));
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->getValue(), 0.0);
    }
}

#include "brushes/library/BitmapBrushes.h"
#include "brushes/ui/BrushSelector.h"
#include "brushes/ui/BrushSelectorRow.h"
#include "foundation/FolderHelpers.h"
#include "model/pins/ImageOutputPin.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/ScriptedDialogService.h"

namespace quill::test
{
    namespace
    {
        /** A 40 x 30 picture whose colour says which brush family it was rendered with. */
        class FamilyTintedGenerator : public TestGenerator
        {
        public:
            // The base declares its properties while it is built: the family comes afterwards.
            FamilyTintedGenerator() : TestGenerator (40, 30)
            {
                addProperty (new Property (Property::brushFamilyType, new FilterProperty<juce::String> (juce::String ("Soft_Ink"), "Brush family"), true));
            }

            // Reads the family at render time rather than at construction, so the value tried in
            // the selector shows in the result. If begin declines, nothing is stored and the
            // return value is still 0.
            int process (RenderContext* context) override
            {
                Rect area;
                if (! begin (context, area))
                    return 0;
                // "Chalk_01" gives opaque red and any other family opaque blue, so one pixel tells
                // which value was in force.
                const bool chalk = getPropertyByName ("Brush family")->asStringProperty()->getValue() == "Chalk_01";
                XImage image (area.getWidth(), area.getHeight(), false);
                fillImage (image, juce::Colour (chalk ? 0xffff0000u : 0xff0000ffu), nullptr);
                getImageOutput()->storeImage (&image, area);
                return 0;
            }
        };
    }

    TEST_F (MainWindowTest, RenderPreviewInTheBrushSelectorRendersTheFilterWithTheCandidateFamily)
    {
        open();
        // One tip file for each family the test uses: the filter's own and the candidate. In
        // "brush_Chalk_01-01.png" the family is "Chalk_01", the part between the prefix and the
        // final number.
        for (auto* name : { "brush_Chalk_01-01.png", "brush_Soft_Ink-01.png" })
        {
            juce::Image tip (juce::Image::RGB, 20, 20, true);
            // Closed at the end of each pass, so the file is complete before anything looks for
            // brushes.
            juce::FileOutputStream out (getBrushesFolder().getChildFile (name));
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (tip, out));
        }
        // A destructor runs even when a later ASSERT returns early. The folder goes before the
        // reload, so the brushes are read again without these files. Declared ahead of the rows,
        // dialogs and filter, it is destroyed after them.
        struct Cleanup { ~Cleanup() { getBrushesFolder().deleteRecursively(); BrushStateMgr::getInstance().reload(); } } cleanup;

        const ScopedBrushSelectorRows rows;   // as start-up installs them
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
        GenericFilter::Ptr filter (new FamilyTintedGenerator());
        auto& page = *content().getPropertyPage();
        ASSERT_EQ (page.setTarget (filter.get(), -1, 0), 0);
        BrushSelectorRowEditor* row = nullptr;
        for (auto* child : page.getContainer (0)->getRows().getChildren())
            if (auto* r = dynamic_cast<BrushSelectorRowEditor*> (child))
                row = r;
        ASSERT_NE (row, nullptr);

        juce::uint32 previewPixel = 0;
        int previewWidth = 0;
        ScriptedDialogService::Answer look;
        look.result = 0;   // the user only looks, then cancels
        look.action = [&]
        {
            auto* selector = dynamic_cast<BrushSelector*> (dialogs.getCalls().back().parent);
            ASSERT_NE (selector, nullptr);
            // The candidate must differ from the filter's "Soft_Ink", or a render that ignored the
            // choice would look the same.
            selector->selectFamily ("Chalk_01");
            ASSERT_TRUE (selector->getRenderButton().isVisible());
            // triggerClick only posts the click, so the message loop has to run before there is a
            // preview to look at.
            selector->getRenderButton().triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            ASSERT_NE (selector->getPreviewImage(), nullptr);
            // Width and pixel are copied out while the selector is up, so that the checks after
            // browse need neither the selector nor its image.
            previewWidth = selector->getPreviewImage()->getWidth();
            previewPixel = selector->getPreviewImage()->getPixelWord (5, 5);
        };
        dialogs.addAnswer (look);
        row->browse();

        // The filter rendered with the family tried, through the render manager; then it has its own again.
        EXPECT_EQ (previewWidth, 40);
        // Red means the render used "Chalk_01"; blue, 0xff0000ff, would mean it used the filter's
        // own family.
        EXPECT_EQ (previewPixel, 0xffff0000u);
        EXPECT_EQ (filter->getPropertyByName ("Brush family")->asStringProperty()->getValue(), "Soft_Ink");
        // The page was pointed at this filter by hand, so it lets go of it before the local
        // reference ends.
        page.releaseTarget (filter.get());
    }
}

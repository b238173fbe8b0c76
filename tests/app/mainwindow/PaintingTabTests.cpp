// The painting editor on the main window's "Freehand Painting" tab.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "foundation/DialogService.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/ViewportFrame.h"
#include "document/CanvasSetup.h"
#include "document/Project.h"
#include "document/undo/ProjectLevelUndo.h"
#include "painting/BitmapEditorControl.h"
#include "colour/widgets/ChooseColorPalette.h"
#include "colour/widgets/QLMChooseColorWidget.h"
#include "painting/BitmapEditorFilter.h"
#include "painting/PaintingActions.h"
#include "brushes/library/BitmapBrushes.h"
#include "painters/bitmap/BitmapBrushPainters.h"
#include "painters/bitmap/MyPaintBrushPainter.h"
#include "brushes/engine/properties/BrushPropertyGroups.h"
#include "brushes/library/BrushCatalog.h"
#include "model/sources/SourceFilter.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/ScriptedDialogService.h"
#include "ui/graphicselector/GraphicSelector.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"

namespace quill::test
{
    namespace
    {
        /** The paint tests' stroke: a wave across the canvas, one "Brush stroke" step (the window
            pictured with it), and Undo takes the canvas back to what it was. */
        void paintWaveThenUndo (QuillContentComponent& content, BitmapEditorControl& control, Tool& tool,
                                juce::TopLevelWindow& w, const char* golden)
        {
            // A copy is needed because the tool paints into the canvas; the same copy serves as
            // the reference for both the stroke and the undo check.
            const auto before = XImage::copy (control.getCanvasImage(), nullptr);
            tool.canvasMouseDown ({ 40, 60 });
            // 24 drags of 10 pixels take x from 50 to 280, while y follows 60 + 120 sin (i / 8).
            // At i = 12 that is about 180, the lowest point of the wave, and at i = 24 about 77,
            // so the path stays inside a 320 x 240 canvas.
            for (int i = 1; i <= 24; ++i)
                tool.canvasMouseDrag ({ 40.0f + 10.0f * (float) i, 60.0f + 120.0f * std::sin ((float) i / 8.0f) });
            tool.canvasMouseUp ({ 280, 180 });
            EXPECT_FALSE (changedArea (*control.getCanvasImage(), *before).isEmpty());

            // The undo command's short name carries the description of the step it would take
            // back, so the menu text shows which step is on top.
            juce::ApplicationCommandInfo info (CommandIds::undo);
            content.getCommandInfo (CommandIds::undo, info);
            EXPECT_TRUE (info.shortName.contains ("Brush stroke")) << info.shortName;
            // The picture has to be taken before the undo, while the stroke is still on the
            // canvas.
            expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", golden, 12);

            content.perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::undo));
            // An empty changed area means that the canvas equals the copy again, not merely that
            // the stroke looks gone.
            EXPECT_TRUE (changedArea (*control.getCanvasImage(), *before).isEmpty());
        }
    }
    TEST_F (MainWindowTest, ThePaintingTabPaintsANewPaintingLayerWithTheRectangleFill)
    {
        // The project history is a singleton shared by the tests, so it is emptied before the step
        // descriptions are checked.
        ProjectLevelUndo::getInstance()->clearHistory();
        auto& w = open();
        ASSERT_NE (content().openImage (writePhotoFile ("painting-photo.png", 320, 240).getFullPathName()), nullptr);
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (nullptr, control);
        EXPECT_FALSE (isCommandActive (CommandIds::returnToSimpleLayout));
        // Switching to the tab is enough to open a painting: no other call is made before the
        // edited object is checked.
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        ASSERT_EQ (EditorTab::freehandPainting, gui().getCurrentTab());
        ASSERT_FALSE (control->getEditedObjectId().isNull());
        auto* painter = dynamic_cast<BitmapEditorFilter*> (control->getEditedObject());
        ASSERT_NE (nullptr, painter);
        EXPECT_TRUE (painter->isEditing());
        // The new painting layer is one project step.
        auto& projectUndo = *ProjectLevelUndo::getInstance();
        // This step belongs to the project's history. The fill below is a step of the painting,
        // which the undo command offers while the tab is open.
        EXPECT_EQ ("Bitmap Editor", projectUndo.getUndoDescription());
        ASSERT_NE (nullptr, control->getCanvasImage());
        EXPECT_EQ (320, control->getCanvasImage()->getWidth());
        // The pixel word holds alpha in its top byte, so shifting by 24 leaves the alpha alone,
        // and 0xff means opaque.
        EXPECT_EQ (0xffu, control->getCanvasImage()->getPixelWord (5, 5) >> 24);   // the photo under the painting
        ASSERT_TRUE (control->invokeCommand (BitmapEditorControl::rectangleFillTool));
        // The command changes the editor's current tool; the cast proves that it is the rectangle
        // fill before mouse events are sent to it.
        auto* tool = dynamic_cast<RectangleFillTool*> (control->getEditor().getCurrentTool());
        ASSERT_NE (nullptr, tool);
        control->setSelectedColor (juce::Colours::red);
        // The drag spans (40, 30) to (200, 150), so the pixel tested at (100, 100) lies well
        // inside the fill. 0xffff0000 is opaque red.
        tool->canvasMouseDown ({ 40, 30 });
        tool->canvasMouseDrag ({ 200, 150 });
        tool->canvasMouseUp ({ 200, 150 });
        EXPECT_EQ (0xffff0000u, control->getCanvasImage()->getPixelWord (100, 100));

        // Edit > Undo takes the painting step here.
        EXPECT_TRUE (isCommandActive (CommandIds::undo));
        juce::ApplicationCommandInfo info (CommandIds::undo);
        content().getCommandInfo (CommandIds::undo, info);
        EXPECT_TRUE (info.shortName.contains ("Rectangle fill")) << info.shortName;
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "tab2-painted-fill");

        content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::undo));
        // After the undo the pixel shows the photo again. Its exact colour doesn't matter here,
        // only that it isn't the fill's red.
        EXPECT_NE (0xffff0000u, control->getCanvasImage()->getPixelWord (100, 100));
        content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::redo));
        EXPECT_EQ (0xffff0000u, control->getCanvasImage()->getPixelWord (100, 100));

        // Leaving the tab hands the painting over: the layer renders it.
        gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
        // The filter stops editing once the tab is left, and its output is then asked for directly
        // at the picture's full 320 x 240, so canvas coordinates still apply.
        EXPECT_FALSE (painter->isEditing());
        auto rendered = painter->getOutputPin (0)->getResult (juce::Rectangle<int> (320, 240));
        ASSERT_NE (nullptr, rendered);
        EXPECT_EQ (0xffff0000u, rendered->getPixelWord (100, 100));

        // Back on the tab, the same painting filter opens again, with no project step of its own.
        projectUndo.clearHistory();
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        // Comparing the pointers shows that the existing filter was taken up again and no second
        // one was created. The history was emptied just before the switch, so any step found in it
        // now would come from the reopening.
        EXPECT_EQ (painter, control->getEditedObject());
        EXPECT_FALSE (projectUndo.canUndo()) << projectUndo.getUndoDescription();
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, ThePaintingEditorDrawsTheProjectCanvasWhereThePictureLiesOnIt)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("canvas-photo.png", 320, 240).getFullPathName()), nullptr);
        auto& canvas = content().getProject()->getCanvasSetup();
        canvas.setColour (juce::Colours::red);
        canvas.setBackgroundType (IRenderCanvasSetup::colourBackground);
        // The strip requested below straddles the right edge of the canvas, so it is placed
        // relative to this width and works for whatever canvas size the project has.
        const int canvasWidth = canvas.getWidth();
        auto* object = content().getActiveObject();
        ASSERT_NE (nullptr, object);
        // The expected widths below count one picture pixel as one canvas pixel, which holds only
        // at a preview scale of 1.
        EXPECT_EQ (1.0, content().getPreviewScale());

        // The painting editor asks for the canvas under picture pixels; the picture lies where
        // its object lies, so only the part over the canvas is drawn (at twice the size here).
        struct Case { float objectX; int drawnWidth; };
        // The strip starts 20 picture pixels before the canvas's right edge and is 40 wide, drawn
        // at 2 target pixels each. With the object at 0, 20 pixels lie on the canvas: 40 target
        // pixels. At -20 the whole strip moves onto it: 80. At 30 it starts 10 pixels beyond the
        // edge: 0.
        for (const auto& c : { Case { 0.0f, 40 }, Case { -20.0f, 80 }, Case { 30.0f, 0 } })
        {
            object->setPosX (c.objectX);
            object->setPosY (0.0f);
            // The image is cleared to transparent, so a target pixel that the call leaves alone
            // reads as 0.
            juce::Image target (juce::Image::ARGB, 80, 80, true);
            {
                // The graphics context lives in its own block, so that it is finished with the
                // image before the pixels are read.
                juce::Graphics g (target);
                content().paintCanvas (nullptr, g, {}, { 0, 0, 80, 80 }, { canvasWidth - 20, 0, 40, 40 });
            }
            // 38 and 42 stand two pixels to either side of the edge at 40, which keeps the test
            // clear of blending on the edge itself; 1 and 78 cover the ends.
            for (int x : { 1, 38, 42, 78 })
            {
                const bool drawn = x < c.drawnWidth;
                EXPECT_EQ (drawn ? juce::Colours::red.getARGB() : 0u, target.getPixelAt (x, 40).getARGB())
                    << "object at " << c.objectX << ", x " << x;
            }
        }
    }

    TEST_F (MainWindowTest, APaintingChangeShowsTheCompositingViewportInsteadOfTheGuide)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("listener-photo.png", 64, 48).getFullPathName()), nullptr);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        auto* control = content().getBitmapEditorControl();
        // A painting must be open before the notifications below, since they stand for changes to
        // it.
        ASSERT_FALSE (control->getEditedObjectId().isNull());
        auto& frame = gui().getViewportFrame();
        // The guide is set after the tab switch, so that whatever mode the switch left behind has
        // no part in the result.
        frame.setMode (ViewportFrame::guide);
        control->notifyListeners (0);   // a hand-over without a change leaves it
        EXPECT_EQ (ViewportFrame::guide, frame.getMode());
        // The order of the two notifications matters: this one moves the frame away from the
        // guide, after which the first check could no longer be made.
        control->notifyListeners (1);
        EXPECT_EQ (ViewportFrame::viewport, frame.getMode());
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, ThePaintToolPaintsAStrokeWithTheShippedBrushFamily)
    {
        const ScopedBrushPainterTools painters;   // as start-up installs them
        const ScopedBrushLibraryListing listing;
        // The catalogue is a singleton that keeps what was loaded, hence the reset before the
        // window opens.
        BrushCatalog::resetForTesting();           // no catalogue another test loaded: the shipped family
        ProjectLevelUndo::getInstance()->clearHistory();
        auto& w = open();
        ASSERT_NE (content().openImage (writePhotoFile ("painting-photo.png", 320, 240).getFullPathName()), nullptr);
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (nullptr, control);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        ASSERT_EQ (EditorTab::freehandPainting, gui().getCurrentTab());

        // The brush family type, a 40-pixel brush; the family painted is "Paint_Brush_01".
        auto& model = control->getPaintToolsModel();
        // The brush type decides which tool class the paint command gives: type 4 leads to the
        // multi-brush painter here, type 1 to the MyPaint painter in the next test. It is
        // therefore set before the command is invoked.
        model.getBrushTypeSet()->setBrushType (4);
        BITMAPEDITORUSERPARAMS size;
        size.setFloat ("brushSizeInFinalImageSys", 40.0f);
        // The size travels the same way as saved settings do, under its settings key, instead of
        // through a setter of its own.
        model.loadSettings (size, nullptr, nullptr);
        control->setSelectedColor (juce::Colour (0xff1040c0));
        ASSERT_TRUE (control->invokeCommand (BitmapEditorControl::paintTool));
        auto* tool = dynamic_cast<MultiBrushPainterTool*> (control->getEditor().getCurrentTool());
        ASSERT_NE (nullptr, tool);
        // A fixed seed makes the random choices of the stroke repeat, which the comparison with
        // the golden picture depends on.
        tool->setRandomSeed (3);
        EXPECT_EQ (tool->getFamilyName(), "Paint_Brush_01");
        EXPECT_EQ (tool->getMemberCount(), 9);

        paintWaveThenUndo (content(), *control, *tool, w, "tab2-painted-brush-family");
        // The count is read after the undo, so it tells of dabs painted, not of dabs still
        // visible. More than five rules out a stroke that left just a mark or two.
        EXPECT_GT (tool->getDabCount(), 5);
    }

    TEST_F (MainWindowTest, ThePaintToolPaintsAStrokeWithAnInstalledMyPaintBrush)
    {
        // The brush set belongs to the machine and not to the test data. The skip returns at once,
        // before any tools are installed or a window is opened.
        if (! BrushCatalog::getDefaultMyPaintBrushSetFolder().getChildFile ("classic/pen.myb").existsAsFile())
            GTEST_SKIP() << "no installed MyPaint brush set";
        const ScopedBrushPainterTools painters;   // as start-up installs them
        BrushCatalog::resetForTesting();
        BrushCatalog::getInstance()->load();       // as start-up loads it: the thumbnail shows the brush's preview
        ProjectLevelUndo::getInstance()->clearHistory();
        auto& w = open();
        ASSERT_NE (content().openImage (writePhotoFile ("mypaint-photo.png", 320, 240).getFullPathName()), nullptr);
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (nullptr, control);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);

        // The algorithmic type and the set's "pen", chosen as loaded settings choose a brush.
        auto& model = control->getPaintToolsModel();
        // Type, category and item together name one brush. The picker test below reads the type
        // and item back under the same keys from saved settings.
        BITMAPEDITORUSERPARAMS choice;
        choice.setInt ("brushselection.type", 1);
        choice.setString ("brushselection.category", "classic");
        choice.setString ("brushselection.item", "pen");
        choice.setFloat ("brushSizeInFinalImageSys", 16.0f);
        model.loadSettings (choice, nullptr, nullptr);
        control->setSelectedColor (juce::Colour (0xff1040c0));
        ASSERT_TRUE (control->invokeCommand (BitmapEditorControl::paintTool));
        auto* tool = dynamic_cast<PainterWithMyPaintBrushTool*> (control->getEditor().getCurrentTool());
        ASSERT_NE (nullptr, tool);
        // The name in the parameters and the loaded brush are checked separately: a name alone
        // would not show that the brush definition could be read.
        ASSERT_NE (nullptr, tool->getBrush());
        EXPECT_EQ (tool->getParameters().getString ("brushName", {}), "pen");
        juce::int64 ticks = 0;
        // MyPaint strokes depend on the time between events. This clock moves on 20 ms with each
        // call (5000000, 5000020, 5000040 and so on), so the stroke comes out the same however
        // fast the test runs.
        tool->setClock ([&ticks] { return juce::Time (5000000 + 20 * ticks++); });

        paintWaveThenUndo (content(), *control, *tool, w, "tab2-painted-mypaint-pen");
    }

    TEST_F (MainWindowTest, SelectBrushPicksAnInstalledMyPaintBrushFromTheBrushPalette)
    {
        // The test picks this very brush, so it is skipped where the file is not installed.
        if (! BrushCatalog::getDefaultMyPaintBrushSetFolder().getChildFile ("deevad/2B_pencil.myb").existsAsFile())
            GTEST_SKIP() << "no installed MyPaint brush set";
        const ScopedBrushPainterTools painters;
        const ScopedBrushCatalogService catalogue;   // the picker's loaders read it, as after start-up
        BrushCatalog::resetForTesting();
        BrushCatalog::getInstance()->load();
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("picker-photo.png", 160, 120).getFullPathName()), nullptr);
        auto* control = content().getBitmapEditorControl();
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        // The type is set first, as it decides both the tool that the command creates and the
        // palette group that opens below.
        control->getPaintToolsModel().getBrushTypeSet()->setBrushType (1);
        ASSERT_TRUE (control->invokeCommand (BitmapEditorControl::paintTool));

        // "Select brush" opens the brush palette on the brush type's group; the user picks there.
        control->getPaintToolsModel().getBrushTypeSet()->performAction ("Select brush", 0, nullptr);
        ASSERT_NE (control->getBrushPaletteWindow(), nullptr);
        EXPECT_TRUE (control->getBrushPaletteWindow()->isVisible());
        auto* model = control->getBrushSelectorModel();
        ASSERT_NE (model, nullptr);
        // Groups are found by the number of the brush type, so type 1 must bring up group 1.
        EXPECT_EQ (model->getCurrentGroup(), model->findGroupById (1));
        // The pick below goes to another category, "deevad". Starting from "basic" makes sure that
        // the selection really changes something.
        ASSERT_EQ (model->findGroupById (1)->getCurrentCategory()->getName(), "basic");   // the default
        auto* item = model->findItem (1, "deevad", "2B_pencil");
        ASSERT_NE (item, nullptr);
        auto* category = model->findCategoryOfItem (item);
        // The item's category is made current before the item is selected in it, in the order a
        // user would go through the palette.
        model->findGroupById (1)->setCurrentCategory (category, true);
        category->setSelectedItem (item, true);

        EXPECT_EQ (control->getPaintToolsModel().getBrushTypeSet()->getBrushType(), 1);
        // No command is invoked after the pick, so the selection must have reached the tool
        // through the model by itself. The tool is fetched anew instead of relying on a pointer
        // from before the pick.
        auto* tool = dynamic_cast<PainterWithMyPaintBrushTool*> (control->getEditor().getCurrentTool());
        ASSERT_NE (tool, nullptr);
        EXPECT_EQ (tool->getParameters().getString ("brushCategory", {}), "deevad");
        EXPECT_EQ (tool->getParameters().getString ("brushName", {}), "2B_pencil");
        EXPECT_NE (tool->getBrush(), nullptr);

        // The selection is what the tool settings save (presets keep it).
        BITMAPEDITORUSERPARAMS saved;
        // The parameters start out empty and the fallbacks are 0 and an empty string, so the
        // expected values can only come from this call.
        control->getPaintToolsModel().saveSettings (saved, 0, nullptr);
        EXPECT_EQ (saved.getInt ("brushselection.type", 0), 1);
        EXPECT_EQ (saved.getString ("brushselection.item", {}), "2B_pencil");
    }
}

#include "app/mainwindow/FileCommandServices.h"
#include "document/Variation.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "tests/kit/ScriptedDialogService.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/ViewportState.h"

namespace quill::test
{
    // A painting saved with its project through the Save dialog, put aside by New Project and
    // opened again: the painting is still there and renders in the final render.
    TEST_F (MainWindowTest, APaintingSavedWithItsProjectRendersAgainWhenTheProjectIsReopened)
    {
        // The service records every dialog raised from here on; an empty list after the reopening
        // covers saving, New Project and opening together.
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope (dialogs);
        const auto project = testTempFolder().getChildFile ("painted.prj");
        // A file left by an earlier run would let the existence check after the save pass without
        // anything having been written.
        project.deleteFile();
        // Saving records the project among the recent ones; later tests' project browsers start without it.
        const struct Forget { juce::File f; ~Forget() { QuillContentComponent::getRecentProjects().removeFile (f); QuillContentComponent::saveRecentProjects(); } } forget { project };
        // Answers the Save dialog with the temporary path and accepts it. The function captures
        // the path by reference, so the path is declared before this scope.
        SaveDialogRunner::Scoped saveScope { std::function<bool (SaveDialogRequest&, SaveDialogAnswer&)> (
            [&] (SaveDialogRequest&, SaveDialogAnswer& answer)
            {
                answer.path = project.getFullPathName();
                answer.typeIndex = 0;
                return true;
            }) };
        ProjectLevelUndo::getInstance()->clearHistory();
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("painted-photo.png", 320, 240).getFullPathName()), nullptr);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (nullptr, control);
        ASSERT_TRUE (control->invokeCommand (BitmapEditorControl::rectangleFillTool));
        auto* tool = dynamic_cast<RectangleFillTool*> (control->getEditor().getCurrentTool());
        ASSERT_NE (nullptr, tool);
        control->setSelectedColor (juce::Colours::red);
        // The same rectangle as in the fill test, from (40, 30) to (200, 150): (100, 100) lies
        // inside it and (300, 220) outside, and the later checks use both points.
        tool->canvasMouseDown ({ 40, 30 });
        tool->canvasMouseDrag ({ 200, 150 });
        tool->canvasMouseUp ({ 200, 150 });
        // Leaving the painting tab ends the editing and hands the painting to its layer, which
        // must happen before the final render reads it.
        gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
        auto* viewport = content().getViewport2D();
        auto* manager = RenderManager::getInstance();
        // Work can sit in three places: waiting in the queue, being rendered as the current item,
        // or still pending in the viewport. Checking fewer would let a final render start or be
        // read too early.
        auto idle = [&] { return manager->getQueuedRequests().empty() && ! manager->hasCurrentItem() && ! viewport->hasPendingRenders(); };
        // Runs one final render and returns its picture, or null if the render doesn't start or
        // doesn't finish within 60 seconds. Callers must check for null before they read a pixel.
        auto finalRender = [&]
        {
            // What the changes asked for renders first; then the final render alone.
            runMessageLoopUntil (idle, 60000);
            if (! content().startFinalRender())
                return std::unique_ptr<XImage>();
            // Being idle is not enough, as nothing need be queued at the moment the wait begins;
            // the status must also say that the final render has finished.
            if (! runMessageLoopUntil ([&] { return idle() && viewport->getRenderStatus() == ViewportState::finalFinished; }, 60000))
                return std::unique_ptr<XImage>();
            // The caller gets a copy that it owns, so the picture doesn't change when the viewport
            // renders again.
            return viewport->copyPreviewImage();
        };
        {
            // The painting layer lies over the picture.
            auto before = finalRender();
            // Rendering once before the save separates the two causes: if this fails, the painting
            // never reached the render, and the file has nothing to do with it.
            ASSERT_NE (nullptr, before);
            EXPECT_EQ (0xffff0000u, before->getPixelWord (100, 100));
        }

        ASSERT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::save)));
        ASSERT_TRUE (project.existsAsFile());
        // The saved project has to leave the window first, so that what is opened next comes from
        // the file and not from the project in memory.
        ASSERT_TRUE (content().newProject (false, false));
        content().openProject (project, false);
        EXPECT_TRUE (dialogs.getCalls().empty());
        // Reopening puts another project in place, so the variation, graph and painting filter are
        // looked up afresh rather than through pointers taken before the save.
        auto* variation = content().getProject()->getCurrentVariation();
        ASSERT_EQ (1, variation->getNumObjects());

        // The reopened painting filter holds the painting ...
        BitmapEditorFilter* painter = nullptr;
        // The filter is found by its type, as the graph's order isn't assumed. If none is found
        // the pointer stays null and the check below stops the test.
        auto* graph = variation->getObject (0)->getGraphManager();
        for (int i = 0; i < graph->getNumFilters(); ++i)
            if (auto* p = dynamic_cast<BitmapEditorFilter*> (graph->getFilter (i)))
                painter = p;
        ASSERT_NE (nullptr, painter);
        // Asks the filter itself, without the render manager. A failure here means the painting
        // was not restored; a failure only in the final render below points to the rendering.
        auto painted = painter->getOutputPin (0)->getResult (juce::Rectangle<int> (320, 240));
        ASSERT_NE (nullptr, painted);
        EXPECT_EQ (0xffff0000u, painted->getPixelWord (100, 100));
        // Without this second point, a result that was red all over would pass.
        EXPECT_NE (0xffff0000u, painted->getPixelWord (300, 220));   // the photo outside the fill

        // ... and the final render of the reopened project shows it.
        auto final = finalRender();
        ASSERT_NE (nullptr, final);
        // The pixel coordinates of the checks hold only if the final picture has the photo's own
        // width.
        ASSERT_EQ (320, final->getWidth());
        EXPECT_EQ (0xffff0000u, final->getPixelWord (100, 100));
        EXPECT_NE (0xffff0000u, final->getPixelWord (300, 220));
        project.deleteFile();
    }
}

#include "graph/result/ResultFilter.h"
#include "ui/propertypane/PropertyPane.h"
#include "shell/services/AppEnvironment.h"
#include "shell/services/ShellServices.h"
#include "ui/viewports/DecoratedViewportFrame.h"

namespace quill::test
{
    // Opening a painting points the property pane's preview at the whole picture (the active
    // object's result) and locks it there, so the graph editor's selection leaves it.
    TEST_F (MainWindowTest, PaintingShowsTheObjectsResultInThePanesLockedPreview)
    {
        ShellServices services (*AppEnvironment::getInstance());   // as start-up installs them
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("pinned-photo.png", 64, 48).getFullPathName()), nullptr);
        auto* preview = content().getPropertyPanePreviewViewport();
        ASSERT_NE (nullptr, preview);
        // The preview must start unlocked, or the lock found after the tab switch would prove
        // nothing.
        ASSERT_FALSE (preview->isLockPreview());
        auto* result = content().getActiveObject()->getResultFilter();
        ASSERT_NE (nullptr, result);

        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        ASSERT_FALSE (content().getBitmapEditorControl()->getEditedObjectId().isNull());
        // The target is the result filter's output, which is the whole composed object, and not
        // the output of the painting filter being edited.
        EXPECT_EQ (preview->getPreviewTarget(), result->getOutputPin (0));
        EXPECT_TRUE (preview->isLockPreview());
        // The button is looked up by name in the preview's frame, to see that the visible toggle
        // agrees with the viewport's own lock state.
        auto* toggle = dynamic_cast<juce::Button*> (content().getPropertyPane()->getPreviewFrame().findChild ("Lock Preview"));
        ASSERT_NE (nullptr, toggle);
        EXPECT_TRUE (toggle->getToggleState());

        // Locked: a node the graph editor selects does not take the preview.
        auto* source = content().getActiveObject()->getSourceFilter();
        // The source filter's output differs from the result's, so an accepted selection would
        // show up as a changed target.
        preview->pinSelected (nullptr, source->getOutputPin (0));
        EXPECT_EQ (preview->getPreviewTarget(), result->getOutputPin (0));
    }
}

#include "app/mainwindow/PaintingEnvironment.h"
#include "graph/Layer.h"
#include "graph/result/ResultFilter.h"
#include "model/result/LayerReference.h"
#include "ui/browsers/LayerBrowser.h"

namespace quill::test
{
    TEST_F (MainWindowTest, ThePaintingEnvironmentAnswersFromTheLayerPanelAndProjectUndo)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        // The environment is declared before the scope that installs it, so it is destroyed only
        // after it has been taken out again.
        PaintingEnvironment environment;                          // as start-up installs it
        ResultFilterEnvironment::Scoped installed (environment);
        open();
        auto* active = content().openImage (writePhotoFile ("painting-env-photo.png", 64, 48).getFullPathName());
        ASSERT_NE (active, nullptr);
        content().setActiveObject (active);
        auto* browser = content().getLayerBrowser();
        // The answers checked below depend on the panel's selected layer, so there has to be one.
        ASSERT_NE (browser->getSelectedLayer(), nullptr);

        EXPECT_EQ (environment.getSelectedLayerIndex(), 0);
        // The expected name is wrapped in an optional, so an absent answer fails the comparison
        // instead of being dereferenced.
        EXPECT_EQ (environment.getCurrentLayerName(), std::optional<juce::String> (active->getLayer (0)->getName()));
        juce::StringArray names;
        for (auto* f : active->getLayer (0)->getFilters())
            names.add (f->getName());
        // String arrays compare element by element, so the names must also come in the layer's own
        // filter order.
        EXPECT_EQ (environment.getSelectedLayerFilterNames(), names);

        // Its undo scopes are project steps.
        EXPECT_TRUE (environment.hasNoOpenUndoScope());
        {
            // The returned object is the open scope: it is held in a block of its own, and the end
            // of that block closes it.
            auto scope = environment.openUndoScope ("Editing Mask", true);
            ASSERT_NE (scope, nullptr);
            EXPECT_FALSE (environment.hasNoOpenUndoScope());
        }
        EXPECT_TRUE (environment.hasNoOpenUndoScope());

        // Painting the selected layer's mask: the result filter finds the layer, and the painting
        // becomes a project step.
        ProjectLevelUndo::getInstance()->clearHistory();
        auto* result = dynamic_cast<ResultFilter*> (active->getResultFilter());
        ASSERT_NE (result, nullptr);
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (control, nullptr);
        // This creates the alpha map of layer 0 and records a project step, which takes the same
        // description as the scope opened by hand above.
        result->editLayerMask (0, false);
        ASSERT_NE (result->getLayerAlphaMap (0), nullptr);
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Editing Mask");
        result->getLayerAlphaMap (0)->setMaskChanged (false);

        // 0 is the result expected on success, for opening the editor as for building the title
        // below.
        EXPECT_EQ (result->openInBitmapEditor (control), 0);
        // The editor is working on a reference to the layer and not on a filter. The index shows
        // which layer it is, and the last check that its own mask is meant, not the image mask.
        auto* target = dynamic_cast<LayerReference*> (control->getEditTarget());
        ASSERT_NE (target, nullptr);
        EXPECT_EQ (target->getLayerIndex(), 0);
        EXPECT_FALSE (target->namesImageMask());

        // A painting layer's title names the object, the layer and the layer's filters.
        juce::String title;
        ASSERT_EQ (result->getEditTitle (title), 0);
        // The title joins object and layer with a hyphen and puts the mask after a colon: an
        // object "Photo" with a layer "Base" gives "Photo-Base:Layer mask".
        EXPECT_EQ (title, active->getName() + "-" + active->getLayer (0)->getName() + ":Layer mask");
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, TheSettingsPaletteOpensOnTheScreenBesideAWindowThatFillsIt)
    {
        auto& w = open();
        const MainWindowLookup::Scoped lookup { std::function<juce::Component*()> ([&w] { return static_cast<juce::Component*> (&w); }) };   // as start-up installs it
        // The user area leaves out taskbars and the like, so a palette underneath one would count
        // as off the screen.
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        w.setBounds (area.withTrimmedBottom (1));   // maximised: nothing right of the window is on the screen
        ASSERT_NE (content().openImage (writePhotoFile ("palette-photo.png", 451, 300).getFullPathName()), nullptr);
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (nullptr, control);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);   // the first visit opens the palette
        ASSERT_EQ (EditorTab::freehandPainting, gui().getCurrentTab());
        auto* palette = control->getBrushPropertiesPalette();
        ASSERT_NE (nullptr, palette);
        auto& window = palette->getWindow();
        ASSERT_TRUE (window.isVisible());
        // The whole window must fit, not just its corner; both rectangles are in screen
        // coordinates.
        EXPECT_TRUE (area.contains (window.getScreenBounds())) << window.getScreenBounds().toString() << " on " << area.toString();
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, AClickOnTheColourWheelOrOnAColourNameSetsThePaintColour)
    {
        auto& w = open();
        const MainWindowLookup::Scoped lookup { std::function<juce::Component*()> ([&w] { return static_cast<juce::Component*> (&w); }) };
        // The clicks below go through native windows, so the main window is made active before the
        // chooser opens.
        ASSERT_TRUE (activateWindow (w));
        ASSERT_NE (content().openImage (writePhotoFile ("colour-photo.png", 451, 300).getFullPathName()), nullptr);
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (nullptr, control);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        control->getColourButton().setColour (juce::Colour (0xff808080));   // a grey, so that a click keeps its brightness
        control->showColourChooser (true);
        auto* chooser = control->getColourChooserWindow();
        ASSERT_NE (nullptr, chooser);
        auto& widget = chooser->getWidget();

        // One press and release where a user clicks, through the chooser's window.
        auto click = [] (juce::Component& target, juce::Point<int> at)
        {
            // The events enter at the window's peer, so JUCE itself finds the component under the
            // point. A target that is hidden or covered would not receive the click.
            auto* peer = target.getPeer();
            ASSERT_NE (peer, nullptr);
            // The peer expects positions relative to its own component, whereas the callers give
            // them relative to the target.
            const auto inPeer = peer->getComponent().getLocalPoint (&target, at).toFloat();
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (target.localPointToGlobal (at).toFloat());
            const auto time = juce::Time::getMillisecondCounter();
            // A held left button makes this the press; the next event, without modifiers and 10 ms
            // later, is the release.
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(), 0.0f, 0.0f, time + 10);
        };

        widget.getTabs().setCurrentTabIndex (1);
        auto& wheel = widget.getWheelPage().getWheel();
        // The wheel's page must be the visible tab, since a click through the window reaches only
        // what is showing.
        ASSERT_TRUE (wheel.isShowing());
        // Half the shorter side less 4 pixels stays just inside the rim. For a wheel of 200 x 180
        // that is 90 - 4 = 86 to the left of the centre (100, 90), which gives (14, 90).
        const auto rim = wheel.getLocalBounds().getCentre().translated (-(juce::jmin (wheel.getWidth(), wheel.getHeight()) / 2 - 4), 0);
        click (wheel, rim);   // straight left of the centre, on the rim: a saturated cyan
        const auto fromWheel = control->getColourButton().getColour();
        // Hue runs from 0 to 1, so 0.5 is 180 degrees, which is cyan. The tolerance of 0.02, about
        // 7 degrees, allows for the click falling on whole pixels.
        EXPECT_NEAR (0.5f, fromWheel.getHue(), 0.02f) << fromWheel.toDisplayString (true);
        EXPECT_GT (fromWheel.getSaturation(), 0.9f);

        widget.getTabs().setCurrentTabIndex (2);
        auto& list = widget.getNamesPage().getList();
        ASSERT_TRUE (list.isShowing());
        list.updateContent();
        // The click goes to row 1, so the list needs at least two rows.
        ASSERT_GT (list.getModel()->getNumRows(), 1);
        list.scrollToEnsureRowIsOnscreen (0);    // it shows the wheel's colour's row
        // The row's position is taken relative to the list as it is scrolled now, so it must be
        // read after the scrolling above.
        click (list, list.getRowPosition (1, true).getCentre());   // the second name
        EXPECT_EQ (1, list.getSelectedRow());
        EXPECT_EQ (widget.getNamesPage().getColour().getARGB(), control->getColourButton().getColour().getARGB());
        // The equality above would also hold if nothing had been painted over the wheel's colour;
        // this shows that the click on the name really changed it.
        EXPECT_NE (fromWheel.getARGB(), control->getColourButton().getColour().getARGB());
    }
}

namespace quill::test
{
    // The default brush's size follows the picture, in the final picture's pixels: the canvas
    // holds a large photo at the preview's scale, and a size taken from the canvas's own side made
    // the brush smaller than one canvas pixel, so that a stroke left a dot. On any photo a stroke
    // of the default brush draws its line.
    TEST_F (MainWindowTest, TheDefaultBrushDrawsAlongTheStrokeOnASmallAndOnALargePhoto)
    {
        const ScopedBrushPainterTools painters;   // as start-up installs them
        BrushCatalog::resetForTesting();
        BrushCatalog::getInstance()->load();
        struct Case { int width, height; float sizeFactor; };
        // The shorter side counts: 2000 / 1000 gives 2, where the longer side would give 3. For
        // the small photo 240 / 1000 would shrink the brush, but the expected factor stays at 1.
        for (const auto& c : { Case { 320, 240, 1.0f }, Case { 3000, 2000, 2.0f } })   // 2000 / 1000 times the brush's own size
        {
            SCOPED_TRACE (c.width);
            open();
            ASSERT_NE (content().openImage (writePhotoFile ("default-brush-photo.png", c.width, c.height).getFullPathName()), nullptr);
            auto* control = content().getBitmapEditorControl();
            ASSERT_NE (control, nullptr);
            gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
            ASSERT_EQ (gui().getCurrentTab(), EditorTab::freehandPainting);
            // No paint command is invoked and no brush is chosen here, so this is the tool and
            // brush that the tab starts with.
            auto* tool = dynamic_cast<PainterWithMyPaintBrushTool*> (control->getEditor().getCurrentTool());
            ASSERT_NE (tool, nullptr) << "the default tool paints with the default MyPaint brush";
            ASSERT_NE (tool->getBrush(), nullptr);
            // The brush stores the natural logarithm of its radius, so the diameter is 2 e^r. A
            // base value of 2 gives about 14.8 pixels, and about 29.6 are then expected on the
            // large photo.
            const float ownSize = 2.0f * std::exp (tool->getBrush()->getBaseValue ("radius_logarithmic"));
            EXPECT_NEAR (control->getPaintToolsModel().getBasicSettingsSet()->getSize(), c.sizeFactor * ownSize, 0.01f);

            juce::int64 ticks = 0;
            // The same steady 20 ms clock as in the MyPaint stroke test, so that the speed of the
            // machine doesn't shape the stroke.
            tool->setClock ([&ticks] { return juce::Time (5000000 + 20 * ticks++); });
            const auto before = XImage::copy (control->getCanvasImage(), nullptr);
            tool->canvasMouseDown ({ 40, 60 });
            // A straight line in steps of (10, 5), which ends at (280, 180) where the button is
            // released. The positions are canvas pixels for both photos.
            for (int i = 1; i <= 24; ++i)
                tool->canvasMouseDrag ({ 40.0f + 10.0f * (float) i, 60.0f + 5.0f * (float) i });
            tool->canvasMouseUp ({ 280, 180 });

            // Every stretch of the drag is marked: some pixel near each tenth of the path changed.
            auto& after = *control->getCanvasImage();
            // The path is 240 x 120 pixels, so its tenths lie (24, 12) apart: from (64, 72) to
            // (256, 168). The two ends are left out, since a lone dot where the stroke begins must
            // not count.
            for (int step = 1; step <= 9; ++step)
            {
                const int x = 40 + 24 * step, y = 60 + 12 * step;
                bool marked = false;
                // Looks at the 5 x 5 pixels around the point and stops at the first one that
                // changed, so a line that runs a pixel or two beside the path still counts.
                for (int dy = -2; dy <= 2 && ! marked; ++dy)
                    for (int dx = -2; dx <= 2 && ! marked; ++dx)
                        marked = before->getPixelWord (x + dx, y + dy) != after.getPixelWord (x + dx, y + dy);
                EXPECT_TRUE (marked) << "no mark at " << x << "," << y << "; the stroke changed " << changedArea (after, *before).toString();
            }
            // Drops this round's window, so the next photo opens in a new one with the default
            // tool and size worked out afresh.
            window = nullptr;
        }
    }
}

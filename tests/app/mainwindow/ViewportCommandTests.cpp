// The menu commands that act on the main viewport and what it shows: copy its picture, zoom, the
// render area, a new empty image.

#include "app/mainwindow/CommandIds.h"
#include "shell/ClipboardImages.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "document/RenderArea.h"
#include "foundation/XImage.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestImages.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    // Walks three states: no picture, a picture on the compositing tab, and the same picture while
    // the style editor tab is in front. Copy and cut are active only in the second.
    TEST_F (MainWindowTest, CopyPutsTheViewportsPictureOnTheClipboardOnlyWhenThereIsOne)
    {
        InMemoryClipboard clipboard;
        // Declared after the clipboard it refers to, so the installation ends before the clipboard
        // is destroyed.
        ClipboardPlatform::Scoped installed (clipboard);
        open();
        auto& viewport = *content().getViewport2D();
        auto perform = [this] (int id) { return content().perform (juce::ApplicationCommandTarget::InvocationInfo (id)); };

        EXPECT_FALSE (isCommandActive (CommandIds::copy));
        EXPECT_FALSE (isCommandActive (CommandIds::cut));
        // The command answers true although it is inactive and has nothing to copy. The result
        // therefore says only that the command was handled, and the empty clipboard on the next
        // line is the real check.
        EXPECT_TRUE (perform (CommandIds::copy));
        EXPECT_FALSE (clipboard.hasImage());

        viewport.setPreviewImage (makeFilledImage (12, 8, 0xff336699));
        EXPECT_TRUE (isCommandActive (CommandIds::copy));
        EXPECT_TRUE (isCommandActive (CommandIds::cut));
        // The picture stays in the viewport here, so the tab alone switches the command off. The
        // compositing tab has to come back before the copy below.
        content().setCurrentEditorTab (EditorTab::styleEditor);
        EXPECT_FALSE (isCommandActive (CommandIds::copy));
        content().setCurrentEditorTab (EditorTab::compositing);

        EXPECT_TRUE (perform (CommandIds::copy));
        auto copied = getImageFromClipboard();
        ASSERT_NE (nullptr, copied);
        EXPECT_EQ (12, copied->getWidth());
        EXPECT_EQ (8, copied->getHeight());
        // The fill is opaque (alpha 0xff), so its premultiplied and plain pixel words are the same
        // and can be compared directly.
        EXPECT_EQ (0xff336699u, copied->getPixelWord (5, 5));
    }

    TEST_F (MainWindowTest, ZoomAndRenderAreaCommandsReachTheViewport)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto& viewport = *content().getViewport2D();
        auto perform = [this] (int id) { return content().perform (juce::ApplicationCommandTarget::InvocationInfo (id)); };

        viewport.setPreviewImage (makeFilledImage (64, 48, 0xff204060));   // the zoom steps go by the picture
        // Starts away from 1.0, so that the one-to-one command has something to change and cannot
        // pass by doing nothing.
        viewport.setZoom (0.5f);
        EXPECT_TRUE (perform (CommandIds::zoomOneToOne));
        EXPECT_FLOAT_EQ (1.0f, viewport.getZoom());
        EXPECT_FALSE (viewport.isFitToWindow());
        EXPECT_TRUE (perform (CommandIds::zoomIn));
        // Only the direction of a step is checked, not its size: zooming in must end above 1.0,
        // and zooming out must end below the value kept here, not necessarily at 1.0 again.
        const float in = viewport.getZoom();
        EXPECT_GT (in, 1.0f);
        EXPECT_TRUE (perform (CommandIds::zoomOut));
        EXPECT_LT (viewport.getZoom(), in);

        // Without an area the command arms drawing one; a set one it removes.
        auto& area = content().getProject()->getRenderArea();
        EXPECT_TRUE (perform (CommandIds::useRenderArea));
        EXPECT_EQ (RenderArea::armed, area.getMode());
        // Sets by hand what drawing an area would leave behind: corners (2, 2) and (20, 12),
        // inside the 64 x 48 picture, then the modes drawing and set in that order. The second
        // perform then meets a set area and takes the removing branch.
        area.cornerLT = { 2, 2 };
        area.cornerRB = { 20, 12 };
        area.setMode (RenderArea::drawing, 0, 0);
        area.setMode (RenderArea::set, 64, 48);
        EXPECT_TRUE (perform (CommandIds::useRenderArea));
        EXPECT_EQ (RenderArea::none, area.getMode());
    }

    TEST_F (MainWindowTest, NewImageAddsAnEmptyActiveImageAsOneUndoStep)
    {
        open();
        auto& undo = *ProjectLevelUndo::getInstance();
        // Emptied first, so that the undo text read at the end can only come from the command
        // under test.
        undo.clearHistory();
        auto* variation = content().getProject()->getCurrentVariation();
        EXPECT_TRUE (isCommandActive (CommandIds::newImage));
        content().setCurrentEditorTab (EditorTab::styleEditor);
        EXPECT_FALSE (isCommandActive (CommandIds::newImage));
        content().setCurrentEditorTab (EditorTab::compositing);

        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::newImage)));
        // A count of one also shows that the variation was empty before, which is why index 0
        // below must be the new image.
        ASSERT_EQ (1, variation->getNumObjects());
        auto* object = content().getActiveObject();
        ASSERT_NE (nullptr, object);
        EXPECT_EQ (object, variation->getObject (0));
        EXPECT_EQ ("New Image", object->getName());

        // The undo command's short name is "Undo " plus the description of the latest step. That
        // description is "New image", spelled differently from the object's name "New Image"; the
        // two are separate texts.
        juce::ApplicationCommandInfo info (CommandIds::undo);
        content().getCommandInfo (CommandIds::undo, info);
        EXPECT_EQ ("Undo New image", info.shortName);
        undo.clearHistory();
    }

    TEST_F (MainWindowTest, UndoHistoryOpensItsDialogOffThePaintingAndBatchTabs)
    {
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope (dialogs);
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);   // the painting tab needs one
        // Indexed by tab position, so reordering the tabs means reordering this table.
        const bool expected[] = { true, true, false, false };
        for (int tab = 0; tab < 4; ++tab)
        {
            gui().getEditorTabs().setCurrentTabIndex (tab);
            // Confirms that the switch really took place. If a tab refused to open, the next check
            // would test the wrong one.
            ASSERT_EQ (editorTabAt (tab), content().getCurrentTab());
            EXPECT_EQ (expected[tab], isCommandActive (CommandIds::undoHistory)) << tab;
        }

        // The loop ends on the last tab, where the command is inactive, so an allowed tab is
        // chosen before performing it.
        gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
        dialogs.addAnswer (0);   // Cancel
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::undoHistory)));
        ASSERT_EQ (1u, dialogs.getCalls().size());
        EXPECT_EQ (ScriptedDialogService::Kind::window, dialogs.getCalls()[0].kind);
        EXPECT_EQ ("Undo history", dialogs.getCalls()[0].title);
    }

    TEST_F (MainWindowTest, ANewProjectIsShownFittedToTheWindow)
    {
        open();
        auto& viewport = *content().getViewport2D();
        // Both calls move the viewport away from the fitted state, so the fit seen at the end must
        // come from setProject.
        viewport.setZoom (2.0f);
        viewport.setFitToWindow (false);
        content().setProject (std::make_unique<Project>());
        EXPECT_TRUE (viewport.isFitToWindow());
    }
}

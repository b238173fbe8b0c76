// The menu commands that act on the main viewport: copy its picture, zoom, the render area.

#include "app/mainwindow/CommandIds.h"
#include "app/shell/ClipboardImages.h"
#include "document/Project.h"
#include "document/RenderArea.h"
#include "foundation/XImage.h"
#include "tests/common/TestImages.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    namespace
    {
        // The target fills in the info and the disabled bit is tested. JUCE constructs it with
        // flags of 0, so an id the target leaves undescribed also reads as active.
        bool isActive (juce::ApplicationCommandTarget& target, int id)
        {
            juce::ApplicationCommandInfo info (id);
            target.getCommandInfo (id, info);
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        }
    }

    TEST_F (MainWindowTest, CopyPutsTheViewportsPictureOnTheClipboardOnlyWhenThereIsOne)
    {
        InMemoryClipboard clipboard;
        // Declared after the clipboard, so it is destroyed first and the clipboard outlives it.
        ClipboardPlatform::Scoped installed (clipboard);
        open();
        auto& viewport = *content().getViewport2D();
        auto perform = [this] (int id) { return content().perform (juce::ApplicationCommandTarget::InvocationInfo (id)); };

        EXPECT_FALSE (isActive (content(), CommandIds::copy));
        EXPECT_FALSE (isActive (content(), CommandIds::cut));
        // The result is true even with nothing to copy, so the empty clipboard on the next line is
        // the real check.
        EXPECT_TRUE (perform (CommandIds::copy));
        EXPECT_FALSE (clipboard.hasImage());

        // Unequal sides, so that a swapped width and height would fail the checks below.
        viewport.setPreviewImage (makeFilledImage (12, 8, 0xff336699));
        EXPECT_TRUE (isActive (content(), CommandIds::copy));
        EXPECT_TRUE (isActive (content(), CommandIds::cut));
        // The picture is still set, so the tab change alone disables copy; tab 0 must be back
        // before copy is performed.
        content().setCurrentEditorTab (1);
        EXPECT_FALSE (isActive (content(), CommandIds::copy));
        content().setCurrentEditorTab (0);

        EXPECT_TRUE (perform (CommandIds::copy));
        auto copied = getImageFromClipboard();
        ASSERT_NE (nullptr, copied);
        EXPECT_EQ (12, copied->getWidth());
        EXPECT_EQ (8, copied->getHeight());
        EXPECT_EQ (0xff336699u, copied->getPixelWord (5, 5));
    }

    TEST_F (MainWindowTest, ZoomAndRenderAreaCommandsReachTheViewport)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto& viewport = *content().getViewport2D();
        auto perform = [this] (int id) { return content().perform (juce::ApplicationCommandTarget::InvocationInfo (id)); };

        viewport.setPreviewImage (makeFilledImage (64, 48, 0xff204060));   // the zoom steps go by the picture
        // Starts away from 1.0, so that the one-to-one command has to change something.
        viewport.setZoom (0.5f);
        EXPECT_TRUE (perform (CommandIds::zoomOneToOne));
        EXPECT_FLOAT_EQ (1.0f, viewport.getZoom());
        EXPECT_FALSE (viewport.isFitToWindow());
        EXPECT_TRUE (perform (CommandIds::zoomIn));
        // The size of a step is left open: only the direction counts, up from 1.0 and then below
        // the value kept here.
        const float in = viewport.getZoom();
        EXPECT_GT (in, 1.0f);
        EXPECT_TRUE (perform (CommandIds::zoomOut));
        EXPECT_LT (viewport.getZoom(), in);

        // Without an area the command arms drawing one; a set one it removes.
        auto& area = content().getProject()->getRenderArea();
        EXPECT_TRUE (perform (CommandIds::useRenderArea));
        EXPECT_EQ (RenderArea::armed, area.getMode());
        area.cornerLT = { 2, 2 };
        area.cornerRB = { 20, 12 };
        area.setMode (RenderArea::drawing, 0, 0);
        // The size passed is that of the 64 x 48 picture, and both corners, set beforehand, lie
        // inside it.
        area.setMode (RenderArea::set, 64, 48);
        EXPECT_TRUE (perform (CommandIds::useRenderArea));
        EXPECT_EQ (RenderArea::none, area.getMode());
    }
}

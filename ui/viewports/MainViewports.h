#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    class Viewport2D;
    class DecoratedViewportFrame;

    /** The main window's viewports: the main viewport with its frame, and the preview of the
        standard layout's side pane. The content installs it while it exists (MainViewports).
        Every getter answers null while its part does not exist; the main viewport also while the
        program shuts down, and the pane's preview while the simple layout is shown. Message
        thread only. */
    class IMainViewports
    {
    public:
        virtual ~IMainViewports() = default;

        virtual Viewport2D* getViewport2D() const = 0;
        virtual DecoratedViewportFrame* getViewportFrame() const = 0;
        virtual Viewport2D* getPropertyPanePreviewViewport() const = 0;
    };

    /** The installed viewports, or null. */
    struct MainViewports : ServiceSlot<MainViewports, IMainViewports> {};
}

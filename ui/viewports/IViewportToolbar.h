#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Viewport2D;

    /** The toolbar strip of a viewport's frame, as the viewport drives it. Every operation does
        nothing unless the viewport is the frame's main viewport. Message thread, except getProgress
        and setProgress, which the viewport calls on render threads: implementations keep the
        progress value atomic and make its visible changes on the message thread. */
    class IViewportToolbar
    {
    public:
        virtual ~IViewportToolbar() = default;

        /** Button visibility and toggle states follow the viewport's options. */
        virtual void refreshButtons (Viewport2D* viewport) = 0;

        /** Render time, preview scale and zoom texts. */
        virtual void updateStatus (Viewport2D* viewport) = 0;

        /** The idle toolbar: zoom controls back, progress hidden. */
        virtual void showRenderFinished (Viewport2D* viewport) = 0;

        /** The rendering toolbar: only Abort and the progress bar. */
        virtual void showRenderProgress (Viewport2D* viewport) = 0;

        /** The plug-in host buttons. */
        virtual void showHostButtons (Viewport2D* viewport, bool showApply, bool showCancel, bool relayout) = 0;

        /** The host's image is being loaded. */
        virtual void showHostImageLoading (Viewport2D* viewport) = 0;

        /** Cancel, Apply and Apply & Exit only. */
        virtual void showHostControls (Viewport2D* viewport) = 0;

        /** Progress of loading the host's image, 0 to 1. */
        virtual void setHostImageLoadingProgress (Viewport2D* viewport, double fraction) = 0;

        /** Render progress, 0 to 1 (0 shows as 0.01). Any thread. */
        virtual void setProgress (Viewport2D* viewport, double fraction) = 0;

        /** The "Set Preview Scale to 1:1" toggle state. */
        virtual bool isPreviewScaleForcedOneToOne (Viewport2D* viewport) = 0;

        /** Zoom and preview-scale labels. */
        virtual void updateZoomLabels (Viewport2D* viewport) = 0;

        /** The render progress value. Any thread. */
        virtual double getProgress (Viewport2D* viewport) = 0;
    };
}

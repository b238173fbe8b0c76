#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Viewport2D;

    /** Hears what a 2-D viewport tells about its rendering and its render area; every notification
        does nothing unless overridden. Sent by the viewport's Viewport2DListenerEventSource on the
        message thread, except renderProgress, which comes on the render thread that reports it. */
    class IViewport2DListener
    {
    public:
        virtual ~IViewport2DListener() = default;

        /** A render of the viewport has started (its render status changed to started). */
        virtual void renderingStarted (Viewport2D* /*viewport*/) {}

        /** A final render has started in the viewport. */
        virtual void finalRenderStarted (Viewport2D* /*viewport*/) {}

        /** A final render has finished (the flag is false as sent by the viewport). */
        virtual void finalRenderFinished (Viewport2D* /*viewport*/, bool /*flag*/) {}

        /** A render of the viewport ended; `cancelled` when it did not complete. */
        virtual void renderingFinished (Viewport2D* /*viewport*/, bool /*cancelled*/) {}

        /** An accepted progress report, 0 to 1. */
        virtual void renderProgress (Viewport2D* /*viewport*/, double /*fraction*/) {}

        /** A render area has just been drawn. */
        virtual void renderAreaPainted (Viewport2D* /*viewport*/) {}

        /** The render area was removed. */
        virtual void renderAreaChanged (Viewport2D* /*viewport*/) {}

        /** A rendered tile was copied into the preview. */
        virtual void previewUpdated (Viewport2D* /*viewport*/) {}

        /** In plug-in mode: false when a render starts, true when it finishes. */
        virtual void activeChanged (Viewport2D* /*viewport*/, bool /*active*/) {}
    };
}

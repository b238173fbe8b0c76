#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    class IViewport2DListener;
    class IViewportSynchronizationListener;

    /** The list of a 2-D viewport's IViewport2DListeners (not owned), in the order they were
        added. The viewport, which derives from this class, adds and removes listeners and fires
        their notifications on every listener in order. */
    class Viewport2DListenerEventSource
    {
    public:
        Viewport2DListenerEventSource() = default;
        virtual ~Viewport2DListenerEventSource() = default;

    protected:
        juce::Array<IViewport2DListener*> viewportListeners;

        JUCE_DECLARE_NON_COPYABLE (Viewport2DListenerEventSource)
    };

    /** The list of the viewports (IViewportSynchronizationListener, not owned) that a viewport keeps
        in step with itself, in the order they were added; the viewport fires the notifications. */
    class ViewportSynchronizationListenerEventSource
    {
    public:
        ViewportSynchronizationListenerEventSource() = default;
        virtual ~ViewportSynchronizationListenerEventSource() = default;

    protected:
        juce::Array<IViewportSynchronizationListener*> synchronizationListeners;

        JUCE_DECLARE_NON_COPYABLE (ViewportSynchronizationListenerEventSource)
    };
}

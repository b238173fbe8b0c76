#pragma once

#include "ui/viewports/IViewport2DListener.h"
#include "base/ListenerArray.h"

namespace quill
{
    /** The list of a 2-D viewport's IViewport2DListeners (not owned), in the order they were added,
        and the broadcasts that reach them. The viewport derives from it and owns its events-on
        flag: while the flag is off only the two end-of-render notifications are delivered.

        A broadcast walks the list by index and reads its length before each step, so a listener
        added during a broadcast hears it too, and a listener that removes itself makes the walk
        pass over the one that moved into its place. Message thread only (renderProgress: the
        reporting render thread, while the list does not change); no lock.
    */
    class Viewport2DListenerEventSource
    {
    public:
        Viewport2DListenerEventSource() = default;
        virtual ~Viewport2DListenerEventSource() = default;

        /** Appends a listener; null or one already listed is not added. */
        void addViewport2DListener (IViewport2DListener* listener)      { viewportListeners.add (listener); }

        /** Removes the first entry equal to the listener, keeping the order of the rest. */
        void removeViewport2DListener (IViewport2DListener* listener)   { viewportListeners.remove (listener); }

        int getNumViewport2DListeners() const noexcept      { return viewportListeners.size(); }

        /** The viewport's events-on flag (on at construction). */
        void setViewportEventsOn (bool on) noexcept         { viewportEventsOn = on; }
        bool areViewportEventsOn() const noexcept           { return viewportEventsOn; }

        void fireRenderingStarted (Viewport2D* viewport);
        void fireFinalRenderStarted (Viewport2D* viewport);
        void fireFinalRenderFinished (Viewport2D* viewport, bool flag);
        void fireRenderingFinished (Viewport2D* viewport, bool cancelled);
        void fireRenderProgress (Viewport2D* viewport, double fraction);
        void fireRenderAreaPainted (Viewport2D* viewport);
        void fireRenderAreaChanged (Viewport2D* viewport);
        void firePreviewUpdated (Viewport2D* viewport);
        void fireActiveChanged (Viewport2D* viewport, bool active);

    protected:
        ListenerArray<IViewport2DListener> viewportListeners;

    private:
        template <typename Fn>
        void fire (bool testsEventsFlag, Fn&& fn);

        bool viewportEventsOn = true;

        JUCE_DECLARE_NON_COPYABLE (Viewport2DListenerEventSource)
    };
}

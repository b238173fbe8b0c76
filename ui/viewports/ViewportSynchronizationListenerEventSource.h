#pragma once

#include "ui/viewports/IViewportSynchronizationListener.h"
#include "base/ListenerArray.h"

namespace quill
{
    /** The viewports (IViewportSynchronizationListener, not owned) that a viewport keeps in step
        with itself, in the order they were added, and the broadcasts that reach them. No flag holds
        these back. The walk is the one of Viewport2DListenerEventSource: by index, the length read
        before each step. Message thread only; no lock.
    */
    class ViewportSynchronizationListenerEventSource
    {
    public:
        ViewportSynchronizationListenerEventSource() = default;
        virtual ~ViewportSynchronizationListenerEventSource() = default;

        /** Appends a listener; null or one already listed is not added. */
        void addSynchronizationListener (IViewportSynchronizationListener* listener)     { synchronizationListeners.add (listener); }

        /** Removes the first entry equal to the listener, keeping the order of the rest. */
        void removeSynchronizationListener (IViewportSynchronizationListener* listener)  { synchronizationListeners.remove (listener); }

        int getNumSynchronizationListeners() const noexcept     { return synchronizationListeners.size(); }

        void fireWheelZoomed (Viewport2D* source, juce::Point<int> mousePoint, double increment);
        void fireFitToWindowChosen (Viewport2D* source);
        void fireZoomedToActualPixels (Viewport2D* source);
        void fireOffsetChanged (Viewport2D* source, int x, int y, bool fitToWindow);
        void fireZoomChanged (Viewport2D* source, double zoom);
        void firePanModeChanged (Viewport2D* source, bool on);
        void firePointerEntered (Viewport2D* source);
        void fireObjectMoved (Viewport2D* source, Object* object);

    protected:
        ListenerArray<IViewportSynchronizationListener> synchronizationListeners;

    private:
        JUCE_DECLARE_NON_COPYABLE (ViewportSynchronizationListenerEventSource)
    };
}

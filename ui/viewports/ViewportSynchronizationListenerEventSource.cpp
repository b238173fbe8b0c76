#include "ui/viewports/ViewportSynchronizationListenerEventSource.h"

namespace quill
{
    void ViewportSynchronizationListenerEventSource::addSynchronizationListener (IViewportSynchronizationListener* listener)
    {
        if (listener != nullptr)
            synchronizationListeners.addIfNotAlreadyThere (listener);
    }

    void ViewportSynchronizationListenerEventSource::removeSynchronizationListener (IViewportSynchronizationListener* listener)
    {
        synchronizationListeners.removeFirstMatchingValue (listener);
    }

    template <typename Fn>
    void ViewportSynchronizationListenerEventSource::fire (Fn&& fn)
    {
        for (int i = 0; i < synchronizationListeners.size(); ++i)
            fn (*synchronizationListeners.getUnchecked (i));
    }

    void ViewportSynchronizationListenerEventSource::fireWheelZoomed (Viewport2D* s, juce::Point<int> p, double inc)
    {
        fire ([&] (auto& l) { l.wheelZoomed (s, p, inc); });
    }

    void ViewportSynchronizationListenerEventSource::fireOffsetChanged (Viewport2D* s, int x, int y, bool fit)
    {
        fire ([&] (auto& l) { l.offsetChanged (s, x, y, fit); });
    }

    void ViewportSynchronizationListenerEventSource::fireFitToWindowChosen (Viewport2D* s)      { fire ([&] (auto& l) { l.fitToWindowChosen (s); }); }
    void ViewportSynchronizationListenerEventSource::fireZoomedToActualPixels (Viewport2D* s)   { fire ([&] (auto& l) { l.zoomedToActualPixels (s); }); }
    void ViewportSynchronizationListenerEventSource::fireZoomChanged (Viewport2D* s, double z)  { fire ([&] (auto& l) { l.zoomChanged (s, z); }); }
    void ViewportSynchronizationListenerEventSource::firePanModeChanged (Viewport2D* s, bool on) { fire ([&] (auto& l) { l.panModeChanged (s, on); }); }
    void ViewportSynchronizationListenerEventSource::firePointerEntered (Viewport2D* s)         { fire ([&] (auto& l) { l.pointerEntered (s); }); }
    void ViewportSynchronizationListenerEventSource::fireObjectMoved (Viewport2D* s, Object* o) { fire ([&] (auto& l) { l.objectMoved (s, o); }); }
}

/*
 * Relays one viewport's view changes to the viewports kept in step with it, each broadcast handing
 * its arguments unchanged to the matching listener call. Nothing is stored or compared here, so
 * where two viewports listen to each other, the receiving side has to stop a change from echoing
 * back.
 */
#include "ui/viewports/ViewportSynchronizationListenerEventSource.h"

namespace quill
{
    void ViewportSynchronizationListenerEventSource::fireWheelZoomed (Viewport2D* s, juce::Point<int> p, double inc)
    {
        // The length is read again at each step, so a listener appended during one of these calls
        // still gets this event.
        synchronizationListeners.callByIndex ([&] (auto& l) { l.wheelZoomed (s, p, inc); });
    }

    void ViewportSynchronizationListenerEventSource::fireOffsetChanged (Viewport2D* s, int x, int y, bool fit)
    {
        synchronizationListeners.callByIndex ([&] (auto& l) { l.offsetChanged (s, x, y, fit); });
    }

    void ViewportSynchronizationListenerEventSource::fireFitToWindowChosen (Viewport2D* s)      { synchronizationListeners.callByIndex ([&] (auto& l) { l.fitToWindowChosen (s); }); }
    void ViewportSynchronizationListenerEventSource::fireZoomedToActualPixels (Viewport2D* s)   { synchronizationListeners.callByIndex ([&] (auto& l) { l.zoomedToActualPixels (s); }); }
    void ViewportSynchronizationListenerEventSource::fireZoomChanged (Viewport2D* s, double z)  { synchronizationListeners.callByIndex ([&] (auto& l) { l.zoomChanged (s, z); }); }
    void ViewportSynchronizationListenerEventSource::firePanModeChanged (Viewport2D* s, bool on) { synchronizationListeners.callByIndex ([&] (auto& l) { l.panModeChanged (s, on); }); }
    void ViewportSynchronizationListenerEventSource::firePointerEntered (Viewport2D* s)         { synchronizationListeners.callByIndex ([&] (auto& l) { l.pointerEntered (s); }); }
    // Passes o on as it came, null included.
    void ViewportSynchronizationListenerEventSource::fireObjectMoved (Viewport2D* s, Object* o) { synchronizationListeners.callByIndex ([&] (auto& l) { l.objectMoved (s, o); }); }
}

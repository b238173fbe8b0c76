/*
 * Each public broadcast wraps one listener call in a lambda and hands it to fire, which decides
 * from the events flag whether the listeners hear it. The first argument makes that choice: true
 * ties the notification to the flag, false delivers it regardless. The lambdas capture their
 * arguments by reference, which holds because the walk over the listeners ends before the
 * broadcast returns.
 */
#include "ui/viewports/Viewport2DListenerEventSource.h"

namespace quill
{
    template <typename Fn>
    void Viewport2DListenerEventSource::fire (bool testsEventsFlag, Fn&& fn)
    {
        if (! testsEventsFlag || viewportEventsOn)
            viewportListeners.callByIndex (fn);
    }

    void Viewport2DListenerEventSource::fireRenderingStarted (Viewport2D* v)              { fire (true,  [&] (auto& l) { l.renderingStarted (v); }); }
    void Viewport2DListenerEventSource::fireFinalRenderStarted (Viewport2D* v)            { fire (true,  [&] (auto& l) { l.finalRenderStarted (v); }); }
    // This one and fireRenderingFinished pass false, so a listener that heard a render start still
    // hears its end when the flag went off in between.
    void Viewport2DListenerEventSource::fireFinalRenderFinished (Viewport2D* v, bool f)   { fire (false, [&] (auto& l) { l.finalRenderFinished (v, f); }); }
    void Viewport2DListenerEventSource::fireRenderingFinished (Viewport2D* v, bool c)     { fire (false, [&] (auto& l) { l.renderingFinished (v, c); }); }
    void Viewport2DListenerEventSource::fireRenderProgress (Viewport2D* v, double f)      { fire (true,  [&] (auto& l) { l.renderProgress (v, f); }); }
    void Viewport2DListenerEventSource::fireRenderAreaPainted (Viewport2D* v)             { fire (true,  [&] (auto& l) { l.renderAreaPainted (v); }); }
    void Viewport2DListenerEventSource::fireRenderAreaChanged (Viewport2D* v)             { fire (true,  [&] (auto& l) { l.renderAreaChanged (v); }); }
    void Viewport2DListenerEventSource::firePreviewUpdated (Viewport2D* v)                { fire (true,  [&] (auto& l) { l.previewUpdated (v); }); }
    void Viewport2DListenerEventSource::fireActiveChanged (Viewport2D* v, bool a)         { fire (true,  [&] (auto& l) { l.activeChanged (v, a); }); }
}

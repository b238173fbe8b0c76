/*
 * Every notification goes through one walk over a copy of the listener list, and the callback's
 * answer decides whether the walk goes on. Plain events answer false and so reach all listeners
 * still registered; the key events answer with their handled flag, so the first listener to set it
 * ends the walk.
 */
#include "shell/services/GlobalEventSource.h"

namespace quill
{
    template <typename Fn>
    void GlobalEventSource::callUntil (Fn&& fn)
    {
        // A listener may change the list while it is called: walk a copy, skipping anyone removed since.
        const auto snapshot = listeners.getCopy();

        // With A, B and C listed, if A removes B and adds D, the copy still holds A, B and C: B
        // fails the test, C is called and D waits. The test must stay left of the call, since a
        // removed listener may already be deleted and must not be dereferenced.
        for (auto* l : snapshot)
            if (listeners.contains (l) && fn (*l))
                return;
    }

    void GlobalEventSource::notifyObjectLoaded (const GlobalEvent& e)          { callUntil ([&] (auto& l) { l.objectLoaded (e); return false; }); }
    void GlobalEventSource::notifyObjectRemoved (const GlobalEvent& e)         { callUntil ([&] (auto& l) { l.objectRemoved (e); return false; }); }
    void GlobalEventSource::notifySourcePropertyChanged (const GlobalEvent& e) { callUntil ([&] (auto& l) { l.sourcePropertyChanged (e); return false; }); }
    void GlobalEventSource::notifyObjectDragged (const GlobalEvent& e)         { callUntil ([&] (auto& l) { l.objectDragged (e); return false; }); }
    void GlobalEventSource::notifyUndone (const GlobalEvent& e)                { callUntil ([&] (auto& l) { l.undone (e); return false; }); }
    void GlobalEventSource::notifyRedone (const GlobalEvent& e)                { callUntil ([&] (auto& l) { l.redone (e); return false; }); }
    void GlobalEventSource::notifyObjectResized (const GlobalEvent& e)         { callUntil ([&] (auto& l) { l.objectResized (e); return false; }); }
    void GlobalEventSource::notifyCanvasChanged (CanvasSetup* c)               { callUntil ([&] (auto& l) { l.canvasChanged (c); return false; }); }
    void GlobalEventSource::notifyFullScreenBegin()                            { callUntil ([&] (auto& l) { l.fullScreenBegin(); return false; }); }
    void GlobalEventSource::notifyFullScreenEnd()                              { callUntil ([&] (auto& l) { l.fullScreenEnd(); return false; }); }
    void GlobalEventSource::notifyObjectResizeBegin (Object2D* o)              { callUntil ([&] (auto& l) { l.objectResizeBegin (o); return false; }); }
    void GlobalEventSource::notifyObjectResizeEnd (Object2D* o)                { callUntil ([&] (auto& l) { l.objectResizeEnd (o); return false; }); }
    void GlobalEventSource::notifyObjectMoved (Object2D* o)                    { callUntil ([&] (auto& l) { l.objectMoved (o); return false; }); }
    void GlobalEventSource::notifyRenderingResumed()                           { callUntil ([&] (auto& l) { l.renderingResumed(); return false; }); }

    void GlobalEventSource::notifyKeyStateChanged (bool isKeyDown, bool& handled)
    {
        // The listener writes to the caller's own flag, which is read back right after each call:
        // if the second of three sets it, the third is not called and the caller sees true.
        if (! handled)
            callUntil ([&] (auto& l) { l.keyStateChanged (isKeyDown, handled); return handled; });
    }

    void GlobalEventSource::notifyKeyPressed (const juce::KeyPress& key, bool& handled)
    {
        // Capturing the key by reference works because the walk finishes before this method
        // returns.
        if (! handled)
            callUntil ([&] (auto& l) { l.keyPressed (key, handled); return handled; });
    }
}

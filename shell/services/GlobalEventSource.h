#pragma once

#include "shell/services/IGlobalEventListener.h"
#include "base/ListenerArray.h"

namespace quill
{
    /** Broadcasts the application-wide events to its listeners in registration order. Listeners are
        not owned. Message thread only: the list has no lock.

        A listener may add or remove listeners while it is being called: one removed during a
        broadcast is not called afterwards in it, one added is called from the next broadcast on. */
    class GlobalEventSource
    {
    public:
        GlobalEventSource() = default;
        virtual ~GlobalEventSource() = default;

        /** Appends a listener; one already listed is not added again. */
        void addListener (IGlobalEventListener* listener)     { listeners.add (listener); }

        /** Removes the first entry equal to the listener, keeping the order of the rest; nothing
            happens when it is not listed. */
        void removeListener (IGlobalEventListener* listener)  { listeners.remove (listener); }

        int getNumListeners() const noexcept    { return listeners.size(); }

        void notifyObjectLoaded (const GlobalEvent& event);
        void notifyObjectRemoved (const GlobalEvent& event);
        void notifySourcePropertyChanged (const GlobalEvent& event);
        void notifyObjectDragged (const GlobalEvent& event);
        void notifyUndone (const GlobalEvent& event);
        void notifyRedone (const GlobalEvent& event);
        void notifyObjectResized (const GlobalEvent& event);
        void notifyCanvasChanged (CanvasSetup* canvas);
        void notifyFullScreenBegin();
        void notifyFullScreenEnd();

        /** Stops at the first listener that sets `handled` (and calls none when it is already set). */
        void notifyKeyStateChanged (bool isKeyDown, bool& handled);

        /** Stops at the first listener that sets `handled` (and calls none when it is already set). */
        void notifyKeyPressed (const juce::KeyPress& key, bool& handled);

        void notifyObjectResizeBegin (Object2D* object);
        void notifyObjectResizeEnd (Object2D* object);
        void notifyObjectMoved (Object2D* object);
        void notifyRenderingResumed();

    private:
        /** Calls `fn` on each listener that is still registered, in order, until it answers true. */
        template <typename Fn>
        void callUntil (Fn&& fn);

        ListenerArray<IGlobalEventListener> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalEventSource)
    };
}

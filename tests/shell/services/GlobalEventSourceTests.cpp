/*
 * Drives a GlobalEventSource with listeners that log each call, then compares the log with the
 * exact lines and order expected. The listeners of one test share a single StringArray, so the
 * order of its lines is the order of calls across listeners. Arguments are kept in the listener's
 * own fields and checked after the broadcast. A listener can also claim key events or run a
 * one-time action from inside a call, which lets the tests stop a broadcast or change the listener
 * list in the middle of one.
 */
#include "shell/services/GlobalEventSource.h"
#include <gtest/gtest.h>
#include <functional>

using namespace quill;

namespace
{
    /** Writes "<name>.<event>" for every event it gets; can claim key events or act once when called. */
    struct RecordingListener : IGlobalEventListener
    {
        // The log is held by reference, so it has to outlive the listener; the tests declare it
        // first.
        RecordingListener (juce::StringArray& logTo, juce::String listenerName) : log (logTo), name (std::move (listenerName)) {}

        // The line is logged before the action runs. std::exchange empties onCall first, so an
        // action that leads to another call of this listener can't run a second time.
        void note (const char* event)      { log.add (name + "." + event); if (auto a = std::exchange (onCall, nullptr)) a(); }

        void objectLoaded (const GlobalEvent& e) override           { note ("objectLoaded"); lastEvent = e; }
        void objectRemoved (const GlobalEvent& e) override          { note ("objectRemoved"); lastEvent = e; }
        void sourcePropertyChanged (const GlobalEvent& e) override  { note ("sourcePropertyChanged"); lastEvent = e; }
        void objectDragged (const GlobalEvent& e) override          { note ("objectDragged"); lastEvent = e; }
        void undone (const GlobalEvent& e) override                 { note ("undone"); lastEvent = e; }
        void redone (const GlobalEvent& e) override                 { note ("redone"); lastEvent = e; }
        void objectResized (const GlobalEvent& e) override          { note ("objectResized"); lastEvent = e; }
        void canvasChanged (CanvasSetup* c) override                { note ("canvasChanged"); lastPointer = c; }
        void fullScreenBegin() override                             { note ("fullScreenBegin"); }
        void fullScreenEnd() override                               { note ("fullScreenEnd"); }
        // handled is overwritten, not combined: a listener with claimsKeys false sets it to false
        // even if it came in true.
        void keyStateChanged (bool down, bool& handled) override    { note ("keyStateChanged"); lastKeyDown = down; handled = claimsKeys; }
        void keyPressed (const juce::KeyPress& k, bool& handled) override { note ("keyPressed"); lastKey = k; handled = claimsKeys; }
        void objectResizeBegin (Object2D* o) override               { note ("objectResizeBegin"); lastPointer = o; }
        void objectResizeEnd (Object2D* o) override                 { note ("objectResizeEnd"); lastPointer = o; }
        void objectMoved (Object2D* o) override                     { note ("objectMoved"); lastPointer = o; }
        void renderingResumed() override                            { note ("renderingResumed"); }

        juce::StringArray& log;
        juce::String name;
        bool claimsKeys = false;
        std::function<void()> onCall;
        GlobalEvent lastEvent;
        // Untyped so that CanvasSetup and Object2D pointers can share one field; the tests compare
        // the address alone.
        const void* lastPointer = nullptr;
        bool lastKeyDown = false;
        juce::KeyPress lastKey;
    };

    // Gives a distinct non-null address for each small n from 1 up, such as 16 for 1 and 48 for 3,
    // so a wrong argument shows up as a different pointer.
    template <typename T>
    T* fake (std::uintptr_t n)   { return reinterpret_cast<T*> (n * 16); }   // never dereferenced
}

TEST (GlobalEventSource, EveryBroadcastReachesItsOperationInRegistrationOrder)
{
    GlobalEventSource source;
    juce::StringArray log;
    RecordingListener a (log, "a"), b (log, "b");
    source.addListener (&a);
    source.addListener (&b);
    source.addListener (&a);   // listed once

    GlobalEvent event;
    event.object = fake<Object> (1);
    event.component = fake<juce::Component> (2);

    // A null pointer marks a broadcast that has no CanvasSetup or Object2D argument to compare.
    struct Case { const char* event; std::function<void()> raise; const void* pointer = nullptr; };
    // The lambdas capture source and event by reference and run in the loop below, while both are
    // still in scope.
    const Case cases[] = {
        { "objectLoaded",          [&] { source.notifyObjectLoaded (event); } },
        { "objectRemoved",         [&] { source.notifyObjectRemoved (event); } },
        { "sourcePropertyChanged", [&] { source.notifySourcePropertyChanged (event); } },
        { "objectDragged",         [&] { source.notifyObjectDragged (event); } },
        { "undone",                [&] { source.notifyUndone (event); } },
        { "redone",                [&] { source.notifyRedone (event); } },
        { "objectResized",         [&] { source.notifyObjectResized (event); } },
        { "canvasChanged",         [&] { source.notifyCanvasChanged (fake<CanvasSetup> (3)); }, fake<CanvasSetup> (3) },
        { "fullScreenBegin",       [&] { source.notifyFullScreenBegin(); } },
        { "fullScreenEnd",         [&] { source.notifyFullScreenEnd(); } },
        { "keyStateChanged",       [&] { bool h = false; source.notifyKeyStateChanged (true, h); } },
        { "keyPressed",            [&] { bool h = false; source.notifyKeyPressed (juce::KeyPress ('k'), h); } },
        { "objectResizeBegin",     [&] { source.notifyObjectResizeBegin (fake<Object2D> (4)); }, fake<Object2D> (4) },
        { "objectResizeEnd",       [&] { source.notifyObjectResizeEnd (fake<Object2D> (5)); }, fake<Object2D> (5) },
        { "objectMoved",           [&] { source.notifyObjectMoved (fake<Object2D> (6)); }, fake<Object2D> (6) },
        { "renderingResumed",      [&] { source.notifyRenderingResumed(); } },
    };

    for (auto& c : cases)
    {
        // Lines left from the previous row would make the exact two-line comparison fail.
        log.clear();
        c.raise();
        juce::StringArray expected;
        expected.add (juce::String ("a.") + c.event);
        expected.add (juce::String ("b.") + c.event);
        EXPECT_EQ (log, expected) << c.event;
        if (c.pointer != nullptr)
            EXPECT_EQ (b.lastPointer, c.pointer) << c.event;
    }

    // b.lastEvent was last written by objectResized, the final row that passes a GlobalEvent; the
    // rows after it leave the field alone.
    EXPECT_EQ (b.lastEvent.object, event.object);
    EXPECT_EQ (b.lastEvent.component, event.component);
    EXPECT_TRUE (b.lastKeyDown);
    EXPECT_EQ (b.lastKey, juce::KeyPress ('k'));
}

TEST (GlobalEventSource, KeyEventsStopAtTheFirstListenerThatHandlesThem)
{
    GlobalEventSource source;
    juce::StringArray log;
    RecordingListener a (log, "a"), b (log, "b"), c (log, "c");
    for (auto* l : { &a, &b, &c })
        source.addListener (l);
    // b sits in the middle on purpose of the check: a shows that an unclaimed key is passed on,
    // and c, absent from the log, shows that the broadcast ends at b.
    b.claimsKeys = true;

    bool handled = false;
    source.notifyKeyPressed (juce::KeyPress ('z'), handled);
    EXPECT_TRUE (handled);
    // Must go back to false, because a flag that is already true keeps the listeners from being
    // asked at all.
    handled = false;
    source.notifyKeyStateChanged (false, handled);
    EXPECT_TRUE (handled);
    EXPECT_EQ (log, juce::StringArray ({ "a.keyPressed", "b.keyPressed", "a.keyStateChanged", "b.keyStateChanged" }));

    // Nobody claims it: everyone sees it and it stays unhandled.
    log.clear();
    b.claimsKeys = false;
    handled = false;
    source.notifyKeyPressed (juce::KeyPress ('z'), handled);
    EXPECT_FALSE (handled);
    EXPECT_EQ (log, juce::StringArray ({ "a.keyPressed", "b.keyPressed", "c.keyPressed" }));

    // Already handled before the broadcast: nobody is asked.
    log.clear();
    handled = true;
    source.notifyKeyStateChanged (true, handled);
    EXPECT_TRUE (log.isEmpty());
}

TEST (GlobalEventSource, ListChangesKeepOrderAndBroadcastsStaySafe)
{
    GlobalEventSource source;
    juce::StringArray log;
    RecordingListener a (log, "a"), b (log, "b"), c (log, "c"), d (log, "d");
    for (auto* l : { &a, &b, &c })
        source.addListener (l);

    source.removeListener (&d);   // not listed: nothing happens
    source.removeListener (&b);
    source.notifyFullScreenBegin();
    EXPECT_EQ (log, juce::StringArray ({ "a.fullScreenBegin", "c.fullScreenBegin" }));
    EXPECT_EQ (source.getNumListeners(), 2);

    // During a broadcast a removes itself and c, and adds d: c is not called, d only from the next one.
    source.addListener (&b);
    // The list is a, c, b here, since b was removed and then added again at the end. The action
    // runs inside a's own call, so the list changes while the source is still walking it.
    a.onCall = [&] { source.removeListener (&a); source.removeListener (&c); source.addListener (&d); };
    log.clear();
    source.notifyRenderingResumed();
    // a logs before its action runs, c is gone before its turn, and b is still reached exactly
    // once although two entries ahead of it were removed.
    EXPECT_EQ (log, juce::StringArray ({ "a.renderingResumed", "b.renderingResumed" }));
    log.clear();
    // The list is now b, d, and a's action was used up in the first broadcast, so nothing changes
    // this time.
    source.notifyRenderingResumed();
    EXPECT_EQ (log, juce::StringArray ({ "b.renderingResumed", "d.renderingResumed" }));
}

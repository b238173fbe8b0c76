/*
 * Checks how the two listener lists, one for viewport events and one for synchronisation events,
 * deliver their broadcasts. A Recorder listens to both and writes each call with its arguments
 * into a shared log, and the tests compare that log as one string. The same two helper functions
 * fire the events in a fixed order, so a change to that order must be repeated in the expected
 * text. Besides plain delivery, the tests pin down the flag that mutes viewport events and what
 * happens when a listener leaves during a broadcast.
 */
#include "ui/viewports/Viewport2DListenerEventSource.h"
#include "ui/viewports/ViewportSynchronizationListenerEventSource.h"
#include <gtest/gtest.h>
#include <functional>

using namespace quill;

namespace
{
    // Made-up addresses that are only compared, never dereferenced. An event source that looked
    // inside the viewport or the object it passes on would crash here.
    Viewport2D* const viewport = reinterpret_cast<Viewport2D*> (0x10);
    Object* const object = reinterpret_cast<Object*> (0x20);

    /** Writes "name:notification" for each call, checking the viewport passed on. */
    struct Recorder : IViewport2DListener, IViewportSynchronizationListener
    {
        // The log is held by reference, so several recorders can share one and their calls
        // interleave in the order of delivery. It must outlive them.
        Recorder (juce::String n, juce::StringArray& l) : name (n), log (l) {}

        // The entry is written before the hook runs, so a listener that removes itself from within
        // the hook has still logged the call that triggered it.
        void note (const juce::String& what, Viewport2D* v)
        {
            EXPECT_EQ (v, viewport);
            log.add (name + ":" + what);
            if (onCall) onCall();
        }

        void renderingStarted (Viewport2D* v) override                     { note ("renderingStarted", v); }
        void finalRenderStarted (Viewport2D* v) override                   { note ("finalRenderStarted", v); }
        void finalRenderFinished (Viewport2D* v, bool f) override          { note ("finalRenderFinished " + juce::String ((int) f), v); }
        void renderingFinished (Viewport2D* v, bool c) override            { note ("renderingFinished " + juce::String ((int) c), v); }
        void renderProgress (Viewport2D* v, double f) override             { note ("renderProgress " + juce::String (f), v); }
        void renderAreaPainted (Viewport2D* v) override                    { note ("renderAreaPainted", v); }
        void renderAreaChanged (Viewport2D* v) override                    { note ("renderAreaChanged", v); }
        void previewUpdated (Viewport2D* v) override                       { note ("previewUpdated", v); }
        void activeChanged (Viewport2D* v, bool a) override                { note ("activeChanged " + juce::String ((int) a), v); }

        void wheelZoomed (Viewport2D* v, juce::Point<int> p, double i) override   { note ("wheelZoomed " + p.toString() + " " + juce::String (i), v); }
        void fitToWindowChosen (Viewport2D* v) override                    { note ("fitToWindowChosen", v); }
        void zoomedToActualPixels (Viewport2D* v) override                 { note ("zoomedToActualPixels", v); }
        void offsetChanged (Viewport2D* v, int x, int y, bool f) override  { note ("offsetChanged " + juce::String (x) + " " + juce::String (y) + " " + juce::String ((int) f), v); }
        void zoomChanged (Viewport2D* v, double z) override                { note ("zoomChanged " + juce::String (z), v); }
        void panModeChanged (Viewport2D* v, bool on) override              { note ("panModeChanged " + juce::String ((int) on), v); }
        void pointerEntered (Viewport2D* v) override                       { note ("pointerEntered", v); }
        void objectMoved (Viewport2D* v, Object* o) override               { EXPECT_EQ (o, object); note ("objectMoved", v); }

        juce::String name;
        juce::StringArray& log;
        // Optional; an empty function is skipped. It lets a test change the listener lists in the
        // middle of a broadcast.
        std::function<void()> onCall;
    };

    // Joins both lists in one object, as two separate bases, so a recorder has to be added to and
    // removed from each of them on its own.
    struct Source : Viewport2DListenerEventSource, ViewportSynchronizationListenerEventSource {};

    // Fires the nine viewport events. The two finished events get different flags, false and true,
    // so that a mix-up between them would show in the log.
    void fireAllViewportEvents (Source& s)
    {
        s.fireRenderingStarted (viewport);
        s.fireFinalRenderStarted (viewport);
        s.fireFinalRenderFinished (viewport, false);
        s.fireRenderingFinished (viewport, true);
        s.fireRenderProgress (viewport, 0.25);
        s.fireRenderAreaPainted (viewport);
        s.fireRenderAreaChanged (viewport);
        s.firePreviewUpdated (viewport);
        s.fireActiveChanged (viewport, true);
    }

    // Fires the eight synchronisation events. The negative x beside a positive y in the offset
    // shows up swapped or unsigned arguments.
    void fireAllSynchronizationEvents (Source& s)
    {
        s.fireWheelZoomed (viewport, { 3, 4 }, 2.0);
        s.fireFitToWindowChosen (viewport);
        s.fireZoomedToActualPixels (viewport);
        s.fireOffsetChanged (viewport, -5, 6, true);
        s.fireZoomChanged (viewport, 1.5);
        s.firePanModeChanged (viewport, true);
        s.firePointerEntered (viewport);
        s.fireObjectMoved (viewport, object);
    }
}

TEST (ViewportEventSources, EveryBroadcastReachesEveryListenerInOrderWithItsArguments)
{
    juce::StringArray log;
    Recorder a ("a", log), b ("b", log);
    Source source;

    // Nobody is registered yet, so this round must leave the log empty.
    fireAllViewportEvents (source);
    fireAllSynchronizationEvents (source);
    EXPECT_TRUE (log.isEmpty()) << "an empty list makes every broadcast a no-op";

    source.addViewport2DListener (&a);
    source.addViewport2DListener (&b);
    source.addViewport2DListener (&a);   // listed once
    // Registered the other way round from the viewport list, so the expected text shows that each
    // list keeps its own order: a before b above, b before a here.
    source.addSynchronizationListener (&b);
    source.addSynchronizationListener (&a);

    fireAllViewportEvents (source);
    fireAllSynchronizationEvents (source);

    // Each broadcast reaches both listeners before the next one starts. Although a was added twice
    // to the first list, it appears once for each event.
    EXPECT_EQ (log.joinIntoString ("|"),
               "a:renderingStarted|b:renderingStarted|a:finalRenderStarted|b:finalRenderStarted|a:finalRenderFinished 0|b:finalRenderFinished 0|"
               "a:renderingFinished 1|b:renderingFinished 1|a:renderProgress 0.25|b:renderProgress 0.25|"
               "a:renderAreaPainted|b:renderAreaPainted|a:renderAreaChanged|b:renderAreaChanged|"
               "a:previewUpdated|b:previewUpdated|a:activeChanged 1|b:activeChanged 1|"
               "b:wheelZoomed 3, 4 2|a:wheelZoomed 3, 4 2|b:fitToWindowChosen|a:fitToWindowChosen|"
               "b:zoomedToActualPixels|a:zoomedToActualPixels|b:offsetChanged -5 6 1|a:offsetChanged -5 6 1|"
               "b:zoomChanged 1.5|a:zoomChanged 1.5|b:panModeChanged 1|a:panModeChanged 1|"
               "b:pointerEntered|a:pointerEntered|b:objectMoved|a:objectMoved");
}

TEST (ViewportEventSources, WithTheViewportsEventsOffOnlyTheEndsOfRendersAreDelivered)
{
    juce::StringArray log;
    Recorder a ("a", log);
    Source source;
    source.addViewport2DListener (&a);
    source.addSynchronizationListener (&a);
    // Mutes the viewport list except for the two events that end a render, so two of the nine get
    // through. A listener that saw a render start can still learn that it ended.
    source.setViewportEventsOn (false);

    fireAllViewportEvents (source);
    EXPECT_EQ (log.joinIntoString ("|"), "a:finalRenderFinished 0|a:renderingFinished 1");

    // Empties the log so that the count below covers the synchronisation events alone.
    log.clearQuick();
    fireAllSynchronizationEvents (source);
    EXPECT_EQ (log.size(), 8) << "the synchronisation list tests no flag";
}

// The walk goes by index over the live list. When a, at index 0, removes itself, b moves into
// index 0 and c into index 1; the walk goes on with index 1, so c is called and b misses this one
// broadcast.
TEST (ViewportEventSources, AListenerRemovingItselfMakesTheWalkPassOverItsSuccessor)
{
    juce::StringArray log;
    Recorder a ("a", log), b ("b", log), c ("c", log);
    Source source;

    for (auto* r : { &a, &b, &c })
    {
        source.addViewport2DListener (r);
        source.addSynchronizationListener (r);
    }

    // Both removals happen while the viewport list is being walked. The synchronisation list is at
    // rest at that moment, so nobody is passed over there.
    a.onCall = [&] { source.removeViewport2DListener (&a); source.removeSynchronizationListener (&a); };
    source.firePreviewUpdated (viewport);
    EXPECT_EQ (log.joinIntoString ("|"), "a:previewUpdated|c:previewUpdated");

    log.clearQuick();
    // A later broadcast starts from a list that has settled as b, c, and reaches both.
    source.fireZoomChanged (viewport, 2.0);
    EXPECT_EQ (log.joinIntoString ("|"), "b:zoomChanged 2|c:zoomChanged 2") << "the order of the rest is kept";
    EXPECT_EQ (source.getNumViewport2DListeners(), 2);
}

/*
 * Drives the render queue through its public calls and checks which requests replace, precede,
 * interrupt or cancel others, reading the outcome from the queue's contents and from the events
 * that the recording callbacks collect. Where startThread is not called, requests stay in the
 * queue and can be inspected in place. Tests that need a job in progress start the thread, park it
 * inside a gate generator, wait until the gate is entered, and then act. Where the gate is opened
 * again, settle() has to succeed before the final counts mean anything. The manager and the
 * application flags are shared by the whole process, so tests put back what they set.
 */
#include "tests/kit/RenderExecutionTestSupport.h"
#include "graph/RenderResultFiles.h"
#include "graph/RenderItem.h"
#include <thread>
#include "core/AppFlags.h"
#include "core/AppProperties.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using RenderQueue = RenderTest;

    // Asks for the singleton at each call, so no test keeps a reference across
    // RenderManager::resetForTesting().
    RenderManager& manager() { return *RenderManager::getInstance(); }

    /** A generator pin with an area (w x h), held by the test. */
    struct Source
    {
        Source (int w = 64, int h = 64) : filter (new PositionGenerator (w, h)) { filter->invalidate(); }
        OutputPin* pin() const { return filter->getOutputPin (0); }
        // This reference keeps the filter alive for the test, and pin() hands out a plain pointer.
        // When a Source leaves its scope the pin can die while a request for it is still queued,
        // which one test below does on purpose.
        juce::ReferenceCountedObjectPtr<PositionGenerator> filter;
    };

    /** A gate generator whose job runs until the test opens it. */
    struct Gate
    {
        Gate (int w = 64, int h = 64) : filter (new GateGenerator (w, h)) { filter->invalidate(); }
        OutputPin* pin() const { return filter->getOutputPin (0); }
        // Pumps the message loop for at most 20 seconds; false means the job did not get into the
        // filter in time. The counter is not reset here, so a gate that is used twice needs
        // entered = 0 first, or the earlier run satisfies the wait at once.
        bool waitEntered() const { return runMessageLoopUntil ([this] { return filter->entered.load() > 0; }, 20000); }
        juce::ReferenceCountedObjectPtr<GateGenerator> filter;
    };

    // Queue order, head first, so comparing with a literal list checks the contents and the
    // sorting together.
    std::vector<int> priorities()
    {
        std::vector<int> out;

        for (auto& r : manager().getQueuedRequests())
            out.push_back (r.priority);

        return out;
    }

    bool queueIdle()
    {
        // Both halves are needed: a request leaves the queue when its job starts, so the queue can
        // be empty while that job is still running.
        return manager().getQueuedRequests().empty() && ! isRenderRunning();
    }

    /** Waits until the queue thread has nothing left to start, and a little more. */
    bool settle (int ms = 20000)
    {
        if (! runMessageLoopUntil ([] { return queueIdle(); }, ms))
            return false;

        // The condition is false throughout, so this pumps messages for the full 60 ms. Idle may
        // have been seen just between two steps of the queue thread; work that shows up in this
        // time makes the repeated check below fail instead of slipping past the test.
        runMessageLoopUntil ([] { return false; }, 60);
        return queueIdle();
    }
}

//==============================================================================
TEST_F (RenderQueue, RequestsOfTheSameRequesterReplaceEachOther)
{
    // The queue thread is not started here, so requests are not consumed between the calls and the
    // sizes are exact.
    Source a, b;
    auto& first = newCallbacks();
    auto& second = newCallbacks();

    // The same callbacks: the second request removes the first.
    manager().enqueueRender (a.pin(), &first, nullptr, {}, nullptr, 16);
    manager().enqueueRender (b.pin(), &first, nullptr, {}, nullptr, 16);
    auto queued = manager().getQueuedRequests();
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_EQ (queued[0].pin, b.pin());
    // The second setItem comes before the clearItem: the new request is attached before the
    // replaced one is destroyed. A requester must therefore not take a clearItem to mean that it
    // has no request left.
    EXPECT_EQ (first.getEvents(), juce::StringArray ({ "setItem", "setItem", "clearItem" }));

    // Other callbacks coexist.
    manager().enqueueRender (a.pin(), &second, nullptr, {}, nullptr, 16);
    EXPECT_EQ (manager().getQueuedRequests().size(), 2u);

    // Without callbacks, requests for the same pin replace each other; other pins coexist.
    manager().enqueuePinPreview (a.pin(), nullptr, 16);
    manager().enqueuePinPreview (a.pin(), nullptr, 16);
    // Two requests with callbacks plus one preview make 3. The second preview of a replaced the
    // first, but not the request that `second` has for the same pin.
    EXPECT_EQ (manager().getQueuedRequests().size(), 3u);
    manager().enqueuePinPreview (b.pin(), nullptr, 16);
    EXPECT_EQ (manager().getQueuedRequests().size(), 4u);

    // Of the four requests, the two without callbacks are the pin previews, one for a and one for
    // b.
    int previews = 0;
    for (auto& r : manager().getQueuedRequests())
        previews += r.callbacks == nullptr ? 1 : 0;
    EXPECT_EQ (previews, 2);
}

TEST_F (RenderQueue, QueueIsSortedHighestPriorityFirst)
{
    EXPECT_EQ (manager().getQueueHeadPriority(), 0);

    Source a, b, c;
    auto& ca = newCallbacks();
    auto& cb = newCallbacks();
    auto& cc = newCallbacks();
    auto& cf = newCallbacks();
    TestVariation variation (64, 64);

    manager().enqueueRender (a.pin(), &ca, nullptr, {}, nullptr, 1);
    manager().enqueueRender (b.pin(), &cb, nullptr, {}, nullptr, 16);
    // A result of 0 does not prove that something was queued: a missing variation and a refused
    // request give 0 as well. Hence the look at the queue below. No priority is passed in; the
    // request gets 8192 by itself.
    EXPECT_EQ (manager().enqueueFinalRender (&variation, &cf, nullptr, nullptr), 0);
    manager().enqueueRender (c.pin(), &cc, nullptr, {}, nullptr, 2048);

    EXPECT_EQ (priorities(), std::vector<int> ({ 8192, 2048, 16, 1 }));
    EXPECT_EQ (manager().getQueueHeadPriority(), 8192);
    EXPECT_TRUE (manager().getQueuedRequests()[0].finalRender);
    // No thread is running, so the switch to full scale happened inside enqueueFinalRender, not
    // when the job starts.
    EXPECT_EQ (variation.fullScaleCalls.load(), 1);

    // Raised while idle: 2048, ahead of the previews.
    manager().raisePriority (&ca);
    // The entry with priority 1 was the last one and now has 2048, which leaves 16 at the end.
    // Only numbers are compared, so the order of the two equal entries is not fixed here.
    EXPECT_EQ (priorities(), std::vector<int> ({ 8192, 2048, 2048, 16 }));
}

TEST_F (RenderQueue, RefusedRequestsAreToldAndNothingIsQueued)
{
    Source source;
    GenericFilter::Ptr unsized (new TestInvert (0));
    TestVariation variation (32, 32);

    {
        // The unsized pin and the null pin are turned down before an item exists: the requester
        // hears "reset" and "queued" for each, but no setItem and no clearItem.
        auto& callbacks = newCallbacks();
        manager().enqueueRender (unsized->getOutputPin (0), &callbacks, nullptr, {}, nullptr, 16);
        manager().enqueueRender (nullptr, &callbacks, nullptr, {}, nullptr, 16);
        EXPECT_EQ (callbacks.getEvents(), juce::StringArray ({ "reset", "queued", "reset", "queued" }));
    }

    {
        // Rendering is blocked until the end of these braces. Here the item is already attached
        // when the refusal comes, so unlike above the events are framed by setItem and clearItem.
        RenderBlockGuard block;
        auto& pinCallbacks = newCallbacks (1);
        auto& variationCallbacks = newCallbacks();
        auto& finalCallbacks = newCallbacks();
        manager().enqueueRender (source.pin(), &pinCallbacks, nullptr, {}, nullptr, 16);
        manager().enqueueVariation (&variation, &variationCallbacks, nullptr, {}, SceneRenderMode::allObjects, 16);
        EXPECT_EQ (manager().enqueueFinalRender (&variation, &finalCallbacks, nullptr, nullptr), 0);

        // Announced at enqueue (render mode bit 1) before the refusal.
        EXPECT_EQ (pinCallbacks.getEvents(), juce::StringArray ({ "setItem", "started 64x64", "queued", "clearItem" }));
        // A variation enqueued with default callbacks gets no early "started" event, only the
        // notice of the refusal between setItem and clearItem.
        EXPECT_EQ (variationCallbacks.getEvents(), juce::StringArray ({ "setItem", "queued", "clearItem" }));
        // A refused final render puts the preview scale back and says so.
        EXPECT_EQ (variation.getEvents(), juce::StringArray ({ "fullScale", "restore" }));
        EXPECT_EQ (finalCallbacks.count ("queued"), 1);
    }

    // The flag is global and is needed for a single call. It is reset before the checks, so that a
    // failing check cannot leave it set for the tests that follow.
    AppFlags::shuttingDown = true;
    auto& closing = newCallbacks();
    manager().enqueueRender (source.pin(), &closing, nullptr, {}, nullptr, 16);
    AppFlags::shuttingDown = false;
    EXPECT_EQ (closing.count ("queued"), 1);

    EXPECT_TRUE (manager().getQueuedRequests().empty());
}

TEST_F (RenderQueue, FinalRenderPreparation)
{
    const juce::File folder (getRenderResultsFolder());
    // A leftover file whose survival shows whether a call has emptied the folder.
    folder.getChildFile ("old.bin").replaceWithText ("x");

    // No variation: nothing happens, the folder is left alone.
    EXPECT_EQ (manager().enqueueFinalRender (nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE (folder.getChildFile ("old.bin").existsAsFile());

    // Memory fails while switching to full scale: a box, 1, nothing queued (the folder is emptied).
    TestVariation failing (32, 32);
    // Makes the variation throw during the switch. enqueueFinalRender is expected to catch that
    // and answer with a message box and the result 1, so the exception must not reach the caller.
    failing.throwOnFullScale = true;
    EXPECT_EQ (manager().enqueueFinalRender (&failing, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
    EXPECT_EQ (dialogs.getCalls()[0].message, "Not enough memory to handle this image.");
    EXPECT_EQ (dialogs.getCalls()[0].icon, juce::MessageBoxIconType::WarningIcon);
    // The folder is emptied although the request fails, so the files of the previous final render
    // are lost in this case too.
    EXPECT_FALSE (folder.getChildFile ("old.bin").existsAsFile());
    EXPECT_TRUE (manager().getQueuedRequests().empty());

    // The rectangle comes from the provider.
    struct Provider : IRenderRectProvider
    {
        // The rectangle is written into the caller's object and the same object is returned, so
        // the reference stays valid after the call.
        Rect& getRenderRect (Rect& r) override { r = { 5, 6, 7, 8 }; return r; }
    } provider;

    TestVariation variation (32, 32);
    EXPECT_EQ (manager().enqueueFinalRender (&variation, nullptr, &provider, nullptr), 0);
    auto queued = manager().getQueuedRequests();
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_EQ (queued[0].priority, 8192);
    EXPECT_TRUE (queued[0].finalRender);
    EXPECT_EQ (queued[0].variation, &variation);
}

TEST_F (RenderQueue, PriorityZeroAsksTheDisplayComponent)
{
    Source a;
    TestVariation variation (16, 16);
    auto& pinCallbacks = newCallbacks();
    auto& variationCallbacks = newCallbacks();

    manager().enqueueRender (a.pin(), &pinCallbacks, nullptr, {}, nullptr, 0);
    EXPECT_EQ (priorities(), std::vector<int> ({ 0 }));   // no display component yet

    TestDisplay display;
    manager().setDisplayComponent (&display);
    manager().enqueueRender (a.pin(), &pinCallbacks, nullptr, {}, nullptr, 0);
    manager().enqueueVariation (&variation, &variationCallbacks, nullptr, {}, SceneRenderMode::allObjects, 0);
    // The second request with pinCallbacks replaced the one queued at 0, which leaves two entries,
    // not three. Both numbers come from the display component, since the calls passed 0.
    EXPECT_EQ (priorities(), std::vector<int> ({ 32, 16 }));

    manager().requestNodePreviews();
    EXPECT_EQ (display.nodePreviewRequests, 1);
    // The display is a local object, so the manager must let go of its address before the test
    // returns.
    manager().setDisplayComponent (nullptr);
}

TEST_F (RenderQueue, RenderSizeBudget)
{
    EXPECT_EQ (manager().getRenderSizeBudget(), 800);

    TestDisplay display;
    manager().setDisplayComponent (&display);
    EXPECT_EQ (manager().getRenderSizeBudget(), 30000) << "a 24-megapixel photo keeps its size";

    AppFlags::pluginMode = true;
    // The display component is still set here, so plug-in mode takes precedence over its 30000.
    EXPECT_EQ (manager().getRenderSizeBudget(), 65000);
    AppFlags::pluginMode = false;
    manager().setDisplayComponent (nullptr);
}

//==============================================================================
TEST_F (RenderQueue, QueueThreadStartsOneRequestAtATimeByPriority)
{
    Gate gate;
    Source a, b;
    TestVariation variation (64, 64);
    // One journal shared by four callbacks puts their events into a single list. Separate lists
    // could not show which request started before which.
    RecordingCallbacks::Journal journal;
    auto& g = newCallbacks();
    auto& ca = newCallbacks();
    auto& cb = newCallbacks();
    auto& cf = newCallbacks();

    // Only the first entry names std::pair; the element type is deduced from it, and the other
    // braces are converted to that type.
    for (auto [c, n] : { std::pair { &g, "gate" }, { &ca, "low" }, { &cb, "preview" }, { &cf, "final" } })
    {
        c->journal = &journal;
        c->name = n;
    }

    manager().startThread();
    manager().enqueueRender (gate.pin(), &g, nullptr, {}, nullptr, 16);
    // The next three requests must arrive while the gate holds the running job. Otherwise the
    // thread could start the first of them, the lowest one, before the more urgent ones are
    // queued.
    ASSERT_TRUE (gate.waitEntered());

    manager().enqueueRender (a.pin(), &ca, nullptr, {}, nullptr, 1);
    manager().enqueueRender (b.pin(), &cb, nullptr, {}, nullptr, 16);
    manager().enqueueFinalRender (&variation, &cf, nullptr, nullptr);
    gate.filter->open = true;

    ASSERT_TRUE (settle());
    // Enqueued as 1, 16 and 8192, they run as 8192, 16 and 1. Each "finished" stands before the
    // next "started", so the jobs do not overlap.
    EXPECT_EQ (journal.get(), juce::StringArray ({ "gate started", "gate finished", "final started", "final finished",
                                                   "preview started", "preview finished", "low started", "low finished" }));
    // Saving happens between the two switches, while the variation is still at full scale.
    EXPECT_EQ (variation.getEvents(), juce::StringArray ({ "fullScale", "save", "restore" }));
    EXPECT_FALSE (manager().hasCurrentItem());

    // Every request that ran was destroyed alive: its callbacks heard so.
    for (auto* c : { &g, &ca, &cb, &cf })
        EXPECT_EQ (c->count ("clearItem"), 1);

    // While a job runs, raising changes nothing.
    gate.filter->open = false;
    // Arms the gate for a second run: it is closed, the counter is cleared so that waitEntered
    // waits for the new run, and the filter is invalidated so that there is something to compute
    // again.
    gate.filter->entered = 0;
    gate.filter->invalidate();
    manager().enqueueRender (gate.pin(), &g, nullptr, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());
    manager().enqueueRender (a.pin(), &ca, nullptr, {}, nullptr, 1);
    manager().raisePriority (&ca);
    // The running gate request is no longer in the list, so this is the entry of ca, still at 1.
    // With no job running, the same call lifted it to 2048.
    EXPECT_EQ (priorities(), std::vector<int> ({ 1 }));
    gate.filter->open = true;
    EXPECT_TRUE (settle());
}

TEST_F (RenderQueue, SameRequesterAndPriorityInterruptsTheRunningRequest)
{
    // The number of jobs that finish and that are cancelled, over the whole pass.
    struct Case { bool samePin; int finishes; int cancels; };

    for (auto c : { Case { true, 2, 1 }, Case { false, 1, 1 } })
    {
        SCOPED_TRACE (c.samePin ? "same pin" : "other pin");
        Gate gate;
        Source other;
        auto& callbacks = newCallbacks();

        manager().startThread();
        manager().enqueueRender (gate.pin(), &callbacks, nullptr, {}, nullptr, 16);
        ASSERT_TRUE (gate.waitEntered());

        // The running job is cancelled and waited for before enqueueRender returns.
        manager().enqueueRender (c.samePin ? gate.pin() : other.pin(), &callbacks, nullptr, Rect (10, 10, 20, 20), nullptr, 16);
        // The gate is still closed at this point, so the job can only have ended by being
        // cancelled.
        EXPECT_EQ (callbacks.count ("finished cancelled"), 1);
        gate.filter->open = true;

        ASSERT_TRUE (settle());
        // Same pin: the new request runs, then the interrupted one again, right behind it.
        // Other pins: the interrupted request is dropped.
        EXPECT_EQ (callbacks.count ("finished"), c.finishes);
        EXPECT_EQ (callbacks.count ("finished cancelled"), c.cancels);
        // Starts match endings: 3 = 2 finished + 1 cancelled for the same pin, 2 = 1 + 1 for
        // another pin. The size reported is the pin's whole area, although the second request asks
        // for a rectangle.
        EXPECT_EQ (callbacks.count ("started 64x64"), c.samePin ? 3 : 2);

        // Resets the manager while the gate and the other source still exist, so that the next
        // pass starts its own queue thread.
        RenderManager::resetForTesting();
    }
}

TEST_F (RenderQueue, RequestsOfOtherPrioritiesWaitForTheRunningOne)
{
    Gate gate;
    Source other;
    auto& callbacks = newCallbacks();
    manager().startThread();
    manager().enqueueRender (gate.pin(), &callbacks, nullptr, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());

    // The requester is the same, but the running request has 16 and this one 2048. Interrupting
    // takes an equal priority, so even a more urgent request waits here, and both run to the end.
    manager().enqueueRender (other.pin(), &callbacks, nullptr, {}, nullptr, 2048);
    EXPECT_EQ (callbacks.count ("finished cancelled"), 0);
    gate.filter->open = true;
    ASSERT_TRUE (settle());
    EXPECT_EQ (callbacks.count ("finished"), 2);
}

//==============================================================================
TEST_F (RenderQueue, ClearingTheQueueTellsEveryRequestAndKillsTheCurrentOne)
{
    Gate gate;
    Source a, b;
    auto& running = newCallbacks();
    auto& queuedA = newCallbacks();
    auto& queuedB = newCallbacks();
    manager().startThread();
    manager().enqueueRender (gate.pin(), &running, nullptr, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());
    manager().enqueueRender (a.pin(), &queuedA, nullptr, {}, nullptr, 1);
    manager().enqueueRender (b.pin(), &queuedB, nullptr, {}, nullptr, 1);

    manager().clearQueue();
    // "queued" comes before "clearItem", so the requester hears that its request was turned away
    // while the item still exists.
    EXPECT_EQ (queuedA.getEvents(), juce::StringArray ({ "setItem", "queued", "clearItem" }));
    EXPECT_EQ (queuedB.getEvents(), juce::StringArray ({ "setItem", "queued", "clearItem" }));
    EXPECT_TRUE (manager().getQueuedRequests().empty());
    EXPECT_TRUE (isRenderRunning());   // the running job itself is not stopped

    gate.filter->open = true;
    ASSERT_TRUE (settle());
    EXPECT_EQ (running.count ("finished"), 1);
    EXPECT_EQ (running.count ("clearItem"), 0);   // killed before it was destroyed
}

TEST_F (RenderQueue, CancellingTheRequestsOfOneRequester)
{
    Gate gate;
    Source a;
    auto& running = newCallbacks();
    auto& queued = newCallbacks();
    auto& none = newCallbacks();
    manager().startThread();
    manager().enqueueRender (gate.pin(), &running, nullptr, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());
    manager().enqueueRender (a.pin(), &queued, nullptr, {}, nullptr, 1);

    // The result tells whether a request of this requester was found, either waiting or running.
    EXPECT_FALSE (manager().cancelRequestsFor (&none));
    EXPECT_TRUE (manager().cancelRequestsFor (&queued));
    // Unlike clearQueue, this sends no "queued": the request is dropped on behalf of the requester
    // itself.
    EXPECT_EQ (queued.getEvents(), juce::StringArray ({ "setItem", "clearItem" }));

    EXPECT_TRUE (manager().cancelRequestsFor (&running));
    // The gate has not been opened, so the job was cancelled, and the call waited until it had
    // stopped.
    EXPECT_FALSE (isRenderRunning());
    EXPECT_EQ (running.count ("finished cancelled"), 1);
    // Dropped before the call returns: a requester cancels on its way to deletion.
    EXPECT_EQ (running.count ("clearItem"), 1);
    ASSERT_TRUE (settle());
    EXPECT_EQ (running.count ("started 64x64"), 1);   // superseded: not resumed
}

TEST_F (RenderQueue, RemovingMatchingRequests)
{
    Source a, b, c;
    auto& thumbA = newCallbacks();
    auto& thumbB = newCallbacks();
    auto& other = newCallbacks();
    manager().enqueueRender (a.pin(), &thumbA, nullptr, {}, nullptr, 1);
    manager().enqueueRender (b.pin(), &thumbB, nullptr, {}, nullptr, 1);
    manager().enqueueRender (c.pin(), &other, nullptr, {}, nullptr, 1);

    // Switched off first, so that the last check can tell that removeRequestsMatching switched
    // rendering on again.
    manager().stopRendering();
    EXPECT_FALSE (manager().isRenderingEnabled());
    manager().removeRequestsMatching ([&] (IRenderCallbacks* cb) { return cb == &thumbA || cb == &thumbB; }, true);

    auto queued = manager().getQueuedRequests();
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_EQ (queued[0].callbacks, &other);
    EXPECT_EQ (thumbA.getEvents(), juce::StringArray ({ "setItem", "clearItem" }));
    EXPECT_TRUE (manager().isRenderingEnabled());   // the stop flag re-enables rendering
}

TEST_F (RenderQueue, AbortAllStopsAndClears)
{
    Gate gate;
    Source a;
    auto& running = newCallbacks();
    auto& queued = newCallbacks();
    manager().startThread();
    manager().enqueueRender (gate.pin(), &running, nullptr, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());
    manager().enqueueRender (a.pin(), &queued, nullptr, {}, nullptr, 1);

    EXPECT_TRUE (manager().abortAll());
    // As with a cancelled requester, the closed gate shows that the running job was stopped and
    // did not end by itself.
    EXPECT_FALSE (isRenderRunning());
    EXPECT_FALSE (manager().isRenderingEnabled());
    EXPECT_TRUE (manager().getQueuedRequests().empty());
    EXPECT_EQ (running.count ("finished cancelled"), 1);
    EXPECT_EQ (queued.count ("queued"), 1);

    // Nothing runs until rendering is enabled again.
    manager().enqueueRender (a.pin(), &queued, nullptr, {}, nullptr, 1);
    // The request is accepted while rendering is off and stays in the queue. These 100 ms give the
    // queue thread time to start it if it were going to.
    runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (queued.count ("finished"), 0);
    // No new request is made after this, so switching rendering on must be enough to get the
    // waiting one started.
    manager().enableRendering();
    ASSERT_TRUE (settle());
    EXPECT_EQ (queued.count ("finished"), 1);
}

TEST_F (RenderQueue, PinWhoseResultBecomesVoidIsDroppedWithoutRunning)
{
    auto& callbacks = newCallbacks();

    {
        Source doomed;
        manager().enqueueRender (doomed.pin(), &callbacks, nullptr, {}, nullptr, 16);
        EXPECT_EQ (manager().getQueuedRequests().size(), 1u);
    }   // the filter dies: its pin tells the request

    // Started only after the pin is gone, so the request cannot have run before. The entry is
    // still dropped by the thread without a start.
    manager().startThread();
    ASSERT_TRUE (settle());
    EXPECT_EQ (callbacks.getEvents(), juce::StringArray ({ "setItem" }));   // not alive: no clearItem, no start
}

TEST_F (RenderQueue, ARequestIsNotFreedWhileItsPinsNotificationStillRuns)
{
    // The pin's notification runs on another thread and stays inside a later listener after it
    // has told the request; freeing the request must wait until that notification is over.
    struct HeldListener : PinListener
    {
        void pinInvalidated (OutputPin*) override
        {
            entered = true;
            // Keeps the pin's notification from returning until the test releases it.
            while (! released.load())
                std::this_thread::yield();
        }
        std::atomic<bool> entered { false }, released { false };
    };

    Source source;
    auto* item = new RenderItem (source.pin(), nullptr, {}, SceneRenderMode::allObjects, nullptr, 16, false, nullptr);
    HeldListener held;
    // Added after the item was constructed, so the item has already been told when this listener
    // is entered. That is why isAlive() can be checked right after the wait below.
    source.pin()->addRenderItem (&held);

    std::thread notifier ([&] { source.pin()->notifyListeners(); });
    while (! held.entered.load())
        std::this_thread::yield();
    EXPECT_FALSE (item->isAlive());

    std::atomic<bool> freed { false };
    // The destructor is expected to block, so it runs on its own thread; on the test's thread the
    // line that releases the listener would not be reached.
    std::thread freeing ([&] { delete item; freed = true; });

    // A slow start of the freeing thread cannot make the next check fail, because freed is still
    // false then.
    juce::Thread::sleep (100);
    EXPECT_FALSE (freed.load());   // still waiting for the notification

    // Must come before the joins, since both threads wait for it directly or indirectly.
    held.released = true;
    notifier.join();
    freeing.join();
    EXPECT_TRUE (freed.load());
    // The listener lives on this stack and has to leave the pin before it is destroyed.
    source.pin()->removeRenderItem (&held);
}

TEST_F (RenderQueue, CurrentTargetFollowsTheRunningRequest)
{
    int w = -1, h = -1;
    manager().getCurrentTargetSize (w, h);
    EXPECT_EQ (w, 0);   // the default context without a project
    EXPECT_EQ (manager().getCurrentTargetScale(), 1.0f);

    RenderTargetContextFixedImpl target (640, 480, 0.25f);
    Gate gate;
    auto& callbacks = newCallbacks();
    std::atomic<float> scaleSeen { 0 };
    // The init capture copies the existing function before the assignment replaces it, so the gate
    // still holds the job. The scale is stored first, and atomically, because a worker writes it
    // and the test reads it.
    gate.filter->onProcess = [&, hold = gate.filter->onProcess] (RenderContext* c)
    {
        scaleSeen = (float) gate.filter->getTargetScale();
        hold (c);
    };

    manager().startThread();
    manager().enqueueRender (gate.pin(), &callbacks, &target, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());
    // Size and scale are read while the gate is closed, because they belong to the request that is
    // running.
    manager().getCurrentTargetSize (w, h);
    EXPECT_EQ (w, 640);
    EXPECT_EQ (h, 480);
    EXPECT_EQ (manager().getCurrentTargetScale(), 0.25f);
    EXPECT_EQ (scaleSeen.load(), 0.25f);   // the workers work for the request's target
    gate.filter->open = true;
    ASSERT_TRUE (settle());
}

TEST_F (RenderQueue, ShutdownStopsClearsAndDeletesTheResults)
{
    Source a;
    auto& queued = newCallbacks();
    manager().enqueueRender (a.pin(), &queued, nullptr, {}, nullptr, 1);
    const juce::File folder (getRenderResultsFolder());
    folder.getChildFile ("x.bin").replaceWithText ("x");

    manager().shutdown();

    EXPECT_TRUE (manager().getQueuedRequests().empty());
    // A request that is still waiting at shutdown hears "queued", just as it does when the queue
    // is cleared.
    EXPECT_EQ (queued.count ("queued"), 1);
    EXPECT_FALSE (folder.getChildFile ("x.bin").existsAsFile());
}

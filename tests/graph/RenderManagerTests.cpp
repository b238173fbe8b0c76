/*
 * Drives the single shared render manager through its queue, its suspend guards, the throttled
 * display refresh and synchronous renders. Requests go in with callbacks that count named events,
 * a gate holds a render inside its filter until a test opens it, and the message loop is pumped
 * until the expected state shows. The suspend count is shared state reached through static
 * functions, so guards nest and a test has to leave it at 0. Tests that need the queue worked off
 * call startThread() first; synchronous renders also run without it.
 */
#include "tests/kit/RenderExecutionTestSupport.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    using RenderManagerControl = RenderTest;

    RenderManager& manager() { return *RenderManager::getInstance(); }

    struct Gate
    {
        Gate (int w = 64, int h = 64) : filter (new GateGenerator (w, h)) { filter->invalidate(); }
        OutputPin* pin() const { return filter->getOutputPin (0); }
        // Pumps the message loop for up to 20 s until the filter has been entered, so what follows
        // meets a render that is really under way.
        bool waitEntered() const { return runMessageLoopUntil ([this] { return filter->entered.load() > 0; }, 20000); }
        juce::ReferenceCountedObjectPtr<GateGenerator> filter;
    };

    // Waits for the manager to come to rest. An empty queue is not enough: a request already taken
    // out may still be the current item or be rendering, hence the three conditions together.
    bool settle()
    {
        auto idle = [] { return manager().getQueuedRequests().empty() && ! isRenderRunning() && ! manager().hasCurrentItem(); };
        return runMessageLoopUntil (idle, 20000);
    }

    /** Counts the rendering-resumed broadcasts while installed. */
    struct ResumedCounter
    {
        int count = 0;
        // Declared after count on purpose: the handler writes to count through this, so it must be
        // installed later and removed earlier than count exists. The object must not be moved
        // while installed.
        const RenderSuspendGuard::RenderingResumedHandler::Scoped installation { std::function<void()> ([this] { ++count; }) };
    };
}

//==============================================================================
TEST_F (RenderManagerControl, FirstSuspendGuardStopsTheRunningRenderAndDisablesRendering)
{
    ResumedCounter resumed;
    Gate gate;
    auto& running = newCallbacks();
    manager().startThread();
    manager().enqueueRender (gate.pin(), &running, nullptr, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());

    {
        // The first flag clears the queue, the second re-enables rendering on release. The gate is
        // still closed here, so the render can end only by being cancelled, and that has been
        // reported by the time the constructor returns.
        RenderSuspendGuard outer (false, true);
        EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 1);
        EXPECT_FALSE (isRenderRunning());
        EXPECT_EQ (running.count ("finished cancelled"), 1);
        EXPECT_FALSE (manager().isRenderingEnabled());
        EXPECT_TRUE (isRenderCancelled());

        // A nested guard without the clear flag does not stop again: rendering stays as it is.
        manager().enableRendering();
        {
            RenderSuspendGuard inner (false, false);
            EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 2);
            EXPECT_TRUE (manager().isRenderingEnabled());
        }
        EXPECT_EQ (resumed.count, 0);   // not the last guard
        EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 1);

        // Enabled but suspended: the request is postponed again and again, and nothing starts.
        auto& waiting = newCallbacks();
        Gate other;
        // Opened before it is queued, so this gate cannot hold anything up: entered staying at 0
        // is due to the suspension alone.
        other.filter->open = true;
        manager().enqueueRender (other.pin(), &waiting, nullptr, {}, nullptr, 16);
        // Taken out and put back by the queue thread, it stays listed as waiting all along.
        int unlisted = 0;
        // The condition never holds, so the loop runs its full 150 ms and samples the queue on
        // each pass. Exactly one request is accepted, which also shows that the render cancelled
        // by the outer guard was not queued again.
        runMessageLoopUntil ([&]
        {
            const auto requests = manager().getQueuedRequests();
            unlisted += (requests.size() == 1 && requests.front().callbacks == &waiting) ? 0 : 1;
            return false;
        }, 150);
        EXPECT_EQ (unlisted, 0);
        // The enabled flag and the suspend count are separate: rendering is enabled at this point,
        // yet a count of 1 is enough to forbid it.
        EXPECT_FALSE (manager().mayRender());
        EXPECT_EQ (waiting.count ("started 64x64"), 0);
        EXPECT_EQ (other.filter->entered.load(), 0);

        // Released last: rendering resumes, the broadcast goes out once.
        outer.release();
        EXPECT_EQ (resumed.count, 1);
        EXPECT_TRUE (manager().isRenderingEnabled());
        EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 0);

        ASSERT_TRUE (waiting.waitForFinish());
        EXPECT_EQ (waiting.count ("finished"), 1);
    }

    // The outer guard's destructor has run since the explicit release(); a second release would
    // show as another broadcast here.
    EXPECT_EQ (resumed.count, 1);   // released once only
    gate.filter->open = true;
    EXPECT_TRUE (settle());
}

TEST_F (RenderManagerControl, ClearingGuardsEmptyTheQueue)
{
    auto& queued = newCallbacks();
    Gate gate;
    // The queue thread is not started in this test, so the request stays put until a guard clears
    // it.
    manager().enqueueRender (gate.pin(), &queued, nullptr, {}, nullptr, 16);

    {
        RenderSuspendGuard first (false, false);
        EXPECT_EQ (manager().getQueuedRequests().size(), 1u);   // no clear flag: the queue stays

        RenderSuspendGuard nested (true, false);                // a nested clearing guard clears
        EXPECT_TRUE (manager().getQueuedRequests().empty());
        EXPECT_EQ (queued.count ("queued"), 1);
    }

    // Released without re-enable: rendering stays disabled.
    EXPECT_FALSE (manager().isRenderingEnabled());

    auto& second = newCallbacks();
    manager().enqueueRender (gate.pin(), &second, nullptr, {}, nullptr, 16);
    {
        // Rendering was left disabled by the guards above. The second flag turns it on at release
        // all the same, so a guard does not restore the state it found.
        RenderSuspendGuard clearing (true, true);
        EXPECT_TRUE (manager().getQueuedRequests().empty());
    }
    EXPECT_TRUE (manager().isRenderingEnabled());
}

TEST_F (RenderManagerControl, SuspendCountCanBeExchanged)
{
    // The exchange returns the previous count, 0 and then 3. Putting 0 back matters beyond this
    // test, as a count left above 0 would keep later renders from starting.
    EXPECT_EQ (RenderManager::exchangeSuspendCount (3), 0);
    EXPECT_TRUE (isRenderCancelled());
    EXPECT_FALSE (manager().mayRender());
    EXPECT_EQ (RenderManager::exchangeSuspendCount (0), 3);
    EXPECT_TRUE (manager().mayRender());
}

//==============================================================================
TEST_F (RenderManagerControl, DisplayRefreshesAtMostEvery300ms)
{
    TestDisplay display;
    manager().setDisplayComponent (&display);

    // Without requests nothing is refreshed.
    runMessageLoopUntil ([] { return false; }, 400);
    EXPECT_TRUE (display.refreshTimes.isEmpty());

    // Requests from a render thread every few milliseconds: refreshes stay 300 ms apart.
    std::atomic<bool> stop { false };
    std::thread requester ([&]
    {
        while (! stop.load())
        {
            RenderManager::requestDisplayUpdateIfRunning();
            juce::Thread::sleep (3);
        }
    });

    // 1400 ms hold four full periods of 300 ms, so refreshes at about 0, 300, 600, 900 and 1200
    // give the upper limit of 5. The lower limit of 2 leaves room for a slow machine and still
    // yields one gap to measure.
    runMessageLoopUntil ([] { return false; }, 1400);
    stop = true;
    // Joined before the first ASSERT, which may leave the test early: destroying a thread that is
    // still joinable ends the program, and the thread reads the local stop flag.
    requester.join();

    ASSERT_GE (display.refreshTimes.size(), 2);
    EXPECT_LE (display.refreshTimes.size(), 5);

    // The class library's timer may fire a fraction of a millisecond before its period measured
    // by the high-resolution clock: a few milliseconds of slack, far from a second refresh.
    for (int i = 1; i < display.refreshTimes.size(); ++i)
        EXPECT_GT (display.refreshTimes[i] - display.refreshTimes[i - 1], 295.0);

    // While rendering may not run, a pending refresh waits.
    const int before = display.refreshTimes.size();
    {
        RenderSuspendGuard guard (false, true);
        manager().requestDisplayUpdate();
        // More than two refresh periods pass without a refresh. The request is kept rather than
        // dropped, as the wait after the guard's release shows.
        runMessageLoopUntil ([] { return false; }, 700);
        EXPECT_EQ (display.refreshTimes.size(), before);
    }
    EXPECT_TRUE (runMessageLoopUntil ([&] { return display.refreshTimes.size() > before; }, 2000));
    // The display is a local object, so the manager must not go on pointing at it after the test.
    manager().setDisplayComponent (nullptr);
}

//==============================================================================
TEST_F (RenderManagerControl, SynchronousRenderComputesThePinAndReturnsWhenDone)
{
    auto chain = makeChain (300, 200);
    auto* pin = chain.invert->getOutputPin (0);

    renderPinSynchronously (pin, nullptr);
    EXPECT_FALSE (isRenderRunning());
    EXPECT_FALSE (pin->isInvalidWithin (Rect (300, 200)));
    EXPECT_TRUE (RenderExecutionThread::getInstance()->lastJobCompleted());

    // The model's own entry goes the same way.
    auto other = makeChain (100, 80);
    auto image = other.invert->getOutputPin (0)->renderNow();
    ASSERT_NE (image, nullptr);
    // The generator's pixels encode their position, so the expected value follows from the
    // coordinates, sent once through the inversion.
    EXPECT_EQ (image->getPixelWord (7, 9), invertPixel (positionPixel (7, 9)));

    // Nothing for a pin without area or no pin.
    GenericFilter::Ptr unsized (new TestInvert (0));
    renderPinSynchronously (unsized->getOutputPin (0), nullptr);
    renderPinSynchronously (nullptr, nullptr);
    EXPECT_FALSE (isRenderRunning());
}

TEST_F (RenderManagerControl, SynchronousRenderInsideAGuardKeepsTheGuardsCount)
{
    auto chain = makeChain (128, 128);
    RenderSuspendGuard guard (false, true);

    // The pin is computed although the guard has rendering suspended. Afterwards the count must be
    // back at 1, not 0, or the guard around it would have lost its effect.
    renderPinSynchronously (chain.invert->getOutputPin (0), nullptr);

    EXPECT_FALSE (chain.invert->getOutputPin (0)->isInvalidWithin (Rect (128, 128)));
    EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 1);
    EXPECT_TRUE (isRenderCancelled());
}

TEST_F (RenderManagerControl, SynchronousRenderInterruptsAQueuedRequestWhichRunsAgainLater)
{
    Gate gate;
    auto& callbacks = newCallbacks();
    manager().startThread();
    manager().enqueueRender (gate.pin(), &callbacks, nullptr, {}, nullptr, 16);
    ASSERT_TRUE (gate.waitEntered());

    auto chain = makeChain (128, 128);
    renderPinSynchronously (chain.invert->getOutputPin (0), nullptr);
    EXPECT_FALSE (chain.invert->getOutputPin (0)->isInvalidWithin (Rect (128, 128)));
    EXPECT_EQ (callbacks.count ("finished cancelled"), 1);

    // Opened only after the cancellation has been counted, so the plain "finished" awaited next
    // must come from a second run of the same request.
    gate.filter->open = true;
    ASSERT_TRUE (callbacks.waitForFinish() && runMessageLoopUntil ([&] { return callbacks.count ("finished") == 1; }, 20000));
    EXPECT_TRUE (settle());
}

TEST_F (RenderManagerControl, SynchronousRendersBesideABusyQueue)
{
    // The queue thread keeps starting previews while the message thread renders synchronously;
    // every synchronous render must complete on its own pin.
    manager().startThread();
    auto& previews = newCallbacks();
    std::vector<Chain> chains;

    for (int i = 0; i < 12; ++i)
    {
        auto preview = makeChain (96, 64);
        manager().enqueueRender (preview.invert->getOutputPin (0), &previews, nullptr, {}, nullptr, 16);
        // Kept until settle() has returned, since the preview's request may still be waiting or
        // rendering when this round ends.
        chains.push_back (preview);

        auto sync = makeChain (64 + i, 48);
        renderPinSynchronously (sync.invert->getOutputPin (0), nullptr);
        EXPECT_FALSE (sync.invert->getOutputPin (0)->isInvalidWithin (Rect (64 + i, 48)));
        chains.push_back (sync);
    }

    EXPECT_TRUE (settle());
}

TEST_F (RenderManagerControl, SynchronousRenderFromARenderThreadComputesInPlace)
{
    auto inner = makeChain (64, 64);
    auto outer = makeChain (64, 64);
    std::atomic<bool> innerDone { false };

    // Runs on the render thread in the middle of the outer render. The inner pin is checked right
    // after the nested call, so it must be complete before the outer filter goes on; the result is
    // atomic because the test's thread reads it.
    outer.generator->onProcess = [&] (RenderContext*)
    {
        renderPinSynchronously (inner.invert->getOutputPin (0), nullptr);
        innerDone = ! inner.invert->getOutputPin (0)->isInvalidWithin (Rect (64, 64));
    };

    renderPinSynchronously (outer.invert->getOutputPin (0), nullptr);
    EXPECT_TRUE (innerDone.load());
    EXPECT_FALSE (outer.invert->getOutputPin (0)->isInvalidWithin (Rect (64, 64)));
}

/*
 * Runs render jobs through the one shared render execution thread and checks what reaches the
 * recording callbacks: lifecycle events, tiles, the assembled image and the state left behind. The
 * usual path is to build a small filter chain or a variation with objects, start a job, wait for
 * its finish and compare pixels with an expectation worked out on the test's own thread. Hooks in
 * the source filters slow a job down, hold it open or make a worker throw, so that cancels and
 * failures hit a known moment. Jobs work on callbacks and filters that are locals of a test, so a
 * started job has to end before its test returns.
 */
#include "tests/kit/RenderExecutionTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "graph/CalculatingThread.h"
#include "graph/RenderErrors.h"
#include "foundation/BlendModes.h"
#include "kernels/ColourToneKernels.h"
#include "core/AppFlags.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    using RenderExecution = RenderTest;

    /** The pixel the chain generator -> invert delivers at a position. */
    juce::uint32 chainPixel (int x, int y) { return invertPixel (positionPixel (x, y)); }

    /** The first pixel of the image that differs from the expectation, as text; empty when none. */
    juce::String firstMismatch (const XImage& image, const std::function<juce::uint32 (int, int)>& expected)
    {
        // Rows are scanned from the top, so the text names the topmost and then leftmost
        // difference. The walk follows the image's own size, so the result says nothing about
        // whether that size is right; the "started" event and the tile cover tell that.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelWord (x, y) != expected (x, y))
                    return "(" + juce::String (x) + ", " + juce::String (y) + ") is "
                           + juce::String::toHexString ((int) image.getPixelWord (x, y)) + ", expected "
                           + juce::String::toHexString ((int) expected (x, y));
        return {};
    }

    /** True when the rectangles cover the area exactly once. */
    bool coverExactlyOnce (const juce::Array<Rect>& tiles, Rect area)
    {
        // Summed in 64 bits and compared at the end: tiles that lie inside the area and do not
        // overlap can reach its full pixel count only by leaving no gap. For 700 x 500 that is
        // 350000; one lost tile of 128 x 128 would leave the sum 16384 short.
        juce::int64 sum = 0;
        juce::RectangleList<int> covered;

        for (auto t : tiles)
        {
            // Overlaps must be refused before the tile is added, otherwise a tile delivered twice
            // could make up in the sum for one that is missing.
            if (! area.contains (t) || covered.intersectsRectangle (t))
                return false;

            covered.add (t);
            sum += (juce::int64) t.getWidth() * t.getHeight();
        }

        return sum == (juce::int64) area.getWidth() * area.getHeight();
    }

    // The instance is dereferenced without a check, and getInstance answers null while the
    // shutting-down flag is set, as the last test shows. Call this only while the flag is clear.
    RenderExecutionThread& exec() { return *RenderExecutionThread::getInstance(); }
}

//==============================================================================
TEST_F (RenderExecution, PinJobTilesEqualADirectComputeOfThePin)
{
    struct Case { int workers; int algorithm; };
    // Worker count and tile order change together from case to case; neither may have an influence
    // on the pixels or on the covered area.
    const Case cases[] = { { 1, RenderOrderGenerator::linear }, { 3, RenderOrderGenerator::spiral },
                           { 8, RenderOrderGenerator::automatic }, { 4, RenderOrderGenerator::random } };

    for (auto c : cases)
    {
        SCOPED_TRACE ("workers " + juce::String (c.workers).toStdString() + ", algorithm " + juce::String (c.algorithm).toStdString());
        // Both settings live in the shared generator and not in the job, so they are made before
        // the job starts.
        RenderOrderGenerator::getInstance()->setNumThreads (c.workers);
        RenderOrderGenerator::getInstance()->setAlgorithm (c.algorithm);

        auto chain = makeChain (700, 500, 3);
        RecordingCallbacks callbacks;
        auto* pin = chain.invert->getOutputPin (0);

        // The empty rectangle asks for the pin's whole area, which the size in the started event
        // and the tile cover confirm.
        ASSERT_TRUE (exec().startPinJob (pin, &callbacks, {}, nullptr, false, nullptr));
        ASSERT_TRUE (callbacks.waitForFinish());

        EXPECT_EQ (callbacks.getLifecycle(), juce::StringArray ({ "started 700x500", "finished" }));
        EXPECT_EQ (callbacks.count ("progress"), 0);   // a short job shows no progress
        EXPECT_TRUE (coverExactlyOnce (callbacks.tiles, Rect (700, 500)));
        EXPECT_TRUE (exec().lastJobCompleted());

        for (auto* p : callbacks.tilePins)
            EXPECT_EQ (p, pin);

        ASSERT_NE (callbacks.image, nullptr);
        // The image is held against two expectations: the pixel formula here, which runs no
        // filter, and below a direct compute of the same chain, which runs the filters without the
        // job's workers.
        EXPECT_EQ (firstMismatch (*callbacks.image, chainPixel), juce::String());

        // The same pixels as a fresh chain computed at once on this thread.
        auto direct = makeChain (700, 500, 3);
        auto whole = direct.invert->getOutputPin (0)->getResult (Rect (700, 500));
        ASSERT_NE (whole, nullptr);
        EXPECT_EQ (firstMismatch (*callbacks.image, [&] (int x, int y) { return whole->getPixelWord (x, y); }), juce::String());
    }
}

// A pin that cannot render is still accepted: the start returns true and a finish follows, so a
// caller waiting for the end is not left hanging. The failure shows in the cancelled finish and in
// lastJobCompleted.
TEST_F (RenderExecution, PinJobThatCannotRenderEndsAtOnceAsCancelled)
{
    // A pin whose filter is gone, and a pin that has no output area.
    OutputPin::Ptr orphan;
    {
        // The local reference to the filter ends with this block while orphan keeps the pin alive.
        // The pin still knows its 64 x 48, which is why the started event can name a size although
        // there is no owner to compute anything.
        GenericFilter::Ptr filter (new PositionGenerator (64, 48));
        filter->invalidate();
        orphan = filter->getOutputPin (0);
    }
    ASSERT_EQ (orphan->getOwner(), nullptr);

    GenericFilter::Ptr unsized (new TestInvert (0));

    struct Case { OutputPin* pin; const char* started; };
    const Case cases[] = { { orphan.get(), "started 64x48" }, { unsized->getOutputPin (0), "started 0x0" } };

    for (auto c : cases)
    {
        RecordingCallbacks callbacks;
        ASSERT_TRUE (exec().startPinJob (c.pin, &callbacks, {}, nullptr, false, nullptr));
        ASSERT_TRUE (callbacks.waitForFinish());
        // The full event list is compared here, not the lifecycle, which leaves tiles out; so this
        // also proves that no tile and no progress was reported.
        EXPECT_EQ (callbacks.getEvents(), juce::StringArray ({ c.started, "finished cancelled" }));
        EXPECT_FALSE (exec().lastJobCompleted());
    }
}

TEST_F (RenderExecution, SizeAnnouncedAtEnqueueIsNotAnnouncedAgain)
{
    auto chain = makeChain (200, 100);
    // The argument is the render mode the callbacks stand for; a later test passes 6 and reads 6
    // back in a worker. In mode 1 the job leaves out its started event.
    RecordingCallbacks callbacks (1);
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    EXPECT_EQ (callbacks.getLifecycle(), juce::StringArray ({ "finished" }));
    // With tiles of 128 pixels, 200 x 100 splits into a column 128 wide and one 72 wide, in a
    // single row: two tiles.
    EXPECT_EQ (callbacks.count ("tile"), 2);
}

TEST_F (RenderExecution, LongJobReportsProgressBelowOneThenOneBeforeTheEnd)
{
    RenderOrderGenerator::getInstance()->setNumThreads (2);
    auto chain = makeChain (256, 256, 0);
    chain.generator->rowDelayMs = 10;   // 4 tiles of about 1.3 s, two at a time

    RecordingCallbacks callbacks (2);
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    // Two rounds of 128 rows at 10 ms take about 2.6 s, long enough for progress to be shown; the
    // 30 s are only a safety limit.
    ASSERT_TRUE (callbacks.waitForFinish (30000));

    auto events = callbacks.getEvents();
    auto values = callbacks.progressValues;
    // The checks below treat the last value apart and index the one before it, so fewer than two
    // values must end the test here.
    ASSERT_GE (values.size(), 2);

    // Reports during the job stay within 0 .. 0.99; the last is 1.0, right before the finish.
    for (int i = 0; i < values.size() - 1; ++i)
    {
        EXPECT_GE (values[i], 0.0);
        EXPECT_LE (values[i], 0.99);
    }

    EXPECT_EQ (values.getLast(), 1.0);
    // A series of 0 and then 1.0 would pass the range check, so the value before the last must
    // show that progress really moved.
    EXPECT_GT (values[values.size() - 2], 0.0);
    EXPECT_EQ (events[events.size() - 2], "progress");
    EXPECT_EQ (events[events.size() - 1], "finished");

    for (auto& m : callbacks.messages)
        EXPECT_TRUE (m.isEmpty());
}

TEST_F (RenderExecution, NewPinJobCancelsTheRunningOne)
{
    // One worker at 20 ms a row needs about 2.5 s for each of the four tiles, some 10 s in all, so
    // the first job is still busy when the second is started.
    RenderOrderGenerator::getInstance()->setNumThreads (1);
    auto slow = makeChain (256, 256, 0);
    slow.generator->rowDelayMs = 20;
    auto quick = makeChain (100, 100);

    RecordingCallbacks first, second;
    ASSERT_TRUE (exec().startPinJob (slow.invert->getOutputPin (0), &first, {}, nullptr, false, nullptr));
    // Waits until the generator has been entered, so the cancel meets a job that is computing and
    // not one that has yet to begin.
    ASSERT_TRUE (waitUntil ([&] { return slow.generator->processCount.load() > 0; }));

    // The start itself cancels the running job and returns only after that job's finish was
    // reported, which is why the events of the first callbacks are read next without a wait.
    ASSERT_TRUE (exec().startPinJob (quick.invert->getOutputPin (0), &second, {}, nullptr, false, nullptr));

    // The first job had ended (cancelled) before the second could start.
    EXPECT_EQ (first.getLifecycle(), juce::StringArray ({ "started 256x256", "finished cancelled" }));
    ASSERT_TRUE (second.waitForFinish());
    EXPECT_EQ (second.getLifecycle(), juce::StringArray ({ "started 100x100", "finished" }));
    EXPECT_EQ (firstMismatch (*second.image, chainPixel), juce::String());
}

TEST_F (RenderExecution, CancelAndWaitKeepsTheMessageLoopRunning)
{
    // The job can only end once the message thread has handled a message posted after it began:
    // a wait that blocked the message loop would never return (until the safety limit).
    auto chain = makeChain (128, 128);
    // Atomic because the worker sets one flag and polls the other while the message thread does
    // the reverse.
    std::atomic<bool> messageHandled { false }, processing { false };

    chain.generator->onProcess = [&] (RenderContext*)
    {
        processing = true;
        // If the message loop were blocked, the worker would give up after 20 s and the check of
        // messageHandled would fail, instead of the test hanging for good.
        const auto limit = juce::Time::getMillisecondCounter() + 20000;

        while (! messageHandled.load() && juce::Time::getMillisecondCounter() < limit)
            juce::Thread::sleep (2);
    };

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (waitUntil ([&] { return processing.load(); }));

    // Posted from the message thread, so it cannot run before this function lets the loop turn
    // again, which happens inside cancelAndWait.
    juce::MessageManager::callAsync ([&] { messageHandled = true; });
    exec().cancelAndWait();

    EXPECT_TRUE (messageHandled.load());
    EXPECT_FALSE (exec().isRenderRunning());
    // The request ends with the job it was meant for, so it cannot be mistaken for one against a
    // later job.
    EXPECT_FALSE (exec().isCancelRequested());
    EXPECT_EQ (callbacks.getLifecycle(), juce::StringArray ({ "started 128x128", "finished cancelled" }));
}

TEST_F (RenderExecution, CancelFromAnotherThreadWaitsForTheJob)
{
    RenderOrderGenerator::getInstance()->setNumThreads (2);
    auto chain = makeChain (256, 256, 0);
    chain.generator->rowDelayMs = 5;

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (waitUntil ([&] { return chain.generator->processCount.load() > 0; }));

    bool runningAfter = true;
    // This thread sits in join meanwhile, so the cancel has to complete, with the finish event
    // delivered, without help from this thread's message loop. The join also orders the write of
    // the plain bool before its read below.
    std::thread other ([&] { exec().cancelAndWait(); runningAfter = exec().isRenderRunning(); });
    other.join();

    EXPECT_FALSE (runningAfter);
    EXPECT_EQ (callbacks.getLifecycle(), juce::StringArray ({ "started 256x256", "finished cancelled" }));
    EXPECT_FALSE (exec().lastJobCompleted());
}

TEST_F (RenderExecution, CancelStateCountsOnlyWhileItApplies)
{
    EXPECT_FALSE (isRenderCancelled());

    {
        // While the guard lives, the test's own thread counts as cancelled although no job runs;
        // the end of the block takes that back.
        RenderSuspendGuard guard (false, true);
        EXPECT_TRUE (isRenderCancelled());
    }
    EXPECT_FALSE (isRenderCancelled());

    // A cancel request made while no job runs must not cancel work done outside the pipeline.
    exec().requestCancel();
    // The request stays recorded even though it has no effect yet. The job started below still
    // gets as far as processing, so a leftover request does not stop the next job.
    EXPECT_TRUE (exec().isCancelRequested());
    EXPECT_FALSE (isRenderCancelled());

    // After a cancelled job the pipeline is no longer in a cancelled state either.
    auto chain = makeChain (256, 256, 0);
    chain.generator->rowDelayMs = 5;
    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (waitUntil ([&] { return chain.generator->processCount.load() > 0; }));
    exec().cancelAndWait();
    EXPECT_FALSE (isRenderCancelled());

    // Pulled directly, the pin computes and keeps its result.
    auto again = makeChain (64, 64);
    auto image = again.invert->getOutputPin (0)->getResult (Rect (64, 64));
    ASSERT_NE (image, nullptr);
    // A valid area shows that the result was stored in the pin and not merely handed back, so the
    // earlier cancel left no trace on direct pulls.
    EXPECT_FALSE (again.invert->getOutputPin (0)->isInvalidWithin (Rect (64, 64)));
}

// Kernels ask their cancel question every few pixels, and the pipeline's hint answers most of
// those questions without asking: a cancel must still reach a context at its next question.
TEST_F (RenderExecution, PipelineCancelsReachQuietContextsAtTheirNextQuestionAndStopARowKernelWithinARow)
{
    auto chain = makeChain (64, 64);

    {   // Contexts of a filter and of no target, quiet after their first question.
        RenderContext ofFilter (chain.invert.get()), plain;
        for (auto* c : { &ofFilter, &plain })
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE (RenderContext::isCancelled (c));

        // Created after both contexts have had their three questions, so they are already quiet
        // when the suspension begins; a remembered "no" must not answer the next question.
        RenderSuspendGuard guard (false, true);
        EXPECT_TRUE (RenderContext::isCancelled (&ofFilter));
        EXPECT_TRUE (RenderContext::isCancelled (&plain));
    }
    {   // Once the suspension is over, new contexts are not cancelled.
        RenderContext ofFilter (chain.invert.get());
        EXPECT_FALSE (RenderContext::isCancelled (&ofFilter));
    }

    // A row kernel reports its progress in batches, so rows as wide as a batch report one by
    // one; after the fourth the render is suspended: the four rows are worked and the others are
    // left as they were.
    struct SuspendAfterRows : IRenderProgressListener
    {
        int rows = 0;
        // Optional, so the guard can be made inside the callback at the fourth report and live on
        // after it returns. Later reports go on counting but do not make a second one.
        std::optional<RenderSuspendGuard> guard;
        void progressUnits (juce::int64) override   { if (++rows == 4) guard.emplace (false, true); }
    } listener;

    // One row fills one batch exactly. At half this width a report would come every second row,
    // and the fourth only after eight rows, so the row limit checked below depends on this value.
    constexpr int width = (int) RenderProgressTally::batchUnits;
    XImage image (width, 12, false);
    fillImage (image, juce::Colour (0xff405060), nullptr);
    RenderContext context (chain.invert.get(), Rect (width, 12));
    context.setProgressListener (&listener);
    // This first question makes the context quiet before the kernel starts, so the kernel meets
    // the suspension in the harder state.
    EXPECT_FALSE (RenderContext::isCancelled (&context));

    // The kernel returns 0 although it was cut short; the early stop can be seen in the pixels
    // alone.
    EXPECT_EQ (0, adjustBrightnessContrast (&image, 60, 0, &context));
    listener.guard.reset();

    // Sampling every 997th column is enough to judge a row. Both directions are checked: rows 0 to
    // 3 must differ from the fill colour and rows 4 to 11 must still have it.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); x += 997)
            EXPECT_EQ (image.getPixelWord (x, y) != 0xff405060u, y < 4) << x << "," << y;
}

TEST_F (RenderExecution, ImageCacheFailureInAWorkerShowsOneBoxAndAbortsTheRenders)
{
    // 512 x 256 makes eight tiles, so several workers can run into the failure, and still one box
    // is expected.
    auto chain = makeChain (512, 256);
    chain.generator->onProcess = [] (RenderContext*)
    {
        throw ImageCacheException ("Not enough memory to calculate this image.", "ImageCacheManager", 1);
    };

    // A queued request that the abort must drop.
    auto other = makeChain (64, 64);
    RecordingCallbacks queued;
    auto* manager = RenderManager::getInstance();
    manager->enqueueRender (other.invert->getOutputPin (0), &queued, nullptr, {}, nullptr, 16);
    ASSERT_EQ (manager->getQueuedRequests().size(), 1u);

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    // The finish of the job says nothing about the box or the queue, so both are waited for on
    // their own.
    ASSERT_TRUE (waitUntil ([&] { return ! dialogs.getCalls().empty() && manager->getQueuedRequests().empty(); }));
    test::runMessageLoopUntil ([] { return false; }, 100);   // any further posts would arrive now

    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    const auto& call = dialogs.getCalls().front();
    EXPECT_EQ (call.kind, ScriptedDialogService::Kind::messageBox);
    EXPECT_EQ (call.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (call.title, "Quillmont");
    EXPECT_EQ (call.message, "Not enough memory to calculate this image.");

    EXPECT_EQ (callbacks.count ("tile"), 0);
    EXPECT_EQ (lastOf (callbacks.getLifecycle()), "finished cancelled");
    // The dropped request is taken back with clearItem and sees neither a start nor a finish,
    // since it never became a job.
    EXPECT_EQ (queued.getEvents(), juce::StringArray ({ "setItem", "queued", "clearItem" }));
    // The abort also leaves rendering switched off in the manager; it does more than empty the
    // queue.
    EXPECT_FALSE (manager->isRenderingEnabled());
}

// Memory a kernel asks for itself (a vector, not the cache) is told the same way, not logged as
// an unknown exception while the user sees nothing.
TEST_F (RenderExecution, AnAllocationFailureInAWorkerIsShownAsNotEnoughMemory)
{
    auto chain = makeChain (512, 256);
    chain.generator->onProcess = [] (RenderContext*) { throw std::bad_alloc(); };

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    ASSERT_TRUE (waitUntil ([&] { return ! dialogs.getCalls().empty(); }));
    test::runMessageLoopUntil ([] { return false; }, 100);

    // Workers that fail after the box was shown may show it again; each says the same.
    ASSERT_FALSE (dialogs.getCalls().empty());
    // Only the beginning is compared: the same sentence as for a cache failure, followed by the
    // first of the numbered hints. The cache failure above shows its exception's text alone.
    for (const auto& call : dialogs.getCalls())
        EXPECT_TRUE (call.message.startsWith ("Not enough memory to calculate this image.\n\n1. Try quitting")) << call.message;
    EXPECT_EQ (callbacks.count ("tile"), 0);
    EXPECT_EQ (lastOf (callbacks.getLifecycle()), "finished cancelled");
}

TEST_F (RenderExecution, OtherWorkerExceptionsGoToTheHandlerAndTheJobGoesOn)
{
    struct Report { bool hasException; juce::String what, source; int line; };
    juce::CriticalSection lock;
    std::vector<Report> reports;

    std::optional<RenderErrors::UnhandledExceptionHandler::Scoped> handler;
    handler.emplace ([&] (const std::exception* e, const juce::String& source, int line)
    {
        // Workers may report at the same time, so the vector is locked. The exception's text is
        // copied because the pointer is of no use once the handler has returned.
        const juce::ScopedLock sl (lock);
        reports.push_back ({ e != nullptr, e != nullptr ? juce::String (e->what()) : juce::String(), source, line });
    });

    auto chain = makeChain (256, 128);   // two tiles of 128 x 128
    chain.generator->onProcess = [] (RenderContext* context)
    {
        // Of the two tiles, the one at x = 0 throws and the one at x = 128 goes on. A context
        // without an area would count as x = 0 and throw too.
        if (RenderContext::getArea (context).value_or (Rect()).getX() == 0)
            throw std::runtime_error ("broken tile");
    };

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    // Uninstalled before the reports are read, as the reads below do not take the lock.
    handler.reset();

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_TRUE (reports[0].hasException);
    EXPECT_EQ (reports[0].what, "broken tile");
    EXPECT_EQ (reports[0].source, "RenderExecution");
    EXPECT_EQ (reports[0].line, 1201);

    // The surviving right half is delivered: unlike a memory failure, this exception costs just
    // its own tile and shows no box.
    EXPECT_EQ (callbacks.tiles, juce::Array<Rect> ({ Rect (128, 0, 128, 128) }));
    EXPECT_EQ (lastOf (callbacks.getLifecycle()), "finished cancelled");   // a tile is missing
    EXPECT_TRUE (dialogs.getCalls().empty());
}

TEST_F (RenderExecution, WorkersKnowTheirCallbacksAndRenderMode)
{
    auto chain = makeChain (128, 128);
    RecordingCallbacks callbacks (6);
    std::atomic<IRenderCallbacks*> seen { nullptr };
    // Starts at -1, as the null above does for the callbacks, so a hook that never ran cannot pass
    // for a right answer.
    std::atomic<int> seenMode { -1 };

    chain.generator->onProcess = [&] (RenderContext* context)
    {
        seen = IQueryRenderCallbacks::getForCurrentThread();
        seenMode = RenderContext::getRenderMode (context);   // the filter's own context asks the pipeline
    };

    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());

    EXPECT_EQ (seen.load(), &callbacks);
    EXPECT_EQ (seenMode.load(), 6);
    // The callbacks are tied to the worker's thread; this thread only started the job and has
    // none.
    EXPECT_EQ (IQueryRenderCallbacks::getForCurrentThread(), nullptr);
}

//==============================================================================
namespace
{
    /** An object of w x h over a graph source -> pass-through result. */
    TestRenderObject* addObject (TestVariation& variation, std::unique_ptr<XImage> picture, float x, float y,
                                GenericFilter* result = nullptr)
    {
        GraphManager::Ptr graph (new GraphManager());
        GenericFilter::Ptr source (new FixedImageSource (std::move (picture)));
        // A result filter handed in is taken over by a counted pointer, so the caller must not
        // delete it; it may keep the raw pointer while the variation, and with it the graph,
        // lives.
        GenericFilter::Ptr res (result != nullptr ? result : new PassResult (1));
        graph->addFilter (source.get());
        graph->addFilter (res.get());
        source->invalidate();
        EXPECT_EQ (graph->connectPins (source->getOutputPin (0), res->getInputPin (0)), 0);

        // The order of adding is the stacking order: the first object is the bottom one, which the
        // renderer treats differently from those above it.
        auto* object = variation.objects.add (new TestRenderObject (graph.get()));
        object->x = x;
        object->y = y;
        return object;
    }

    std::unique_ptr<XImage> positionImage (int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, false);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, positionPixel (x, y));

        return image;
    }

    juce::uint32 scaled (juce::uint32 word, float percent)
    {
        // Scales the four 8-bit channels one by one, alpha included: 0xff at 60 % becomes 153, or
        // 0x99. The percentage must not exceed 100, or a channel could spill into the next one.
        juce::uint32 out = 0;

        for (int shift = 0; shift < 32; shift += 8)
            out |= (juce::uint32) juce::roundToInt ((float) ((word >> shift) & 0xff) * percent / 100.0f) << shift;

        return out;
    }
}

TEST_F (RenderExecution, SceneTilesCompositeTheObjectsAtTheirPlaces)
{
    // The fractions are dropped, not rounded: the canvas becomes 300 x 200, where rounding the
    // width would give 301.
    TestVariation variation (300.7f, 200.2f);

    // The bottom object, not in normal mode, is copied with its opacity applied: at (10.7, 5.2)
    // it sits at (10, -5) on the canvas.
    auto* bottom = addObject (variation, positionImage (100, 100), 10.7f, 5.2f);
    bottom->blendMode = 2;
    bottom->opacity = 0.6f;

    // Blended over it at 50 %.
    auto* top = addObject (variation, makeFilledImage (40, 30, 0xff2040ff), 50.0f, -40.0f);
    // Object y points up and canvas y down, so -40 becomes row 40. The object covers columns 50 to
    // 89 and rows 40 to 69, wholly over the bottom one, which reaches to column 109 and row 94.
    top->opacity = 0.5f;

    // Opacity 0 and hidden objects add nothing.
    addObject (variation, makeFilledImage (300, 200, 0xffffffff), 0, 0)->opacity = 0.0f;
    // Like the object with opacity 0, this one is white and as large as the canvas, so drawing
    // either would be noticed by the pixel comparison.
    addObject (variation, makeFilledImage (300, 200, 0xffffffff), 0, 0)->visible = false;

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startSceneJob (&variation, &callbacks, {}, SceneRenderMode::allObjects, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    EXPECT_EQ (callbacks.getLifecycle(), juce::StringArray ({ "started 300x200", "finished" }));
    EXPECT_EQ (variation.lastCollectMode, 2);
    EXPECT_FALSE (variation.lastCollectFinal);
    EXPECT_TRUE (coverExactlyOnce (callbacks.tiles, Rect (300, 200)));

    XImage expected (300, 200, true);
    auto bottomImage = positionImage (100, 100);
    // Objects hold opacity as a fraction while this call and the blend take percent: 0.6 becomes
    // 60. The opacity goes in before the copy, and the top object is blended last, as in the
    // stacking order.
    CalculatingThread::applyOpacity (*bottomImage, 60.0f);
    copyImageArea (&expected, 10, -5, bottomImage.get(), 0, 0, 100, 100, nullptr);
    auto topImage = makeFilledImage (40, 30, 0xff2040ff);
    blendImages (&expected, topImage.get(), 50, 40, 1, 50.0f);

    ASSERT_NE (callbacks.image, nullptr);
    EXPECT_EQ (firstMismatch (*callbacks.image, [&] (int x, int y) { return expected.getPixelWord (x, y); }), juce::String());
    // Row -5 of the canvas is the image's row 0, so canvas (10, 0) shows its pixel (0, 5). This
    // check does not rely on the kernels used to build the expectation.
    EXPECT_EQ (callbacks.image->getPixelWord (10, 0), scaled (positionPixel (0, 5), 60.0f));
    EXPECT_EQ (callbacks.image->getPixelWord (200, 150), 0u);   // no object there, transparent canvas
}

TEST_F (RenderExecution, SceneBackgroundUnderObjectsUnlessTransparentOrModeOne)
{
    struct Case { int backgroundType; SceneRenderMode mode; bool backgroundShown; };
    // The last case keeps the colour background of the first and changes the mode alone, so the
    // mode by itself must take the background away.
    const Case cases[] = { { IRenderCanvasSetup::colourBackground, SceneRenderMode::allObjects, true },
                           { IRenderCanvasSetup::tiledImageBackground, SceneRenderMode::allObjects, true },
                           { IRenderCanvasSetup::transparentBackground, SceneRenderMode::allObjects, false },
                           { IRenderCanvasSetup::colourBackground, SceneRenderMode::inFrontOfMeshes, false } };

    for (auto c : cases)
    {
        SCOPED_TRACE ("background " + juce::String (c.backgroundType).toStdString() + ", mode " + juce::String ((int) c.mode).toStdString());
        TestVariation variation (256, 200);
        // The same grey image is supplied in all four cases, so a background that should stay out
        // would be seen at once.
        variation.canvas.background = makeFilledImage (256, 200, 0xff808080);
        variation.canvas.backgroundType = c.backgroundType;

        // An object in normal mode at 50 %: blended over the background, copied without one.
        auto* object = addObject (variation, makeFilledImage (20, 20, 0xffff0000), 100, -100);
        object->opacity = 0.5f;

        RecordingCallbacks callbacks;
        ASSERT_TRUE (exec().startSceneJob (&variation, &callbacks, {}, c.mode, nullptr));
        ASSERT_TRUE (callbacks.waitForFinish());
        ASSERT_NE (callbacks.image, nullptr);

        XImage expected (256, 200, true);

        if (c.backgroundShown)
        {
            copyImageArea (&expected, 0, 0, variation.canvas.background.get(), 0, 0, 256, 200, nullptr);
            auto red = makeFilledImage (20, 20, 0xffff0000);
            blendImages (&expected, red.get(), 100, 100, 1, 50.0f);
        }
        else
        {
            auto red = makeFilledImage (20, 20, 0xffff0000);
            CalculatingThread::applyOpacity (*red, 50.0f);
            copyImageArea (&expected, 100, 100, red.get(), 0, 0, 20, 20, nullptr);
        }

        EXPECT_EQ (firstMismatch (*callbacks.image, [&] (int x, int y) { return expected.getPixelWord (x, y); }), juce::String());
    }
}

TEST_F (RenderExecution, SceneJobRectangleLimitsWhatIsDrawn)
{
    TestVariation variation (256, 256);
    variation.canvas.background = makeFilledImage (256, 256, 0xff808080);
    variation.canvas.backgroundType = IRenderCanvasSetup::colourBackground;
    addObject (variation, makeFilledImage (256, 256, 0xff0000ff), 0, 0);

    RecordingCallbacks callbacks;
    const Rect job (100, 50, 60, 40);
    ASSERT_TRUE (exec().startSceneJob (&variation, &callbacks, job, SceneRenderMode::allObjects, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    ASSERT_NE (callbacks.image, nullptr);

    // The image keeps canvas coordinates: columns 100 to 159 and rows 50 to 89 are blue, and
    // outside them even the grey background must be absent.
    EXPECT_EQ (firstMismatch (*callbacks.image, [&] (int x, int y) { return job.contains (x, y) ? 0xff0000ffu : 0u; }),
               juce::String());
}

TEST_F (RenderExecution, ImageMaskAppliesToTheBottomObjectToo)
{
    TestVariation variation (128, 128);
    auto* mask = new MaskedResult();
    addObject (variation, makeFilledImage (128, 128, 0xff00ff00), 0, 0, mask);

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startSceneJob (&variation, &callbacks, {}, SceneRenderMode::allObjects, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());

    EXPECT_GT (mask->maskCalls.load(), 0);
    // The mask takes out pixels whose x + y is odd: (1, 0) is transparent and (1, 1) stays green.
    // A lone object is copied and not blended, so this shows that the copying path honours the
    // mask.
    EXPECT_EQ (firstMismatch (*callbacks.image, [] (int x, int y) { return ((x + y) & 1) != 0 ? 0u : 0xff00ff00u; }),
               juce::String());
}

TEST_F (RenderExecution, PinJobInAVariationPlacesThePinAtItsObject)
{
    // The pin's image (200 x 100) of an object at (30, -20); the job rectangle in canvas
    // coordinates keeps only what lies inside it.
    TestVariation variation (400, 300);
    auto* object = addObject (variation, positionImage (200, 100), 30, -20);
    auto* pin = object->graph->getResultFilter()->getOutputPin (0);

    RecordingCallbacks callbacks;
    const Rect job (50, 40, 100, 50);
    ASSERT_TRUE (exec().startPinJob (pin, &callbacks, job, &variation, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    ASSERT_NE (callbacks.image, nullptr);

    // Canvas (50, 40) is the pin's (20, 20): the pin's own part (20, 20, 100, 50) is delivered.
    const Rect kept (20, 20, 100, 50);
    // Although the job rectangle was given in canvas coordinates, the image is in the pin's own:
    // columns 20 to 119 and rows 20 to 69 are filled and the rest of the 200 x 100 stays 0.
    EXPECT_EQ (firstMismatch (*callbacks.image, [&] (int x, int y) { return kept.contains (x, y) ? positionPixel (x, y) : 0u; }),
               juce::String());
}

TEST_F (RenderExecution, FinalSceneJobWritesResultsAndRestoresThePreviewBeforeItFinishes)
{
    TestVariation variation (128, 128);
    auto* object = addObject (variation, positionImage (128, 128), 0, 0);
    // A result file left by an earlier run would satisfy the existence check below.
    clearRenderResults();

    RecordingCallbacks callbacks;
    juce::StringArray atFinish;
    bool resultExistedAtFinish = false;
    const juce::File result (getRenderResultsFolder() + "/" + getRenderResultFileName (object->id, -1));

    // The state is recorded inside the finish callback, because looking after the wait could not
    // tell whether the save and restore came before or after the finish.
    callbacks.onFinished = [&]
    {
        atFinish = variation.getEvents();
        resultExistedAtFinish = result.existsAsFile();
    };

    exec().setExcludeGuides (true);
    ASSERT_TRUE (exec().startFinalSceneJob (&variation, &callbacks, {}, nullptr));
    EXPECT_TRUE (exec().isFinalRender());
    ASSERT_TRUE (callbacks.waitForFinish());

    EXPECT_TRUE (variation.lastCollectFinal);
    // Both events belong to the time after the tiles: the cancelled job in the next test has
    // neither.
    EXPECT_EQ (atFinish, juce::StringArray ({ "save", "restore" }));
    EXPECT_TRUE (resultExistedAtFinish);
    EXPECT_TRUE (variation.restoredOnMessageThread.load());
    EXPECT_EQ (callbacks.getLifecycle(), juce::StringArray ({ "started 128x128", "finished" }));
    EXPECT_FALSE (exec().isExcludingGuides());   // cleared at the normal end of a job
    EXPECT_FALSE (exec().isFinalRenderRunning());
}

TEST_F (RenderExecution, CancelledFinalSceneJobWritesNothing)
{
    RenderOrderGenerator::getInstance()->setNumThreads (1);
    TestVariation variation (256, 256);
    auto* object = addObject (variation, positionImage (256, 256), 0, 0);
    std::atomic<bool> inside { false };
    // The graph hands out its source as a general filter, while the hook belongs to
    // CountingFilter, hence the cast.
    dynamic_cast<CountingFilter*> (object->graph->getSourceFilter())->onProcess = [&] (RenderContext*)
    {
        inside = true;
        // With one worker and four tiles this stretches the job to at least 200 ms, so the cancel
        // arrives while tiles are still to come.
        juce::Thread::sleep (50);
    };
    clearRenderResults();

    RecordingCallbacks callbacks;
    exec().setExcludeGuides (true);
    ASSERT_TRUE (exec().startFinalSceneJob (&variation, &callbacks, {}, nullptr));
    ASSERT_TRUE (waitUntil ([&] { return inside.load(); }));
    exec().cancelAndWait();

    EXPECT_EQ (lastOf (callbacks.getLifecycle()), "finished cancelled");
    // Neither a save nor a restore: a cancelled job leaves the variation alone, so there is no
    // preview to bring back.
    EXPECT_TRUE (variation.getEvents().isEmpty());
    EXPECT_TRUE (juce::File (getRenderResultsFolder()).findChildFiles (juce::File::findFiles, false, "*.bin").isEmpty());
    EXPECT_FALSE (exec().isExcludingGuides());   // the job still reached the end of its tile loop
}

TEST_F (RenderExecution, DisplayTransformConvertsEveryDeliveredTile)
{
    struct Invert : IRenderDisplayTransform
    {
        void convertTile (XImage& tile, RenderContext*) override
        {
            for (int y = 0; y < tile.getHeight(); ++y)
                for (int x = 0; x < tile.getWidth(); ++x)
                    tile.setPixelWord (x, y, invertPixel (tile.getPixelWord (x, y)));
        }
    } transform;

    // Installed before the job starts, and declared after the transform so that it goes first: the
    // transform must outlive its installation.
    auto installation = std::make_unique<RenderExecutionThread::DisplayTransform::Scoped> (transform);
    auto chain = makeChain (200, 150);
    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    installation.reset();

    // The chain delivers inverted position pixels and the transform inverts them back. A tile that
    // missed the conversion, or got it twice, would still be inverted and show up as a mismatch.
    EXPECT_EQ (firstMismatch (*callbacks.image, positionPixel), juce::String());
}

TEST_F (RenderExecution, NothingStartsOnceShutDownHasBegun)
{
    auto chain = makeChain (64, 64);
    RecordingCallbacks callbacks;
    TestVariation variation (64, 64);
    // The reference is fetched before the flag is set, since exec() would dereference null
    // afterwards.
    auto& thread = exec();
    AppFlags::shuttingDown = true;
    const bool pinStarted = thread.startPinJob (chain.invert->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr);
    const bool sceneStarted = thread.startSceneJob (&variation, &callbacks, {}, SceneRenderMode::allObjects, nullptr);
    auto* during = RenderExecutionThread::getInstance();
    // Cleared before the first check, so that a failing one cannot leave the process-wide flag set
    // for the tests that follow.
    AppFlags::shuttingDown = false;

    EXPECT_FALSE (pinStarted);
    EXPECT_FALSE (sceneStarted);
    EXPECT_EQ (during, nullptr);
    EXPECT_TRUE (callbacks.getEvents().isEmpty());
}

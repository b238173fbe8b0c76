/*
 * Runs one render job at a time on a background thread: a starter stores the job's fields under
 * startLock and starts the thread, and run takes the job through its size, progress list, tiles
 * and conclusion. The job thread hands the tiles to CalculatingThread workers and, between short
 * waits, collects the finished ones and reports progress. Cancelling is cooperative: a flag and an
 * exit request are set, and the loops notice them at their next check. The free functions at the
 * end answer the pipeline's cancel and state questions and bring render errors to the message
 * thread.
 */
#include "graph/RenderExecutionThread.h"
#include "graph/CalculatingThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderResultFiles.h"
#include "graph/RenderErrors.h"
#include "graph/RenderOrderGenerator.h"
#include "graph/RenderPipelineServices.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/GraphManager.h"
#include "imagecache/ImageCacheManager.h"
#include "foundation/ImageCacheException.h"
#include "foundation/MessageBoxes.h"
#include "core/AppFlags.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // True from the first posted render error until its message has been dealt with; errors
        // posted in between are only logged.
        std::atomic<bool> renderErrorPending { false };

        constexpr int executionExceptionLine = 1201;
        // A job shorter than this reports no progress at all: reportProgress and the end report
        // both compare the elapsed time with it.
        constexpr double progressDelayMs = 2000.0;

        // On the message thread the wait keeps dispatching messages, because the job waited for
        // may itself need that thread; a plain sleep would stall both.
        void waitOneStep (int ms)
        {
            if (juce::MessageManager::existsAndIsCurrentThread())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
            else
                juce::Thread::sleep (ms);
        }

        double now()
        {
            return juce::Time::getMillisecondCounterHiRes();
        }
    }

    //==============================================================================
    /** One filter whose progress makes up the job, with the part of its first output that the job
        computes, in that output's own coordinates. */
    struct RenderExecutionThread::ProgressEntry
    {
        // A counted reference, so the filter stays alive for the progress reports even if it is
        // taken out of its graph meanwhile.
        GenericFilter::Ptr filter;
        juce::Rectangle<int> region;
    };

    RenderExecutionThread::RenderExecutionThread() : juce::Thread ("Render Execution Thread")
    {
    }

    RenderExecutionThread::~RenderExecutionThread()
    {
        // The job thread uses this object's members, so it must have ended before they are
        // destroyed. The wait of -1 has no time limit and, unlike cancelAndWait, dispatches no
        // messages.
        signalThreadShouldExit();
        getRenderPipelineCancelHint().raise();
        waitForThreadToExit (-1);

        targetPin = nullptr;
    }

    RenderExecutionThread* RenderExecutionThread::getInstance()
    {
        // Callers must be ready for null: during shutdown no thread object is handed out or
        // created.
        if (isShuttingDown())
            return nullptr;

        auto* thread = Singleton::getInstance();
        getRenderPipelineCancelHint().raise();   // the pipeline's cancel question now asks this thread
        return thread;
    }

    // Ends the job through cancelAndWait, which keeps messages flowing when called on the message
    // thread; the destructor's own wait does not.
    void RenderExecutionThread::prepareForDeletion()
    {
        cancelAndWait();
    }

    //==============================================================================
    bool RenderExecutionThread::isCalledFromRenderThread() const
    {
        // The tile workers count too: the job waits for its workers, so a worker that waited for
        // the job would deadlock. On the message thread the current thread is null, which gives
        // false.
        auto* current = juce::Thread::getCurrentThread();
        return current == this || dynamic_cast<CalculatingThread*> (current) != nullptr;
    }

    bool RenderExecutionThread::isJobCancelled() const noexcept
    {
        // Only a running job counts: the exit request stays set on a stopped thread until its
        // next start, and must not cancel computations made outside the pipeline meanwhile.
        return isThreadRunning() && (cancelFlag.load() || threadShouldExit());
    }

    bool RenderExecutionThread::startPinJob (OutputPin* pin, IRenderCallbacks* cb, juce::Rectangle<int> rectangle,
                                             IRenderVariation* variation, bool finalRender, IRenderTargetContext* context)
    {
        // Starting a pin job first cancels and waits for the running one, which the job's own
        // threads cannot do; they get false.
        if (isShuttingDown() || pin == nullptr || isCalledFromRenderThread())
            return false;

        return startWithFields ({ pin, variation, context, rectangle, SceneRenderMode::allObjects, cb, finalRender }, true);
    }

    bool RenderExecutionThread::startRender (OutputPin* pin, IRenderCallbacks* cb, juce::Rectangle<int> rectangle,
                                             IRenderVariation* variation, IRenderTargetContext* context)
    {
        return startPinJob (pin, cb, rectangle, variation, false, context);
    }

    bool RenderExecutionThread::startJob (IRenderVariation* variation, IRenderCallbacks* cb, juce::Rectangle<int> rectangle,
                                          SceneRenderMode mode, bool finalRender, IRenderTargetContext* context)
    {
        if (isShuttingDown() || isCalledFromRenderThread())
            return false;

        // The null pin is what marks a scene job: its size then comes from a canvas and its
        // filters from the variation's objects.
        return startWithFields ({ nullptr, variation, context, rectangle, mode, cb, finalRender }, false);
    }

    bool RenderExecutionThread::startWithFields (const JobFields& fields, bool cancelRunningJob)
    {
        for (;;)
        {
            // A pin job cancels the running job; a scene job waits for it to end.
            if (cancelRunningJob)
                cancelAndWait();
            else
                while (isThreadRunning())
                    waitOneStep (9);

            // The waiting above is done without the lock, so that cancelJobFor is not held up for
            // a whole job. That leaves room for another starter, hence the second check below. The
            // fields are written only here, with the thread stopped, which is why the job can read
            // them without locking.
            const juce::ScopedLock sl (startLock);

            if (isThreadRunning())
                continue;   // another starter came first: its job too is cancelled or waited for

            if (targetPin.get() != fields.pin)
                targetPin = fields.pin;

            targetVariation = fields.variation;
            targetContext = fields.context;
            jobRectangle = fields.rectangle;
            jobMode = fields.mode;
            callbacks = fields.callbacks;
            // requestCancel leaves the flag set, so without this a new job could count as
            // cancelled from its first check.
            cancelFlag.store (false);
            finalFlag.store (fields.finalRender);
            const bool started = startThread();
            getRenderPipelineCancelHint().raise();   // a running job may carry an exit request
            return started;
        }
    }

    bool RenderExecutionThread::startSceneJob (IRenderVariation* variation, IRenderCallbacks* cb,
                                               juce::Rectangle<int> rectangle, SceneRenderMode mode, IRenderTargetContext* context)
    {
        return startJob (variation, cb, rectangle, mode, false, context);
    }

    // A final job takes no mode: it covers all objects, and once it completes concludeJob saves
    // the variation's results.
    bool RenderExecutionThread::startFinalSceneJob (IRenderVariation* variation, IRenderCallbacks* cb,
                                                    juce::Rectangle<int> rectangle, IRenderTargetContext* context)
    {
        return startJob (variation, cb, rectangle, SceneRenderMode::allObjects, true, context);
    }

    // Returns when the job has ended, except on the job's own threads: there it only leaves the
    // request standing and cancelFlag stays true until it is cleared later.
    void RenderExecutionThread::cancelAndWait()
    {
        cancelFlag.store (true);
        getRenderPipelineCancelHint().raise();

        if (isThreadRunning())
        {
            signalThreadShouldExit();
            getRenderPipelineCancelHint().raise();

            // The job's own threads cannot wait for the job to end.
            if (isCalledFromRenderThread())
                return;

            if (juce::MessageManager::existsAndIsCurrentThread())
            {
                // The job may itself wait for the message thread (the end of a final render).
                while (! waitForThreadToExit (100))
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            }
            else
            {
                // No forced stop: a killed job would leave pin, filter and cache locks held.
                while (! waitForThreadToExit (10000))
                    writeToLog ("RenderExecutionThread: the render job has not stopped 10 s after being cancelled; waiting on");
            }
        }

        cancelFlag.store (false);
    }

    // Ends the running job only if it reports to these callbacks; another requester's job goes on.
    // Null matches nothing, not even a job without callbacks.
    void RenderExecutionThread::cancelJobFor (IRenderCallbacks* callbacksGoing)
    {
        bool running = false;
        {
            const juce::ScopedLock sl (startLock);
            running = callbacksGoing != nullptr && callbacks == callbacksGoing && isThreadRunning();
        }
        // Done after startLock is released, so that the wait for the job does not block starters
        // on the lock.
        if (running)
            cancelAndWait();
    }

    // Only asks and does not wait, so the job's own threads may call it too.
    void RenderExecutionThread::requestCancel()
    {
        cancelFlag.store (true);
        signalThreadShouldExit();
        getRenderPipelineCancelHint().raise();
    }

    //==============================================================================
    void RenderExecutionThread::run()
    {
        // An exception must not leave a thread's run. If it came after runJob made its
        // JobEndReport, the callbacks have already heard of the end when a handler below runs,
        // since unwinding destroys the report first.
        try
        {
            runJob();
            return;
        }
        catch (const ImageCacheException& e)
        {
            postRenderErrorAndAbort (e.getMessage());
        }
        catch (const std::bad_alloc&)
        {
            // bad_alloc is a std::exception, so its handler has to stand before the general one to
            // be reached.
            postRenderErrorAndAbort (ImageCacheException::notEnoughMemoryToCalculateImage());
        }
        catch (const std::exception& e)
        {
            RenderErrors::passToHandler (&e, RenderErrors::executionSource, executionExceptionLine);
        }
        catch (...)
        {
            RenderErrors::passToHandler (nullptr, RenderErrors::executionSource, executionExceptionLine);
        }

        // Reached only after an exception; releases the filters that the job still holds.
        progressEntries.clear();
    }

    namespace
    {
        /** The scaled canvas size of the variation, else of the current canvas; 0 x 0 without one. */
        void scaledCanvasSize (IRenderVariation* variation, int& w, int& h)
        {
            w = h = 0;
            // A variation without a canvas setup also falls back on the current canvas.
            IRenderCanvasInfo* canvas = variation != nullptr ? variation->getCanvasSetup() : nullptr;

            if (canvas == nullptr)
                canvas = RenderCanvasInfo::get();

            if (canvas != nullptr)
            {
                // The casts cut off fractions: a scaled width of 640.8 would give 640.
                w = (int) canvas->getScaledWidth();
                h = (int) canvas->getScaledHeight();
            }
        }
    }

    /** Reports the job's end to its callbacks once, whichever way the job ends. */
    struct RenderExecutionThread::JobEndReport
    {
        RenderExecutionThread& thread;
        IRenderCallbacks* cb;
        OutputPin* pin;
        int renderMode;
        // normalEnd stays false on an early return or an exception, which leaves out the display
        // update. done lets finish be called by hand and again by the destructor with only one
        // report.
        bool normalEnd = false, done = false;

        ~JobEndReport()  { finish(); }

        void finish()
        {
            if (cb == nullptr || std::exchange (done, true))
                return;

            // Completes the progress display only for jobs long enough to have shown one. A
            // cancelled job gets this 1.0 as well; whether it completed is told by renderFinished.
            if (now() - thread.jobStartTime > progressDelayMs)
                cb->progressChanged (1.0, pin, {});

            cb->renderFinished (! thread.completedFlag.load(), pin);

            if (normalEnd && (renderMode & RenderMode::refreshDisplay) != 0)
                RenderManager::requestDisplayUpdateIfRunning();
        }
    };

    void RenderExecutionThread::runJob()
    {
        beginJobState();

        // The job's own counted reference keeps the pin alive until runJob returns.
        const OutputPin::Ptr pin (targetPin);
        auto* variation = targetVariation;
        auto* cb = callbacks;

        // A return up to this point stays silent towards the callbacks, because endReport does not
        // exist yet.
        if (pin == nullptr && variation == nullptr)
            return;

        // Being declared before endReport, this is destroyed after it, so the callbacks of the end
        // still run within the registration.
        const ThreadRenderTargetRegistry::Scope registration (targetContext);

        if (threadShouldExit())
            return;

        const int renderMode = cb != nullptr ? cb->getRenderMode() : 0;

        // Callbacks with this bit set have their start announced at enqueue, so it is not
        // announced a second time here.
        if (cb != nullptr && (renderMode & RenderMode::announceAtEnqueue) == 0)
            announceStart (*cb, pin.get(), variation);

        // From here on every end of the job is reported to the callbacks.
        JobEndReport endReport { *this, cb, pin.get(), renderMode };

        if (threadShouldExit())
            return;

        int width = 0, height = 0;

        if (! findJobSize (pin.get(), variation, width, height))
            return;

        if (threadShouldExit() || ! buildProgressList (width, height))
            return;

        runTiles (pin, variation, cb, width, height);
        concludeJob (variation);

        // A job cancelled during its tiles gets here too, so this does not mean that it completed;
        // completedFlag holds that.
        endReport.normalEnd = true;
        endReport.finish();
        excludeGuidesFlag.store (false);
        progressEntries.clear();
    }

    void RenderExecutionThread::beginJobState()
    {
        jobStartTime = now();
        // A job that ends before its tiling must not report the completion of the job before it.
        completedFlag.store (false);
        tileFailed.store (false);
        totalWork = 0;
        progressEntries.clear();
    }

    void RenderExecutionThread::announceStart (IRenderCallbacks& cb, OutputPin* pin, IRenderVariation* variation)
    {
        // A pin without an output area is announced as 0 x 0; findJobSize then ends the job.
        int w = 0, h = 0;

        if (pin != nullptr)
        {
            if (auto area = pin->getOutputArea())
            {
                w = area->getWidth();
                h = area->getHeight();
            }
        }
        else
        {
            scaledCanvasSize (variation, w, h);
        }

        cb.renderStarted (w, h, 0, pin);
    }

    bool RenderExecutionThread::findJobSize (OutputPin* pin, IRenderVariation* variation, int& width, int& height)
    {
        if (pin != nullptr)
        {
            const auto area = pin->getOutputArea();

            // Without an area or an owning filter there is nothing to compute. The job then ends
            // with completedFlag false, so its callbacks hear it as cancelled.
            if (! area.has_value() || pin->getOwner() == nullptr)
                return false;

            width = area->getWidth();
            height = area->getHeight();
        }
        else
        {
            scaledCanvasSize (variation, width, height);
        }

        // Without any canvas the size is 0 x 0 and becomes 1 x 1, so the later steps never get an
        // empty size.
        width = juce::jmax (1, width);
        height = juce::jmax (1, height);
        return true;
    }

    void RenderExecutionThread::runTiles (const OutputPin::Ptr& pin, IRenderVariation* variation, IRenderCallbacks* cb,
                                          int width, int height)
    {
        auto& generator = *RenderOrderGenerator::getInstance();
        RenderTileList tiles;
        generator.createRenderOrder (width, height, tiles);
        // At least one place is needed: with none, the loop below could neither start a tile nor
        // end by itself.
        const int numWorkers = juce::jmax (1, generator.getNumThreads());
        const int numTiles = tiles.size();

        CalculatingThread::Job job;
        job.pin = pin;
        job.context = targetContext;
        job.variation = variation;
        job.jobRectangle = jobRectangle;
        job.mode = pin != nullptr ? SceneRenderMode::allObjects : jobMode;
        job.finalRender = finalFlag.load();
        job.callbacks = cb;

        // The array deletes a worker on removal, so a worker may be removed only when its thread
        // has ended.
        juce::OwnedArray<CalculatingThread> workers;
        int nextTile = 0, turn = 0;

        // A worker whose work is done no longer takes a place, though its thread may still be
        // ending: the next tile starts at once rather than after the thread is gone.
        auto working = [&workers]
        {
            int n = 0;
            for (auto* w : workers)
                n += w->hasFinishedWork() ? 0 : 1;
            return n;
        };

        // Each pass starts at most one tile. With 4 places and 10 tiles, and no worker done yet,
        // four passes fill the places; the inner loop then holds the fifth tile back until one
        // worker has finished its work.
        while ((nextTile < numTiles || ! workers.isEmpty()) && ! told())
        {
            if (working() < numWorkers && nextTile < numTiles)
            {
                auto* worker = workers.add (new CalculatingThread (job, tiles[nextTile++], *this));
                worker->startThread();
            }

            // Once the last tile has been started, or the job is told to stop, this loop stays
            // until no worker is left.
            while (! workers.isEmpty() && (working() >= numWorkers || nextTile >= numTiles || told()))
            {
                waitForWorkers (workers, false);
                wait (3);
                ++turn;

                // Reports on turns 1, 50, 100 and so on; with waits of 3 ms that is roughly every
                // 150 ms, plus the time the reports and the collecting take.
                if (cb != nullptr && (turn == 1 || turn % 50 == 0))
                    reportProgress();
            }
        }

        // Whatever ended the loop, no worker is deleted while it still runs.
        waitForWorkers (workers, true);

        writeToLogIfTracing ("RenderExecutionThread::run: " + juce::String (now() - jobStartTime, 1) + " ms, "
                             + juce::String (numTiles) + " tiles");
    }

    void RenderExecutionThread::concludeJob (IRenderVariation* variation)
    {
        // A job whose tiles were dropped (a failed worker, a render suspended meanwhile) did not
        // complete, whatever its own flags say.
        if (! told() && ! isRenderCancelled() && ! tileFailed.load())
            completedFlag.store (true);

        // A cancelled or failed final job saves nothing. Saving comes before the preview scale is
        // restored, and both belong to the job: the thread still counts as running, so a scene job
        // started meanwhile waits for them.
        if (finalFlag.load() && variation != nullptr && completedFlag.load())
        {
            saveFinalRenderResults (*variation);
            deliverRestorePreviewScale();
        }
    }

    // Deletes the workers whose threads have ended. Without keepAll it makes one pass, which
    // blocks only when the job is told to stop; with keepAll it repeats until the list is empty.
    void RenderExecutionThread::waitForWorkers (juce::OwnedArray<CalculatingThread>& workers, bool keepAll)
    {
        for (;;)
        {
            // Read once per pass, so all workers are treated alike; a cancel that arrives midway
            // takes effect in the next pass.
            const bool stopping = told();

            // Goes backwards, so that removing a worker does not shift those still to be visited.
            for (int i = workers.size(); --i >= 0;)
            {
                auto* worker = workers.getUnchecked (i);

                if (stopping || keepAll)
                {
                    if (stopping)
                        worker->signalThreadShouldExit();

                    // Running out of time is only logged: the worker then fails the check below
                    // and stays in the list.
                    if (! worker->waitForThreadToExit (10000))
                        writeToLog ("RenderExecutionThread: a tile worker has not stopped within 10 s; waiting on");
                }

                if (! worker->isThreadRunning())
                    workers.remove (i);
            }

            if (! keepAll || workers.isEmpty())
                return;
        }
    }

    // False means only that the thread was asked to exit. A job with no filters to measure gives
    // an empty list and still renders.
    bool RenderExecutionThread::buildProgressList (int width, int height)
    {
        auto* variation = targetVariation;
        const juce::Rectangle<int> whole (width, height);

        auto addFilterAndUpstream = [this] (GenericFilter* filter, juce::Rectangle<int> region)
        {
            juce::ReferenceCountedArray<GenericFilter> upstream;
            filter->collectUpstreamFilters (upstream);

            for (auto* f : upstream)
                progressEntries.push_back ({ f, region });

            progressEntries.push_back ({ filter, region });
        };

        if (targetPin == nullptr)
        {
            if (variation == nullptr)
                return true;

            // An empty job rectangle stands for the whole canvas.
            const auto canvasPart = jobRectangle.isEmpty() ? whole : jobRectangle;

            for (int i = 0; i < variation->getNumObjects(); ++i)
            {
                if (threadShouldExit())
                    return false;

                auto* object = variation->getObject (i);
                auto* graph = object != nullptr ? object->getGraphManager() : nullptr;

                if (auto* result = graph != nullptr ? graph->getResultFilter() : nullptr)
                {
                    // The part of the canvas this object covers, in its own coordinates.
                    const int px = (int) object->getX(), py = (int) (-object->getY());
                    // An object's Y runs upwards while canvas rows run downwards, hence the
                    // negation above. With X 100 and Y -50, px is 100 and py is 50, so a canvas
                    // part starting at (120, 80) starts at (20, 30) for the object.
                    addFilterAndUpstream (result, canvasPart.translated (-px, -py));
                }

                if (threadShouldExit())
                    return false;
            }
        }
        else if (auto* filter = targetPin->getOwner())
        {
            auto region = whole;

            // Without a rectangle, or without a variation to look the object up in, the pin's
            // whole output counts.
            if (! jobRectangle.isEmpty() && variation != nullptr)
            {
                int x = 0, y = 0;

                // When no object holds the pin, x and y stay 0 and the rectangle is taken as it
                // is.
                if (auto* object = findObjectHoldingPin (*variation, targetPin.get(), [this] { return threadShouldExit(); }))
                {
                    x = (int) object->getX();
                    y = (int) object->getY();
                }

                if (threadShouldExit())
                    return false;

                // Adding y is the same as subtracting the negated Y in the scene branch, so both
                // kinds of job map canvas to object alike.
                region = { jobRectangle.getX() - x, jobRectangle.getY() + y, jobRectangle.getWidth(), jobRectangle.getHeight() };
            }

            addFilterAndUpstream (filter, region);
        }

        if (threadShouldExit())
            return false;

        totalWork = 0;

        for (auto& entry : progressEntries)
        {
            // A filter without a first output, or whose output has no area, stays in the list but
            // adds no work.
            if (auto* output = entry.filter->getOutputPin (0))
            {
                if (auto area = output->getOutputArea())
                {
                    // Only the overlap counts: for an output of 200 x 100 at the origin and a
                    // region of 100 x 100 at (150, 0), that is 50 x 100.
                    const auto r = entry.region.getIntersection (*area);
                    totalWork += output->estimateRenderCost (r);
                    // Done before any tile starts and with the same rectangle as the estimate, so
                    // that the progress read later refers to the part counted in totalWork.
                    output->prepareProgress (r);
                }
            }

            if (threadShouldExit())
                return false;
        }

        return true;
    }

    // Adds one filter's finished work to done. False means the job was told to stop while another
    // thread held the filter's lock; a filter without an output adds nothing and still gives true.
    bool RenderExecutionThread::readFilterProgress (GenericFilter& filter, float& done)
    {
        const OutputPin::Ptr output (filter.getOutputPin (0));
        auto& lock = filter.getPropertyLock();

        // The lock is re-entrant, so a thread that holds it already passes at once.
        while (! lock.tryEnter())
        {
            // Trying in steps instead of blocking lets a cancelled job give up on a lock that is
            // held for long.
            if (told())
                return false;

            waitOneStep (9);
        }

        // Weighs progress by cost: a cost of 200 at progress 0.25 adds 50.
        if (output != nullptr)
            done += output->getRenderCost() * output->getProgress();

        // The lock was taken by hand, so a return added between tryEnter and this line would leave
        // it held.
        lock.exit();
        return true;
    }

    void RenderExecutionThread::reportProgress()
    {
        auto* cb = callbacks;

        if (cb == nullptr)
            return;

        float done = 0;

        for (auto& entry : progressEntries)
        {
            // A report cut short by a cancel is dropped whole, since a partial sum would show too
            // little progress.
            if (! readFilterProgress (*entry.filter, done))
                return;

            wait (3);
        }

        // The test for 0 guards the division below. With 50 of 200 done the callbacks get 0.25; a
        // sum above the estimate is held at 0.99.
        if (now() - jobStartTime >= progressDelayMs && totalWork != 0)
        {
            // Never 1.0 before the end: that is the finish's to report.
            const double progress = juce::jlimit (0.0, 0.99, (double) done / (double) totalWork);
            cb->progressChanged (progress, targetPin.get(), {});
        }

        // Not tied to the two-second delay, so short jobs refresh the display as well.
        if ((cb->getRenderMode() & RenderMode::refreshDisplay) != 0)
            RenderManager::requestDisplayUpdateIfRunning();
    }

    void RenderExecutionThread::deliverRestorePreviewScale()
    {
        auto* variation = targetVariation;

        if (variation == nullptr)
            return;

        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        // With no message loop to post to, the call is made directly on this thread.
        if (messageManager == nullptr)
        {
            variation->restorePreviewScale();
            return;
        }

        // Shared because this thread may give up waiting before the posted call runs; the copy in
        // the lambda then keeps the event alive for its signal.
        auto done = std::make_shared<juce::WaitableEvent>();

        juce::MessageManager::callAsync ([variation, done]
        {
            variation->restorePreviewScale();
            done->signal();
        });

        // Waits in steps of 50 ms, since during shutdown the posted call may never run. This wait
        // is a reason why cancelAndWait dispatches messages on the message thread.
        while (! done->wait (50))
            if (isShuttingDown() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                break;
    }

    //==============================================================================
    bool isRenderCancelled()
    {
        // Asks without creating, so that a mere question does not bring a render thread or manager
        // into being.
        if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating())
            if (thread->isJobCancelled())
                return true;

        if (auto* manager = RenderManager::getInstanceWithoutCreating())
            if (manager->isStopping())
                return true;

        // While rendering is suspended the answer is true even with no job running.
        return RenderSuspendGuard::getSuspendCount() > 0;
    }

    bool isRenderRunning()
    {
        auto* thread = RenderExecutionThread::getInstanceWithoutCreating();
        return thread != nullptr && thread->isRenderRunning();
    }

    bool isFinalRenderRunning()
    {
        auto* thread = RenderExecutionThread::getInstanceWithoutCreating();
        return thread != nullptr && thread->isFinalRenderRunning();
    }

    void showRenderErrorAndAbort (const juce::String& text)
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, text);

        // The job is only asked to stop; this function does not wait for it to end.
        if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating())
            thread->requestCancel();

        if (auto* manager = RenderManager::getInstanceWithoutCreating())
            manager->abortAll();
    }

    void postRenderErrorAndAbort (const juce::String& text)
    {
        writeToLog ("Render aborted: " + text.upToFirstOccurrenceOf ("\n", false, false));

        // Tests and sets in one step, so of several threads failing at once only one goes on to
        // post.
        if (renderErrorPending.exchange (true))
            return;

        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
            if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating())
                thread->requestCancel();

            // Nothing was posted that could clear the flag, so it is cleared here; otherwise later
            // errors would stop at the check above.
            renderErrorPending.store (false);
            return;
        }

        // The text is captured by copy, because the caller's string may be gone when the message
        // thread gets to it.
        juce::MessageManager::callAsync ([text]
        {
            showRenderErrorAndAbort (text);
            renderErrorPending.store (false);
        });
    }
}

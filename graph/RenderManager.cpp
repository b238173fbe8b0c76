/*
 * Keeps the waiting render requests and hands them one at a time to RenderExecutionThread. An
 * enqueue method wraps a request in a RenderItem, addToQueue lets it replace the same requester's
 * waiting one and sorts by priority, and the queue thread's runTurn makes the head the current
 * item, which startItem turns into a job. Stopping, cancelling and re-requesting mostly just mark
 * the current item (alive, superseded, restart), and a later runTurn reads the marks to drop it or
 * queue it again. The queue and the current item have a lock each: code that blocks on both takes
 * queueLock first, while runTurn, which holds currentItemLock, only tries queueLock.
 * renderPinSynchronously goes past the queue and holds it off while its own job runs.
 */
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderPipelineServices.h"
#include "graph/RenderResultFiles.h"
#include "graph/RenderErrors.h"
#include "graph/RenderTargetRegistry.h"
#include "foundation/ImageCacheException.h"
#include "foundation/MessageBoxes.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"

namespace quill
{
    namespace
    {
        constexpr int queueTurnLine = 338;
        constexpr int finalRenderLine = 565;

        /** One waiting step; the message thread keeps its message loop running meanwhile. */
        void waitOneStep (int messageThreadMs, int otherMs)
        {
            // Running the message loop lets other callbacks run inside the wait, so callers must
            // expect state to have changed when this returns. During shut-down the message thread
            // sleeps like the others.
            if (juce::MessageManager::existsAndIsCurrentThread() && ! isShuttingDown())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (messageThreadMs);
            else
                juce::Thread::sleep (otherMs);
        }

        // A negative result puts a first: for priorities 5 and 2 compareElements gives 2 - 5 = -3,
        // so the 5 goes ahead. The subtraction needs priorities whose difference fits an int.
        struct HighestPriorityFirst
        {
            static int compareElements (const RenderItem* a, const RenderItem* b) noexcept
            {
                return b->getPriority() - a->getPriority();
            }
        };

        // Callbacks alone identify a requester when there are some, whatever pin or variation is
        // asked for; without callbacks the pin does. Variation requests without callbacks all have
        // a null pin and so count as one requester.
        bool sameRequester (const RenderItem& queued, const RenderItem& item)
        {
            if (item.getCallbacks() != nullptr)
                return queued.getCallbacks() == item.getCallbacks();

            return queued.getCallbacks() == nullptr && queued.getTargetPin() == item.getTargetPin();
        }
    }

    //==============================================================================
    /** Refreshes the display of render results on the message thread, at most every 300 ms however
        many tiles arrive. */
    class RenderManager::RenderTimer : public juce::Timer
    {
    public:
        explicit RenderTimer (RenderManager& m) : manager (m) {}

        void timerCallback() override
        {
            if (isShuttingDown())
                return;

            const auto time = juce::Time::getMillisecondCounterHiRes();
            // The first request passes whatever the counter reads; after that the gap is measured
            // from the last refresh.
            const bool due = ! refreshedOnce || time - lastRefresh > refreshIntervalMs;

            // The exchange stands last so that the request is taken only when a refresh is due and
            // allowed. While rendering is suspended the flag stays set and a later tick serves it.
            if (due && manager.mayRender() && updateNeeded.exchange (false))
            {
                if (auto* display = manager.getDisplayComponent())
                    display->refreshRenderDisplay();

                refreshedOnce = true;
                lastRefresh = time;
            }
        }

        static constexpr int refreshIntervalMs = 300;
        std::atomic<bool> updateNeeded { false };

    private:
        RenderManager& manager;
        bool refreshedOnce = false;
        double lastRefresh = 0;
    };

    //==============================================================================
    RenderManager::RenderManager()
        : juce::Thread ("Main Render Queue Thread"),
          defaultContext (DefaultRenderTargetContext::create()),
          timer (std::make_unique<RenderTimer> (*this))
    {
        timer->startTimer (RenderTimer::refreshIntervalMs);
    }

    RenderManager::~RenderManager()
    {
        // The timer refers back to the manager, so it stops first. The notify ends the queue
        // thread's wait early, and only after the thread has gone are the items it works on
        // destroyed.
        timer->stopTimer();

        signalThreadShouldExit();
        notify();
        waitForThreadToExit (-1);

        {
            const juce::ScopedLock sl (queueLock);
            queue.clear();
        }

        {
            const juce::ScopedLock sl (currentItemLock);
            setCurrentItem (nullptr);
        }
    }

    void RenderManager::prepareForDeletion()
    {
        // First the queue thread, so that it starts nothing more; then the running job, which may
        // still refer to the manager's contexts and timer.
        signalThreadShouldExit();
        notify();
        waitForThreadToExit (-1);

        // Asked without creating, so that tearing down the manager does not bring an execution
        // thread into being.
        if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating())
            thread->cancelAndWait();
    }

    int RenderManager::exchangeSuspendCount (int value) noexcept
    {
        return RenderSuspendGuard::exchangeSuspendCount (value);
    }

    bool RenderManager::mayRender() const noexcept
    {
        return enabled.load() && RenderSuspendGuard::getSuspendCount() < 1;
    }

    void RenderManager::enableRendering()
    {
        const juce::ScopedLock sl (stateLock);
        enabled.store (true);
    }

    // Takes ownership of the item and destroys the one before, whose destructor may call its
    // callbacks; callers hold currentItemLock. currentContext mirrors the item's context in an
    // atomic, so the target size and scale can be read without that lock.
    void RenderManager::setCurrentItem (RenderItem* item)
    {
        currentItem.reset (item);
        currentContext.store (item != nullptr ? item->getTargetContext() : nullptr);
    }

    //==============================================================================
    bool RenderManager::addToQueue (std::unique_ptr<RenderItem>& item)
    {
        // On refusal the item stays with the caller, who has to tell the callbacks; on success the
        // caller's pointer is empty and the queue owns the item.
        if (blockCount.load() != 0 || isShuttingDown())
            return false;

        if (item->getTargetContext() == nullptr)
            item->setTargetContext (defaultContext.get());

        // Tries instead of blocking, so that the message thread goes on dispatching while another
        // thread holds the queue.
        while (! queueLock.tryEnter())
            waitOneStep (50, 9);

        // Leaves a requester with its newest request only. Going backwards keeps the indices still
        // to be visited valid after a removal. A replaced item gets no renderQueued; its
        // destructor calls clearRenderItem when it is still alive.
        for (int i = queue.size(); --i >= 0;)
            if (sameRequester (*queue.getUnchecked (i), *item))
                queue.remove (i);

        queue.add (item.release());
        sortQueue();
        queueLock.exit();
        // The queue thread looks at once rather than at its next tenth turn: a click's render
        // would otherwise start up to 10 ms late.
        queueChanged.store (true);
        notify();
        return true;
    }

    void RenderManager::sortQueue()
    {
        HighestPriorityFirst order;
        // The second argument keeps equal elements in their order, so requests of the same
        // priority run in the order they arrived.
        queue.sort (order, true);
    }

    // Queues a pin request and, when the active item has the same callbacks and priority,
    // interrupts its job, which makes this call wait until the job has stopped. Each refusal ends
    // in renderQueued, so callbacks that wait for an end get one.
    void RenderManager::enqueueRender (OutputPin* pin, IRenderCallbacks* callbacks, IRenderTargetContext* context,
                                       juce::Rectangle<int> rectangle, IRenderVariation* variation, int priority)
    {
        if (isStopping())
        {
            if (callbacks != nullptr)
                callbacks->renderQueued();
            return;
        }

        const auto area = pin != nullptr ? pin->getOutputArea() : std::nullopt;

        if (! area.has_value())
        {
            if (callbacks != nullptr)
            {
                callbacks->renderReset();
                callbacks->renderQueued();
            }
            return;
        }

        // askDisplayPriority is a marker that the display component resolves into a real priority;
        // without a display it stays as the item's priority.
        if (priority == askDisplayPriority)
            if (auto* display = getDisplayComponent())
                priority = display->getRenderPriority (pin, callbacks);

        auto item = std::make_unique<RenderItem> (pin, variation, rectangle, SceneRenderMode::allObjects, callbacks, priority, false, context);
        // Serves only for the comparison of addresses below. Once addToQueue has succeeded, the
        // queue thread may already have taken or even destroyed the item, so it must not be
        // dereferenced.
        auto* newItem = item.get();

        // Announced before the item is queued, because afterwards its job could already be
        // reporting. If the queue then refuses the item, renderQueued closes the announced start.
        if (callbacks != nullptr && (callbacks->getRenderMode() & RenderMode::announceAtEnqueue) != 0)
            callbacks->renderStarted (area->getWidth(), area->getHeight(), 0, pin);

        if (! addToQueue (item))
        {
            if (callbacks != nullptr)
                callbacks->renderQueued();
            return;
        }

        bool interrupt = false;

        {
            const juce::ScopedLock sl (currentItemLock);
            auto* current = currentItem.get();

            // An item whose job has ended and waits to be reaped is not interrupted: it would run
            // again for nothing.
            const bool active = current != nullptr && (isRenderRunning() || current->needsRestart());

            // The queue thread may already have made the new item current, and that one must not
            // interrupt itself. Null callbacks match null callbacks, so a preview without
            // callbacks can interrupt another one of the same priority.
            if (active && current != newItem && current->getPriority() == priority && current->getCallbacks() == callbacks)
            {
                current->setSuperseded (false);
                current->setRestart (true);

                // An item for a different pin is marked dead, and runTurn drops it. One for the
                // same pin, or for a variation, keeps its restart mark and goes back into the
                // queue.
                if (current->getTargetPin() != nullptr && current->getTargetPin() != pin)
                {
                    current->setAlive (false);
                    current->setRestart (false);
                }

                interrupt = true;
            }
        }

        // Done after currentItemLock is released: the wait can run the message loop, and the queue
        // thread needs that lock for its turns.
        if (interrupt)
            if (auto* thread = RenderExecutionThread::getInstance())
                thread->cancelAndWait();
    }

    void RenderManager::enqueuePinPreview (OutputPin* pin, IRenderTargetContext* context, int priority)
    {
        // With no callbacks the pin identifies the requester, so asking again replaces the waiting
        // preview of that pin.
        enqueueRender (pin, nullptr, context, {}, nullptr, priority);
    }

    void RenderManager::enqueueVariation (IRenderVariation* variation, IRenderCallbacks* callbacks, IRenderTargetContext* context,
                                          juce::Rectangle<int> rectangle, SceneRenderMode mode, int priority)
    {
        // This return tells the callbacks nothing, unlike a refusal by the queue. Also unlike
        // enqueueRender, this method leaves a running job of the same callbacks alone.
        if (variation == nullptr)
            return;

        if (priority == askDisplayPriority)
            if (auto* display = getDisplayComponent())
                priority = display->getVariationRenderPriority (variation, callbacks);

        auto item = std::make_unique<RenderItem> (nullptr, variation, rectangle, mode, callbacks, priority, false, context);

        if (callbacks != nullptr && (callbacks->getRenderMode() & RenderMode::announceAtEnqueue) != 0)
        {
            // A variation without a canvas setup is announced as 0 x 0.
            int w = 0, h = 0;

            if (auto* canvas = variation->getCanvasSetup())
            {
                w = (int) canvas->getScaledWidth();
                h = (int) canvas->getScaledHeight();
            }

            callbacks->renderStarted (w, h, 0, nullptr);
        }

        if (! addToQueue (item) && callbacks != nullptr)
            callbacks->renderQueued();
    }

    int RenderManager::enqueueFinalRender (IRenderVariation* variation, IRenderCallbacks* callbacks,
                                           IRenderRectProvider* rectProvider, IRenderTargetContext* context)
    {
        // The result is ResultCode::failed only when the preparation below throws. A null
        // variation and a refused request both return 0; the callbacks learn of the refusal
        // through renderQueued.
        if (variation == nullptr)
            return 0;

        clearRenderResults();
        juce::Rectangle<int> rectangle;

        try
        {
            // The scale is switched before the rectangle is asked for, so the provider answers at
            // full scale. Without a provider the rectangle stays empty.
            variation->switchToFullScale();

            if (rectProvider != nullptr)
                rectProvider->getRenderRect (rectangle);
        }
        catch (const ImageCacheException& e)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, e.getMessage());
            return ResultCode::failed;
        }
        catch (const std::exception& e)
        {
            RenderErrors::passToHandler (&e, RenderErrors::managerSource, finalRenderLine);
            return ResultCode::failed;
        }
        catch (...)
        {
            RenderErrors::passToHandler (nullptr, RenderErrors::managerSource, finalRenderLine);
            return ResultCode::failed;
        }

        auto item = std::make_unique<RenderItem> (nullptr, variation, rectangle, SceneRenderMode::allObjects, callbacks, finalRenderPriority, true, context);

        if (! addToQueue (item))
        {
            // Refused: the preview must not stay at full scale, and the requester must not wait for
            // a render that never comes.
            item.reset();
            variation->restorePreviewScale();

            if (callbacks != nullptr)
                callbacks->renderQueued();
        }

        return 0;
    }

    void RenderManager::raisePriority (IRenderCallbacks* callbacks)
    {
        // Changes nothing while a job runs.
        if (isRenderRunning())
            return;

        const juce::ScopedLock sl (queueLock);

        for (auto* item : queue)
        {
            if (item->getCallbacks() == callbacks)
            {
                item->setPriority (raisedPriority);
                sortQueue();
                // Must leave at once: sorting has moved the elements that the loop iterates over.
                return;
            }
        }
    }

    //==============================================================================
    bool RenderManager::stopRendering()
    {
        // One caller at a time does the stopping; another that arrives meanwhile gets true at
        // once, without having waited for the job. Rendering stays disabled afterwards until
        // enableRendering is called.
        if (stopping.exchange (true))
            return true;

        getRenderPipelineCancelHint().raise();

        {
            const juce::ScopedLock sl (stateLock);
            // Cleared before the job is cancelled, otherwise the queue thread could start the next
            // item as soon as the execution thread falls idle.
            enabled.store (false);
            // Tells runTurn that the current item was cut short and did not simply end; startItem
            // clears it for the next job.
            interrupted.store (true);
        }

        auto* thread = RenderExecutionThread::getInstance();

        if (thread != nullptr)
            thread->cancelAndWait();

        {
            const juce::ScopedLock sl (currentItemLock);

            // Makes runTurn drop the interrupted item where it would otherwise queue it again.
            if (currentItem != nullptr)
                currentItem->setSuperseded (true);
        }

        // A render thread cannot wait for itself; there cancelAndWait has only set the flags.
        if (thread != nullptr && ! thread->isCalledFromRenderThread())
            while (thread->isRenderRunning())
                waitOneStep (9, 9);

        stopping.store (false);
        return true;
    }

    void RenderManager::clearQueue()
    {
        {
            const juce::ScopedLock sl (queueLock);

            for (int i = queue.size(); --i >= 0;)
            {
                std::unique_ptr<RenderItem> item (queue.removeAndReturn (i));

                // renderQueued comes before the item's destructor calls clearRenderItem, and both
                // run with queueLock held.
                if (auto* callbacks = item->getCallbacks())
                    callbacks->renderQueued();
            }

            queue.minimiseStorageOverheads();
        }

        const juce::ScopedLock sl (currentItemLock);

        // The current item is only marked here, and a later runTurn frees it. Being dead, it no
        // longer calls clearRenderItem from its destructor. An item that is already dead through
        // its pin has left the pin by itself.
        if (auto* current = currentItem.get())
        {
            current->setSuperseded (true);
            current->setRestart (false);

            if (current->getTargetPin() != nullptr && current->isAlive())
                current->leavePin();

            current->setAlive (false);
        }
    }

    bool RenderManager::abortAll()
    {
        // While another stop is under way this returns with the queue untouched.
        if (isStopping())
            return true;

        if (! stopRendering())
            return false;

        // Cleared after the stop, when the queue thread can no longer take items from it.
        clearQueue();
        return true;
    }

    bool RenderManager::cancelRequestsFor (IRenderCallbacks* callbacks)
    {
        bool found = false, cancelRunning = false;

        {
            const juce::ScopedLock ql (queueLock);
            // Both locks are held together so that a request cannot move from the queue to the
            // current item between the two looks and be missed.
            const juce::ScopedLock cl (currentItemLock);

            if (currentItem != nullptr && currentItem->getCallbacks() == callbacks)
            {
                currentItem->setSuperseded (true);
                currentItem->setRestart (false);
                cancelRunning = found = true;
            }
            else
            {
                for (int i = 0; i < queue.size(); ++i)
                {
                    if (queue.getUnchecked (i)->getCallbacks() == callbacks)
                    {
                        queue.remove (i);
                        found = true;
                        break;
                    }
                }
            }
        }

        // Waiting keeps the message loop running; with no lock held, nothing that runs meanwhile
        // can meet a half-changed queue.
        if (cancelRunning)
        {
            if (auto* thread = RenderExecutionThread::getInstance())
                thread->cancelAndWait();

            // The cancelled item is dropped here, while its callbacks still exist: callers cancel
            // on their way to deletion, and an item dropped later by the queue thread would call
            // back into freed memory.
            const juce::ScopedLock cl (currentItemLock);

            // Looked at again because the queue thread may have changed the current item during
            // the wait. The superseded test spares a newer request of the same callbacks.
            if (currentItem != nullptr && currentItem->getCallbacks() == callbacks && currentItem->isSuperseded())
                setCurrentItem (nullptr);
        }

        return found;
    }

    void RenderManager::removeRequestsMatching (const std::function<bool (IRenderCallbacks*)>& predicate, bool stop)
    {
        {
            const juce::ScopedLock sl (queueLock);
            juce::Array<RenderItem*> matching;

            // The predicate runs under queueLock and is also given the null callbacks of requests
            // that have none; an empty predicate matches nothing. Matches are collected first,
            // since removing them here would upset the iteration.
            for (auto* item : queue)
                if (predicate && predicate (item->getCallbacks()))
                    matching.add (item);

            for (auto* item : matching)
                queue.removeObject (item);
        }

        // Stops whatever job is running, whether it matches or not. The stop marks the current
        // item superseded, so it does not return once rendering is enabled again.
        if (stop)
        {
            stopRendering();
            enableRendering();
        }
    }

    void RenderManager::shutdown()
    {
        if (! isStopping())
        {
            stopRendering();
            clearQueue();
        }

        timer->stopTimer();
        clearRenderResults();
    }

    //==============================================================================
    int RenderManager::getQueueHeadPriority()
    {
        const juce::ScopedLock sl (queueLock);
        // An empty queue answers 0.
        return queue.isEmpty() ? 0 : queue.getUnchecked (0)->getPriority();
    }

    void RenderManager::getCurrentTargetSize (int& width, int& height)
    {
        // Loaded once, so that the null test and the call use the same pointer even when the queue
        // thread changes the current item in between.
        auto* context = currentContext.load();

        if (isRenderingEnabled() && context != nullptr)
            context->getTargetSize (width, height);
        else
            defaultContext->getTargetSize (width, height);
    }

    float RenderManager::getCurrentTargetScale()
    {
        auto* context = currentContext.load();

        if (isRenderingEnabled() && context != nullptr)
            return context->getScale();

        return defaultContext->getScale();
    }

    int RenderManager::getRenderSizeBudget()
    {
        if (isPluginMode())
            return 65000;

        if (getDisplayComponent() == nullptr)
        {
            const int stated = headlessBudget.load();
            // After setHeadlessRenderSizeBudget (-1) the stored value is defaultHeadlessBudget and
            // the answer is 800. The other marker, noHeadlessBudget, gives 65000, and a stated
            // size is used as it is but never below 1.
            return stated == defaultHeadlessBudget ? 800 : (stated == noHeadlessBudget ? 65000 : juce::jmax (1, stated));
        }

        return juce::jmax (1, AppSettings::getInt ("rendermanager.maxpreviewsize", defaultDisplayBudget));
    }

    void RenderManager::setHeadlessRenderSizeBudget (int pixels) noexcept
    {
        // Any negative number takes a stated budget back to the default.
        headlessBudget.store (pixels < 0 ? defaultHeadlessBudget : pixels);
    }

    bool RenderManager::isRenderSizeBudgetUnstated()
    {
        // The same tests that lead getRenderSizeBudget to its 800, so callers can tell that
        // fallback from a budget somebody chose.
        return ! isPluginMode() && getDisplayComponent() == nullptr && headlessBudget.load() == defaultHeadlessBudget;
    }

    void RenderManager::requestNodePreviews()
    {
        if (auto* display = getDisplayComponent())
            display->renderNodePreviews();
    }

    void RenderManager::requestDisplayUpdate() noexcept
    {
        // Only sets a flag, so it is cheap to call for each tile; the timer does the refresh on
        // the message thread.
        timer->updateNeeded.store (true);
    }

    void RenderManager::requestDisplayUpdateIfRunning() noexcept
    {
        if (auto* manager = getInstanceWithoutCreating())
            manager->requestDisplayUpdate();
    }

    std::vector<RenderManager::QueuedRequest> RenderManager::getQueuedRequests()
    {
        // The queue first, as cancelRequestsFor takes them (the run loop only tries the queue's).
        const juce::ScopedLock sl (queueLock);
        const juce::ScopedLock cl (currentItemLock);
        std::vector<QueuedRequest> requests;
        auto add = [&requests] (const RenderItem& item)
        {
            requests.push_back ({ item.getCallbacks(), item.getTargetPin(), item.getVariation(),
                                  item.getPriority(), item.isFinalRender() });
        };

        // A request the queue thread took while rendering may not run waits as the current item
        // until it goes back into the queue: it is still waiting, so it is listed.
        if (auto* current = currentItem.get())
            if (current->needsRestart() && ! current->isSuperseded() && current->isAlive())
                add (*current);

        for (auto* item : queue)
            add (*item);

        return requests;
    }

    bool RenderManager::hasCurrentItem()
    {
        const juce::ScopedLock sl (currentItemLock);
        return currentItem != nullptr;
    }

    //==============================================================================
    void RenderManager::run()
    {
        int turn = 0;

        while (! threadShouldExit() && ! isShuttingDown())
        {
            // Caught inside the loop, so that a turn that throws is reported and the queue thread
            // goes on with the next one.
            try
            {
                // Sleeps about 1 ms, or less when addToQueue or the destructor notifies.
                wait (1);
                runTurn (++turn);
            }
            catch (const std::exception& e)
            {
                RenderErrors::passToHandler (&e, RenderErrors::managerSource, queueTurnLine);
            }
            catch (...)
            {
                RenderErrors::passToHandler (nullptr, RenderErrors::managerSource, queueTurnLine);
            }
        }
    }

    // One look at the queue: clears away or re-queues the current item, takes the next living one
    // and starts it. currentItemLock is held from the second running test to the start, so other
    // threads never meet a half-made change.
    void RenderManager::runTurn (int turn)
    {
        bool wasInterrupted;

        {
            const juce::ScopedLock sl (stateLock);
            wasInterrupted = interrupted.load();
        }

        // Each tenth turn looks without taking queueChanged, because the && stops early. With the
        // flag set, turn 20 looks, turn 21 takes the flag and looks too, and turn 22 returns. A
        // change taken while a job still runs is found again by the next tenth turn.
        if (turn % 10 != 0 && ! queueChanged.exchange (false))
            return;

        auto* thread = RenderExecutionThread::getInstance();

        // The enabled flag is read again after the running test: a stop that clears it while the
        // test is asked (its job just ended) must still keep this turn from starting anything.
        if (thread == nullptr || ! isRenderingEnabled() || thread->isRenderRunning() || ! isRenderingEnabled())
            return;

        const juce::ScopedLock cl (currentItemLock);

        // Looked at again under the lock: a synchronous render may have started meanwhile.
        if (thread->isRenderRunning() || synchronousRenders.load() > 0)
            return;

        if (auto* current = currentItem.get())
        {
            // No job is running at this point. A dead item goes, and so does one that was neither
            // stopped nor asked to restart; any other was cut short and is dealt with below.
            if (! current->isAlive() || (! wasInterrupted && ! current->needsRestart()))
            {
                setCurrentItem (nullptr);   // its job simply ended
            }
            else
            {
                // Only tried, because currentItemLock is already held and cancelRequestsFor takes
                // the two locks the other way round; blocking here could deadlock.
                const juce::ScopedTryLock ql (queueLock);

                if (! ql.isLocked())
                    return;   // the flags stay as they are for the next turn

                current->setRestart (false);

                if (current->isSuperseded())
                {
                    setCurrentItem (nullptr);
                }
                else
                {
                    // A waiting request of equal or higher priority goes first: with the current
                    // item at 5, a head at 5 gives index 1 and a head at 3 gives index 0.
                    const int index = (! queue.isEmpty() && queue.getUnchecked (0)->getPriority() >= current->getPriority()) ? 1 : 0;
                    queue.insert (index, currentItem.release());
                    // The item now belongs to the queue and currentItem is already empty, so this
                    // only resets the mirrored context.
                    setCurrentItem (nullptr);
                }
            }
        }

        {
            const juce::ScopedTryLock ql (queueLock);

            // No item is current by now, so giving up loses nothing; a later look goes on from the
            // queue.
            if (! ql.isLocked())
                return;

            while (! queue.isEmpty())
            {
                setCurrentItem (queue.removeAndReturn (0));

                // Items whose pin was invalidated while they waited are skipped and destroyed
                // here.
                if (currentItem->isAlive())
                    break;

                setCurrentItem (nullptr);
            }
        }

        // Tested once more because the pin can be invalidated on another thread at any moment; an
        // item that has just died is dropped at a later look.
        if (currentItem != nullptr && currentItem->isAlive())
            startItem();
    }

    void RenderManager::startItem()
    {
        auto* item = currentItem.get();

        if (item == nullptr)
            return;

        if (! mayRender())
        {
            // Without this mark runTurn would take the item for one whose job had ended and drop
            // it unrendered.
            item->setRestart (true);   // re-queued at the next look
            return;
        }

        {
            const juce::ScopedLock sl (stateLock);
            // Cleared just before the start, so that from here on the flag speaks of a stop that
            // hits this job.
            interrupted.store (false);
        }

        auto* thread = RenderExecutionThread::getInstance();

        if (thread == nullptr)
            return;

        // A pin request may also carry a variation, which the job uses to place the image, so the
        // pin has to be tested first.
        if (auto* pin = item->getTargetPin())
            thread->startRender (pin, item->getCallbacks(), item->getRectangle(), item->getVariation(), item->getTargetContext());
        else if (item->isFinalRender())
            thread->startFinalSceneJob (item->getVariation(), item->getCallbacks(), item->getRectangle(), item->getTargetContext());
        else
            thread->startSceneJob (item->getVariation(), item->getCallbacks(), item->getRectangle(), item->getMode(),
                                   item->getTargetContext());
    }

    //==============================================================================
    void renderPinSynchronously (OutputPin* pin, IRenderTargetContext* context)
    {
        if (pin == nullptr)
            return;

        const auto area = pin->getOutputArea();

        if (! area.has_value())
            return;

        auto* thread = RenderExecutionThread::getInstance();

        if (thread == nullptr)
            return;

        // A render thread cannot start a job and wait for it, so the pin is computed right here,
        // with the context registered for this thread until the scope ends.
        if (thread->isCalledFromRenderThread())
        {
            const ThreadRenderTargetRegistry::Scope registration (context);
            pin->getResult (area);
            return;
        }

        auto* manager = RenderManager::getInstance();

        {
            // From here the queue starts nothing; a queued request that this job interrupts is
            // put back into the queue afterwards.
            const juce::ScopedLock sl (manager->currentItemLock);
            // Raised under the lock that runTurn holds while it tests the count and starts an
            // item. So either that item's job is already running and is marked below, or runTurn
            // sees the count and starts nothing.
            ++manager->synchronousRenders;

            if (auto* current = manager->currentItem.get())
            {
                if (thread->isRenderRunning())
                {
                    // Only an item whose job is still running is marked. Clearing superseded
                    // matters as much as setting restart, since runTurn drops a superseded item
                    // even when it is to restart.
                    current->setSuperseded (false);
                    current->setRestart (true);
                }
            }
        }

        // Open guards would cancel the job at once. Their count is set aside and added back, so
        // that a guard opened or closed meanwhile keeps its own count.
        const int saved = RenderSuspendGuard::exchangeSuspendCount (0);

        // startRender itself cancels the running job and waits for it before it starts this one;
        // when it starts nothing there is nothing to wait for.
        if (thread->startRender (pin, nullptr, {}, nullptr, context))
            while (thread->isRenderRunning())
                waitOneStep (9, 9);

        // With two guards open, 2 is saved and the count becomes 0; if one closes during the job
        // it falls to -1, which mayRender still accepts, and adding 2 gives the 1 that is right.
        RenderSuspendGuard::addToSuspendCount (saved);
        // Lowered last, so that the queue thread starts nothing before the guards count again.
        --manager->synchronousRenders;
    }
}

/*
 * Requests to snap a browser's rows wait in one shared queue, filled by queueRequest and emptied
 * in batches by serveBatch, which both the background loop in run and servePendingBatch go
 * through. The worker does no component work itself: it names the batch's browser in inFlight,
 * posts the snap to the message thread and waits for the answer. That answer decides whether the
 * request is forgotten or goes to the back of the queue. Shutting down first closes the queue to
 * new requests and then winds down the thread.
 */
#include "ui/thumbnails/ThumbnailBrowserWheelThread.h"
#include "ui/thumbnails/ThumbnailBrowser.h"
#include "core/Log.h"
#include <deque>

namespace quill
{
    namespace
    {
        struct WheelRequest
        {
            ThumbnailBrowser* browser;
            juce::int64 timestamp;
            bool done;
        };

        // Both dropped and done end a request; only notDone puts it back in the queue.
        enum class SnapResult { dropped, done, notDone };

        /** The queue, its flag and the thread, behind one lock. */
        struct WheelService
        {
            juce::CriticalSection lock;
            std::deque<WheelRequest> queue;
            // stop clears enabled, which refuses new requests. threadAllowed only decides whether
            // queueRequest may start the thread, so while it is false requests still collect for
            // servePendingBatch.
            bool enabled = true, threadAllowed = true;
            // Declared after the lock and the queue that run uses, so when the static is destroyed
            // the thread is stopped while both still exist.
            std::unique_ptr<ThumbnailBrowserWheelThread> thread;
            ThumbnailBrowser* inFlight = nullptr;   // the browser whose batch is being served
            std::function<juce::int64()> clock;
            std::function<juce::Point<int>()> pointer;
        };

        WheelService& service()
        {
            static WheelService s;   // lives for the whole run
            return s;
        }

        constexpr juce::int64 quietTime = 5000;

        // The pointer's x plays no part, and a pointer above or below the browser counts as near.
        // With cells 126 high in a browser 400 high, y = 100 and y = 300 pass (300 > 274), but y =
        // 200 does not. Without cells there is no height to measure by, and the request is
        // dropped.
        bool pointerNearEdge (ThumbnailBrowser& browser)
        {
            auto* first = browser.getThumbnail (0);
            if (first == nullptr)
                return false;

            auto& s = service();
            const auto screen = s.pointer ? s.pointer() : juce::Desktop::getMousePosition();
            const int y = browser.getLocalPoint (nullptr, screen).y;
            const int h = first->getHeight();
            return y < h || y > browser.getHeight() - h;
        }

        /** On the message thread: the in-flight browser, if it still lives, gets its snap. */
        SnapResult serveOnMessageThread (const WheelRequest& request)
        {
            ThumbnailBrowser* browser = nullptr;
            {
                // The lock covers just this read, so the snap below runs without holding it.
                const juce::ScopedLock sl (service().lock);
                browser = service().inFlight;
            }
            // Browsers are destroyed on this thread only, and a destroyed one clears inFlight.
            if (browser == nullptr || browser != request.browser || ! pointerNearEdge (*browser))
                return SnapResult::dropped;

            return browser->snapToTop (request.timestamp, quietTime) ? SnapResult::done : SnapResult::notDone;
        }

        /** Runs the snap on the message thread and waits for it without blocking shut-down: the
            waiting ends when the thread is told to exit, and a late call finds no browser. */
        SnapResult callOnMessageThread (const WheelRequest& request, juce::Thread* thread)
        {
            // A message thread that posted the call and then waited would be waiting for itself,
            // so it runs the snap directly.
            if (juce::MessageManager::existsAndIsCurrentThread())
                return serveOnMessageThread (request);

            struct Call
            {
                juce::WaitableEvent finished;
                std::atomic<SnapResult> result { SnapResult::dropped };
            };
            // Ownership is shared because the waiter may return at exit while the posted call has
            // yet to run and write its result here.
            auto call = std::make_shared<Call>();
            if (! juce::MessageManager::callAsync ([call, request] { call->result = serveOnMessageThread (request); call->finished.signal(); }))
                return SnapResult::dropped;

            // Waiting in slices of 20 ms lets the worker notice the exit signal even when the
            // message thread is busy and cannot run the call.
            while (! call->finished.wait (20))
                if (thread != nullptr && thread->threadShouldExit())
                    return SnapResult::dropped;
            return call->result;
        }

        bool serveBatch (juce::Thread* thread)
        {
            auto& s = service();
            WheelRequest request {};
            {
                const juce::ScopedLock sl (s.lock);
                if (s.queue.empty())
                    return false;

                request = s.queue.front();
                s.queue.pop_front();
                // Only neighbours in the queue are merged, and the last one wins: with A1 A2 B1 A3
                // waiting, this pass serves A2 and leaves B1 A3 for later ones.
                while ((thread == nullptr || ! thread->threadShouldExit()) && ! s.queue.empty()
                         && s.queue.front().browser == request.browser)
                {
                    request = s.queue.front();
                    s.queue.pop_front();
                }

                if (thread != nullptr && thread->threadShouldExit())
                    return true;
                // Set under the same lock that took the request off the queue, so at this handover
                // removeRequestsOf finds the browser in one place or the other.
                s.inFlight = request.browser;
            }

            const auto result = callOnMessageThread (request, thread);

            const juce::ScopedLock sl (s.lock);
            s.inFlight = nullptr;
            // Going to the back gives other browsers their turn first; once stop has cleared
            // enabled, nothing is put back.
            if (result == SnapResult::notDone && s.enabled)
                s.queue.push_back (request);
            return true;
        }
    }

    //==============================================================================
    ThumbnailBrowserWheelThread::ThumbnailBrowserWheelThread() : juce::Thread ("ThumbnailBrowserWheelThread") {}

    ThumbnailBrowserWheelThread::~ThumbnailBrowserWheelThread()
    {
        stopThread (2000);
    }

    void ThumbnailBrowserWheelThread::run()
    {
        try
        {
            while (! threadShouldExit())
            {
                if (getNumQueued() == 0)
                {
                    // Queueing does not notify the thread, so a new request can go unnoticed for
                    // up to 2 seconds; the notify in stop cuts the wait short.
                    wait (2000);
                    continue;
                }
                // This pause lets further wheel events join the batch and spaces the retries of an
                // unfinished request about a second apart.
                wait (1000);
                if (threadShouldExit())
                    break;
                serveBatch (this);
            }
        }
        catch (const std::exception& e)
        {
            writeToLog ("Exception in ThumbnailBrowserWheelThread, line 94: " + juce::String (e.what()));
        }
        catch (...)
        {
            writeToLog ("Exception in ThumbnailBrowserWheelThread, line 94");
        }
    }

    void ThumbnailBrowserWheelThread::queueRequest (ThumbnailBrowser* browser, juce::int64 timestamp)
    {
        auto& s = service();
        const juce::ScopedLock sl (s.lock);
        if (! s.enabled)
            return;   // stopped for the rest of the run: nothing would serve it

        // Checked under the lock, so two callers cannot each create a thread.
        if (s.thread == nullptr && s.threadAllowed)
        {
            s.thread.reset (new ThumbnailBrowserWheelThread());
            s.thread->startThread (juce::Thread::Priority::low);
        }
        s.queue.push_back ({ browser, timestamp, false });
    }

    void ThumbnailBrowserWheelThread::removeRequestsOf (ThumbnailBrowser* browser)
    {
        auto& s = service();
        const juce::ScopedLock sl (s.lock);
        s.queue.erase (std::remove_if (s.queue.begin(), s.queue.end(), [browser] (const WheelRequest& r) { return r.browser == browser; }),
                       s.queue.end());
        // A snap that is posted but has not started then finds no browser and ends as dropped.
        if (s.inFlight == browser)
            s.inFlight = nullptr;
    }

    void ThumbnailBrowserWheelThread::stop()
    {
        auto& s = service();
        writeToLog ("ThumbnailBrowserWheelThread::stop 1");
        std::unique_ptr<ThumbnailBrowserWheelThread> thread;
        {
            const juce::ScopedLock sl (s.lock);
            s.enabled = false;
            if (s.thread == nullptr)
            {
                s.queue.clear();
                return;
            }
            // Moved out under the lock but waited for without it, because the thread itself needs
            // the lock in getNumQueued and serveBatch before it can reach its exit.
            thread = std::move (s.thread);
        }

        writeToLog ("ThumbnailBrowserWheelThread::stop 2");
        thread->signalThreadShouldExit();
        thread->notify();
        writeToLog ("ThumbnailBrowserWheelThread::stop 3");
        {
            const juce::ScopedLock sl (s.lock);
            while (! s.queue.empty())
            {
                s.queue.pop_front();
                writeToLog ("ThumbnailBrowserWheelThread::stop 4");
            }
        }
        writeToLog ("ThumbnailBrowserWheelThread::stop 5");
        thread->waitForThreadToExit (1000);
        writeToLog ("ThumbnailBrowserWheelThread::stop 6");
        // The destructor calls stopThread, which gives a thread still running after the wait above
        // 2 more seconds.
        thread.reset();
        writeToLog ("ThumbnailBrowserWheelThread::stop 7");
    }

    bool ThumbnailBrowserWheelThread::servePendingBatch()   { return serveBatch (nullptr); }

    int ThumbnailBrowserWheelThread::getNumQueued()
    {
        const juce::ScopedLock sl (service().lock);
        return (int) service().queue.size();
    }

    juce::int64 ThumbnailBrowserWheelThread::now()
    {
        auto& s = service();
        return s.clock ? s.clock() : juce::Time::currentTimeMillis();
    }

    void ThumbnailBrowserWheelThread::setClock (std::function<juce::int64()> clock)             { service().clock = std::move (clock); }
    void ThumbnailBrowserWheelThread::setPointerSource (std::function<juce::Point<int>()> p)   { service().pointer = std::move (p); }

    void ThumbnailBrowserWheelThread::setThreadAllowed (bool allowed)
    {
        const juce::ScopedLock sl (service().lock);
        service().threadAllowed = allowed;
    }

    void ThumbnailBrowserWheelThread::resetForTests()
    {
        auto& s = service();
        const juce::ScopedLock sl (s.lock);
        jassert (s.thread == nullptr);
        s.queue.clear();
        // The one place that turns queueing on again after stop.
        s.enabled = true;
        s.inFlight = nullptr;
    }
}

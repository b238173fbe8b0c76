/*
 * Runs a background loop that takes thumbnail requests off a shared queue, loads each picture into
 * its item and passes it to whoever asked. run() repeats runOnePass() and picks its sleep from the
 * result, while runOnePass() gives way to urgent rendering by putting its request back. The static
 * functions manage one shared loader under a lock; the caller still has to start its thread.
 */
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "graph/RenderManager.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        std::atomic<StyleThumbnailLoaderThread*> runningInstance { nullptr };

        // The process-wide loader: made once, under the lock, and never again after it was destroyed.
        juce::CriticalSection instanceLock;
        StyleThumbnailLoaderThread* instance = nullptr;
        // The lock is re-entrant, so it would not stop a getInstance() call made during
        // construction on the same thread; creatingInstance makes such a call return null instead
        // of building a second loader.
        bool creatingInstance = false, instanceCreated = false;
    }

    StyleThumbnailLoaderThread* StyleThumbnailLoaderThread::getInstance()
    {
        const juce::ScopedLock sl (instanceLock);
        if (instance == nullptr && ! instanceCreated && ! creatingInstance)
        {
            creatingInstance = true;
            instance = new StyleThumbnailLoaderThread();
            creatingInstance = false;
            instanceCreated = true;
        }
        return instance;
    }

    void StyleThumbnailLoaderThread::destroyInstance()
    {
        StyleThumbnailLoaderThread* doomed = nullptr;
        {
            const juce::ScopedLock sl (instanceLock);
            // The pointer is taken out under the lock but deleted outside it, so other callers do
            // not wait while the thread stops; they get null meanwhile.
            std::swap (doomed, instance);
        }
        delete doomed;
    }

    void StyleThumbnailLoaderThread::resetInstanceForTests()
    {
        destroyInstance();   // its destructor stops it
        const juce::ScopedLock sl (instanceLock);
        instanceCreated = false;
    }

    StyleThumbnailLoaderThread::StyleThumbnailLoaderThread() : juce::Thread ("StyleThumbnailLoaderThread")
    {
        runningInstance = this;
    }

    StyleThumbnailLoaderThread::~StyleThumbnailLoaderThread()
    {
        // The thread must have ended before the members go, since run() uses headPriority. JUCE
        // waits up to 2 seconds for it.
        stopThread (2000);
        auto* self = this;
        // Clears the pointer only if it still names this object; a loader constructed later stays
        // registered.
        runningInstance.compare_exchange_strong (self, nullptr);
    }

    StyleThumbnailLoaderThread* StyleThumbnailLoaderThread::getRunningInstance()   { return runningInstance; }

    StyleThumbnailLoaderThread::Pass StyleThumbnailLoaderThread::runOnePass()
    {
        auto* queue = ThumbnailRequestQueue::getInstance();
        if (queue->isEmpty())
            return Pass::idle;

        auto request = queue->takeFirst();
        if (request == nullptr)
            return Pass::idle;

        // Only 0, 1 and 2 let loading go on; 3 is deferred, and so is -1. The request goes back to
        // the front, so its turn is kept.
        const int priority = headPriority ? headPriority() : RenderManager::getInstance()->getQueueHeadPriority();
        if (priority != 0 && priority != 1 && priority != 2)
        {
            queue->requeueAtFront (std::move (request));
            return Pass::deferred;
        }

        auto* item = request->getItem();
        // The thumbnail may have come meanwhile (another cell's request loaded it): a request
        // without listener is made exactly when the item still lacks it.
        if (! request->isDone() && item != nullptr && item->requestThumbnail (nullptr) != nullptr)
        {
            auto image = item->loadFileThumbnail();
            // The item gets its picture before the request is looked at again, so the loading is
            // not wasted when the request was finished meanwhile.
            item->setThumbnail (image.get(), false);

            if (! request->isDone())
            {
                if (threadShouldExit())
                {
                    // On shutdown the request is cancelled rather than delivered, and Pass::ended
                    // leaves the loop without another sleep.
                    request->cancel();
                    return Pass::ended;
                }
                if (request->deliver (image.get()) && ! request->isStarted() && ! request->isDone())
                {
                    // The cell could not reach the message thread: tried again shortly.
                    queue->requeueAtFront (std::move (request));
                    return Pass::redelivery;
                }
            }
        }

        request.reset();   // a listener that took nothing is told to forget it
        return Pass::served;
    }

    void StyleThumbnailLoaderThread::run()
    {
        while (! threadShouldExit())
        {
            // Stays idle when the pass throws, so an exception is logged and followed by the long
            // sleep, and the thread lives on.
            Pass pass = Pass::idle;
            try
            {
                pass = runOnePass();
            }
            catch (const std::exception& e)
            {
                writeToLog ("Exception in ThumbnailLoaderThread, line 81: " + juce::String (e.what()));
            }
            catch (...)
            {
                writeToLog ("Exception in ThumbnailLoaderThread, line 81");
            }

            if (pass == Pass::ended)
                break;
            // An empty queue is polled every 100 ms, and other results continue after 9 ms. wait()
            // rather than sleep() lets stopThread() wake the loop at once.
            wait (pass == Pass::idle ? 100 : 9);
        }
    }
}

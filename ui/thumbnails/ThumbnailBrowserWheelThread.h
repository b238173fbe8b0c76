#pragma once

#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    class ThumbnailBrowser;

    /** The process-wide service that snaps thumbnail browsers to the top edge once their wheel
        has been quiet for 5 seconds.

        Every wheel event queues a request (browser, the wheel time it was made for). The thread
        takes the requests of one browser together, keeps the newest and, while the pointer is near
        the browser's top or bottom edge, runs the snap step on the message thread; a request that
        is not done yet goes back to the queue. A browser removes its requests when it is destroyed.
    */
    class ThumbnailBrowserWheelThread : public juce::Thread
    {
    public:
        /** Queues a request, creating and starting the thread on first use (unless stopped). */
        static void queueRequest (ThumbnailBrowser* browser, juce::int64 timestamp);

        /** Forgets the browser's requests, queued or in hand (the browser's destructor). */
        static void removeRequestsOf (ThumbnailBrowser* browser);

        /** Ends the service for the rest of the run (shut-down). */
        static void stop();

        /** One pass of the loop without its sleeps: takes one browser's batch and serves it.
            False when the queue was empty. */
        static bool servePendingBatch();

        /** How many requests wait. */
        static int getNumQueued();

        /** The time source in milliseconds (wall clock by default). */
        static juce::int64 now();

        /** Hooks for tests: the clock, the pointer's screen position, and whether queueing may
            start the thread (tests serve the batches themselves). Empty functions restore the
            defaults. Not thread-safe: set them while the service is idle. */
        static void setClock (std::function<juce::int64()> clock);
        static void setPointerSource (std::function<juce::Point<int>()> pointer);
        static void setThreadAllowed (bool allowed);

        /** Puts the service back to its first state (tests only; the thread must not run). */
        static void resetForTests();

        ~ThumbnailBrowserWheelThread() override;

    private:
        ThumbnailBrowserWheelThread();
        void run() override;
    };
}

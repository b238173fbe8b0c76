#pragma once

#include "styledb/StyleDBGraphicsStyle.h"
#include <deque>

namespace quill
{
    /** The process-wide queue of style thumbnail requests that the loading thread serves in order.

        Whoever takes a request out is responsible for it. After disable every operation does
        nothing: the requests still queued are cancelled and deleted, so no listener hears of them.
    */
    class ThumbnailRequestQueue
    {
    public:
        /** The one queue, made on first use and kept for the whole run. */
        static ThumbnailRequestQueue* getInstance();

        /** Appends the request (the queue owns it until it is taken); deleted at once when the
            queue is disabled. */
        void add (std::unique_ptr<ThumbnailRequest> request);

        /** Puts a request back at the front (a deferred one keeps its place as the oldest). */
        void requeueAtFront (std::unique_ptr<ThumbnailRequest> request);

        /** The first request, or null when empty or disabled. */
        std::unique_ptr<ThumbnailRequest> takeFirst();

        bool isEmpty() const;
        int size() const;

        void disable();
        bool isEnabled() const;

        /** Enabled and empty again (tests only). */
        void resetForTests();

    private:
        ThumbnailRequestQueue() = default;

        mutable juce::CriticalSection lock;
        std::deque<std::unique_ptr<ThumbnailRequest>> requests;
        bool enabled = true;

        JUCE_DECLARE_NON_COPYABLE (ThumbnailRequestQueue)
    };
}

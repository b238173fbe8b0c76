/*
 * Passes thumbnail requests from producers to a consumer through one deque, taking ownership in
 * add and giving it up in takeFirst. One lock guards both the deque and the enabled flag, so a
 * disable on one thread can't slip between another thread's check and its push or pop. Requests
 * the queue refuses or drops are cancelled before they are deleted.
 */
#include "ui/thumbnails/ThumbnailRequestQueue.h"

namespace quill
{
    ThumbnailRequestQueue* ThumbnailRequestQueue::getInstance()
    {
        static ThumbnailRequestQueue* instance = new ThumbnailRequestQueue();   // never destroyed during the run
        return instance;
    }

    void ThumbnailRequestQueue::add (std::unique_ptr<ThumbnailRequest> request)
    {
        const juce::ScopedLock sl (lock);
        if (enabled && request != nullptr)
            requests.push_back (std::move (request));
        else if (request != nullptr)
            request->cancel();   // shut down: dropped without telling anyone
    }

    void ThumbnailRequestQueue::requeueAtFront (std::unique_ptr<ThumbnailRequest> request)
    {
        const juce::ScopedLock sl (lock);
        if (enabled && request != nullptr)
            requests.push_front (std::move (request));
        else if (request != nullptr)
            request->cancel();
    }

    std::unique_ptr<ThumbnailRequest> ThumbnailRequestQueue::takeFirst()
    {
        const juce::ScopedLock sl (lock);
        if (! enabled || requests.empty())
            return {};
        auto first = std::move (requests.front());
        // The front pointer has been moved out, so this pop removes a null entry and deletes no
        // request.
        requests.pop_front();
        return first;
    }

    // The answer may be out of date once the lock is released, so a consumer should test what
    // takeFirst returns.
    bool ThumbnailRequestQueue::isEmpty() const
    {
        const juce::ScopedLock sl (lock);
        return ! enabled || requests.empty();
    }

    int ThumbnailRequestQueue::size() const
    {
        const juce::ScopedLock sl (lock);
        return enabled ? (int) requests.size() : 0;
    }

    void ThumbnailRequestQueue::disable()
    {
        const juce::ScopedLock sl (lock);
        enabled = false;
        // Cancelled first, so that deleting them calls no listener.
        for (auto& r : requests)
            r->cancel();
        requests.clear();
    }

    bool ThumbnailRequestQueue::isEnabled() const
    {
        const juce::ScopedLock sl (lock);
        return enabled;
    }

    void ThumbnailRequestQueue::resetForTests()
    {
        const juce::ScopedLock sl (lock);
        for (auto& r : requests)
            r->cancel();
        requests.clear();
        // The one place that turns the flag back on after disable.
        enabled = true;
    }
}

#pragma once

#include "base/QuillJuce.h"
#include <atomic>
#include <functional>

namespace quill
{
    /** A value that every tile of one render must share (an extracted palette, say), built by the
        first tile that needs it and kept until the filter is invalidated.

        Invalidation only counts (it never waits for the lock, so the message thread is not held
        up by a tile that is building); the next get builds again. The value is a counted
        reference: tiles keep what they were handed even when a later build replaces it.
    */
    template <typename Ptr>
    class InvalidationCache
    {
    public:
        /** Called by the filter's invalidation. */
        void invalidate() noexcept      { ++generation; }

        /** The value built since the last invalidation, else `build()`'s, kept when not null (a
            failed or cancelled build is tried again by the next call). Concurrent callers wait
            for the one that builds. */
        Ptr get (const std::function<Ptr()>& build)
        {
            const juce::ScopedLock sl (lock);
            const int current = generation.load();
            if (value != nullptr && builtFor == current)
                return value;

            Ptr made = build();
            if (made != nullptr)
            {
                value = made;
                builtFor = current;
            }
            return made;
        }

        /** The value of the current invalidation, or null; nothing is built. */
        Ptr peek()
        {
            const juce::ScopedLock sl (lock);
            return builtFor == generation.load() ? value : Ptr();
        }

    private:
        juce::CriticalSection lock;
        Ptr value;
        int builtFor = -1;
        std::atomic<int> generation { 0 };
    };
}

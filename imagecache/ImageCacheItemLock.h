#pragma once

#include "base/QuillJuce.h"
#include <condition_variable>
#include <mutex>
#include <vector>

namespace quill
{
    /** The lock of one image cache item.

        Whole-item operations (allocating or freeing the pixel block, swapping out and in,
        removal) hold the item alone. Area operations (copying a tile in or out, patching or
        reading the swap file) run alongside each other: an area written waits only for areas in
        flight that overlap it, an area read only for overlapping writes. A whole-item operation
        that waits keeps new area operations out, so swapping is not starved by tile traffic.

        Not re-entrant: an operation in flight must not start another one on the same item. Its
        internal mutex is held only to admit and release operations, never while they run.
    */
    class ImageCacheItemLock
    {
    public:
        ImageCacheItemLock() = default;

        /** True while a whole-item operation waits for its turn (a snapshot, for diagnostics). */
        bool hasWholeOperationWaiting() const;

        //==============================================================================
        /** Holds the item alone for a scope: waits until no other operation is in flight, or
            with `tryOnly`, gives up at once when one is (see isLocked). */
        class ScopedWhole
        {
        public:
            explicit ScopedWhole (ImageCacheItemLock& lock, bool tryOnly = false);
            ~ScopedWhole();

            /** False when `tryOnly` found the item busy. */
            bool isLocked() const noexcept { return locked; }

            /** Lets the item go before the scope ends. */
            void release();

        private:
            ImageCacheItemLock& owner;
            bool locked = false;

            JUCE_DECLARE_NON_COPYABLE (ScopedWhole)
        };

        /** Holds an area of the item for reading or writing for a scope (waits for conflicting
            operations in flight). An empty area conflicts with no other area. */
        class ScopedArea
        {
        public:
            ScopedArea (ImageCacheItemLock& lock, juce::Rectangle<int> area, bool writes);
            ~ScopedArea();

        private:
            friend class ImageCacheItemLock;
            ImageCacheItemLock& owner;
            const juce::Rectangle<int> area;
            const bool writes;

            JUCE_DECLARE_NON_COPYABLE (ScopedArea)
        };

    private:
        bool conflictsWithAreaInFlight (const ScopedArea& candidate) const;

        mutable std::mutex mutex;
        std::condition_variable changed;
        bool wholeHeld = false;
        int wholeWaiting = 0;
        std::vector<const ScopedArea*> areasInFlight;

        JUCE_DECLARE_NON_COPYABLE (ImageCacheItemLock)
    };
}

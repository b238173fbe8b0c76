#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace quill
{
    /** Where tile workers that touch one object at once do it in places of their own.

        A count or a shared lock that every worker changes after each row of every tile keeps one
        cache line travelling between the processors: at eight workers that line, not the rows,
        sets the pace. Each thread is given one of `slotCount` slots (in turn, when it first asks;
        threads beyond the count share slots), and each slot lies on a cache line of its own.
    */
    struct ThreadSpread
    {
        static constexpr int slotCount = 16;

        /** The calling thread's slot, 0 .. slotCount - 1, the same for the thread's whole life. */
        static int slotOfThisThread() noexcept;
    };

    /** A count that many threads add to at once: each adds into its own slot, a read sums them.
        A read while adds are in flight sees some of them (each add is seen whole or not at all). */
    class SpreadCounter
    {
    public:
        void add (std::int64_t units) noexcept
        {
            slots[(size_t) ThreadSpread::slotOfThisThread()].value.fetch_add (units, std::memory_order_relaxed);
        }

        std::int64_t sum() const noexcept
        {
            std::int64_t total = 0;
            for (auto& s : slots)
                total += s.value.load (std::memory_order_relaxed);
            return total;
        }

        /** Back to 0; adds made at the same time may survive it. */
        void reset() noexcept
        {
            for (auto& s : slots)
                s.value.store (0, std::memory_order_relaxed);
        }

    private:
        struct alignas (64) Slot { std::atomic<std::int64_t> value { 0 }; };
        std::array<Slot, ThreadSpread::slotCount> slots;
    };

    /** A lock that many readers take at once and a writer rarely: a reader locks only its thread's
        slot, a writer every slot (always in the same order). Meets the SharedMutex requirements,
        so std::shared_lock and std::lock_guard take it. A thread must not take it twice. */
    class SpreadSharedMutex
    {
    public:
        void lock_shared()      { slots[(size_t) ThreadSpread::slotOfThisThread()].mutex.lock(); }
        void unlock_shared()    { slots[(size_t) ThreadSpread::slotOfThisThread()].mutex.unlock(); }

        void lock()
        {
            for (auto& s : slots)
                s.mutex.lock();
        }

        void unlock()
        {
            for (auto it = slots.rbegin(); it != slots.rend(); ++it)
                it->mutex.unlock();
        }

    private:
        struct alignas (64) Slot { std::mutex mutex; };
        std::array<Slot, ThreadSpread::slotCount> slots;
    };

    /** A list of pointers that every worker walks and that changes rarely (listeners): a read of
        the size or of one entry takes the reader's slot of a SpreadSharedMutex, a change takes
        every slot. Nothing is held between reads, so whoever walks the list may change it from
        the entry it was given (a walk by index then sees the list as it is at each step). */
    template <typename T>
    class SpreadReadList
    {
    public:
        int size() const
        {
            const std::shared_lock<SpreadSharedMutex> sl (lock);
            return (int) items.size();
        }

        /** The entry at the index, null beyond the end. */
        T* operator[] (int index) const
        {
            const std::shared_lock<SpreadSharedMutex> sl (lock);
            return index >= 0 && index < (int) items.size() ? items[(size_t) index] : nullptr;
        }

        void addIfNotAlreadyThere (T* item)
        {
            const std::lock_guard<SpreadSharedMutex> sl (lock);
            for (auto* i : items)
                if (i == item)
                    return;
            items.push_back (item);
        }

        void removeFirstMatchingValue (T* item)
        {
            const std::lock_guard<SpreadSharedMutex> sl (lock);
            for (auto it = items.begin(); it != items.end(); ++it)
                if (*it == item)
                {
                    items.erase (it);
                    return;
                }
        }

        void clear()
        {
            const std::lock_guard<SpreadSharedMutex> sl (lock);
            items.clear();
        }

    private:
        mutable SpreadSharedMutex lock;
        std::vector<T*> items;
    };
}

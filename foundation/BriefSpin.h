#pragma once

#include "base/QuillJuce.h"
#include <mutex>

namespace quill
{
    /** Taking a lock that many threads hold for moments at a time (tile workers reading a setting,
        looking a cache item up, storing into a pin): the lock is tried for a moment before the
        thread waits for it. A contended entry into such a lock would otherwise put the thread to
        sleep for a wait of nanoseconds, and going to sleep and waking up again take microseconds:
        at eight workers those sleeps, not the work, set the pace. A holder that keeps the lock
        longer (a computation) is waited for as before, after about a microsecond of tries. */
    struct BriefSpin
    {
        static constexpr int tries = 64;

        static void pause() noexcept
        {
           #if defined (__x86_64__) || defined (__i386__)
            __builtin_ia32_pause();
           #endif
        }

        /** True when `tryLock` succeeded within the tries (the caller then holds the lock). */
        template <typename TryLock>
        static bool tryFor (TryLock&& tryLock)
        {
            for (int i = 0; i < tries; ++i)
            {
                if (tryLock())
                    return true;
                pause();
            }
            return false;
        }

        static void enter (std::mutex& m)
        {
            if (! tryFor ([&m] { return m.try_lock(); }))
                m.lock();
        }
    };

    /** A re-entrant lock for what tile workers read at every tile (a setting's value), entered
        by BriefSpin. Unlike juce::CriticalSection it does not inherit priority: a contended
        priority-inheriting mutex is locked and unlocked in the kernel, which hands it straight
        to a sleeping waiter, so that the other workers queue behind a thread that is still
        waking up. Here a released lock is free at once for whichever thread comes first. */
    class BriefSpinLock
    {
    public:
        using ScopedLockType = juce::GenericScopedLock<BriefSpinLock>;

        void enter() const noexcept
        {
            if (! BriefSpin::tryFor ([this] { return m.try_lock(); }))
                m.lock();
        }

        bool tryEnter() const noexcept   { return m.try_lock(); }
        void exit() const noexcept       { m.unlock(); }

    private:
        mutable std::recursive_mutex m;
    };

    /** std::lock_guard<std::mutex>, entering by BriefSpin. */
    class BriefSpinLockGuard
    {
    public:
        explicit BriefSpinLockGuard (std::mutex& mm) : m (mm)   { BriefSpin::enter (m); }
        ~BriefSpinLockGuard()                                   { m.unlock(); }

    private:
        std::mutex& m;
        JUCE_DECLARE_NON_COPYABLE (BriefSpinLockGuard)
    };
}

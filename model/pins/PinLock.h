#pragma once

#include "base/QuillJuce.h"
#include <atomic>
#include <mutex>

namespace quill
{
    /** The re-entrant lock of a pin (and of a filter's pin lists), with the identity of the thread
        that holds it.

        Render workers pull through pins while the message thread edits the graph. A thread that
        already holds the lock passes straight through; a worker thread that must wait blocks; the
        message thread never blocks: it keeps its message loop running in short slices between
        attempts, so the user interface stays alive while a render holds the lock.

        The holder is recorded by the operating system's thread id, which is unique for every thread
        (the message thread and threads JUCE did not start included), so only the thread that really
        holds the lock is let through.
    */
    class PinLock
    {
    public:
        PinLock() = default;

        /** True when the calling thread holds the lock (further up its own stack). */
        bool isHeldByCurrentThread() const noexcept;

        /** Enters without waiting; true when entered (re-entering on the holding thread succeeds). */
        bool tryEnter() noexcept;

        /** The recorded holder, null when none. */
        juce::Thread::ThreadID getHolder() const noexcept { return holder.load(); }

    private:
        friend class ScopedPinLock;
        friend class ScopedLockOwner;
        friend class ScopedPinTryLock;

        void enterWaiting();

        // Not priority-inheriting: tile workers contend for pin locks all the time, and a PI mutex
        // turns every contended entry into a system call.
        std::recursive_mutex section;
        std::atomic<juce::Thread::ThreadID> holder { nullptr };

        JUCE_DECLARE_NON_COPYABLE (PinLock)
    };

    /** Records the calling thread as the holder of a pin lock for a scope.

        When the calling thread already is the recorded holder the scope is nested: it leaves the
        record alone at its end; otherwise it records the calling thread and clears the record when
        it ends.
    */
    class ScopedLockOwner
    {
    public:
        explicit ScopedLockOwner (PinLock& lock) noexcept;
        ~ScopedLockOwner();

        /** True when the thread already held the lock when the scope began. */
        bool isNested() const noexcept { return nested; }

    private:
        PinLock& lock;
        bool nested;

        JUCE_DECLARE_NON_COPYABLE (ScopedLockOwner)
    };

    /** Holds a pin lock for a scope: passes through when the thread already holds it, otherwise
        enters (waiting as described for PinLock) and records the thread as holder. */
    class ScopedPinLock
    {
    public:
        explicit ScopedPinLock (PinLock& lock);
        ~ScopedPinLock();

    private:
        PinLock& lock;
        bool entered = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedPinLock)
    };

    /** Takes a pin lock for a scope only when that needs no waiting (or the thread holds it). */
    class ScopedPinTryLock
    {
    public:
        explicit ScopedPinTryLock (PinLock& lock) noexcept;
        ~ScopedPinTryLock();

        /** True when the scope holds the lock. */
        bool isLocked() const noexcept { return locked; }

    private:
        PinLock& lock;
        bool locked = false, entered = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedPinTryLock)
    };

    /** Holds two pin locks for a scope, always taken in the same order (by address) whatever the
        order of the arguments, so that two threads locking the same pair can never deadlock.
        Either lock may be null; the same lock twice is taken once. */
    class ScopedPinPairLock
    {
    public:
        ScopedPinPairLock (PinLock* a, PinLock* b);
        ~ScopedPinPairLock();

    private:
        std::unique_ptr<ScopedPinLock> first, second;

        JUCE_DECLARE_NON_COPYABLE (ScopedPinPairLock)
    };
}

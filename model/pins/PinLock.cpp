#include "model/pins/PinLock.h"
#include "foundation/BriefSpin.h"

namespace quill
{
    namespace
    {
        bool isMessageThread() noexcept
        {
            return juce::MessageManager::existsAndIsCurrentThread();
        }
    }

    bool PinLock::isHeldByCurrentThread() const noexcept
    {
        return holder.load() == juce::Thread::getCurrentThreadId();
    }

    bool PinLock::tryEnter() noexcept
    {
        return section.try_lock();
    }

    void PinLock::enterWaiting()
    {
        if (section.try_lock())
            return;

        if (isMessageThread())
        {
            // The message thread keeps its loop alive: short slices of message dispatching between
            // attempts, so a lock freed by a worker is taken at once.
            auto* mm = juce::MessageManager::getInstance();

            while (! section.try_lock())
                if (! mm->runDispatchLoopUntil (1))
                    juce::Thread::sleep (1);   // the loop is quitting: no messages to keep alive

            return;
        }

        // Workers meet at a pin's lock for moments (a store's bookkeeping, a look-up); a lock held
        // through a computation is waited for after the brief tries.
        if (BriefSpin::tryFor ([this] { return section.try_lock(); }))
            return;

        section.lock();
    }

    //==============================================================================
    ScopedLockOwner::ScopedLockOwner (PinLock& l) noexcept
        : lock (l), nested (l.isHeldByCurrentThread())
    {
        if (! nested)
            lock.holder.store (juce::Thread::getCurrentThreadId());
    }

    ScopedLockOwner::~ScopedLockOwner()
    {
        if (! nested)
            lock.holder.store (nullptr);
    }

    //==============================================================================
    ScopedPinLock::ScopedPinLock (PinLock& l)
        : lock (l)
    {
        if (lock.isHeldByCurrentThread())
            return;   // the caller holds it further up its stack

        lock.enterWaiting();
        entered = true;
        lock.holder.store (juce::Thread::getCurrentThreadId());
    }

    ScopedPinLock::~ScopedPinLock()
    {
        if (entered)
        {
            lock.holder.store (nullptr);
            lock.section.unlock();
        }
    }

    //==============================================================================
    ScopedPinTryLock::ScopedPinTryLock (PinLock& l) noexcept
        : lock (l)
    {
        if (lock.isHeldByCurrentThread())
        {
            locked = true;
            return;
        }

        if (lock.section.try_lock())
        {
            locked = entered = true;
            lock.holder.store (juce::Thread::getCurrentThreadId());
        }
    }

    ScopedPinTryLock::~ScopedPinTryLock()
    {
        if (entered)
        {
            lock.holder.store (nullptr);
            lock.section.unlock();
        }
    }

    //==============================================================================
    ScopedPinPairLock::ScopedPinPairLock (PinLock* a, PinLock* b)
    {
        if (a == b)
            b = nullptr;

        if (a != nullptr && b != nullptr && std::less<PinLock*>() (b, a))
            std::swap (a, b);

        if (a == nullptr)
            std::swap (a, b);

        if (a != nullptr)
            first = std::make_unique<ScopedPinLock> (*a);
        if (b != nullptr)
            second = std::make_unique<ScopedPinLock> (*b);
    }

    ScopedPinPairLock::~ScopedPinPairLock()
    {
        second.reset();
        first.reset();
    }
}

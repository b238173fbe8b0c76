/*
 * Hands a function to the message thread and blocks the calling thread until it has run or been
 * given up. The waiter and the posted lambda share one PendingCall, and a compare-and-exchange on
 * its state decides between them: the lambda moves it from waiting to running, the waiter from
 * waiting to dropped, and only the first to do so succeeds.
 */
#include "core/MessageThreadCall.h"
#include <atomic>

namespace quill
{
    namespace
    {
        enum { waiting = 0, running = 1, done = 2, dropped = 3 };

        struct PendingCall
        {
            std::function<void()> function;
            std::atomic<int> state { waiting };
            juce::WaitableEvent finished { true };
        };

        constexpr int giveUpPollMs = 10;
    }

    bool callOnMessageThread (std::function<void()> function, std::function<bool()> giveUp)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm == nullptr)
            return false;

        if (mm->isThisTheMessageThread())
        {
            function();
            return true;
        }

        // Shared ownership, because a waiter that gave up returns while the lambda may still be
        // queued and will read the state later.
        auto call = std::make_shared<PendingCall>();
        call->function = std::move (function);

        const bool posted = juce::MessageManager::callAsync ([call]
        {
            int expected = waiting;
            if (! call->state.compare_exchange_strong (expected, running))
                return;
            // The waiter is told even when the function throws, or it would wait for ever.
            try
            {
                call->function();
            }
            catch (...)
            {
                call->state = done;
                call->finished.signal();
                throw;
            }
            call->state = done;
            call->finished.signal();
        });

        if (! posted)
            return false;

        for (;;)
        {
            if (call->finished.wait (giveUpPollMs))
                return true;

            if (giveUp && giveUp())
            {
                // The exchange fails once the function has started. The loop then keeps waiting,
                // so that anything the function captured by reference from the caller outlives it.
                int expected = waiting;
                if (call->state.compare_exchange_strong (expected, dropped))
                    return false;
            }
        }
    }

    bool callOnMessageThread (juce::Thread* caller, std::function<void()> function)
    {
        if (caller == nullptr)
            return callOnMessageThread (std::move (function));
        return callOnMessageThread (std::move (function), [caller] { return caller->threadShouldExit(); });
    }
}

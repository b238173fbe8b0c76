/*
 * Hands a function to the message thread and blocks the caller until it has ended or was dropped.
 * Both threads share a PendingCall whose state settles, by one atomic exchange, whether the
 * function runs or the caller leaves first.
 */
#include "app/batch/MessageThreadCall.h"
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
            juce::WaitableEvent finished;
        };
    }

    bool callOnMessageThread (juce::Thread* caller, std::function<void()> function)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm == nullptr)
            return false;

        if (mm->isThisTheMessageThread())
        {
            function();
            return true;
        }

        // Shared, because the posted call may still sit in the message queue after the caller has
        // given up and returned.
        auto call = std::make_shared<PendingCall>();
        call->function = std::move (function);

        const bool posted = juce::MessageManager::callAsync ([call]
        {
            int expected = waiting;
            if (! call->state.compare_exchange_strong (expected, running))
                return;
            try
            {
                call->function();
            }
            catch (...)
            {
                // The caller is released before the exception is passed on, or it would wait
                // forever.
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
            if (call->finished.wait (20))
                return true;

            if (caller != nullptr && caller->threadShouldExit())
            {
                int expected = waiting;
                // Fails once the function has begun; the loop then waits on, as the function may
                // use the caller's locals.
                if (call->state.compare_exchange_strong (expected, dropped))
                    return false;
            }
        }
    }
}

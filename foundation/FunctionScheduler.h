#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** Runs a function once, a given number of milliseconds later, on the message thread: for work
        that must wait until the current event has been handled. The scheduler deletes itself after
        its single call; there is no way to cancel it, so the function must not rely on the user data
        outliving the delay unless its owner guarantees that. */
    class FunctionScheduler : private juce::Timer
    {
    public:
        using Function = void (*) (void* userData);

        /** Calls the function with the user data after at least the delay, from the message loop
            (never from inside this call, even for a delay of 0). Message thread. */
        static void callAfterDelay (Function function, void* userData, int milliseconds);

    private:
        FunctionScheduler (Function function, void* userData) noexcept;
        ~FunctionScheduler() override = default;

        void timerCallback() override;

        Function function;
        void* userData;

        JUCE_DECLARE_NON_COPYABLE (FunctionScheduler)
    };
}

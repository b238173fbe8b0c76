#pragma once

#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** Runs a function once, a given number of milliseconds later, on the message thread: for work
        that must wait until the current event has been handled. The scheduler deletes itself after
        its single call; there is no way to cancel it, so the function must not rely on the user data
        outliving the delay unless its owner guarantees that. Calls still waiting when the class
        library shuts down (its DeletedAtShutdown objects go) are deleted without running, so none
        is left behind as a leak. */
    class FunctionScheduler : private juce::Timer
    {
    public:
        using Function = void (*) (void* userData);

        /** Calls the function with the user data after at least the delay, from the message loop
            (never from inside this call, even for a delay of 0). Message thread. */
        static void callAfterDelay (Function function, void* userData, int milliseconds);

        /** The same for a function object (the program's one way of calling later; the class
            library's own delayed calls are never freed when the program ends first). */
        static void callAfterDelay (int milliseconds, std::function<void()> function);

        /** How many calls are waiting (tests). */
        static int getNumPending();

        ~FunctionScheduler() override;

    private:
        FunctionScheduler (Function function, void* userData, std::function<void()> call) noexcept;

        void timerCallback() override;
        static void schedule (FunctionScheduler* scheduler, int milliseconds);

        Function function;
        void* userData;
        std::function<void()> call;

        JUCE_DECLARE_NON_COPYABLE (FunctionScheduler)
    };
}

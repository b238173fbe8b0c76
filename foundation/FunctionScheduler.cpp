#include "foundation/FunctionScheduler.h"

namespace quill
{
    FunctionScheduler::FunctionScheduler (Function f, void* data) noexcept
        : function (f), userData (data)
    {
    }

    void FunctionScheduler::callAfterDelay (Function function, void* userData, int milliseconds)
    {
        if (function == nullptr)
            return;
        // A timer never fires inside startTimer, so a delay of 0 still waits for the message loop.
        auto* scheduler = new FunctionScheduler (function, userData);
        scheduler->startTimer (juce::jmax (1, milliseconds));
    }

    void FunctionScheduler::timerCallback()
    {
        stopTimer();
        // Gone before the call: a function that runs the message loop cannot see this tick again.
        const auto f = function;
        auto* data = userData;
        delete this;
        f (data);
    }
}

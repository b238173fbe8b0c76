#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Times its own lifetime under a name; after every run it prints the name's average and total
        to the debug output (never to the log file). Runs of the same name are summed. */
    class ScopedPerformanceTimer
    {
    public:
        explicit ScopedPerformanceTimer (const juce::String& name);
        ~ScopedPerformanceTimer();

        /** What has been timed under a name. */
        struct Statistics
        {
            juce::int64 runs = 0;
            double totalSeconds = 0.0;
        };

        static Statistics getStatistics (const juce::String& name);

    private:
        juce::String name;
        double startTicks;

        JUCE_DECLARE_NON_COPYABLE (ScopedPerformanceTimer)
    };
}

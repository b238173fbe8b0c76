/*
 * Adds up run times per name in one process-wide table. A timer notes the clock when built, and
 * its destructor adds the elapsed seconds to the name's entry and prints the average and total.
 * One lock guards the table for destructors and getStatistics alike.
 */
#include "foundation/ScopedPerformanceTimer.h"
#include <map>

namespace quill
{
    namespace
    {
        juce::CriticalSection statisticsLock;
        std::map<juce::String, ScopedPerformanceTimer::Statistics> statistics;
    }

    ScopedPerformanceTimer::ScopedPerformanceTimer (const juce::String& timerName)
        : name (timerName), startTicks (juce::Time::getMillisecondCounterHiRes())
    {
    }

    ScopedPerformanceTimer::~ScopedPerformanceTimer()
    {
        const double seconds = (juce::Time::getMillisecondCounterHiRes() - startTicks) / 1000.0;
        Statistics now;
        {
            // The first run of a name creates an entry of zeros. The sums are copied out so that
            // the printing happens after the lock is released.
            const juce::ScopedLock sl (statisticsLock);
            auto& s = statistics[name];
            ++s.runs;
            s.totalSeconds += seconds;
            now = s;
        }

        juce::Logger::outputDebugString ("Performance count for \"" + name + "\" - average: "
                                         + juce::String (now.totalSeconds * 1000.0 / (double) now.runs, 3)
                                         + " ms, total: " + juce::String (now.totalSeconds, 3)
                                         + " s, runs: " + juce::String (now.runs));
    }

    ScopedPerformanceTimer::Statistics ScopedPerformanceTimer::getStatistics (const juce::String& timerName)
    {
        const juce::ScopedLock sl (statisticsLock);
        auto it = statistics.find (timerName);
        return it != statistics.end() ? it->second : Statistics();
    }
}

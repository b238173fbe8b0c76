/*
 * Collects log messages by installing itself as the current logger and puts the former one back at
 * the end; a lock guards the lines between writers and readers.
 */
#include "tests/common/LogCapture.h"

namespace quill::test
{
    LogCapture::LogCapture() : previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }

    LogCapture::~LogCapture()
    {
        // Nested captures have to end in reverse order, or a logger already gone would be
        // reinstated.
        juce::Logger::setCurrentLogger (previous);
    }

    juce::StringArray LogCapture::getLines() const
    {
        const juce::ScopedLock sl (lock);
        return lines;
    }

    bool LogCapture::contains (const juce::String& text) const
    {
        return count (text) > 0;
    }

    int LogCapture::count (const juce::String& text) const
    {
        const juce::ScopedLock sl (lock);
        int n = 0;

        for (auto& l : lines)
            if (l.contains (text))
                ++n;

        return n;
    }

    void LogCapture::logMessage (const juce::String& message)
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }
}

#include "tests/kit/LogCapture.h"
#include "core/Log.h"

namespace quill::test
{
    // Swapped under the log's own lock: threads of the code under test may be writing a line.
    LogCapture::LogCapture()
    {
        previous = exchangeLogger (this);
    }

    LogCapture::~LogCapture()
    {
        exchangeLogger (previous);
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

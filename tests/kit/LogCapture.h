#pragma once

#include "base/QuillJuce.h"

namespace quill::test
{
    /** Collects the lines written to the log while it lives (from any thread), and puts the
        previous logger back when it goes. */
    class LogCapture : public juce::Logger
    {
    public:
        LogCapture();
        ~LogCapture() override;

        /** The lines so far, in the order they were written. */
        juce::StringArray getLines() const;

        /** True when some line contains the text. */
        bool contains (const juce::String& text) const;

        /** How many lines contain the text. */
        int count (const juce::String& text) const;

    private:
        void logMessage (const juce::String& message) override;

        juce::Logger* previous = nullptr;
        juce::CriticalSection lock;
        juce::StringArray lines;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogCapture)
    };
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** What a merge of style databases changed: one line per change, in order, and a summary set
        after a merge with the shipped database. Any thread. */
    class MergeLog
    {
    public:
        void addLine (const juce::String& line);
        juce::StringArray getLines() const;
        bool hasLines() const;
        bool isEmpty() const                        { return ! hasLines(); }
        void clear();

        void setSummary (const juce::String& text);
        juce::String getSummary() const;

        /** The lines, one a line; without lines the stored text of the last merge with its time,
            or the up-to-date notice. */
        juce::String getText() const;

        /** Stores the lines and the time in the settings ("styledb.mergelog.lastlog",
            "styledb.mergelog.lasttime") when there are any. */
        void persist() const;

        /** The time as the stored text has it: "5/Dec/2026 at 14:05". */
        static juce::String formatTime (const juce::Time& time);

    private:
        juce::CriticalSection lock;
        juce::StringArray lines;
        juce::String summary;
    };
}

/*
 * Collects change lines and a summary under one lock, with the application settings as the
 * fallback for the text of the last merge. What persist stores from the lines is what getText
 * reads back once no lines are left.
 */
#include "styledb/MergeLog.h"
#include "core/AppProperties.h"

namespace quill
{
    void MergeLog::addLine (const juce::String& line)          { const juce::ScopedLock sl (lock); lines.add (line); }
    juce::StringArray MergeLog::getLines() const               { const juce::ScopedLock sl (lock); return lines; }
    bool MergeLog::hasLines() const                            { const juce::ScopedLock sl (lock); return ! lines.isEmpty(); }
    void MergeLog::setSummary (const juce::String& text)       { const juce::ScopedLock sl (lock); summary = text; }
    juce::String MergeLog::getSummary() const                  { const juce::ScopedLock sl (lock); return summary; }

    void MergeLog::clear()
    {
        const juce::ScopedLock sl (lock);
        lines.clear();
        summary.clear();
    }

    juce::String MergeLog::getText() const
    {
        {
            // The inner scope frees the lock before the settings and translations are read.
            const juce::ScopedLock sl (lock);

            if (! lines.isEmpty())
                return lines.joinIntoString ("\n");
        }

        const auto last = AppSettings::getString ("styledb.mergelog.lastlog");

        if (last.isNotEmpty())
            return TRANS ("Last Style Database merge executed on ") + AppSettings::getString ("styledb.mergelog.lasttime")
                   + "\n\n" + last;

        return TRANS ("The Style Database is up to date, no new updates available.");
    }

    juce::String MergeLog::formatTime (const juce::Time& t)
    {
        // Only the minutes are padded: five past nine in the morning gives "9:05".
        return juce::String (t.getDayOfMonth()) + "/" + TRANS (juce::Time::getMonthName (t.getMonth(), true)) + "/"
               + juce::String (t.getYear()) + " at " + juce::String (t.getHours()) + ":"
               + juce::String (t.getMinutes()).paddedLeft ('0', 2);
    }

    void MergeLog::persist() const
    {
        // Without lines getText returns the stored text under its heading, or the notice. Storing
        // that would wrap the old text in a second heading and give it a new time.
        if (! hasLines())
            return;

        AppSettings::set ("styledb.mergelog.lastlog", getText());
        AppSettings::set ("styledb.mergelog.lasttime", formatTime (juce::Time::getCurrentTime()));
    }
}

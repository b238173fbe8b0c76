#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Appends one line, "[n][yyyy/mm/dd hh:mmss:mmm] text", with the main line counter. Any thread. */
    void writeToLog (const juce::String& text);

    /** The same for 8-bit text. */
    void writeToLog (const char* text);

    /** Appends one line with the trace counter: interface traces, loader traces, unhandled exceptions. */
    void writeTraceToLog (const juce::String& text);

    /** Writes the line only when the program was started with "/logging=true". */
    void writeToLogIfTracing (const juce::String& text);

    /** Builds one log line as the writers do, for the given counter and local time. */
    juce::String formatLogLine (juce::uint32 counter, const juce::Time& time, const juce::String& text);

    /** The folder of the log files: user data folder + "/Logs". */
    juce::File getLogFolder();

    /** The name of the log file of a run started at the given local time. */
    juce::String getLogFileName (const juce::Time& startTime);

    /** Result of opening the log. */
    enum class LogOpenResult { ok, dataFolderFailed };

    /** Creates the user data folder and its "Logs" folder, keeps the newest 20 old logs,
        and installs a file logger on a new log file. Called once at start-up. */
    LogOpenResult openLogFile();

    /** Detaches and deletes the file logger; lines go to the debug output afterwards. */
    void closeLogFile();

    /** Makes `logger` the one the lines go to (null: none) and answers the one before, under the
        lock each line is written under, so that no thread is writing a line to the logger
        replaced (a test's log capture swaps itself in and out while other threads log). */
    juce::Logger* exchangeLogger (juce::Logger* logger);

    /** The current log file, or a null file when none is open. */
    juce::File getCurrentLogFile();

    /** Deletes every "*.txt" file of the folder except the newest `keep`, newest by time. */
    void pruneOldLogFiles (const juce::File& logFolder, int keep);
}

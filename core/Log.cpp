#include "core/Log.h"
#include "core/AppFlags.h"
#include "platform/PlatformFolders.h"

namespace quill
{
    namespace
    {
        std::atomic<juce::uint32> mainCounter { 0 };
        std::atomic<juce::uint32> traceCounter { 0 };

        juce::CriticalSection loggerLock;
        std::unique_ptr<juce::FileLogger> fileLogger;


        void writeLine (std::atomic<juce::uint32>& counter, const juce::String& text)
        {
            auto now = juce::Time::getCurrentTime();
            auto line = formatLogLine (counter++, now, text);
            // Held while writing so that closing the log cannot pull the logger away mid-line.
            const juce::ScopedLock sl (loggerLock);
            juce::Logger::writeToLog (line);
        }
    }

    juce::String formatLogLine (juce::uint32 counter, const juce::Time& t, const juce::String& text)
    {
        // No separator between minutes and seconds: this is the established format of the log.
        return "[" + juce::String (counter) + "]"
             + juce::String::formatted ("[%04d/%02d/%02d %02d:%02d%02d:%03d] ",
                                        t.getYear(), t.getMonth() + 1, t.getDayOfMonth(),
                                        t.getHours(), t.getMinutes(), t.getSeconds(), t.getMilliseconds())
             + text;
    }

    void writeToLog (const juce::String& text)      { writeLine (mainCounter, text); }
    void writeToLog (const char* text)              { writeToLog (juce::String::fromUTF8 (text != nullptr ? text : "")); }
    void writeTraceToLog (const juce::String& text) { writeLine (traceCounter, text); }

    void writeToLogIfTracing (const juce::String& text)
    {
        if (isLoggingOn())
            writeToLog (text);
    }

    juce::File getLogFolder()
    {
        return platform::getUserDataFolder().getChildFile ("Logs");
    }

    juce::String getLogFileName (const juce::Time& startTime)
    {
        return "logfile_" + startTime.formatted ("%Y%m%d%H%M%S") + ".txt";
    }

    void pruneOldLogFiles (const juce::File& logFolder, int keep)
    {
        auto files = logFolder.findChildFiles (juce::File::findFiles, false, "*.txt");

        // Linux keeps no settable birth time; the last write is the closest stand-in, and a log
        // is written only during its own run.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getLastModificationTime() > b.getLastModificationTime();
        });

        for (int i = keep; i < files.size(); ++i)
            files.getReference (i).deleteFile();
    }

    LogOpenResult openLogFile()
    {
        auto dataFolder = platform::getUserDataFolder();
        if (! dataFolder.isDirectory() && ! dataFolder.createDirectory().wasOk())
            return LogOpenResult::dataFolderFailed;

        auto logFolder = getLogFolder();
        if (logFolder.isDirectory())
            pruneOldLogFiles (logFolder, 20);
        else
            logFolder.createDirectory();

        auto file = logFolder.getChildFile (getLogFileName (juce::Time::getCurrentTime()));

        const juce::ScopedLock sl (loggerLock);
        juce::Logger::setCurrentLogger (nullptr);
        fileLogger = std::make_unique<juce::FileLogger> (file, juce::String(), 128 * 1024);
        juce::Logger::setCurrentLogger (fileLogger.get());
        return LogOpenResult::ok;
    }

    void closeLogFile()
    {
        const juce::ScopedLock sl (loggerLock);
        juce::Logger::setCurrentLogger (nullptr);
        fileLogger.reset();
    }

    juce::Logger* exchangeLogger (juce::Logger* logger)
    {
        const juce::ScopedLock sl (loggerLock);
        auto* before = juce::Logger::getCurrentLogger();
        juce::Logger::setCurrentLogger (logger);
        return before;
    }

    juce::File getCurrentLogFile()
    {
        const juce::ScopedLock sl (loggerLock);
        return fileLogger != nullptr ? fileLogger->getLogFile() : juce::File();
    }
}

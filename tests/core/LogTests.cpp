#include "core/AppFlags.h"
#include "core/Log.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (Log, LineFormatHasNoSeparatorBetweenMinutesAndSeconds)
{
    juce::Time t (2012, 4, 23, 14, 5, 9, 42, true);   // month is 0-based: May
    EXPECT_EQ (formatLogLine (7, t, "hello"), "[7][2012/05/23 14:0509:042] hello");
}

TEST (Log, FileNameUsesTheStartTime)
{
    juce::Time t (2024, 0, 2, 3, 4, 5, 0, true);
    EXPECT_EQ (getLogFileName (t), "logfile_20240102030405.txt");
}

TEST (Log, PruningKeepsTheNewestTextFilesAndNothingElse)
{
    auto folder = test::makeTempFolder ("logs");
    auto base = juce::Time::getCurrentTime() - juce::RelativeTime::hours (100);

    for (int i = 0; i < 25; ++i)
    {
        auto f = folder.getChildFile ("log" + juce::String (i) + ".txt");
        f.replaceWithText ("x");
        f.setLastModificationTime (base + juce::RelativeTime::hours (i));
    }
    auto other = folder.getChildFile ("keep.dat");
    other.replaceWithText ("y");
    other.setLastModificationTime (base);

    pruneOldLogFiles (folder, 20);

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.txt").size(), 20);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (folder.getChildFile ("log" + juce::String (i) + ".txt").exists()) << i;
    EXPECT_TRUE (folder.getChildFile ("log24.txt").exists());
    EXPECT_TRUE (other.exists());
}

TEST (Log, OpenWriteAndTraceOnlyWhenEnabled)
{
    ASSERT_EQ (openLogFile(), LogOpenResult::ok);
    auto file = getCurrentLogFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), getLogFolder());
    EXPECT_TRUE (file.getFileName().startsWith ("logfile_"));

    AppFlags::loggingOn = false;
    writeToLog ("first line");
    writeToLogIfTracing ("hidden trace");
    AppFlags::loggingOn = true;
    writeToLogIfTracing ("shown trace");
    AppFlags::loggingOn = false;
    writeTraceToLog ("trace writer");
    closeLogFile();

    auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("first line"));
    EXPECT_FALSE (text.contains ("hidden trace"));
    EXPECT_TRUE (text.contains ("shown trace"));
    EXPECT_TRUE (text.contains ("trace writer"));
    EXPECT_TRUE (text.contains ("\r\n"));

    // Every line starts with the counter and the bracketed time stamp.
    juce::StringArray lines;
    lines.addLines (text);
    int stamped = 0;
    for (auto& l : lines)
        if (l.contains ("line") || l.contains ("trace"))
        {
            EXPECT_TRUE (l.matchesWildcard ("[*][????/??/?? ??:????:???] *", false)) << l;
            ++stamped;
        }
    EXPECT_EQ (stamped, 3);
}

TEST (Log, WritesWithoutAFileLoggerDoNotFail)
{
    closeLogFile();
    writeToLog ("to the debug output");
    SUCCEED();
}

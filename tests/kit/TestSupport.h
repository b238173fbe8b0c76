#pragma once

#include "base/QuillJuce.h"

namespace quill::test
{
    /** The configuration folder this test process runs in (fresh, deleted at exit). */
    juce::File getTestConfigRoot();

    /** A fresh empty folder inside the test configuration folder. */
    juce::File makeTempFolder (const juce::String& prefix = "tmp");

    /** The shared fixtures folder tests/data. */
    juce::File getTestDataFolder();

    /** Runs the message loop for up to `ms` milliseconds, or until `done` answers true. */
    bool runMessageLoopUntil (std::function<bool()> done, int ms);

    /** What a command-line tool answered: its exit code (-1 when it could not start) and its
        standard output and error. */
    struct ToolResult
    {
        int exitCode;
        juce::String output;
    };

    /** Runs a tool by its full path (e.g. one of the image tools in /usr/bin, never a wrapper on
        the PATH) and waits for it up to the timeout. */
    ToolResult runTool (const juce::StringArray& args, int timeoutMs = 60000);
}

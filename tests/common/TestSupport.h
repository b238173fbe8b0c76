#pragma once

#include "platform/QuillJuce.h"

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
}

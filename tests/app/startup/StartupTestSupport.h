#pragma once

// A fresh settings store in a fresh user data folder and scripted dialogs for each start-up test.

#include "core/AppProperties.h"
#include "platform/PlatformFolders.h"
#include "tests/kit/ShellTestEnvironment.h"
#include <gtest/gtest.h>

namespace quill::test
{
    struct StartupTest : ::testing::Test,
                         ShellTestEnvironment
    {
        StartupTest() : ShellTestEnvironment (ScopedSettingsStore::clearAtBothEnds | ScopedSettingsStore::freshUserDataFolder) {}
    };

    /** The class library's plain look and feel with the pinned typeface, the default while it lives
        (screenshots); the typeface cache is left as it is. */
    struct PinnedLookAndFeel : ScopedPinnedLookAndFeel<juce::LookAndFeel_V2>
    {
        PinnedLookAndFeel() : ScopedPinnedLookAndFeel (false) {}
    };

    /** Lets the message loop run until done() or the time-out; false on the time-out. */
    inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
}

#pragma once

// A fresh settings store and scripted dialogs for each start-up test.

#include "core/AppProperties.h"
#include "platform/PlatformFolders.h"
#include "tests/common/PinnedTypeface.h"
#include "tests/common/ScriptedDialogService.h"
#include <gtest/gtest.h>

namespace quill::test
{
    struct StartupTest : ::testing::Test
    {
        StartupTest()
        {
            platform::getUserDataFolder().deleteRecursively();
            createAppProperties();
            getAppProperties()->clear();
        }

        ~StartupTest() override
        {
            if (getAppProperties() != nullptr)
            {
                getAppProperties()->clear();
                destroyAppProperties();
            }
            platform::getUserDataFolder().deleteRecursively();
        }

        /** The calls of one kind, in order. */
        std::vector<ScriptedDialogService::Call> callsOf (ScriptedDialogService::Kind kind) const
        {
            std::vector<ScriptedDialogService::Call> out;
            for (const auto& c : dialogs.getCalls())
                if (c.kind == kind)
                    out.push_back (c);
            return out;
        }

        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
    };

    /** The class library's plain look and feel with the pinned typeface, the default while it lives
        (screenshots). */
    struct PinnedLookAndFeel
    {
        PinnedLookAndFeel()
        {
            if (auto typeface = getPinnedTestTypeface())
                lookAndFeel.setDefaultSansSerifTypeface (typeface);
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        }
        ~PinnedLookAndFeel()    { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
        juce::LookAndFeel_V2 lookAndFeel;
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

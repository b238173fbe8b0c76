/*
 * Gives the tests their folders, a bounded message loop and a way to run a command-line tool for
 * its exit code and text. Temporary folders sit under the root an environment variable names,
 * which is read again on each call.
 */
#include "tests/common/TestSupport.h"
#include "platform/ChildProcess.h"
#include "platform/PlatformFolders.h"

namespace quill::test
{
    juce::File getTestConfigRoot()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable (platform::configRootVariable, {}));
    }

    juce::File makeTempFolder (const juce::String& prefix)
    {
        // A taken name gets a number: "logs" comes first, then "logs2".
        auto folder = getTestConfigRoot().getNonexistentChildFile (prefix, {}, false);
        folder.createDirectory();
        return folder;
    }

    juce::File getTestDataFolder()
    {
#ifdef QUILL_TEST_DATA
        return juce::File (QUILL_TEST_DATA);
#else
        return juce::File::getCurrentWorkingDirectory().getChildFile ("tests/data");
#endif
    }

    bool runMessageLoopUntil (std::function<bool()> done, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (done && done())
                return true;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        // One last check after the deadline counts a condition that came true in the final slice.
        // Without a condition the loop just runs its full time and answers true.
        return done ? done() : true;
    }

    ToolResult runTool (const juce::StringArray& args, int timeoutMs)
    {
        quill::platform::ChildProcess process;

        if (! process.start (args, quill::platform::ChildProcess::wantStdOut | quill::platform::ChildProcess::wantStdErr))
            return { -1, "cannot start " + args[0] };

        // The output is drained before the wait, since a tool blocked on a full pipe could not
        // exit.
        auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (timeoutMs);
        return { (int) process.getExitCode(), output };
    }
}

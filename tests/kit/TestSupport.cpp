/*
 * Gives tests their folders, a bounded wait on the message loop and a bounded run of a
 * command-line tool. The temporary folders lie under the configuration root that the environment
 * variable names, so it must be set before they are made.
 */
#include "tests/kit/TestSupport.h"
#include "platform/ChildProcess.h"
#include "platform/PlatformFolders.h"
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quill::test
{
    juce::File getTestConfigRoot()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable (platform::configRootVariable, {}));
    }

    juce::File makeTempFolder (const juce::String& prefix)
    {
        // A name already taken gets a number: "src" first, then "src2".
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
        // Asked once more after the deadline, so a condition met during the last 5 ms dispatch
        // still counts. Without a condition the whole time is waited and the answer is true.
        return done ? done() : true;
    }

    ToolResult runTool (const juce::StringArray& args, int timeoutMs)
    {
        quill::platform::ChildProcess process;

        if (! process.start (args, quill::platform::ChildProcess::wantStdOut | quill::platform::ChildProcess::wantStdErr))
            return { -1, "cannot start " + args[0] };

        // The output is read to its end, which a hung child would never give: past the time
        // allowed a watchdog kills it, so the pipe closes and the test goes on with a failure.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
        std::mutex lock;
        std::condition_variable wake;
        // outputEnded is shared under the lock; killed is written by the watchdog and read only
        // after the join.
        bool outputEnded = false, killed = false;
        std::thread watchdog ([&]
        {
            std::unique_lock<std::mutex> held (lock);
            // The condition is tested before waiting, so a notification sent before the watchdog
            // gets here is not lost.
            if (! wake.wait_until (held, end, [&] { return outputEnded; }))
                killed = process.kill();
        });

        auto output = process.readAllProcessOutput();
        {
            const std::lock_guard<std::mutex> held (lock);
            outputEnded = true;
        }
        wake.notify_one();
        watchdog.join();

        // The output can end before the process does. With 200 ms left it still gets 1000 ms to
        // exit, so that there is an exit code to read.
        process.waitForProcessToFinish (juce::jmax (1000, (int) std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()).count()));
        if (killed)
            return { -1, output + "\n" + args[0] + " was stopped after " + juce::String (timeoutMs) + " ms" };
        return { (int) process.getExitCode(), output };
    }
}

// The test kit's private display: its server ends with the test process even when it will not
// end on SIGTERM (a loaded machine's server kept a passed test alive until CTest's timeout).

#include "tests/kit/PrivateDisplay.h"
#include "base/QuillJuce.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace quill::test
{
    namespace
    {
        bool processGone (pid_t pid)   { return kill (pid, 0) != 0 && errno == ESRCH; }
    }

    TEST (PrivateDisplay, AServerThatIgnoresTermIsKilledAndReaped)
    {
        // Stands in for Xvfb: says display 77 is ready on descriptor 3, then ignores SIGTERM.
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("quill-stubborn-server-" + juce::String ((int) getpid()));
        ASSERT_TRUE (folder.createDirectory().wasOk());
        const auto server = folder.getChildFile ("Xvfb");
        ASSERT_TRUE (server.replaceWithText ("#!/bin/sh\ntrap '' TERM\necho 77 >&3\nexec 3>&-\nexec sleep 600\n", false, false, "\n"));
        ASSERT_TRUE (server.setExecutePermission (true));

        const auto before = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        pid_t pid = -1;
        {
            PrivateDisplay display ("64x64x24", server.getFullPathName().toRawUTF8());
            ASSERT_TRUE (display.isRunning());
            EXPECT_EQ (display.getName(), ":77");
            EXPECT_STREQ (std::getenv ("DISPLAY"), ":77");
            pid = display.getServerProcess();
        }
        EXPECT_TRUE (processGone (pid)) << "killed and reaped, not left running or a zombie";
        EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}), before);
        folder.deleteRecursively();
    }

    TEST (PrivateDisplay, AChildThatEndsOnTermIsReapedAtOnce)
    {
        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            execl ("/bin/sleep", "sleep", "600", (char*) nullptr);
            _exit (127);
        }
        EXPECT_TRUE (endChildWithin (child, 60'000));
        EXPECT_TRUE (processGone (child));
    }
}

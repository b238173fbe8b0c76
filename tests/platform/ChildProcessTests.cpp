#include "platform/ChildProcess.h"
#include <gtest/gtest.h>
#include <dirent.h>

using quill::platform::ChildProcess;

namespace
{
    int openDescriptors()
    {
        int count = 0;
        if (auto* folder = opendir ("/proc/self/fd"))
        {
            while (readdir (folder) != nullptr)
                ++count;
            closedir (folder);
        }
        return count;
    }
}

TEST (ChildProcess, OutputErrorAndExitCodeAsAsked)
{
    struct Case { int flags; const char* output; };
    for (const auto& c : { Case { ChildProcess::wantStdOut | ChildProcess::wantStdErr, "out\nerr\n" },
                           Case { ChildProcess::wantStdOut, "out\n" },
                           Case { ChildProcess::wantStdErr, "err\n" },
                           Case { 0, "" } })
    {
        ChildProcess child;
        ASSERT_TRUE (child.start ({ "sh", "-c", "echo out; echo err >&2; exit 3" }, c.flags));
        EXPECT_EQ (child.readAllProcessOutput(), c.output) << c.flags;
        EXPECT_TRUE (child.waitForProcessToFinish (10000));
        EXPECT_FALSE (child.isRunning());
        EXPECT_EQ (child.getExitCode(), 3u);
    }
}

TEST (ChildProcess, EmptyArgumentsAreLeftOutAndAMissingProgramDoesNotStart)
{
    ChildProcess child;
    ASSERT_TRUE (child.start ({ "printf", "", "%s|%s", "", "a", "b" }));
    EXPECT_EQ (child.readAllProcessOutput(), "a|b");

    EXPECT_FALSE (child.start ({ "/no/such/program" }));
    EXPECT_FALSE (child.isRunning());
    EXPECT_EQ (child.readAllProcessOutput(), "");
    EXPECT_FALSE (child.start ({}));
    EXPECT_FALSE (child.kill());
}

TEST (ChildProcess, AKilledChildEndsAndTheTimeoutIsKept)
{
    ChildProcess child;
    ASSERT_TRUE (child.start ({ "sleep", "30" }));
    EXPECT_TRUE (child.isRunning());
    EXPECT_FALSE (child.waitForProcessToFinish (50));
    EXPECT_TRUE (child.kill());
    EXPECT_TRUE (child.waitForProcessToFinish (10000));
    EXPECT_EQ (child.getExitCode(), 0u);   // ended by a signal
}

TEST (ChildProcess, ThePipeIsClosedOnceAndNoChildKeepsIt)
{
    // Every descriptor it took is given back, and a second child started while the first one's
    // pipe is open does not hold it: the first one's output still ends when its own child does.
    const int before = openDescriptors();
    {
        ChildProcess first, second;
        ASSERT_TRUE (first.start ({ "sh", "-c", "echo one" }));
        ASSERT_TRUE (second.start ({ "sleep", "5" }));
        EXPECT_EQ (first.readAllProcessOutput(), "one\n");
        EXPECT_TRUE (second.kill());
        EXPECT_TRUE (second.waitForProcessToFinish (10000));
    }
    EXPECT_EQ (openDescriptors(), before);
}

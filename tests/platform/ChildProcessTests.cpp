/*
 * Runs short shell tools as real child processes and checks what ChildProcess reports about their
 * output, exit code, running state and pipe. The usual order is to start, read the output to its
 * end, wait with a time limit, then ask for the exit code. The pipe test compares sets of
 * descriptor numbers taken from /proc/self/fd, and the last test checks the time limit of the test
 * kit's own runTool.
 */
#include "platform/ChildProcess.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <dirent.h>
#include <cstdlib>
#include <set>

using quill::platform::ChildProcess;

namespace
{
    // The folder stream is itself open while the entries are read, so its descriptor is in the set
    // too.
    std::set<int> openDescriptors()
    {
        std::set<int> numbers;
        if (auto* folder = opendir ("/proc/self/fd"))
        {
            // The entries . and .. are skipped because atoi would turn them into 0, the number of
            // standard input.
            while (auto* entry = readdir (folder))
                if (entry->d_name[0] != '.')
                    numbers.insert (std::atoi (entry->d_name));
            closedir (folder);
        }
        return numbers;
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
    // With the empty strings dropped, printf gets the format %s|%s and the values a and b. Had the
    // first empty string been kept, it would be the format and nothing would be printed.
    ASSERT_TRUE (child.start ({ "printf", "", "%s|%s", "", "a", "b" }));
    EXPECT_EQ (child.readAllProcessOutput(), "a|b");

    // The same object is used again, so a failed start must not leave the earlier child's output
    // to be read.
    EXPECT_FALSE (child.start ({ "/no/such/program" }));
    EXPECT_FALSE (child.isRunning());
    EXPECT_EQ (child.readAllProcessOutput(), "");
    EXPECT_FALSE (child.start ({}));
    EXPECT_FALSE (child.kill());
}

// A wait that runs out answers false and leaves the child running, so kill still has something to
// end. Exit code 0 after a signal means that 0 alone does not prove a normal end.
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

TEST (ChildProcess, ThePipeIsGivenBackAndNoOtherChildHoldsIt)
{
    // A second child started while the first one's pipe is open does not hold that pipe (it
    // lists its own descriptors), and every descriptor taken is given back.
    const auto before = openDescriptors();
    {
        // The inner scope destroys both objects before the descriptors are listed for the last
        // comparison.
        ChildProcess first, second;
        ASSERT_TRUE (first.start ({ "sleep", "5" }));
        std::set<int> taken;
        for (const int fd : openDescriptors())
            if (before.count (fd) == 0)
                taken.insert (fd);
        ASSERT_EQ (taken.size(), 1u);

        ASSERT_TRUE (second.start ({ "ls", "/proc/self/fd" }));
        const auto listed = juce::StringArray::fromLines (second.readAllProcessOutput().trim());
        EXPECT_FALSE (listed.contains (juce::String (*taken.begin()))) << listed.joinIntoString (" ");
        EXPECT_TRUE (second.waitForProcessToFinish (10000));
        EXPECT_TRUE (first.kill());
        EXPECT_TRUE (first.waitForProcessToFinish (10000));
    }
    EXPECT_EQ (openDescriptors(), before);
}

// The test kit's tool runner reads a tool's output to its end: a tool that hangs is stopped at
// the time allowed, so the test fails instead of waiting for ever.
TEST (ChildProcess, TheTestKitsToolRunnerStopsAToolThatHangs)
{
    const auto hung = quill::test::runTool ({ "sleep", "60" }, 300);
    EXPECT_EQ (hung.exitCode, -1);
    EXPECT_TRUE (hung.output.contains ("sleep was stopped after 300 ms")) << hung.output;

    const auto quick = quill::test::runTool ({ "sh", "-c", "echo done; exit 3" }, 10000);
    EXPECT_EQ (quick.exitCode, 3);
    EXPECT_TRUE (quick.output.startsWith ("done")) << quick.output;
}

#pragma once

#include "base/QuillJuce.h"

namespace quill::platform
{
    /** A program run as a child, its standard output and error read through one pipe: the calls
        of the class library's child process that the program and its tests use.

        The class library's child process closes its pipe twice when it goes (once through the
        stream it read with, once by its number). In a program of many threads another thread
        may have opened a file in between and been given that number, which the second close then
        takes from it. This one closes it once. Its pipe is also closed in every other child, and
        the arguments are made ready before the child is started (nothing is allocated in it). */
    class ChildProcess
    {
    public:
        enum StreamFlags
        {
            wantStdOut = 1,   ///< the child's standard output goes into the pipe, else nowhere
            wantStdErr = 2    ///< the same for its standard error
        };

        ChildProcess() = default;
        ~ChildProcess();

        /** Runs the program named by the first argument (looked up on the path when it has no
            folder) with the others; empty arguments are left out. False when it cannot be
            started; a process already started by this object is let go first. */
        bool start (const juce::StringArray& arguments, int streamFlags = wantStdOut | wantStdErr);

        /** Whether the child has not ended yet (an ended child is collected). */
        bool isRunning();

        /** Reads up to `bytes` of the child's output, waiting for some; 0 at its end (or when
            nothing was asked for the pipe, or no child runs). */
        int readProcessOutput (void* destination, int bytes);

        /** All of the child's output until it closes its end, as text. */
        juce::String readAllProcessOutput();

        /** Waits until the child ends (a negative timeout: for as long as it takes); false when
            it is still running at the timeout. */
        bool waitForProcessToFinish (int timeoutMilliseconds);

        /** The ended child's exit code (0 while it runs or when it was ended by a signal). */
        juce::uint32 getExitCode();

        /** Ends the child at once. False when no child runs. */
        bool kill();

    private:
        void release() noexcept;

        int childId = 0;       // the process id, 0 for none
        int pipe = -1;         // our end of the pipe
        bool ended = false;
        int exitCode = 0;

        JUCE_DECLARE_NON_COPYABLE (ChildProcess)
    };
}

#pragma once

// An X display of the process's own. Test programs that share one display meet there: another
// program's window takes the keyboard focus and the active state, its copies replace what the
// clipboard holds, the pointer is anyone's. The test main gives every test process a display of
// its own; a test that must be alone on one even within its program starts another.

#include <string>
#include <sys/types.h>

namespace quill::test
{
    /** Sends SIGTERM to a child and reaps it; when it has not ended after `graceMs`, kills it
        (SIGKILL) and reaps it within as long again. True when it ended on SIGTERM. */
    bool endChildWithin (pid_t child, int graceMs);

    /** Starts a small Xvfb server on a free display number and points DISPLAY at it (children
        started afterwards, xclip among them, and every display this program opens from then on use
        it); the destructor puts DISPLAY back and stops the server, killing it when it has not ended
        within stopGraceMs. Without Xvfb it is not started. */
    class PrivateDisplay
    {
    public:
        /** `screen` as Xvfb's -screen takes it: width x height x depth; `xvfb` the server program
            (a test's stand-in may take its place). */
        explicit PrivateDisplay (const char* screen = "64x64x24", const char* xvfb = "/usr/bin/Xvfb");
        ~PrivateDisplay();

        bool isRunning() const noexcept { return server > 0; }
        const std::string& getName() const noexcept { return name; }
        pid_t getServerProcess() const noexcept     { return server; }

        static constexpr int stopGraceMs = 5000;

        PrivateDisplay (const PrivateDisplay&) = delete;
        PrivateDisplay& operator= (const PrivateDisplay&) = delete;

    private:
        pid_t server = -1;
        std::string name, previous;
        bool hadPrevious = false;
    };
}

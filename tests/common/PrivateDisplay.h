#pragma once

// An X display of the process's own. Test programs that share one display meet there: another
// program's window takes the keyboard focus and the active state, its copies replace what the
// clipboard holds, the pointer is anyone's. The test main gives every test process a display of
// its own; a test that must be alone on one even within its program starts another.

#include <string>
#include <sys/types.h>

namespace quill::test
{
    /** Starts a small Xvfb server on a free display number and points DISPLAY at it (children
        started afterwards, xclip among them, and every display this program opens from then on use
        it); the destructor puts DISPLAY back and stops the server. Without Xvfb it is not started. */
    class PrivateDisplay
    {
    public:
        /** `screen` as Xvfb's -screen takes it: width x height x depth. */
        explicit PrivateDisplay (const char* screen = "64x64x24");
        ~PrivateDisplay();

        bool isRunning() const noexcept { return server > 0; }
        const std::string& getName() const noexcept { return name; }

        PrivateDisplay (const PrivateDisplay&) = delete;
        PrivateDisplay& operator= (const PrivateDisplay&) = delete;

    private:
        pid_t server = -1;
        std::string name, previous;
        bool hadPrevious = false;
    };
}

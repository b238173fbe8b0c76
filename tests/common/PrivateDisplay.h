#pragma once

// An X display of the test's own, for tests that read back what the system clipboard holds. Test
// programs share one display and many of them copy (every copy command goes to the real
// clipboard), so a clipboard read on the shared display can get another program's copy at any time.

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
        PrivateDisplay();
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

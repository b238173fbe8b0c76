#include "tests/kit/PrivateDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quill::test
{
    namespace
    {
        /** Reads the display number Xvfb writes to its -displayfd once it accepts connections. */
        std::string readDisplayNumber (int fd, int timeoutMs)
        {
            std::string number;
            for (;;)
            {
                pollfd p { fd, POLLIN, 0 };
                if (poll (&p, 1, timeoutMs) <= 0)
                    return {};
                char c;
                const auto n = read (fd, &c, 1);
                if (n <= 0)
                    return {};
                if (c == '\n')
                    return number;
                number += c;
            }
        }
    }

    bool endChildWithin (pid_t child, int graceMs)
    {
        if (child <= 0)
            return false;
        kill (child, SIGTERM);
        // A loaded machine may keep a server from ending for long; a passed test's process must
        // not wait for it without end.
        const timespec step { 0, 10'000'000 };
        for (int waited = 0;; waited += 10)
        {
            const auto r = waitpid (child, nullptr, WNOHANG);
            if (r == child || (r < 0 && errno != EINTR))
                return true;
            if (waited >= graceMs)
                break;
            nanosleep (&step, nullptr);
        }
        kill (child, SIGKILL);
        // A killed process ends at once; the reap is still bounded, leaving at worst a zombie
        // that goes with this process.
        for (int waited = 0; waited < graceMs; waited += 10)
        {
            const auto r = waitpid (child, nullptr, WNOHANG);
            if (r == child || (r < 0 && errno != EINTR))
                break;
            nanosleep (&step, nullptr);
        }
        return false;
    }

    PrivateDisplay::PrivateDisplay (const char* screen, const char* xvfb)
    {
        if (access (xvfb, X_OK) != 0)
            return;

        int fds[2];
        if (pipe2 (fds, O_CLOEXEC) != 0)
            return;

        // The server ends with this process whichever way it ends (a crashed or killed test too):
        // the child asks for a signal when its parent dies, before it becomes the server.
        const char* argv[] = { xvfb, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen, nullptr };
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit (1);
            if (fds[1] == 3)
                fcntl (3, F_SETFD, 0);
            else
                dup2 (fds[1], 3);   // the copy does not close on exec
            const int null = open ("/dev/null", O_WRONLY);
            dup2 (null, 1);
            dup2 (null, 2);
            // Nothing else of the test's: a pipe a parent reads to its end (a death test's) would
            // stay open for as long as the server runs.
            close_range (4, ~0u, 0);
            execv (xvfb, const_cast<char**> (argv));
            _exit (127);
        }
        const int spawned = pid > 0 ? 0 : -1;
        close (fds[1]);

        const auto number = spawned == 0 ? readDisplayNumber (fds[0], 10000) : std::string();
        close (fds[0]);
        if (number.empty())
        {
            if (spawned == 0)
                endChildWithin (pid, stopGraceMs);
            return;
        }

        server = pid;
        name = ":" + number;
        if (const char* d = std::getenv ("DISPLAY"))
        {
            previous = d;
            hadPrevious = true;
        }
        setenv ("DISPLAY", name.c_str(), 1);
    }

    PrivateDisplay::~PrivateDisplay()
    {
        if (server <= 0)
            return;
        if (hadPrevious)
            setenv ("DISPLAY", previous.c_str(), 1);
        else
            unsetenv ("DISPLAY");
        endChildWithin (server, stopGraceMs);
    }
}

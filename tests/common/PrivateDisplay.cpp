/*
 * Starts an X server as a child process, learns its display number through a pipe and points
 * DISPLAY at it. The destructor restores the variable, then stops and reaps the server.
 */
#include "tests/common/PrivateDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
                // The timeout applies to each byte anew, not to the whole number.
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

    PrivateDisplay::PrivateDisplay()
    {
        const char* xvfb = "/usr/bin/Xvfb";
        if (access (xvfb, X_OK) != 0)
            return;

        int fds[2];
        if (pipe2 (fds, O_CLOEXEC) != 0)
            return;

        // The write end is the one descriptor the server inherits.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], 3);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = { xvfb, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "64x64x24", nullptr };
        pid_t pid = -1;
        const int spawned = posix_spawn (&pid, xvfb, &actions, nullptr, const_cast<char**> (argv), environ);
        posix_spawn_file_actions_destroy (&actions);
        // With this copy closed, a server that exits early ends the pipe, and the read returns at
        // once instead of waiting out the timeout.
        close (fds[1]);

        const auto number = spawned == 0 ? readDisplayNumber (fds[0], 10000) : std::string();
        close (fds[0]);
        if (number.empty())
        {
            if (spawned == 0)
            {
                // The server started but gave no number in time, so it is stopped and reaped here;
                // the destructor will not know of it.
                kill (pid, SIGTERM);
                waitpid (pid, nullptr, 0);
            }
            return;
        }

        // Set only after success: after an early return server stays -1 and the destructor leaves
        // DISPLAY alone.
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
        kill (server, SIGTERM);
        // A signal can interrupt the wait, so it is repeated; otherwise the ended server would
        // remain as a zombie.
        while (waitpid (server, nullptr, 0) < 0 && errno == EINTR) {}
    }
}

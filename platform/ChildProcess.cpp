/*
 * Starts a program with posix_spawnp and keeps its process id and the read end of one pipe, which
 * receives the streams asked for. The child's end is noticed only when isRunning polls for it, so
 * waiting and fetching the exit code both go through that method. Once the child has been
 * collected, its status is kept in the object and the process id is no longer waited for or
 * signalled.
 */
#include "platform/ChildProcess.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quill::platform
{
    ChildProcess::~ChildProcess()
    {
        release();
    }

    void ChildProcess::release() noexcept
    {
        // Resetting the descriptor to -1 makes a second release harmless: the number is never
        // closed twice, though start and the destructor both come through here.
        if (pipe >= 0)
            ::close (pipe);
        pipe = -1;
        // An ended child not yet collected is collected now; one still running is left to run.
        if (childId != 0 && ! ended)
            ::waitpid (childId, nullptr, WNOHANG);
        childId = 0;
        ended = false;
        exitCode = 0;
    }

    bool ChildProcess::start (const juce::StringArray& arguments, int streamFlags)
    {
        release();

        std::vector<std::string> words;
        for (const auto& argument : arguments)
            if (argument.isNotEmpty())
                words.push_back (argument.toStdString());
        if (words.empty())
            return false;
        // argv points into the strings of words, so words must neither change nor go away before
        // the spawn call; the closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back (w.data());
        argv.push_back (nullptr);

        // Both ends close in the child on its exec (and in every other child started meanwhile);
        // the child's output and error are copies of the write end, which do not.
        int ends[2] = { -1, -1 };
        if (::pipe2 (ends, O_CLOEXEC) != 0)
            return false;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // With wantStdOut alone, descriptor 1 becomes a copy of the pipe's write end and
        // descriptor 2 opens /dev/null.
        for (const auto& [flag, target] : { std::pair { (int) wantStdOut, STDOUT_FILENO }, std::pair { (int) wantStdErr, STDERR_FILENO } })
        {
            if ((streamFlags & flag) != 0)
                posix_spawn_file_actions_adddup2 (&actions, ends[1], target);
            else
                posix_spawn_file_actions_addopen (&actions, target, "/dev/null", O_WRONLY, 0);
        }

        pid_t id = 0;
        const int failed = posix_spawnp (&id, argv[0], &actions, nullptr, argv.data(), environ);
        // The parent's own write end is closed next whether or not the spawn worked; while it
        // stayed open, reading would never reach the end of the output.
        posix_spawn_file_actions_destroy (&actions);
        ::close (ends[1]);

        if (failed != 0)
        {
            ::close (ends[0]);
            return false;
        }

        childId = (int) id;
        pipe = ends[0];
        return true;
    }

    bool ChildProcess::isRunning()
    {
        if (childId == 0 || ended)
            return false;

        int state = 0;
        const auto answer = ::waitpid (childId, &state, WNOHANG);
        if (answer == 0)
            return true;
        // An interrupted call says nothing about the child, so it counts as running and the next
        // poll asks again.
        if (answer < 0 && errno == EINTR)
            return true;

        ended = true;
        // Exit codes exist only for a normal exit; a signal, or a waitpid that failed, leaves 0.
        exitCode = answer > 0 && WIFEXITED (state) ? WEXITSTATUS (state) : 0;
        return false;
    }

    int ChildProcess::readProcessOutput (void* destination, int bytes)
    {
        if (pipe < 0 || destination == nullptr || bytes <= 0)
            return 0;

        for (;;)
        {
            const auto n = ::read (pipe, destination, (size_t) bytes);
            if (n >= 0)
                return (int) n;
            if (errno != EINTR)
                return 0;
        }
    }

    // A child that fills the pipe blocks until someone reads, so with much output call this before
    // waiting for the child to finish.
    juce::String ChildProcess::readAllProcessOutput()
    {
        juce::MemoryOutputStream text;
        char buffer[4096];
        for (int n; (n = readProcessOutput (buffer, (int) sizeof (buffer))) > 0;)
            text.write (buffer, (size_t) n);
        return text.toString();
    }

    bool ChildProcess::waitForProcessToFinish (int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);
        // The state is tested before the first sleep, so a timeout of 0 still notices a child that
        // has already ended.
        do
        {
            if (! isRunning())
                return true;
            juce::Thread::sleep (2);
        }
        while (timeoutMilliseconds < 0 || juce::Time::getMillisecondCounter() < end);
        return ! isRunning();
    }

    juce::uint32 ChildProcess::getExitCode()
    {
        // Called for its side effect: it collects a child that has ended since the last poll and
        // stores its code.
        isRunning();
        return ended ? (juce::uint32) exitCode : 0u;
    }

    bool ChildProcess::kill()
    {
        // After collection the system may give the id to another process, so an ended child is not
        // signalled.
        if (childId == 0 || ended)
            return false;
        return ::kill (childId, SIGKILL) == 0;
    }
}

/*
 * Drains a queue of commands on a worker thread: addCommand pushes and signals, and run takes,
 * executes and deletes one command at a time. The lock guards the queue, while the busy flag
 * covers the time from a command leaving the queue until it is deleted, so isIdle doesn't report
 * idle too early.
 */
#include "ui/viewports/BeforeImageBuilderThread.h"
#include "core/Log.h"

namespace quill
{
    BeforeImageBuilderThread::BeforeImageBuilderThread() : juce::Thread ({})
    {
    }

    BeforeImageBuilderThread::~BeforeImageBuilderThread()
    {
        // The exit flag goes up before the signal, so the woken loop sees it. The -1 then waits
        // without limit for a running command to return.
        signalThreadShouldExit();
        wakeUp.signal();
        stopThread (-1);
        const juce::ScopedLock sl (lock);
        queue.clear();
    }

    void BeforeImageBuilderThread::addCommand (std::unique_ptr<BuildBeforeImageCommand> command)
    {
        if (command == nullptr)
            return;
        {
            const juce::ScopedLock sl (lock);
            queue.push_back (std::move (command));
        }
        wakeUp.signal();
    }

    std::unique_ptr<BuildBeforeImageCommand> BeforeImageBuilderThread::takeCommand()
    {
        const juce::ScopedLock sl (lock);
        if (queue.empty())
            return nullptr;
        auto command = std::move (queue.front());
        queue.pop_front();
        // Set under the lock that isIdle also takes, so nobody can see the queue empty and the
        // flag still down.
        busy = true;
        return command;
    }

    bool BeforeImageBuilderThread::isIdle() const
    {
        const juce::ScopedLock sl (lock);
        return queue.empty() && ! busy.load();
    }

    void BeforeImageBuilderThread::run()
    {
        while (! threadShouldExit())
        {
            if (auto command = takeCommand())
            {
                try
                {
                    command->execute ([this] { return threadShouldExit(); });
                }
                catch (const std::exception& e)
                {
                    writeToLog ("BeforeImageBuilderThread: " + juce::String (e.what()));
                }
                catch (...)
                {
                    writeToLog ("BeforeImageBuilderThread: unknown exception");
                }
                command.reset();
                busy = false;
                continue;
            }
            wakeUp.wait (100);
        }
    }
}

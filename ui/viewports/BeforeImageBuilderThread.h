#pragma once

#include "base/QuillJuce.h"
#include "ui/viewports/BuildBeforeImageCommand.h"
#include <deque>

namespace quill
{
    /** Runs BuildBeforeImageCommands in the order they were added, one at a time, off the message
        thread. Commands still queued when it stops are deleted. */
    class BeforeImageBuilderThread : public juce::Thread
    {
    public:
        BeforeImageBuilderThread();
        ~BeforeImageBuilderThread() override;

        /** Appends a command (owned from now on) and wakes the thread. */
        void addCommand (std::unique_ptr<BuildBeforeImageCommand> command);

        /** Removes and returns the first command, or null. */
        std::unique_ptr<BuildBeforeImageCommand> takeCommand();

        /** Whether no command waits or runs. */
        bool isIdle() const;

        void run() override;

    private:
        mutable juce::CriticalSection lock;
        std::deque<std::unique_ptr<BuildBeforeImageCommand>> queue;
        std::atomic<bool> busy { false };
        juce::WaitableEvent wakeUp;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeforeImageBuilderThread)
    };
}

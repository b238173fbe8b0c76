#pragma once

#include "stock/FotoliaCommand.h"
#include <deque>

namespace quill::fotolia
{
    class FotoliaCommandExecutionThread;

    /** Told on the command thread of each executed command and of the thread's end. */
    class FotoliaCommandExecutionThreadListener
    {
    public:
        virtual ~FotoliaCommandExecutionThreadListener() = default;

        /** The command is deleted when this returns: read its results and error here. */
        virtual void commandFinished (FotoliaCommandExecutionThread&, FotoliaCommand&, bool success) {}
        virtual void threadFinished (FotoliaCommandExecutionThread&) {}
    };

    /** Runs queued commands one after the other, first in first out, and tells its listeners
        each outcome. Started by the first queued command and again by the next one after it
        ended. A command running when the thread is told to stop finishes its exchange, is not
        reported and is deleted; queued ones are deleted unrun. */
    class FotoliaCommandExecutionThread : public juce::Thread
    {
    public:
        FotoliaCommandExecutionThread();

        /** Deletes queued commands; owners call stopAndWait first. */
        ~FotoliaCommandExecutionThread() override;

        /** Adds a listener unless present; before the first command. */
        void addListener (FotoliaCommandExecutionThreadListener* listener);

        /** Takes the command over, queues it and starts the thread when it is not running. */
        void addCommand (std::unique_ptr<FotoliaCommand> command);

        /** Tells the thread to stop and waits for its end, handling the message thread's
            messages in steps of 35 ms meanwhile (a listener may be waiting for them). */
        void stopAndWait();

        /** The same wait, without telling it to stop. */
        void waitUntilStopped();

        /** The step of the waits. */
        static constexpr int waitStepMs = 35;

        void run() override;

    private:
        std::unique_ptr<FotoliaCommand> takeNext();
        void clearQueue();

        juce::CriticalSection lock;
        std::deque<std::unique_ptr<FotoliaCommand>> queue;
        juce::Array<FotoliaCommandExecutionThreadListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaCommandExecutionThread)
    };

    //==============================================================================
    /** The comp of a downloaded image from its local file: the "comp" file, else the purchased
        one. Never fails; no image when neither loads. */
    class GetCompMediaFromLocalSourceFakeCommand : public FotoliaGetMediaCompCommand
    {
    public:
        explicit GetCompMediaFromLocalSourceFakeCommand (SearchResultItem& item);
        bool call() override;

    private:
        SearchResultItem::Ptr item;
    };

    /** The media data of a downloaded image: its side-car has filled the item already. */
    class GetMediaDataFromLocalSourceFakeCommand : public FotoliaGetMediaDataCommand
    {
    public:
        using FotoliaGetMediaDataCommand::FotoliaGetMediaDataCommand;
        bool call() override { return true; }
    };
}

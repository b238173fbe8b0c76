#include "stock/FotoliaCommandExecutionThread.h"
#include "stock/FotoliaException.h"
#include "core/Log.h"
#include "foundation/ImageFile.h"

namespace quill::fotolia
{
    FotoliaCommandExecutionThread::FotoliaCommandExecutionThread() : juce::Thread ("fotoliacommandexecution") {}

    FotoliaCommandExecutionThread::~FotoliaCommandExecutionThread()
    {
        // Owners stop it first; should one not have, the thread must not outlive its queue, and a
        // listener waiting for the message thread must still get there.
        stopAndWait();
        clearQueue();
    }

    void FotoliaCommandExecutionThread::addListener (FotoliaCommandExecutionThreadListener* listener)
    {
        listeners.addIfNotAlreadyThere (listener);
    }

    void FotoliaCommandExecutionThread::addCommand (std::unique_ptr<FotoliaCommand> command)
    {
        if (command == nullptr)
            return;
        {
            const juce::ScopedLock sl (lock);
            queue.push_back (std::move (command));
        }
        if (! isThreadRunning())
            startThread();
    }

    std::unique_ptr<FotoliaCommand> FotoliaCommandExecutionThread::takeNext()
    {
        const juce::ScopedLock sl (lock);
        if (queue.empty())
            return nullptr;
        auto command = std::move (queue.front());
        queue.pop_front();
        return command;
    }

    void FotoliaCommandExecutionThread::clearQueue()
    {
        const juce::ScopedLock sl (lock);
        while (! queue.empty())
            queue.pop_back();     // the last one first
    }

    void FotoliaCommandExecutionThread::run()
    {
        while (! threadShouldExit())
        {
            auto command = takeNext();
            if (command == nullptr)
            {
                wait (10);
                continue;
            }

            bool success = false;
            try
            {
                success = command->call();
            }
            catch (const XmlException& e)
            {
                writeToLog ("A stock service answer cannot be read: " + juce::String (e.message));
                command->setError (FotoliaCommand::noConnectionError, e.message);
            }
            catch (...)
            {
                writeToLog ("A stock service command failed.");
                command->setError (FotoliaCommand::noConnectionError, "No connection");
            }

            if (! threadShouldExit())
                for (auto* listener : listeners)
                    listener->commandFinished (*this, *command, success);
        }

        clearQueue();
        for (auto* listener : listeners)
            listener->threadFinished (*this);
    }

    void FotoliaCommandExecutionThread::stopAndWait()
    {
        signalThreadShouldExit();
        notify();
        waitUntilStopped();
    }

    void FotoliaCommandExecutionThread::waitUntilStopped()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        const bool onMessageThread = mm != nullptr && mm->isThisTheMessageThread();
        while (isThreadRunning())
        {
            if (onMessageThread)
                mm->runDispatchLoopUntil (waitStepMs);
            else
                waitForThreadToExit (waitStepMs);
        }
    }

    //==============================================================================
    GetCompMediaFromLocalSourceFakeCommand::GetCompMediaFromLocalSourceFakeCommand (SearchResultItem& target)
        : FotoliaGetMediaCompCommand ("xmlrpc.getMediaComp", 1), item (&target) {}

    bool GetCompMediaFromLocalSourceFakeCommand::call()
    {
        auto file = item->getDownloadFilePath ("comp");
        if (! file.existsAsFile())
            file = item->getDownloadFilePath();
        std::unique_ptr<XImage> loaded;
        if (file.existsAsFile() && loadImageFile (file.getFullPathName(), loaded) == 0 && loaded != nullptr)
        {
            width = loaded->getWidth();
            height = loaded->getHeight();
            image = std::move (loaded);
        }
        return true;
    }
}

/*
 * Ends the batch threads at shut-down: it signals those that exist, waits for them for up to 10
 * seconds in total, then deletes the instances.
 */
#include "app/batch/BatchThreads.h"
#include "app/batch/BatchProcessingThread.h"
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "app/batch/NumberedBatchProcessing.h"
#include "core/Log.h"

namespace quill
{
    void shutDownBatchThreads()
    {
        // Looks instances up without creating them, so that shutting down does not start up a
        // thread object nobody used.
        juce::Array<juce::Thread*> threads;
        if (auto* t = BatchProcessingInputThreadFolder::getInstanceWithoutCreating())   threads.add (t);
        if (auto* t = BatchProcessingThread::getInstanceWithoutCreating())              threads.add (t);
        if (auto* t = NumberedBatchProcessingInputThread::getInstanceWithoutCreating()) threads.add (t);
        if (auto* t = NumberedBatchProcessingThread::getInstanceWithoutCreating())      threads.add (t);

        // All are signalled before any waiting, so they wind down side by side and share the one
        // time limit.
        for (auto* t : threads)
            t->signalThreadShouldExit();

        auto anyRunning = [&threads]
        {
            for (auto* t : threads)
                if (t->isThreadRunning())
                    return true;
            return false;
        };

        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        for (auto end = juce::Time::getMillisecondCounter() + 10000; anyRunning() && juce::Time::getMillisecondCounter() < end;)
        {
            // Workers make synchronous calls to the message thread, so it keeps dispatching in 10
            // ms slices instead of sleeping, which lets such a call complete.
            if (mm != nullptr && mm->isThisTheMessageThread())
                mm->runDispatchLoopUntil (10);
            else
                juce::Thread::sleep (10);
        }

        // A timeout is only logged; the deletions follow either way.
        if (anyRunning())
            writeToLog ("A batch thread did not end in time");

        // The pointers in threads must not be used from here on.
        BatchProcessingInputThreadFolder::deleteInstance();
        BatchProcessingThread::deleteInstance();
        NumberedBatchProcessingInputThread::deleteInstance();
        NumberedBatchProcessingThread::deleteInstance();
    }
}

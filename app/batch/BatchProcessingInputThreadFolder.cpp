/*
 * Turns the provider's file list into commands for the worker thread. setUp stores the values of a
 * run, start launches it, and run posts one render command per file and a finished command behind
 * them. The worker takes commands while this thread is still adding more, so rendering need not
 * wait for the whole list.
 */
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "app/batch/BatchProcessingThread.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "core/Log.h"

namespace quill
{
    BatchProcessingInputThreadFolder::~BatchProcessingInputThreadFolder()
    {
        stopThread (5000);
    }

    void BatchProcessingInputThreadFolder::setUp (std::unique_ptr<FileListProvider> p, const juce::String& target,
                                                  const juce::String& suffixText, const juce::String& extensionText,
                                                  Object* object, IProgressChangeListener* l)
    {
        // Set up on the message thread between runs only.
        jassert (! isThreadRunning());
        provider = std::move (p);
        targetFolder = target;
        suffix = suffixText;
        extension = extensionText;
        // The reference-counted pointer keeps the template object alive between the set-up and the
        // run.
        templateObject = object;
        listener = l;
    }

    void BatchProcessingInputThreadFolder::start()
    {
        // Starting a juce::Thread that is still running has no effect, so the previous run gets up
        // to 5 seconds to end.
        waitForThreadToExit (5000);
        startThread (juce::Thread::Priority::normal);
    }

    void BatchProcessingInputThreadFolder::run()
    {
        auto ownProvider = std::move (provider);   // deleted with this run, whatever happens
        auto* worker = BatchProcessingThread::getInstance();
        if (listener == nullptr || worker == nullptr)
            return;

        try
        {
            listener->logProcessing ("Source folder is scanned for files...");

            juce::StringArray files;
            if (ownProvider != nullptr)
                ownProvider->getFiles (files);

            if (files.isEmpty())
            {
                // Nothing is queued: the worker, started first, ends instead of idling.
                worker->signalThreadShouldExit();
                listener->batchCompleted();
                return;
            }

            for (int i = 0; i < files.size(); ++i)
            {
                if (threadShouldExit())
                    return;
                // Positions count from 1: three files carry 1, 2 and 3, which the worker reports
                // as overall progress against the total set below.
                worker->post (std::make_unique<BatchProcessingRenderCommand> (listener, files[i], templateObject.get(), targetFolder,
                                                                              suffix, extension, i + 1));
                sleep (1);
            }

            // An exit request during the last sleep must not be followed by a finished command.
            if (threadShouldExit())
                return;

            listener->setTotalCount ((double) files.size());
            listener->logProcessing ("Source folder scan finished.");
            worker->post (std::make_unique<BatchProcessingFinishedCommand> (listener));
        }
        catch (const std::exception& e)
        {
            writeToLog ("BatchProcessingInputThreadFolder: " + juce::String (e.what()));
        }
    }
}

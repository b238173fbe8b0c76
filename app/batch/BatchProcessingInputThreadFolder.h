#pragma once

#include "app/batch/FileListProvider.h"
#include "document/Object.h"
#include "base/Singleton.h"

namespace quill
{
    class IProgressChangeListener;

    /** The batch's input thread ("BatchProcessingInputThreadFolder", one per process), for the
        folder and the selected-files modes alike: it lists the files of its provider and queues
        one render command per file for the worker, then the finished command. An exit request
        (an abort) stops the queueing at once. */
    class BatchProcessingInputThreadFolder : public juce::Thread,
                                             public Singleton<BatchProcessingInputThreadFolder>
    {
    public:
        ~BatchProcessingInputThreadFolder() override;

        /** Stored for the next run; the thread owns the provider until that run's end. */
        void setUp (std::unique_ptr<FileListProvider> provider, const juce::String& targetFolder, const juce::String& suffix,
                    const juce::String& extension, Object* templateObject, IProgressChangeListener* listener);

        /** Starts a run once the previous one has ended. */
        void start();

        void run() override;

        void prepareForDeletion()                           { stopThread (5000); }

    private:
        friend class Singleton<BatchProcessingInputThreadFolder>;
        BatchProcessingInputThreadFolder() : juce::Thread ("BatchProcessingInputThreadFolder") {}

        std::unique_ptr<FileListProvider> provider;
        juce::String targetFolder, suffix, extension;
        Object::Ptr templateObject;
        IProgressChangeListener* listener = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchProcessingInputThreadFolder)
    };
}

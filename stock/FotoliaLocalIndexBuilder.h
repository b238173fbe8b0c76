#pragma once

#include "base/QuillJuce.h"
#include <atomic>
#include <exception>

namespace quill::fotolia
{
    class FotoliaLocalIndex;

    /** Told the build's progress, 0 to 1, on the builder thread. */
    class IndexFileBuilderThreadListener
    {
    public:
        virtual ~IndexFileBuilderThreadListener() = default;
        virtual void indexProgress (double progress) = 0;
    };

    /** Rebuilds the local index from the stock images in a list of folders (the download folder
        first), thread "indexfilebuilder". Each folder's "*.jpg" files are taken, sub-folders not;
        of the files of one media id only the highest licence's is indexed, from its side-car or,
        without one, from the service's media data (the side-car and the thumbnail are then
        written). An image whose data cannot be had is skipped. Stops after the image in hand when
        asked. The thread is the only user of the index while it runs. */
    class IndexFileBuilderThread : public juce::Thread
    {
    public:
        /** The pause after each file, so that the message thread keeps running. */
        static constexpr int pauseMs = 3;

        IndexFileBuilderThread (FotoliaLocalIndex& index, const juce::StringArray& folders, const juce::String& apiKey);
        ~IndexFileBuilderThread() override;

        void setListener (IndexFileBuilderThreadListener* newListener) noexcept  { listener.store (newListener); }

        void run() override;

        /** The exception that ended the last build early, or null. */
        std::exception_ptr getFailure() const  { return failure; }

        /** How many images the last build indexed. */
        int getNumIndexed() const noexcept      { return numIndexed; }

    private:
        void build();
        void report (double progress);

        FotoliaLocalIndex& index;
        const juce::StringArray folders;
        const juce::String apiKey;
        std::atomic<IndexFileBuilderThreadListener*> listener { nullptr };
        std::exception_ptr failure;
        std::atomic<int> numIndexed { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IndexFileBuilderThread)
    };

    //==============================================================================
    /** The "Index" command: deletes the index file and rebuilds it on the builder thread behind a
        wait dialog with "Cancel", letting the message loop run in 20 ms steps meanwhile. */
    class FotoliaLocalIndexBuilder : private IndexFileBuilderThreadListener
    {
    public:
        static constexpr int waitStepMs = 20;

        FotoliaLocalIndexBuilder (FotoliaLocalIndex& index, const juce::String& downloadFolder,
                                  const juce::StringArray& additionalFolders);
        ~FotoliaLocalIndexBuilder() override;

        /** Builds behind the wait dialog over `parent`; returns when the thread has ended. An
            out-of-date index file that could not be deleted is thrown on (IndexFileFormatOutOfDateException);
            any other failure ends the build, logged, with what was written so far. */
        void run (juce::Component* parent);

        /** The wait dialog's "Cancel": asks the thread to stop and lets the dialog hide. */
        void abortRequested (bool& handled);

        IndexFileBuilderThread& getThread() noexcept  { return thread; }

    private:
        void indexProgress (double progress) override  { progressValue.store (progress); }

        FotoliaLocalIndex& index;
        IndexFileBuilderThread thread;
        std::atomic<double> progressValue { 0.0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaLocalIndexBuilder)
    };
}

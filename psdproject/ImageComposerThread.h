#pragma once

#include "psd/IQueryCanContinue.h"
#include "psd/PSDFile.h"
#include <functional>

namespace quill
{
    /** A background thread that composes one picture from a PSD file it owns (loaded in read
        mode 0 on the message thread before it starts) and keeps the last result. When it ends
        without being asked to stop, it posts the picture (a copy) to the message thread. */
    class ImageComposerThread : public juce::Thread,
                                public IQueryCanContinue
    {
    public:
        using Listener = std::function<void (std::unique_ptr<XImage>)>;

        ImageComposerThread (const juce::String& threadName, Listener whenComposed);
        ~ImageComposerThread() override;

        /** Replaces the file the thread works on (message thread, thread stopped). */
        void setFile (std::unique_ptr<PSDFile> file);

        /** True once a picture was composed (a cached result). */
        bool hasResult() const;
        std::unique_ptr<XImage> getResultCopy() const;

        /** Asks the thread to end and waits for it without a limit. */
        void stop()                             { stopThread (-1); }

        bool canContinue() override             { return ! threadShouldExit(); }
        void run() override;

    protected:
        virtual std::unique_ptr<XImage> compose (const PSDFile& file) = 0;

    private:
        std::unique_ptr<PSDFile> file;
        std::unique_ptr<XImage> result;
        mutable juce::CriticalSection lock;
        Listener listener;
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageComposerThread)
    };

    /** "LayerMergerThread": the merged image computed from the layers. */
    class CalculatedMergedResultComposerThread : public ImageComposerThread
    {
    public:
        explicit CalculatedMergedResultComposerThread (Listener l) : ImageComposerThread ("LayerMergerThread", std::move (l)) {}

    protected:
        std::unique_ptr<XImage> compose (const PSDFile& file) override;
    };

    /** "LayerViewComposerThread": the overview of the layers in frames. */
    class LayerViewComposerThread : public ImageComposerThread
    {
    public:
        explicit LayerViewComposerThread (Listener l) : ImageComposerThread ("LayerViewComposerThread", std::move (l)) {}

    protected:
        std::unique_ptr<XImage> compose (const PSDFile& file) override;
    };
}

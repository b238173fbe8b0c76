#pragma once

#include "ui/stylebrowser/SimpleGUIThumbnailModel.h"

namespace quill
{
    /** Starts the renders of a folder strip's pending models on its source image, 3 ms apart,
        each only for a model in state 0. */
    class ThumbnailRenderThread : public juce::Thread
    {
    public:
        /** The pause between two render starts of one run. */
        static constexpr int startSpacingMs = 3;

        explicit ThumbnailRenderThread (const juce::String& name) : juce::Thread (name) {}
        ~ThumbnailRenderThread() override { stopThread (4000); }

        /** A copy of the image (null for none). */
        void setSourceImage (const XImage* image);

        /** The models of the next run. */
        void setPendingModels (const juce::ReferenceCountedArray<SimpleGUIThumbnailModel>& models);

        /** Renders started in all runs so far (for the benchmark). */
        int getStartedCount() const noexcept { return started.load(); }

        void run() override;

    private:
        juce::CriticalSection imageLock, modelsLock;
        std::unique_ptr<XImage> sourceImage;
        juce::ReferenceCountedArray<SimpleGUIThumbnailModel> pendingModels;
        std::atomic<int> started { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailRenderThread)
    };

    /** Loads the stored thumbnails of a strip's models (when there is no picture), 9 ms apart.
        It works on its own copy of the model list, so a refill cannot pull models from under it. */
    class StaticThumbnailRenderThread : public juce::Thread
    {
    public:
        static constexpr int loadSpacingMs = 9;

        explicit StaticThumbnailRenderThread (const juce::String& name) : juce::Thread (name + "-static") {}
        ~StaticThumbnailRenderThread() override { stopThread (4000); }

        /** The models of the next run (copied). */
        void setModels (const juce::ReferenceCountedArray<SimpleGUIThumbnailModel>& models);

        void run() override;

    private:
        juce::CriticalSection modelsLock;
        juce::ReferenceCountedArray<SimpleGUIThumbnailModel> models;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StaticThumbnailRenderThread)
    };

    /** Stops a thread: asks it to exit, then waits, dispatching messages in 9 ms slices on the
        message thread (spinning without dispatching while the program shuts down). */
    void stopFolderThread (juce::Thread& thread);
}

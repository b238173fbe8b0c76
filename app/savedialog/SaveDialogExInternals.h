#pragma once

#include "app/savedialog/ImageSaverImpl.h"
#include "app/savedialog/OutputRenderService.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "graph/RenderIntoImageTarget.h"
#include <atomic>

namespace quill
{
    class SaveDialogEx;

    /** A file filter named "Files": a folder is always shown, a file when its extension equals one
        of the filter's (ignoring case). Read by the browser's listing thread, so its extensions
        have a lock. */
    class FileBrowserFilter : public juce::FileFilter
    {
    public:
        FileBrowserFilter() : juce::FileFilter ("Files") {}

        /** The extensions with their dots (".jpg"). */
        void setExtensions (const juce::StringArray& newExtensions);
        juce::StringArray getExtensions() const;

        bool isFileSuitable (const juce::File& file) const override;
        bool isDirectorySuitable (const juce::File&) const override   { return true; }

    private:
        mutable juce::CriticalSection lock;
        juce::StringArray extensions;
    };

    //==============================================================================
    /** The save dialog's two outputs, the preview and the full-size image: which of them is
        selected, each image with whether its render was interrupted, and the renders that make
        them on demand.

        An output is ready when its toggle is on, its image exists, no render for it is still on
        its way (its end has been taken in on the message thread) and it is not marked incomplete. Renders report on render threads; the end of a
        render is carried to the message thread, where the dialog updates itself (the reporting
        thread waits for that, but never longer than a few seconds, so a dialog busy elsewhere
        cannot stall the render threads). Waits for a render's end keep the message loop running,
        are bounded, and end too when the render is neither queued nor running any more (a render
        the queue dropped never reports).
    */
    class SaveDialogExInternals : public IProgressChangeListener
    {
    public:
        SaveDialogExInternals (SaveDialogEx& dialog, IOutputRenderService& renderService);
        /** Stops renders still on their way to these callbacks before they go. */
        ~SaveDialogExInternals() override;

        /** Takes the image (or none) handed in with its mode (0 nothing usable, 1 preview, 2 full
            size). Nothing usable: renders the preview and selects it. */
        void setImage (std::unique_ptr<XImage> image, int mode);

        void renderPreview();
        void renderFullSize (bool atInputSize);
        /** Stops the running output render and marks its output incomplete. */
        void cancelRendering();
        /** True while a render for output has not ended. */
        bool isRendering() const;

        /** Null without a selected output; else the saver holding that output's image. */
        IImageSaver* getImageSaver();

        /** Whether the output of the mode (1 preview, 2 full size) can be saved as it is. */
        bool isReady (int outputMode) const;

        /** A copy of the output's image, or null. */
        std::unique_ptr<XImage> copyImage (int outputMode) const;

        int getMode() const noexcept                    { return mode; }
        bool isIncomplete (int outputMode) const noexcept { return outputMode == 1 ? previewIncomplete : fullSizeIncomplete; }
        double& getProgressValue() noexcept             { return progressValue; }
        FileBrowserFilter& getBrowserFilter() noexcept  { return browserFilter; }

        /** How long a wait for a render's end may last. */
        static constexpr int waitLimitMs = 30000;

        // IProgressChangeListener
        void fileProgressChanged (double progress) override;
        void batchCompleted() override;

    private:
        using Callback = RenderIntoImageTarget;

        void renderFinishedOnMessageThread();
        void collectFinishedImages();
        void stopAndWaitForAll();
        void waitFor (Callback* callback);
        void startRender (int outputMode, bool atInputSize);
        void release (std::unique_ptr<Callback>& callback);
        std::unique_ptr<Callback>& callbackFor (int outputMode) noexcept  { return outputMode == 1 ? previewCallback : fullSizeCallback; }
        std::unique_ptr<XImage>& imageFor (int outputMode) noexcept       { return outputMode == 1 ? previewImage : fullSizeImage; }
        bool& incompleteFor (int outputMode) noexcept                      { return outputMode == 1 ? previewIncomplete : fullSizeIncomplete; }
        /** Whether the end of the output's current render has been taken in on the message thread. */
        bool& handledFor (int outputMode) noexcept                         { return outputMode == 1 ? previewHandled : fullSizeHandled; }
        bool isHandled (const Callback* callback) const noexcept;

        SaveDialogEx& dialog;
        IOutputRenderService& service;
        std::unique_ptr<Callback> previewCallback, fullSizeCallback;
        std::unique_ptr<XImage> previewImage, fullSizeImage;
        bool previewIncomplete = false, fullSizeIncomplete = false;
        bool previewHandled = true, fullSizeHandled = true;
        int mode = 0;
        double progressValue = 0.0;
        ImageSaverImpl imageSaver;
        FileBrowserFilter browserFilter;
        std::shared_ptr<std::atomic<bool>> alive { std::make_shared<std::atomic<bool>> (true) };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveDialogExInternals)
    };
}

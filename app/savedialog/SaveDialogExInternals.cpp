/*
 * Runs the save dialog's two output renders, preview and full size, and takes their ends in on the
 * message thread. startRender replaces an output's image and callback and queues the new one; the
 * callback reports to batchCompleted, which carries the end over to renderFinishedOnMessageThread,
 * where the image is collected and the dialog updated. A render thus counts as running until its
 * handled flag is set, not just until its pixels are done. Asking for one output stops a running
 * render of the other, and waitFor keeps messages flowing so that the ends can arrive.
 */
#include "app/savedialog/SaveDialogExInternals.h"
#include "app/savedialog/SaveDialogEx.h"

namespace quill
{
    void FileBrowserFilter::setExtensions (const juce::StringArray& newExtensions)
    {
        const juce::ScopedLock sl (lock);
        extensions = newExtensions;
    }

    juce::StringArray FileBrowserFilter::getExtensions() const
    {
        const juce::ScopedLock sl (lock);
        return extensions;
    }

    // The file's extension comes with its dot, so "a.JPG" gives ".JPG", which matches the entry
    // ".jpg" but not "jpg". With no extensions set, every file is turned away.
    bool FileBrowserFilter::isFileSuitable (const juce::File& file) const
    {
        const auto extension = file.getFileExtension();
        const juce::ScopedLock sl (lock);

        for (auto& e : extensions)
            if (e.equalsIgnoreCase (extension))
                return true;

        return false;
    }

    //==============================================================================
    SaveDialogExInternals::SaveDialogExInternals (SaveDialogEx& d, IOutputRenderService& s)
        : dialog (d), service (s)
    {
    }

    SaveDialogExInternals::~SaveDialogExInternals()
    {
        // Cleared before the wait, so that ends and progress already posted to the message loop
        // leave this object alone, and waitFor settles for a finished render instead of a handled
        // one.
        alive->store (false);

        if (isRendering())
            stopAndWaitForAll();

        release (previewCallback);
        release (fullSizeCallback);
    }

    // The service is told to forget the callback while the pointer is still valid, so the two
    // steps may not be swapped.
    void SaveDialogExInternals::release (std::unique_ptr<Callback>& callback)
    {
        if (callback != nullptr)
            service.forget (callback.get());
        callback.reset();
    }

    //==============================================================================
    void SaveDialogExInternals::setImage (std::unique_ptr<XImage> image, int newMode)
    {
        mode = newMode;

        // A null image is treated like mode 0 even if the mode says 1 or 2; renderPreview then
        // sets the mode to 1.
        if (image == nullptr || newMode == 0)
        {
            stopAndWaitForAll();
            dialog.getOutputSelector().setOutputState (ImageOutputSelectorWidget::preview, true, false);
            renderPreview();
            return;
        }

        imageFor (newMode) = std::move (image);
        incompleteFor (newMode) = false;
        dialog.getOutputSelector().showReady (newMode);

        if (auto* page = dialog.getCurrentPage())
            page->imageChanged();
    }

    void SaveDialogExInternals::renderPreview()
    {
        // Set even when no render is needed, because the mode also decides which image
        // getImageSaver hands out.
        mode = 1;

        if ((previewImage != nullptr && ! previewIncomplete) || (previewCallback != nullptr && ! previewHandled))
            return;   // the preview there serves, or is on its way

        if (service.isRenderRunning() && service.isFinalRender())
        {
            service.stopAllRendering();
            waitFor (fullSizeCallback.get());

            // Marked after the wait: taking in the render's end writes this flag from wasCancelled
            // and would overwrite an earlier mark.
            if (fullSizeCallback != nullptr)
                fullSizeIncomplete = true;
        }

        startRender (1, false);
    }

    // With atInputSize both shortcuts are skipped and a new render is started, whatever image or
    // render is there already.
    void SaveDialogExInternals::renderFullSize (bool atInputSize)
    {
        mode = 2;

        if (! atInputSize && fullSizeImage != nullptr && ! fullSizeIncomplete)
            return;

        if (! atInputSize && fullSizeCallback != nullptr && ! fullSizeHandled)
            return;

        if (service.isRenderRunning() && ! service.isFinalRender())
        {
            service.stopAllRendering();
            waitFor (previewCallback.get());

            if (previewCallback != nullptr)
                previewIncomplete = true;
        }

        startRender (2, atInputSize);
    }

    void SaveDialogExInternals::startRender (int outputMode, bool atInputSize)
    {
        auto& callback = callbackFor (outputMode);

        // The old target may still be written to by a render on its way out.
        if (callback != nullptr && ! callback->isFinished())
        {
            service.stopAllRendering();
            waitFor (callback.get());
        }

        if (outputMode == 2 && atInputSize && (dialog.getFlags() & SaveDialogEx::smallerThanInput) != 0)
            service.useInputSize (dialog.getObject(), dialog.getInputSize());

        const auto size = outputMode == 1 ? service.getPreviewSize() : service.getFullSize();
        // With its image gone the output is not ready, even if its toggle stays on, until the new
        // render has been collected.
        imageFor (outputMode).reset();
        incompleteFor (outputMode) = false;

        release (callback);

        if (size.x < 1 || size.y < 1)
        {
            // No canvas to render: the output stays unready.
            dialog.getOutputSelector().setOutputState (outputMode, true, false);
            return;
        }

        callback = std::make_unique<Callback> (std::make_unique<XImage> (size.x, size.y, true),
                                               Callback::Options { [this] (double progress) { fileProgressChanged (progress); },
                                                                   [this] { batchCompleted(); } });
        // From here on isRendering is true. The flag is cleared before the callback is queued, so
        // that an end taken in afterwards is not undone.
        handledFor (outputMode) = false;

        dialog.setRenderingState (true, outputMode == 1 ? TRANS ("Please wait while rendering the preview image.")
                                                         : TRANS ("Please wait while rendering the final image."));
        progressValue = 0.0;
        service.prepareOutputRender (outputMode == 1);

        if (outputMode == 1)
            service.enqueuePreview (callback.get());
        else
            service.enqueueFinal (callback.get());
    }

    void SaveDialogExInternals::cancelRendering()
    {
        if (! isRendering())
            return;

        // Marked before the wait, during which the render's end is taken in and the selector
        // updated from this flag. If the render delivers an image, its own wasCancelled replaces
        // the mark; without one the mark stays.
        if (mode == 1 || mode == 2)
            incompleteFor (mode) = true;

        stopAndWaitForAll();
    }

    // A finished render whose end is still travelling to the message thread counts as rendering,
    // since its image has not been collected yet.
    bool SaveDialogExInternals::isRendering() const
    {
        return (previewCallback != nullptr && ! previewHandled)
            || (fullSizeCallback != nullptr && ! fullSizeHandled);
    }

    bool SaveDialogExInternals::isHandled (const Callback* callback) const noexcept
    {
        if (callback == nullptr)
            return true;
        if (callback == previewCallback.get())
            return previewHandled;
        if (callback == fullSizeCallback.get())
            return fullSizeHandled;
        // A callback that belongs to neither output has no handled flag, so its own finished state
        // decides.
        return callback->isFinished();
    }

    IImageSaver* SaveDialogExInternals::getImageSaver()
    {
        if (mode != 1 && mode != 2)
            return nullptr;

        // Set anew on each call, because every render replaces the image object. The pointer is
        // null while the output has no image.
        imageSaver.setImage (imageFor (mode).get());
        return &imageSaver;
    }

    bool SaveDialogExInternals::isReady (int outputMode) const
    {
        if (outputMode != 1 && outputMode != 2)
            return false;

        auto& selector = dialog.getOutputSelector();
        const bool on = outputMode == 1 ? selector.getPreviewToggle().getToggleState()
                                        : selector.getFullSizeToggle().getToggleState();
        const auto& callback = outputMode == 1 ? previewCallback : fullSizeCallback;
        const auto& image = outputMode == 1 ? previewImage : fullSizeImage;

        return on && image != nullptr && isHandled (callback.get()) && ! isIncomplete (outputMode);
    }

    // Readiness is not checked, so an incomplete image is copied too; any mode other than 1 means
    // full size.
    std::unique_ptr<XImage> SaveDialogExInternals::copyImage (int outputMode) const
    {
        const auto& image = outputMode == 1 ? previewImage : fullSizeImage;
        return image != nullptr ? XImage::copy (image.get(), nullptr) : nullptr;
    }

    //==============================================================================
    void SaveDialogExInternals::fileProgressChanged (double progress)
    {
        // The posted function holds its own share of the flag, which therefore outlives this
        // object and can be tested before a member is touched.
        juce::MessageManager::callAsync ([token = alive, this, progress]
        {
            if (token->load())
                progressValue = progress;
        });
    }

    void SaveDialogExInternals::batchCompleted()
    {
        // Posting and then waiting on the message thread would block the very thread that has to
        // run the posted function.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            renderFinishedOnMessageThread();
            return;
        }

        // The render thread waits for the dialog's update, but boundedly: the message thread may
        // itself be waiting for something else.
        auto done = std::make_shared<juce::WaitableEvent>();
        // The event is shared because the render thread may give up after 5 seconds and leave
        // while this function is still queued. It is signalled even when the dialog is gone, so
        // that the thread is not held for the full time.
        juce::MessageManager::callAsync ([token = alive, this, done]
        {
            if (token->load())
                renderFinishedOnMessageThread();
            done->signal();
        });
        done->wait (5000);
    }

    void SaveDialogExInternals::collectFinishedImages()
    {
        // The report does not say which render ended, so both outputs are looked at.
        for (int m = 1; m <= 2; ++m)
        {
            auto& callback = callbackFor (m);

            if (callback == nullptr || ! callback->isFinished())
                continue;

            // Set even if there is no image: the end has been taken in, and waits for it may stop.
            handledFor (m) = true;

            if (! callback->hasImage())
                continue;

            imageFor (m) = callback->takeImage();

            // A render that did not complete leaves an image that must not be saved as it is.
            incompleteFor (m) = callback->wasCancelled();
        }
    }

    void SaveDialogExInternals::renderFinishedOnMessageThread()
    {
        if (! alive->load())
            return;   // the dialog is going: nothing to show

        collectFinishedImages();

        // The dialog stays in its rendering state while the other output is still on its way.
        if (! isRendering())
        {
            dialog.setRenderingState (false, {});
            progressValue = 0.0;
        }

        auto& selector = dialog.getOutputSelector();

        // Only the selected output is updated. With neither an image nor an incomplete mark, its
        // state is left as it is.
        if (mode == 1 || mode == 2)
        {
            if (incompleteFor (mode))
                selector.setOutputState (mode, false, false);
            else if (imageFor (mode) != nullptr)
                selector.setOutputState (mode, true, true);
        }

        if (auto* page = dialog.getCurrentPage())
            page->imageChanged();
    }

    // Each wait has its own limit of 30000 ms, so with both renders stuck this can take about 60
    // seconds.
    void SaveDialogExInternals::stopAndWaitForAll()
    {
        if (! isRendering())
            return;

        service.stopAllRendering();
        waitFor (previewCallback.get());
        waitFor (fullSizeCallback.get());
    }

    void SaveDialogExInternals::waitFor (Callback* callback)
    {
        if (callback == nullptr)
            return;

        auto* mm = juce::MessageManager::getInstance();
        const bool onMessageThread = mm->isThisTheMessageThread();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitLimitMs;

        // A finished render's end is on its way to the message thread: the loop runs until it came.
        // A dialog that is going takes no end any more, so for it the render's finish is enough
        // (else closing it during a render would hang until the limit).
        const auto stillWaiting = [&]
        {
            if (isHandled (callback) || (! alive->load() && callback->isFinished()))
                return false;
            // Finished but not handled means the end is still to be delivered, so the loop goes
            // on; an unfinished render is waited for only while the service still has it pending.
            return callback->isFinished() || service.isPending (callback);
        };
        while (stillWaiting() && juce::Time::getMillisecondCounter() < deadline)
        {
            // Runs the message loop in 10 ms slices, as a plain sleep here would hold up the
            // posted end being waited for. Other messages are handled too, so the dialog's state
            // may have changed when the wait returns.
            if (onMessageThread)
                mm->runDispatchLoopUntil (10);
            else
                juce::Thread::sleep (10);
        }

        // Neither queued nor running (or given up on): it will never report, so it ends here.
        if (! callback->isFinished())
            callback->renderQueued();

        // If the posted end did not arrive in time, it is taken in directly, so that isRendering
        // does not stay true.
        if (! isHandled (callback) && alive->load())
            renderFinishedOnMessageThread();
    }
}

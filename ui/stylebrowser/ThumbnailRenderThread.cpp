/*
 * Feeds a strip's thumbnails from background threads, either by starting renders on a source image
 * or by loading stored pictures. Each run copies its model list under a lock and then works
 * without it, so a list set during a run counts from the next one, while a new source image is
 * picked up at the next model.
 */
#include "ui/stylebrowser/ThumbnailRenderThread.h"
#include "core/AppFlags.h"

namespace quill
{
    void ThumbnailRenderThread::setSourceImage (const XImage* image)
    {
        // Copied before the lock is taken, so the worker is held up only for the pointer swap.
        auto copy = XImage::copy (image, nullptr);
        const juce::ScopedLock sl (imageLock);
        sourceImage = std::move (copy);
    }

    void ThumbnailRenderThread::setPendingModels (const juce::ReferenceCountedArray<SimpleGUIThumbnailModel>& models)
    {
        const juce::ScopedLock sl (modelsLock);
        pendingModels = models;
    }

    void ThumbnailRenderThread::run()
    {
        juce::ReferenceCountedArray<SimpleGUIThumbnailModel> models;
        {
            const juce::ScopedLock sl (modelsLock);
            models = pendingModels;
        }

        bool first = true;

        for (auto* model : models)
        {
            if (threadShouldExit())
                break;

            std::unique_ptr<XImage> image;
            {
                const juce::ScopedLock sl (imageLock);
                // This copy is destroyed at the end of the loop pass, so the pointer given to
                // startRender is good only until then.
                image = XImage::copy (sourceImage.get(), nullptr);
            }

            if (image == nullptr || model->getRenderState() != SimpleGUIThumbnailModel::notRendered)
                continue;

            // Skipped models cost no pause: ten models, four of them already rendered, make six
            // starts and five waits.
            if (! first)
            {
                wait (startSpacingMs);

                if (threadShouldExit())
                    break;
            }

            first = false;
            model->startRender (image.get());
            ++started;
        }
    }

    void StaticThumbnailRenderThread::setModels (const juce::ReferenceCountedArray<SimpleGUIThumbnailModel>& m)
    {
        const juce::ScopedLock sl (modelsLock);
        models = m;
    }

    void StaticThumbnailRenderThread::run()
    {
        juce::ReferenceCountedArray<SimpleGUIThumbnailModel> copy;
        {
            const juce::ScopedLock sl (modelsLock);
            copy = models;
        }

        for (auto* model : copy)
        {
            wait (loadSpacingMs);

            if (threadShouldExit())
                break;

            model->setStaticImageFrom();
        }
    }

    void stopFolderThread (juce::Thread& thread)
    {
        if (! thread.isThreadRunning())
            return;

        thread.signalThreadShouldExit();
        thread.notify();

        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        const bool onMessageThread = mm != nullptr && mm->isThisTheMessageThread();

        while (thread.isThreadRunning())
        {
            // Messages are handled while the thread winds down, so other callbacks can run inside
            // this call.
            if (onMessageThread && ! isShuttingDown())
                mm->runDispatchLoopUntil (9);
            else if (onMessageThread)
                juce::Thread::yield();
            else
                juce::Thread::sleep (9);
        }
    }
}

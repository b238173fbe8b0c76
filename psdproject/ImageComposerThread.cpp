/*
 * Runs one composition on a background thread, caches the picture under a lock and posts a copy to
 * the message thread. The file itself has no lock, so it may be replaced only while the thread is
 * stopped.
 */
#include "psdproject/ImageComposerThread.h"
#include "psd/PSDLayerComposer.h"
#include "core/Log.h"

namespace quill
{
    ImageComposerThread::ImageComposerThread (const juce::String& threadName, Listener l)
        : juce::Thread (threadName), listener (std::move (l)) {}

    ImageComposerThread::~ImageComposerThread()
    {
        *alive = false;
        stopThread (-1);
    }

    void ImageComposerThread::setFile (std::unique_ptr<PSDFile> newFile)
    {
        jassert (! isThreadRunning());
        file = std::move (newFile);
    }

    bool ImageComposerThread::hasResult() const
    {
        const juce::ScopedLock sl (lock);
        return result != nullptr;
    }

    std::unique_ptr<XImage> ImageComposerThread::getResultCopy() const
    {
        const juce::ScopedLock sl (lock);
        return XImage::copy (result.get(), nullptr);
    }

    void ImageComposerThread::run()
    {
        std::unique_ptr<XImage> image;

        try
        {
            if (file != nullptr)
                image = compose (*file);
        }
        catch (const std::exception& e)
        {
            writeToLog (getThreadName() + ": " + e.what());
        }

        // A stopped composition may hold only some of the layers, so it is neither cached nor
        // posted, and an earlier result stays.
        if (threadShouldExit())
            return;

        // Copied before the move below empties the pointer, and outside the lock.
        auto copy = XImage::copy (image.get(), nullptr);

        {
            const juce::ScopedLock sl (lock);
            result = std::move (image);
        }

        // The dialog may be gone by the time the message thread runs this.
        std::shared_ptr<XImage> posted (copy.release());
        // The callback must be copyable, hence the shared pointer; the listener takes ownership,
        // hence one more copy.
        juce::MessageManager::callAsync ([weak = std::weak_ptr<bool> (alive), this, posted]
        {
            if (auto a = weak.lock(); a != nullptr && *a && listener)
                listener (XImage::copy (posted.get(), nullptr));
        });
    }

    std::unique_ptr<XImage> CalculatedMergedResultComposerThread::compose (const PSDFile& file)
    {
        // The thread is its own query: a stop request ends the blending before the next layer.
        return PSDLayerComposer::computeMergedImage (file, this);
    }

    std::unique_ptr<XImage> LayerViewComposerThread::compose (const PSDFile& file)
    {
        return PSDLayerComposer::computeOverview (file, this);
    }
}

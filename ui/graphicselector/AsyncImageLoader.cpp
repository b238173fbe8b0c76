/*
 * Makes the thumbnails of a grid in the background, one producer thread per cell, driven by a
 * single loader thread. The loader starts the producer for a cell, passes the previous cell's
 * image to the target while that one works, then waits for it. A producer that exceeds the time
 * limit is set aside and its image is not delivered. Jobs are set while the loader is idle,
 * because run reads the job fields without a lock.
 */
#include "ui/graphicselector/AsyncImageLoader.h"

namespace quill
{
    ImageProducerThread::ImageProducerThread (GraphicSelectorImageFactory::Ptr f, int w, int h,
                                              GraphicSelectorCategory::Ptr c, GraphicSelectorItem::Ptr i)
        : juce::Thread ("imageproducer"), factory (std::move (f)), width (w), height (h),
          category (std::move (c)), item (std::move (i)) {}

    ImageProducerThread::~ImageProducerThread()
    {
        // A negative timeout waits without limit, so the thread has left run before the members it
        // uses are destroyed.
        stopThread (-1);
    }

    void ImageProducerThread::run()
    {
        if (factory == nullptr)
            return;
        ImageRequest request { nullptr, category.get(), item.get() };
        auto made = factory->createImage (request, width, height);
        // The request to stop is looked at once createImage has returned; the finished image is
        // then dropped and getImage yields null.
        if (threadShouldExit())
            made = nullptr;
        setImage (std::move (made));
    }

    std::unique_ptr<XImage> ImageProducerThread::getImage()
    {
        std::lock_guard<std::mutex> guard (lock);
        // Moving the image out leaves null behind, so a second call gets nothing.
        return std::move (image);
    }

    void ImageProducerThread::setImage (std::unique_ptr<XImage> newImage)
    {
        std::lock_guard<std::mutex> guard (lock);
        image = std::move (newImage);
    }

    //==============================================================================
    AsyncImageLoader::AsyncImageLoader (IAsyncImageTarget* t, GraphicSelectorCategory* c, int w, int h)
        : juce::Thread ("asyncimageloader"), target (t), category (c),
          factory (c != nullptr ? c->getImageFactory() : nullptr), width (w), height (h) {}

    AsyncImageLoader::~AsyncImageLoader()
    {
        stopThread (-1);
    }

    void AsyncImageLoader::setJob (IAsyncImageTarget* t, GraphicSelectorCategory* c, int w, int h)
    {
        jassert (! isThreadRunning());
        target = t;
        category = c;
        factory = c != nullptr ? c->getImageFactory() : nullptr;
        width = w;
        height = h;
    }

    // Runs on the loader thread. The image is stored before it is announced, so the target can
    // find it when told. A null image is neither stored nor announced.
    void AsyncImageLoader::hand (ImageProducerThread& producer)
    {
        if (auto image = producer.getImage())
        {
            target->storeImage (producer.getItem(), std::move (image));
            target->imageArrived (producer.getItem());
        }
    }

    void AsyncImageLoader::run()
    {
        if (target == nullptr || category == nullptr || factory == nullptr)
            return;

        // Producers that overran their time are abandoned, not reused; they are collected at the end.
        std::vector<std::unique_ptr<ImageProducerThread>> abandoned;
        std::unique_ptr<ImageProducerThread> previous;

        for (int i = 0; i < target->getNumCells() && ! threadShouldExit(); ++i)
        {
            auto producer = std::make_unique<ImageProducerThread> (factory, width, height,
                                                                   category, target->getCellItem (i));
            // Started before the previous image is handed over, so that storing it overlaps with
            // making the next.
            producer->startThread();
            if (previous != nullptr)
                hand (*previous);
            previous.reset();

            // This wait does not end early when the loader is asked to stop; it lasts until the
            // producer finishes or the limit passes.
            if (! producer->waitForThreadToExit (imageTimeoutMs))
            {
                producer->signalThreadShouldExit();
                abandoned.push_back (std::move (producer));
            }
            else
            {
                previous = std::move (producer);
            }
            wait (5);
        }

        // The last finished producer has no following round to hand it over. After a stop request
        // its image is discarded.
        if (previous != nullptr && ! threadShouldExit())
            hand (*previous);
        previous.reset();

        for (auto& p : abandoned)
            p->signalThreadShouldExit();
        abandoned.clear();   // each waits for its own thread
    }
}

#pragma once

#include "ui/graphicselector/GraphicSelectorImageFactory.h"

namespace quill
{
    /** What the loader thread reads and fills: the cells of a grid. The cell list does not change
        while the loader runs (the grid stops it first). */
    class IAsyncImageTarget
    {
    public:
        virtual ~IAsyncImageTarget() = default;
        virtual int getNumCells() const = 0;
        virtual GraphicSelectorItem* getCellItem (int index) const = 0;
        /** Called on the loader thread. */
        virtual void storeImage (GraphicSelectorItem* item, std::unique_ptr<XImage> image) = 0;
        /** Called on the loader thread; the target repaints asynchronously. */
        virtual void imageArrived (GraphicSelectorItem* item) = 0;
    };

    /** Access to the image a producer has made. */
    class IImageInThread
    {
    public:
        virtual ~IImageInThread() = default;
        virtual std::unique_ptr<XImage> getImage() = 0;
        virtual void setImage (std::unique_ptr<XImage> image) = 0;
    };

    /** Makes one thumbnail on its own thread. It is given one job only: a producer that is still
        running is never handed another, so an image always belongs to the item it was made for. */
    class ImageProducerThread : public juce::Thread, public IImageInThread
    {
    public:
        ImageProducerThread (GraphicSelectorImageFactory::Ptr factory, int width, int height,
                             GraphicSelectorCategory::Ptr category, GraphicSelectorItem::Ptr item);
        ~ImageProducerThread() override;

        void run() override;
        std::unique_ptr<XImage> getImage() override;
        void setImage (std::unique_ptr<XImage> image) override;
        GraphicSelectorItem* getItem() const noexcept { return item.get(); }

    private:
        GraphicSelectorImageFactory::Ptr factory;
        int width, height;
        GraphicSelectorCategory::Ptr category;
        GraphicSelectorItem::Ptr item;
        std::mutex lock;
        std::unique_ptr<XImage> image;
    };

    /** Walks a grid's cells on the "asyncimageloader" thread and has each thumbnail made on an
        "imageproducer" thread, handing the previous one to the grid meanwhile. */
    class AsyncImageLoader : public juce::Thread
    {
    public:
        AsyncImageLoader (IAsyncImageTarget* target, GraphicSelectorCategory* category, int width, int height);
        ~AsyncImageLoader() override;

        /** Only while the thread is not running. */
        void setJob (IAsyncImageTarget* target, GraphicSelectorCategory* category, int width, int height);
        /** How long one image may take before the loader abandons it (30 s). */
        void setImageTimeout (int ms) noexcept { imageTimeoutMs = ms; }

        void run() override;

    private:
        void hand (ImageProducerThread& producer);

        IAsyncImageTarget* target;
        GraphicSelectorCategory::Ptr category;
        GraphicSelectorImageFactory::Ptr factory;   ///< the category's when the job was set: the category may be given another meanwhile
        int width, height;
        int imageTimeoutMs = 30000;
    };
}

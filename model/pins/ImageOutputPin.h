#pragma once

#include "model/pins/OutputPin.h"

namespace quill
{
    /** The output pin of an image: its results live in one image cache item as large as its area,
        which the pin makes at the first invalidation with an area, renews when the size changes or
        when a whole invalidation meets an item that already holds results, and drops at reset and
        destruction. This is the pin the render pipeline's tile workers ask for each tile.
    */
    class ImageOutputPin : public OutputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ImageOutputPin>;

        ImageOutputPin (GenericFilter* owner, const juce::String& name);
        ~ImageOutputPin() override;

        //==============================================================================
        /** A zero-sized area does nothing at all; otherwise prepares the cache item first. */
        void invalidate (const Area& area) override;

        /** Serves a rectangle: makes the owner calculate the bounding box of its still-invalid part
            (outside the pin lock), then answers a new image of exactly the rectangle from the cache.
            Null for a null or empty rectangle, without area, or when the calculation failed or was
            cancelled before the rectangle became valid. */
        std::unique_ptr<XImage> getResult (const Area& rectangle) override;

        /** The same as getResult. */
        std::unique_ptr<XImage> compute (const Area& rectangle) { return getResult (rectangle); }

        /** A copy of the whole cache item; null without item. */
        std::unique_ptr<XImage> getImage() override;

        /** Image pins keep no image of their own: null. */
        XImage* getOwnedImage() override { return nullptr; }

        /** The cache item's size (bringing a swapped item back first); 0. */
        int getImageSize (int& width, int& height) override;

        /** The cache item's size, leaving a swapped item where it is; false without item. */
        bool getItemSize (int& width, int& height);

        /** Rows [y, y + numRows) of the cache item as a new image of its width (read from the swap
            file when the item lies there), for readers that take the picture band by band rather
            than as one copy; null without item or when the rows are not all inside it. */
        std::unique_ptr<XImage> getImageRows (int y, int numRows);

        //==============================================================================
        /** Stores an image the owner computed for a rectangle: writes only the parts that are still
            invalid (clipped to the image, so a short image is never over-read), marks them valid and
            raises the version; tells the owner when this is its first output. A null image or
            rectangle, a cancelled render or a missing owner stores nothing. */
        void storeImage (const XImage* image, const Area& rectangle);

        /** storeImage for an owner that passes `source`'s results on unchanged (`image` is what
            `source` answered for the rectangle): when the source's cache item is as large as this
            pin's area, the pin gives up an item of its own and reads from the source's (or from
            the one the source shares itself; ImageCacheManager::shareItem) instead of keeping a
            copy of the same pixels; the parts are marked valid as any store's. A whole
            invalidation, or any other store, gives the pin an item of its own again (the latter
            with a copy of what it read so far). */
        void storeImagePassedOn (const XImage* image, const Area& rectangle, ImageOutputPin& source);

        /** storeImage, then handOverStoredImage; but an image of the whole item, all of it still
            invalid, that the call on this thread does not take whole gives the cache item its
            pixel block instead of a copy (ImageCacheManager::storeWholeImageTakingPixels), and
            `image` is emptied. */
        void storeImageTakingPixels (std::unique_ptr<XImage>& image, const Area& rectangle);

        /** Hands the image just stored to the getResult call on this thread that made the owner
            calculate, when that call asked for exactly the rectangle the image covers and the
            store wrote all of it: the call then answers this image instead of copying the same
            pixels back out of the cache. True (and `image` emptied) when it was taken; false
            (`image` kept) otherwise. */
        bool handOverStoredImage (std::unique_ptr<XImage>& image);

        /** How often the pin was invalidated or reset (wholly or in part); stores leave it alone.
            What a filter keeps of its own between the tiles of a render (worked out from its
            input and settings, which every change reaches it through) holds while this stays. */
        juce::uint64 getInvalidationCount() const noexcept { return invalidations.load(); }

        /** True while the cache item was created or renewed and nothing was stored into it. */
        bool isFreshItem() const noexcept { return freshItem.load(); }

    protected:
        void areaInvalidated (juce::Rectangle<int> area, bool partOnly) override;
        void resultsForgotten() override;

    private:
        void store (const XImage* image, const Area& rectangle, std::unique_ptr<XImage>* takeable, bool passedOn);

        std::atomic<bool> freshItem { true };

        // True while the pin reads from another pin's cache item (storeImagePassedOn); changed
        // under the pin lock.
        std::atomic<bool> sharingItem { false };

        // Raised (under the pin lock) by every invalidation and reset: a store whose copy into
        // the cache overlapped one does not mark its parts valid.
        std::atomic<juce::uint64> invalidations { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageOutputPin)
    };
}

#pragma once

#include "imagecache/ImageCacheItemLock.h"
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace quill
{
    class XImage;

    /** One cached image of the image cache: width x height premultiplied ARGB pixels that lie
        either in memory or in a swap file.

        The swap file holds the rows exactly as they are in memory: no header, height rows of
        width x 4 bytes, top row first, each pixel the little-endian word 0xAARRGGBB.

        An item whose first pixels are opaque greys (a whole picture handed over, or the first
        store's block, getImage (true)) is held as one byte a pixel, a quarter of the block: the
        grey stages of a look keep a picture each. It reads as the same words (and as cleared
        where nothing was stored); a store of anything else gives it its four bytes a pixel first
        (storeArea answers fullDepthNeeded), and its swap file holds the words too.

        Items are shared by counted references: the manager's map holds one, and every operation
        in flight holds its own, so an item removed from the map lives on until the last copy out
        of it has finished. An operation that reaches an item after its removal does nothing and
        says so (`removed`, or false with isRemoved()); the manager then looks the id up again.

        Locking: every operation takes the item's own lock (ImageCacheItemLock) and lets it go
        before it returns. Whole-item operations hold the item alone; area operations run
        alongside each other unless their areas overlap with a write. The state queries wait for
        nothing. An item never calls into the manager while it holds its lock, and nothing here
        builds an XImage under the lock (making an image's memory may call the manager).
    */
    class ImageCacheItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ImageCacheItem>;

        /** The running total of the pixel bytes a cache's items hold in memory. */
        using PixelAccount = std::shared_ptr<std::atomic<juce::int64>>;

        /** A new item in memory without pixels: it has no data until something is stored. Its
            pixel block is added to `account` (when given) while it exists. */
        ImageCacheItem (int width, int height, PixelAccount account = {});
        ~ImageCacheItem() override;

        int getWidth() const noexcept  { return width; }
        int getHeight() const noexcept { return height; }
        juce::Rectangle<int> getBounds() const noexcept { return { width, height }; }

        /** Bytes from one row to the next: width x 4. */
        juce::int64 getLineStride() const noexcept { return (juce::int64) width * bytesPerPixel; }

        /** width x height x 4 bytes, in 64 bits (large images overflow an int). */
        juce::int64 getByteSize() const noexcept   { return getLineStride() * height; }

        /** The bytes of the pixel block while it is in memory: getByteSize, or a quarter of it
            for an item held as grey. */
        juce::int64 getBlockBytes() const noexcept { return grey.load() ? (juce::int64) width * height : getByteSize(); }

        /** True while the item holds its pixels as one grey byte each. */
        bool isHeldAsGrey() const noexcept         { return grey.load(); }

        //==============================================================================
        // State, readable at any time without waiting (a snapshot: operations in flight may change it).

        /** True while the pixels lie in the swap file. */
        bool isOnDisk() const noexcept      { return onDisk.load(); }

        /** True when the item holds an image in memory (whose pixel buffer may be missing). */
        bool hasImage() const noexcept      { return imageExists.load(); }

        /** True when the item holds an image and its pixel buffer exists. */
        bool hasPixelData() const noexcept  { return imageExists.load() && pixelsExist.load(); }

        /** True when the pixels can be had: in the swap file (no image in memory), or in memory. */
        bool hasData() const noexcept       { return onDisk.load() != imageExists.load(); }

        /** True once remove() has run. */
        bool isRemoved() const noexcept     { return removed.load(); }

        /** Milliseconds since 1970 of the last access. */
        juce::int64 getLastUse() const noexcept { return lastUse.load(); }

        /** Sets the last access to now. */
        void stamp() noexcept;

        //==============================================================================
        // Whole-item operations: each waits until no other operation is in flight on the item.

        /** Makes sure an item in memory has its pixel buffer: allocates a cleared image when there
            is none (held as grey with `asGrey`: for a first store of opaque greys) (a kept block of the size as it is, its pixels counting as cleared until stored
            over), or replaces one whose buffer is missing. True when the item has its buffer,
            lies on disk or was removed (a store then takes its own way); false when the buffer
            cannot be allocated. */
        bool getImage (bool asGrey = false);

        /** Frees the pixel buffer and forgets the image. */
        void deleteImage();

        /** Takes the pixel block of `image` as the item's pixels instead of copying them: every
            pixel of the item is then the image's, the item's own block is released and the image
            has no data. An image of opaque greys alone is held as grey (its block released). False, and nothing done, when the image differs in size or shares its
            block (a JUCE view of it lives), or when the item lies on disk or was removed. An item
            without pixel buffer takes the block as its first (its caller keeps the budget). */
        bool takePixelBlockOf (XImage& image);

        /** Writes the whole pixel buffer to `file` (replacing it), then frees the image: the item
            is on disk. False without action when the item has no pixels in memory or was removed.
            Throws ImageCacheException when the file cannot be written; the item then stays in
            memory and the user and the render pipeline are told (see ImageCacheManager). */
        bool writeToDisk (const juce::File& file);

        enum class SwapOutResult { written, nothingToWrite, busy };

        /** writeToDisk without waiting: `busy` when another operation is in flight. */
        SwapOutResult tryWriteToDisk (const juce::File& file);

        /** Gives an item held as grey its four bytes a pixel again, the same words. True when it
            has them (or holds no grey block); false when the block cannot be allocated. */
        bool holdFullDepth();

        /** Reads the whole item back from the swap file it was written to and deletes the file:
            the item is in memory. False when the item is not on disk, the file is missing or
            short, or no memory could be had; the item then stays on disk. */
        bool readFromDisk();

        /** Deletes the swap file when the item lies on disk, frees the pixels and marks the item
            removed. Waits for the operations in flight to finish first. */
        void remove();

        //==============================================================================
        // Area operations: they wait only for whole-item operations and for areas in flight that
        // overlap with a write.

        enum class AreaResult
        {
            done,       ///< copied
            failed,     ///< the swap file is missing or short, or could not be written
            removed,    ///< the item was removed: as if there were no item
            noPixels,   ///< a store into an item in memory without pixel buffer: getImage first
            fullDepthNeeded ///< a store of other than opaque greys into an item held as grey: holdFullDepth first
        };

        /** Copies the item's pixels of `area` (inside the item) into `dest` at (destX, destY),
            which must fit: from memory (an item without pixels gives transparent black) or from
            the swap file, reading only the rows of the area. */
        AreaResult readArea (juce::Rectangle<int> area, XImage& dest, int destX, int destY);

        /** Copies the block at (srcX, srcY) of size w x h of `source` to (destX, destY) of the item,
            clipped to the item and to the source: into the pixels in memory, or for an item on
            disk into its swap file, where only the bytes of the block are rewritten. */
        AreaResult storeArea (const XImage& source, int destX, int destY, int srcX, int srcY, int w, int h);

        //==============================================================================
        /** Where a block of a source lands in an item: the destination rectangle and the source
            position of its top-left corner, after clipping to both; none when nothing is left. */
        struct ClippedBlock
        {
            juce::Rectangle<int> dest;
            int srcX = 0, srcY = 0;
        };

        static std::optional<ClippedBlock> clipBlock (juce::Rectangle<int> itemBounds, juce::Rectangle<int> sourceBounds,
                                                      int destX, int destY, int srcX, int srcY, int w, int h);

        /** True when the part of the block that storeArea would copy into an item of these
            bounds is all opaque greys. */
        static bool isOpaqueGreyBlock (const XImage& source, int destX, int destY, int srcX, int srcY, int w, int h,
                                       juce::Rectangle<int> itemBounds);

        static constexpr int bytesPerPixel = 4;

    private:
        // These run with the lock already held.
        bool allocatePixels (bool clear, bool asGrey = false);
        void releasePixels();
        bool writeWhole (const juce::File& file);
        bool saveImageAreaToDisk (const XImage& source, const ClippedBlock& block);
        bool readAreaFromDisk (juce::Rectangle<int> area, XImage& dest, int destX, int destY);
        void copyAreaTo (juce::Rectangle<int> area, XImage& dest, int destX, int destY) const;
        void copyAreaFrom (const XImage& source, const ClippedBlock& block);
        void clearStalePixels();
        void forgetStaleParts();

        ImageCacheItemLock lock;
        const int width, height;

        // Changed only while the item is held alone; atomic so that the queries need no lock.
        std::atomic<bool> onDisk { false }, imageExists { false }, pixelsExist { false }, removed { false };
        std::atomic<bool> grey { false };   // the block holds one byte a pixel
        std::atomic<juce::int64> lastUse;

        const PixelAccount account;

        // Guarded by the lock.
        juce::uint8* pixels = nullptr;
        juce::File swapFile;

        // The parts of an adopted block that still hold the replaced item's bytes: they read as
        // cleared. Area operations on disjoint areas change it side by side, hence its own mutex;
        // the flag spares the mutex once everything has been stored.
        juce::RectangleList<int> staleParts;
        mutable std::mutex staleLock;
        std::atomic<bool> anyStale { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageCacheItem)
    };
}

#pragma once

#include "platform/QuillJuce.h"
#include <optional>

namespace quill
{
    class XImage;

    /** One cached image of the image cache: width x height premultiplied ARGB pixels that lie
        either in memory or in a swap file.

        The swap file holds the rows exactly as they are in memory: no header, height rows of
        width x 4 bytes, top row first, each pixel the little-endian word 0xAARRGGBB.

        Every operation takes the item's own lock. The manager always holds its own lock before it
        takes an item's, and an item never calls back into the manager.
    */
    class ImageCacheItem
    {
    public:
        /** A new item in memory without pixels: it has no data until something is stored. */
        ImageCacheItem (int width, int height);
        ~ImageCacheItem();

        int getWidth() const noexcept  { return width; }
        int getHeight() const noexcept { return height; }
        juce::Rectangle<int> getBounds() const noexcept { return { width, height }; }

        /** Bytes from one row to the next: width x 4. */
        juce::int64 getLineStride() const noexcept { return (juce::int64) width * bytesPerPixel; }

        /** width x height x 4 bytes, in 64 bits (large images overflow an int). */
        juce::int64 getByteSize() const noexcept   { return getLineStride() * height; }

        /** The item's lock; the manager takes it after its own. */
        juce::CriticalSection& getLock() noexcept  { return lock; }

        //==============================================================================
        /** True while the pixels lie in the swap file. */
        bool isOnDisk() const;

        /** True when the item holds an image in memory (whose pixel buffer may be missing). */
        bool hasImage() const;

        /** True when the item holds an image and its pixel buffer exists. */
        bool hasPixelData() const;

        /** True when the pixels can be had: in the swap file (no image in memory), or in memory. */
        bool hasData() const;

        /** The file the pixels were last written to (a null file before that). */
        juce::File getSwapFile() const;

        /** Milliseconds since 1970 of the last access. */
        juce::int64 getLastUse() const;

        /** Sets the last access to now. */
        void stamp();

        //==============================================================================
        /** The pixel rows for writing: creates a cleared image when there is none, or replaces one
            whose buffer is missing. Null when the buffer cannot be allocated. */
        juce::uint8* getImage();

        /** The same, but a new image is not cleared (it is about to be overwritten whole). */
        juce::uint8* lockPixels();

        /** Frees the pixel buffer and forgets the image. */
        void deleteImage();

        //==============================================================================
        /** Writes the whole pixel buffer to `file` (replacing it), then frees the image: the item
            is on disk. False without action when the item has no pixels in memory.
            Throws ImageCacheException when the file cannot be written; the item then stays in
            memory and the user and the render pipeline are told (see ImageCacheManager). */
        bool writeToDisk (const juce::File& file);

        /** Reads the whole item back from its swap file and deletes the file: the item is in memory.
            False when the item is not on disk, the file is missing or short, or no memory could be
            had; the item then stays on disk. */
        bool readFromDisk (const juce::File& file);

        /** Patches a block of `source` into the swap file of an item on disk: the block at
            (srcX, srcY) of size w x h goes to (destX, destY), clipped to the item and to the
            source, and only the bytes of that block are rewritten. False when the item is not on
            disk, the file is missing or short, or the write fails. True when there was nothing
            to patch. */
        bool saveImageAreaToDisk (const juce::File& file, const XImage& source,
                                  int destX, int destY, int srcX, int srcY, int w, int h);

        /** A new image of the area (x, y, w, h), which must lie inside the item, read row by row
            from the swap file. Null when the item is not on disk, the file is missing or short,
            or the area leaves the item. */
        std::unique_ptr<XImage> loadImageAreaFromDisk (const juce::File& file, int x, int y, int w, int h);

        /** Reads the area (inside the item) from the swap file into `dest` at (destX, destY),
            which must fit. False on a missing or short file. */
        bool readAreaFromDisk (const juce::File& file, juce::Rectangle<int> area,
                               XImage& dest, int destX, int destY);

        /** Copies the item's pixels of `area` (inside the item) into `dest` at (destX, destY);
            an item without pixels gives transparent black. Only for an item in memory. */
        void copyAreaTo (juce::Rectangle<int> area, XImage& dest, int destX, int destY) const;

        /** Copies a block of `source` into the item's pixels, clipped to the item and the source.
            The pixels must exist (getImage). */
        void copyAreaFrom (const XImage& source, int destX, int destY, int srcX, int srcY, int w, int h);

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

        static constexpr int bytesPerPixel = 4;

    private:
        juce::uint8* allocatePixels (bool clear);

        mutable juce::CriticalSection lock;
        const int width, height;
        bool onDisk = false;
        bool imageExists = false;
        juce::uint8* pixels = nullptr;
        juce::int64 lastUse = 0;
        juce::File swapFile;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageCacheItem)
    };
}

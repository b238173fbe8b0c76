#pragma once

#include "foundation/XImage.h"
#include <functional>
#include <vector>

namespace quill
{
    /** One tile of a SmartImage: up to 1024 x 1024 premultiplied ARGB words, held in the memory
        of a whole tile (4 MiB, rows of 4096 bytes) and allocated only when first needed.
        Coordinates are the tile's own, from its origin; positions outside the tile are ignored.
    */
    class SmartImageData
    {
    public:
        static constexpr int tileSize = 1024;
        static constexpr int rowStride = tileSize * 4;
        static constexpr int byteSize = 0x400000;

        /** A tile at (x, y) of the image, width x height large; allocates its memory at once when
            asked, zero-filled when the clear flag is set. */
        SmartImageData (bool allocateNow, int x, int y, int width, int height, bool clear);

        /** Same geometry and clear flag; asks the other tile to prepare for copying (an input tile
            loads) and copies its rows when it has memory. */
        SmartImageData (SmartImageData& other);

        virtual ~SmartImageData();

        //==============================================================================
        /** The stored word, 0 outside the tile or without memory. */
        virtual juce::uint32 getPixelARGB (int x, int y);

        /** Stores a premultiplied word (allocating the memory first). */
        virtual void setPixelARGB (int x, int y, juce::uint32 value);

        /** Multiplies all four channels of a pixel by the factor (clamped to 0..1): each channel
            becomes (channel x m) >> 8 with m = truncate (factor x 256) + 1. */
        virtual void multiplyAlphaAt (int x, int y, float factor);

        /** Copies the image's pixels from (x, y), at most a tile's worth and clipped to the image,
            into the tile from (0, 0). Nothing for a null image. */
        virtual void copyFromImage (const XImage* image, int x, int y);

        /** The same from a block of premultiplied ARGB words of imageWidth x imageHeight with
            rows lineStride bytes apart. */
        void copyFromPixels (const juce::uint8* base, int lineStride, int imageWidth, int imageHeight, int x, int y);

        /** Makes sure the tile has memory. */
        virtual void ensurePixels();

        /** Called on a tile that is about to be copied. */
        virtual void prepareForCopy();

        //==============================================================================
        /** A new 1024 x 1024 ARGB image holding the whole tile memory. */
        juce::Image toImage();

        /** Writes the value into the rectangle (clipped to the tile). A transparent fill of the
            whole tile gives its memory back instead. */
        void fill (int x, int y, int width, int height, juce::uint32 value);

        /** Inverts the colours of a rectangle of the tile, keeping alpha. */
        void invert (juce::Rectangle<int> area);

        /** Multiplies every pixel's alpha by the factor; the new alpha is clamped to 0..255. */
        void multiplyAllAlphas (float factor);

        /** Turns every pixel grey: the mean of its un-premultiplied channels. */
        void desaturate();

        //==============================================================================
        int getX() const noexcept                   { return x; }
        int getY() const noexcept                   { return y; }
        int getWidth() const noexcept               { return width; }
        int getHeight() const noexcept              { return height; }
        juce::Rectangle<int> getBounds() const noexcept { return { x, y, width, height }; }
        bool isClearedOnAllocation() const noexcept { return clearFlag; }

        /** True while the tile holds pixel memory. */
        bool hasPixels() const noexcept             { return pixels != nullptr; }

    protected:
        /** False when the tile can only read as transparent (no memory, nothing to load), so that
            whole-tile operations need not allocate it. */
        virtual bool mayHoldContent() const noexcept { return pixels != nullptr; }

        /** Allocates the memory, zero-filled when asked; false when it could not be had. */
        bool allocate (bool zeroed);

        juce::uint32* line (int row) const noexcept { return pixels.get() + (size_t) row * (size_t) tileSize; }
        bool contains (int px, int py) const noexcept { return px >= 0 && py >= 0 && px < width && py < height; }

        juce::HeapBlock<juce::uint32> pixels;

    private:
        const int x, y, width, height;
        const bool clearFlag;

        JUCE_LEAK_DETECTOR (SmartImageData)
    };

    //==============================================================================
    /** An image cut into 1024 x 1024 tiles whose memory is allocated only when a tile is first
        touched; premultiplied ARGB like XImage. Sides are limited to 65535 pixels.

        Per-pixel operations ignore positions outside the image. A SmartImage has no lock: one
        thread uses it at a time.
    */
    class SmartImage
    {
    public:
        static constexpr int maximumSide = 65535;

        /** The image's size and pixels, every tile allocated and filled. An image with a side above
            maximumSide is refused: the result is empty (0 x 0), and the refusal is logged. */
        explicit SmartImage (const juce::Image& image);

        /** The same grid, each tile copied (input tiles load first). */
        SmartImage (const SmartImage& other);

        virtual ~SmartImage();

        //==============================================================================
        /** Fills the rectangle with the colour, premultiplied, tile by tile. */
        virtual void clear (int x, int y, int width, int height, juce::Colour colour);

        /** A tile-by-tile copy for (-1, -1) or the image's own size; otherwise the image drawn into
            a JUCE image, resampled to the size with medium quality, and built anew. */
        virtual std::unique_ptr<SmartImage> createCopy (int newWidth, int newHeight);

        /** Stores the colour premultiplied. */
        virtual void setPixelAt (int x, int y, juce::Colour colour);

        /** Multiplies every pixel's alpha by the factor; alphas above 255 are clamped. */
        virtual void multiplyAllAlphas (float factor);

        /** Turns every pixel grey. */
        virtual void desaturate();

        /** Writes a block of premultiplied words: source pixel (c, r) goes to (x + c, y + r);
            pixels that fall outside the image are skipped. */
        virtual void setPixelData (int x, int y, int width, int height, const void* sourcePixels, int sourceRowStride);

        /** The stored word, 0 outside the image. */
        virtual juce::uint32 getPixelARGB (int x, int y);

        /** Stores a premultiplied word. */
        virtual void setPixelARGB (int x, int y, juce::uint32 value);

        /** Multiplies the four channels of a pixel by the factor (clamped to 0..1). */
        virtual void multiplyAlphaAt (int x, int y, float factor);

        //==============================================================================
        /** A new cleared ARGB image of the image's size with every tile's picture in it. */
        juce::Image toImage();

        /** The tiles' rectangles, row by row (appended). */
        void getTileRects (juce::Array<juce::Rectangle<int>>& rects) const;

        /** Inverts the colours of the rectangle, keeping alpha. */
        void invertRect (int x, int y, int width, int height);

        int getWidth() const noexcept    { return width; }
        int getHeight() const noexcept   { return height; }
        int getColumns() const noexcept  { return columns; }
        int getRows() const noexcept     { return rows; }
        int getNumTiles() const noexcept { return (int) tiles.size(); }

        /** Tile (c, r) at index r x columns + c; null past the end. */
        SmartImageData* getTile (int index) const noexcept;

        /** The premultiplied word of a colour: (c x a + 127) >> 8 per channel, 0 at alpha 0. */
        static juce::uint32 premultiply (juce::Colour colour) noexcept;

    protected:
        /** A width x height grid (each side at most maximumSide) of tiles made by the factory. */
        SmartImage (int width, int height,
                    const std::function<std::unique_ptr<SmartImageData> (int x, int y, int w, int h)>& makeTile);

    private:
        void buildGrid (int w, int h, const std::function<std::unique_ptr<SmartImageData> (int, int, int, int)>& makeTile);
        SmartImageData* tileAt (int x, int y) const noexcept;

        /** Runs the operation on the overlap of every tile with the rectangle, in tile coordinates. */
        void forEachOverlap (juce::Rectangle<int> area, const std::function<void (SmartImageData&, juce::Rectangle<int>)>& op);

        std::vector<std::unique_ptr<SmartImageData>> tiles;
        juce::uint16 rows = 1, columns = 1;
        juce::uint16 width = 0, height = 0;

        SmartImage& operator= (const SmartImage&) = delete;
        JUCE_LEAK_DETECTOR (SmartImage)
    };
}

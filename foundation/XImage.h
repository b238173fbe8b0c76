#pragma once

#include "foundation/CacheSupportedObject.h"
#include "foundation/ImageInterface.h"

namespace quill
{
    class RenderContext;

    /** The pixel image of the system: 32-bit ARGB with premultiplied alpha, 4 bytes a pixel in
        memory order blue, green, red, alpha (the word 0xAARRGGBB), rows of 4 x width bytes.

        XImage owns its pixel block and lends JUCE an Image view over it (getImage), so that all
        JUCE drawing works on it. The block is accounted by the image cache, which may free and
        re-obtain it through CacheSupportedObject; views share the block's storage object, so a
        view never dangles, but pointers taken from it are only valid until the block is replaced.
    */
    class XImage : public ImageInterface, public CacheSupportedObject
    {
    public:
        /** An ARGB image of the given size, zero-filled when `clearImage`. Throws ImageCacheException
            when its memory cannot be had. */
        XImage (int width, int height, bool clearImage);

        /** The same; the pixel format argument is ignored (always ARGB). */
        XImage (juce::Image::PixelFormat ignoredFormat, int width, int height, bool clearImage);

        /** An ARGB copy of any JUCE image (ARGB, RGB or single channel). */
        explicit XImage (const juce::Image& source);

        ~XImage() override;

        //==============================================================================
        juce::Colour getPixelAt (int x, int y) const override;
        juce::Colour getPixelAtClamped (int x, int y) const override;
        int getWidth() const override  { return width; }
        int getHeight() const override { return height; }

        bool hasData() const override;
        bool allocateData (bool clear) override;

        //==============================================================================
        /** A JUCE image sharing this image's pixels. */
        juce::Image getImage() const;

        /** The image's bounds at (0, 0). */
        juce::Rectangle<int> getBounds() const noexcept { return { width, height }; }

        /** Bytes from one row to the next (4 x width, at least 4). */
        int getLineStride() const noexcept { return lineStride; }

        /** The first pixel; for code that moves whole images as raw bytes. */
        juce::uint8* getPixelData() const noexcept;

        /** The first pixel of a row, as words. */
        juce::uint32* getLine (int y) const noexcept
        {
            return reinterpret_cast<juce::uint32*> (getPixelData() + (size_t) y * (size_t) lineStride);
        }

        /** The stored (premultiplied) word at a position inside the image. */
        juce::uint32 getPixelWord (int x, int y) const noexcept { return getLine (y)[x]; }
        void setPixelWord (int x, int y, juce::uint32 argb) noexcept { getLine (y)[x] = argb; }

        /** Gives the pixel block up to the caller, who releases it through PixelMemory: the image
            then has no data. Null, and nothing done, while a JUCE view of the image lives (the
            view shares the block) or when there is no block. */
        juce::uint8* releasePixelBlock() noexcept;

        /** The byte count registered with the cache: width x height x 4 under the size rule. */
        size_t getRegisteredByteCount() const noexcept;

        //==============================================================================
        /** A new copy at the given size (negative: own size) and resampling quality; null when the
            new image has no pixel memory. Same-size copies poll the context before each row. */
        virtual std::unique_ptr<XImage> createCopy (int newWidth, int newHeight,
                                                    juce::Graphics::ResamplingQuality quality,
                                                    RenderContext* context) const;

        /** createCopy of the image's own size, medium quality; null for a null image. */
        static std::unique_ptr<XImage> copy (const XImage* image, RenderContext* context);

        /** Class allocator: XImage objects are allocated in rounded sizes. */
        static void* operator new (size_t bytes);
        static void operator delete (void* block) noexcept;

    private:
        class PixelData;
        void registerAndFill (bool clear);

        int width = 0, height = 0, lineStride = 4;
        juce::ReferenceCountedObjectPtr<PixelData> pixels;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XImage)
    };

    //==============================================================================
    /** An ARGB XImage copy of any JUCE image. */
    std::unique_ptr<XImage> copyToXImage (const juce::Image& source);

    /** XImage of a JUCE image (null for null); any exception while copying gives null. */
    std::unique_ptr<XImage> convertToXImage (const juce::Image& source);

    /** A copy that fits maxWidth x maxHeight with the aspect ratio kept; null for null. */
    std::unique_ptr<XImage> scaleImageToFit (const XImage* image, int maxWidth, int maxHeight);

    /** Every pixel becomes the premultiplied colour. Polls the context every tenth pixel. */
    void fillImage (XImage& image, juce::Colour colour, RenderContext* context);

    /** Inverts the stored colour bytes (and alpha when asked). */
    void invertImage (XImage& image, bool invertAlpha);

    /** Replaces each pixel's alpha with the alpha of the same pixel of `alphaSource`. */
    void setAlphaFromImage (XImage& image, const XImage& alphaSource);

    /** Multiplies each pixel's alpha by the mask's red byte (inverted when asked) / 255. */
    void multiplyAlphaByMask (XImage& image, const XImage& mask, bool invert);

    /** Copies a block of pixels, clipped to the destination; polls the context before each row.
        False when an image is null or the clipped block is empty. */
    bool copyImageArea (XImage* dest, int destX, int destY, const XImage* src, int srcX, int srcY,
                        int width, int height, RenderContext* context);

    /** Copies all rows of a same-size image. Nothing happens when either is null. */
    void copyPixels (XImage* dest, const XImage* src, RenderContext* context);
}

/*
 * Holds premultiplied ARGB pixels in a block that the image cache can account for and JUCE can
 * draw on, with functions that copy, scale, fill and mask such images. The block belongs to a
 * reference-counted PixelData, which the XImage and its JUCE views share. A constructor creates
 * that object first, then allocates the block and registers the image, and only then are pixels
 * written. The free functions work on rows of stored words from getLine, and convert to straight
 * colour only where alpha changes.
 */
#include "foundation/XImage.h"
#include "foundation/PixelRows.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include <cstring>
#include <utility>

namespace quill
{
    //==============================================================================
    /** The pixel block, shared between the XImage and the JUCE views handed out for it. */
    class XImage::PixelData : public juce::ImagePixelData
    {
    public:
        PixelData (int w, int h, int stride)
            : juce::ImagePixelData (juce::Image::ARGB, w, h), lineStride (stride) {}

        // Runs when the last holder lets go, be it the XImage or a JUCE view, so a view can
        // outlive its XImage and still have pixels.
        ~PixelData() override { PixelMemory::release (block); }

        size_t getBlockBytes() const noexcept
        {
            // At least one row is counted, and a row has at least 4 bytes, so an empty image still
            // asks for a block and can pass hasData.
            return CacheSupportedObject::roundAllocationSize ((size_t) juce::jmax (height, 1) * (size_t) lineStride);
        }

        bool allocate (bool clear)
        {
            // The old block is released first, so its pixels are not carried over. Views find the
            // new block through this object, but pointers into the old one are no longer valid.
            PixelMemory::release (block);
            block = static_cast<juce::uint8*> (clear ? PixelMemory::allocateCleared (getBlockBytes())
                                                     : PixelMemory::allocate (getBlockBytes()));
            return block != nullptr;
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
        {
            notifyChange();
            // The image built here holds a further reference to this object, which keeps the
            // pixels alive as long as the renderer exists.
            return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
        }

        void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
        {
            // With a stride of 400, pixel (10, 2) lies at byte 840. In an image 50 rows high, size
            // is then 20000 - 840 = 19160, the bytes left from that pixel to the end of the last
            // row.
            const auto offset = (size_t) x * 4 + (size_t) y * (size_t) lineStride;
            bitmap.data = block + offset;
            bitmap.size = (size_t) height * (size_t) lineStride - offset;
            bitmap.pixelFormat = juce::Image::ARGB;
            bitmap.lineStride = lineStride;
            bitmap.pixelStride = 4;

            // Plain reading changes nothing, so it sends no notice.
            if (mode != juce::Image::BitmapData::readOnly)
                notifyChange();
        }

        /** JUCE's change notice, from any thread: bands of one picture are drawn by several
            render threads at once through views of it, and every drawing context and write
            access of a view sends this notice. The listener list keeps its running calls in
            one unguarded chain, so two calls at once corrupt it: calls are taken one at a time,
            and none is made while nothing listens (listeners are added on the message thread,
            which draws no bands). */
        void notifyChange()
        {
            if (listeners.isEmpty())
                return;
            const juce::SpinLock::ScopedLockType sl (notifyLock);
            sendDataChangeMessage();
        }

        juce::ImagePixelData::Ptr clone() override
        {
            auto* copy = new PixelData (width, height, lineStride);
            // Both objects have the same stride and height, so one copy moves all rows. The clone
            // has no block when this object has none or when its allocation fails.
            if (block != nullptr && copy->allocate (false))
                std::memcpy (copy->block, block, (size_t) juce::jmax (height, 1) * (size_t) lineStride);
            return *copy;
        }

        std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

        juce::uint8* block = nullptr;
        const int lineStride;
        juce::SpinLock notifyLock;
    };

    //==============================================================================
    XImage::XImage (int w, int h, bool clearImage)
        : width (juce::jmax (0, w)), height (juce::jmax (0, h)), lineStride (4 * juce::jmax (1, juce::jmax (0, w)))
    {
        // The PixelData must exist before the registration, because allocateData uses the pointer
        // without a check.
        pixels = new PixelData (width, height, lineStride);
        pixels->allocate (clearImage);
        registerAndFill (clearImage);
    }

    XImage::XImage (juce::Image::PixelFormat, int w, int h, bool clearImage)
        : XImage (w, h, clearImage)
    {
    }

    XImage::XImage (const juce::Image& source)
        : width (source.getWidth()), height (source.getHeight()), lineStride (4 * juce::jmax (1, source.getWidth()))
    {
        pixels = new PixelData (width, height, lineStride);
        pixels->allocate (false);
        registerAndFill (false);

        // An invalid JUCE image has size 0 x 0, so it ends here as an empty but registered image.
        if (! source.isValid() || width == 0 || height == 0)
            return;

        const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < height; ++y)
        {
            auto* d = getLine (y);
            const auto* s = src.getLinePointer (y);

            switch (src.pixelFormat)
            {
                case juce::Image::ARGB:
                    // JUCE's ARGB pixels are premultiplied in the same way, so a row is copied
                    // unchanged.
                    std::memcpy (d, s, (size_t) width * 4);
                    break;

                case juce::Image::RGB:
                    // The bytes come as blue, green, red, and the pixel becomes opaque: 0x10,
                    // 0x20, 0x30 gives 0xff302010. The step is the source's own pixel stride,
                    // which need not be 4.
                    for (int x = 0; x < width; ++x, s += src.pixelStride)
                        d[x] = 0xff000000u | ((juce::uint32) s[2] << 16) | ((juce::uint32) s[1] << 8) | s[0];
                    break;

                case juce::Image::SingleChannel:
                    // The single byte becomes the alpha of a black pixel, so 0x80 gives
                    // 0x80000000. Zero colour bytes are valid premultiplied values at any alpha.
                    for (int x = 0; x < width; ++x, s += src.pixelStride)
                        d[x] = (juce::uint32) s[0] << 24;
                    break;

                case juce::Image::UnknownFormat:
                default:
                    // The block was allocated without clearing, so rows of an unknown format must
                    // be zeroed here.
                    std::memset (d, 0, (size_t) width * 4);
                    break;
            }
        }
    }

    XImage::~XImage() = default;

    void XImage::registerAndFill (bool clear)
    {
        CacheSupportedObject::registerObject (*this, clear, (size_t) width * (size_t) height * 4);
    }

    bool XImage::hasData() const
    {
        return pixels != nullptr && pixels->block != nullptr;
    }

    bool XImage::allocateData (bool clear)
    {
        // Only the block inside the shared PixelData is replaced, so existing views stay attached
        // to this image.
        return pixels->allocate (clear);
    }

    juce::Image XImage::getImage() const
    {
        // Each call wraps the same PixelData and adds a reference to it, which makes
        // releasePixelBlock refuse for as long as that image lives.
        return juce::Image (juce::ImagePixelData::Ptr (pixels.get()));
    }

    juce::uint8* XImage::getPixelData() const noexcept
    {
        return pixels->block;
    }

    juce::uint8* XImage::releasePixelBlock() noexcept
    {
        // A count of one means that this XImage is the only holder, so no view can lose its
        // pixels.
        if (pixels == nullptr || pixels->getReferenceCount() != 1)
            return nullptr;
        // Setting the pointer to null here keeps the destructor from releasing a block that now
        // belongs to the caller.
        return std::exchange (pixels->block, nullptr);
    }

    size_t XImage::getRegisteredByteCount() const noexcept
    {
        return roundAllocationSize ((size_t) width * (size_t) height * 4);
    }

    juce::Colour XImage::getPixelAt (int x, int y) const
    {
        // A position outside the image reads as transparent black, so callers need no bounds check
        // of their own.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return juce::Colour (0x00000000u);
        // JUCE colours are not premultiplied, so the stored word is converted back: red 0x40 at
        // alpha 0x80 comes out as about 0x80.
        return juce::Colour (unpremultiplyARGB (getPixelWord (x, y)));
    }

    juce::Colour XImage::getPixelAtClamped (int x, int y) const
    {
        return getPixelAt (x, y);
    }

    std::unique_ptr<XImage> XImage::createCopy (int newWidth, int newHeight,
                                                juce::Graphics::ResamplingQuality quality,
                                                RenderContext* context) const
    {
        // Each side is replaced on its own, without regard to proportions: (-1, 50) on a 200 x 100
        // image gives 200 x 50. Zero is not negative and gives an empty image.
        if (newWidth < 0)  newWidth = width;
        if (newHeight < 0) newHeight = height;

        // The new image is cleared because drawing blends over what is there, and because rows
        // skipped after a cancellation then stay transparent.
        auto result = std::make_unique<XImage> (newWidth, newHeight, true);
        if (! result->hasData())
            return nullptr;

        if (newWidth == width && newHeight == height)
        {
            // At equal size the words are copied unchanged and quality plays no part. A cancelled
            // copy is still returned, with its remaining rows empty.
            copyPixels (result.get(), this, context);
        }
        else if (width > 0 && height > 0 && newWidth > 0 && newHeight > 0)
        {
            // The scaled drawing is a single JUCE call, so the context is not polled on this path.
            juce::Graphics g (result->getImage());
            g.setImageResamplingQuality (quality);
            g.drawImage (getImage(), 0, 0, newWidth, newHeight, 0, 0, width, height);
        }
        return result;
    }

    std::unique_ptr<XImage> XImage::copy (const XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return nullptr;
        // The call goes through the virtual createCopy, so a derived image class can decide how it
        // is copied.
        return image->createCopy (image->width, image->height, juce::Graphics::mediumResamplingQuality, context);
    }

    void* XImage::operator new (size_t bytes)
    {
        return ::operator new (roundAllocationSize (bytes));
    }

    void XImage::operator delete (void* block) noexcept
    {
        ::operator delete (block);
    }

    //==============================================================================
    std::unique_ptr<XImage> copyToXImage (const juce::Image& source)
    {
        return std::make_unique<XImage> (source);
    }

    std::unique_ptr<XImage> convertToXImage (const juce::Image& source)
    {
        // An invalid image gives null here, whereas copyToXImage makes an empty XImage of it and
        // also lets exceptions through.
        if (! source.isValid())
            return nullptr;

        try
        {
            return std::make_unique<XImage> (source);
        }
        catch (...)
        {
            return nullptr;
        }
    }

    std::unique_ptr<XImage> scaleImageToFit (const XImage* image, int maxWidth, int maxHeight)
    {
        if (image == nullptr)
            return nullptr;

        const int w = image->getWidth(), h = image->getHeight();
        // An image that already fits is copied at its own size, so this function never enlarges.
        if (w <= maxWidth && h <= maxHeight)
            return image->createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);

        const float rw = (float) maxWidth / (float) w;
        const float rh = (float) maxHeight / (float) h;
        auto roundEven = [] (float v) { return (int) std::nearbyint (v); };   // default mode: halves to even

        // The longer side is tried first, and the other ratio is taken if the shorter side would
        // then be too large. For 400 x 200 into 100 x 100, rw is 0.25 and the height 50 fits,
        // giving 100 x 50. For 300 x 400 into 150 x 300, rh is 0.75 and the width 225 is too
        // large, so rw 0.5 gives 150 x 200.
        float scale;
        if (w < h)
            scale = roundEven ((float) w * rh) > maxWidth ? rw : rh;
        else
            scale = roundEven ((float) h * rw) <= maxHeight ? rw : rh;

        return image->createCopy (roundEven ((float) w * scale), roundEven ((float) h * scale),
                                  juce::Graphics::highResamplingQuality, nullptr);
    }

    void fillImage (XImage& image, juce::Colour colour, RenderContext* context)
    {
        // The colour is converted once, since the rows hold premultiplied words.
        const auto word = premultiplyARGB (colour.getARGB());
        const int w = image.getWidth();

        for (int y = 0; y < image.getHeight(); ++y)
        {
            auto* line = image.getLine (y);
            for (int x = 0; x < w; ++x)
            {
                // The count runs from the right end of the row: a width of 25 polls at x = 4, 14
                // and 24. The last pixel is a polling point at any width, so even narrow rows poll
                // once. Pixels filled before a cancellation keep the new colour.
                if ((w - 1 - x) % 10 == 0 && RenderContext::isCancelled (context))
                    return;
                line[x] = word;
            }
        }
    }

    void invertImage (XImage& image, bool invertAlpha)
    {
        // Exclusive-or with 0xff turns a byte v into 255 - v, and a second call restores it.
        // Without the alpha bits in the mask, 0xff102030 becomes 0xffefdfcf.
        const juce::uint32 mask = invertAlpha ? 0xffffffffu : 0x00ffffffu;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            auto* line = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
                line[x] ^= mask;
        }
    }

    namespace
    {
        // The stored colours are scaled by the old alpha, so they must be brought back to straight
        // values before the new alpha is applied. newAlpha must lie in 0..255, because the shift
        // drops higher bits.
        juce::uint32 withNewAlpha (juce::uint32 word, juce::uint32 newAlpha) noexcept
        {
            auto straight = unpremultiplyARGB (word);
            return premultiplyARGB ((straight & 0x00ffffffu) | (newAlpha << 24));
        }
    }

    void setAlphaFromImage (XImage& image, const XImage& alphaSource)
    {
        // The two images are matched at their top left corners, and pixels of image beyond the
        // common area keep their alpha.
        const int w = juce::jmin (image.getWidth(), alphaSource.getWidth());
        const int h = juce::jmin (image.getHeight(), alphaSource.getHeight());

        for (int y = 0; y < h; ++y)
        {
            auto* d = image.getLine (y);
            const auto* s = alphaSource.getLine (y);
            for (int x = 0; x < w; ++x)
                d[x] = withNewAlpha (d[x], s[x] >> 24);
        }
    }

    void multiplyAlphaByMask (XImage& image, const XImage& mask, bool invert)
    {
        const int w = juce::jmin (image.getWidth(), mask.getWidth());
        const int h = juce::jmin (image.getHeight(), mask.getHeight());

        for (int y = 0; y < h; ++y)
        {
            auto* d = image.getLine (y);
            const auto* m = mask.getLine (y);
            for (int x = 0; x < w; ++x)
            {
                // Only the stored red byte of the mask counts; its green, blue and alpha are not
                // read.
                juce::uint32 g = (m[x] >> 16) & 0xff;
                if (invert)
                    g = 255 - g;
                const juce::uint32 a = d[x] >> 24;
                // Alpha 200 with a mask value of 128 gives 25600 / 255 = 100, rounded down. A
                // value of 255 keeps the alpha, and 0 makes the pixel transparent.
                d[x] = withNewAlpha (d[x], (a * g) / 255);
            }
        }
    }

    bool copyImageArea (XImage* dest, int destX, int destY, const XImage* src, int srcX, int srcY,
                        int width, int height, RenderContext* context)
    {
        if (dest == nullptr || src == nullptr)
            return false;

        // Clip to the destination, shifting the source block with it, then to the source so that
        // no row is read from outside it.
        auto target = juce::Rectangle<int> (destX, destY, width, height).getIntersection (dest->getBounds());
        if (target.getWidth() <= 0 || target.getHeight() <= 0)
            return false;

        // What is cut off at the left or top of the destination is skipped in the source too:
        // destX -5 with width 20 leaves 15 columns, read from srcX + 5.
        srcX += target.getX() - destX;
        srcY += target.getY() - destY;

        auto source = juce::Rectangle<int> (srcX, srcY, target.getWidth(), target.getHeight()).getIntersection (src->getBounds());
        // Clipping at the source moves the target by the same amount: if srcX is -3, the target
        // starts 3 pixels further right and is 3 narrower, so each pixel keeps its place.
        target = juce::Rectangle<int> (target.getX() + (source.getX() - srcX), target.getY() + (source.getY() - srcY),
                                       source.getWidth(), source.getHeight());
        if (source.isEmpty())
            return true;

        const auto rowBytes = (size_t) source.getWidth() * 4;
        for (int row = 0; row < source.getHeight(); ++row)
        {
            // Rows already copied stay, and the result is true after a cancellation as well, so it
            // does not tell whether all rows arrived.
            if (RenderContext::isCancelled (context))
                break;
            // The row fetched ahead must still belong to the block, so the last rows go without a
            // prefetch.
            if (row + pixelRowPrefetchDistance < source.getHeight())
                prefetchPixelRow (src->getLine (source.getY() + row + pixelRowPrefetchDistance) + source.getX(), rowBytes);
            // dest and src may be the same image, where the two stretches of a row can overlap;
            // memmove allows that.
            std::memmove (dest->getLine (target.getY() + row) + target.getX(),
                          src->getLine (source.getY() + row) + source.getX(), rowBytes);
        }
        return true;
    }

    void copyPixels (XImage* dest, const XImage* src, RenderContext* context)
    {
        if (dest == nullptr || src == nullptr)
            return;
        // Images of different size are left alone without any report. Equal widths also mean equal
        // strides, on which the copies below rely.
        if (dest->getWidth() != src->getWidth() || dest->getHeight() != src->getHeight())
            return;

        // Without a context nothing can cancel the copy, so the rows go over as one block.
        if (context == nullptr)
        {
            std::memcpy (dest->getPixelData(), src->getPixelData(), (size_t) src->getHeight() * (size_t) src->getLineStride());
            return;
        }

        const auto rowBytes = (size_t) src->getLineStride();
        for (int y = 0; y < src->getHeight(); ++y)
        {
            if (RenderContext::isCancelled (context))
                return;
            std::memcpy (dest->getLine (y), src->getLine (y), rowBytes);
        }
    }
}

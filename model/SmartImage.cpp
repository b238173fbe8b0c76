/*
 * Stores a picture as a row-by-row grid of square tiles holding premultiplied ARGB words. The
 * image functions clip an area or find the tile of a pixel, translate to coordinates inside the
 * tile and leave the work to it. A tile may be without pixel memory, in which case it reads as
 * transparent; writing functions call ensurePixels first and test the pointer again, as the
 * allocation can fail. Colour changes are made on un-premultiplied channels and packed again
 * afterwards.
 */
#include "model/SmartImage.h"
#include "core/Log.h"
#include <cstring>

namespace quill
{
    namespace
    {
        constexpr int T = SmartImageData::tileSize;

        inline int channel (juce::uint32 p, int shift) noexcept { return (int) ((p >> shift) & 0xff); }

        // Each channel must lie in 0 to 255; a larger value would spill into the channel above it.
        inline juce::uint32 pack (int a, int r, int g, int b) noexcept
        {
            return ((juce::uint32) a << 24) | ((juce::uint32) r << 16) | ((juce::uint32) g << 8) | (juce::uint32) b;
        }

        // Alpha must not be 0 here; forEachPixel handles that case before calling. The limit
        // covers a channel greater than its alpha: 200 at alpha 100 would give 510.
        inline int unpremultiplied (int c, int a) noexcept
        {
            return std::min (255, c * 255 / a);
        }

        // Dividing by 256 makes this slightly low: 255 at alpha 255 would give 254. Callers
        // therefore pass opaque pixels through unchanged. The result never exceeds the alpha.
        inline int premultiplied (int c, int a) noexcept
        {
            return (c * a + 127) >> 8;
        }

        /** Every pixel of the word un-premultiplied, changed by `op` (which gets r, g, b and a
            and may change them), then premultiplied again as the image helpers do. */
        template <typename Op>
        void forEachPixel (juce::uint32* row, int count, Op op) noexcept
        {
            for (int i = 0; i < count; ++i)
            {
                auto p = row[i];
                int a = channel (p, 24), r = channel (p, 16), g = channel (p, 8), b = channel (p, 0);

                // Without alpha there is no colour to recover and the division would be by zero,
                // so `op` sees black.
                if (a == 0)
                {
                    r = g = b = 0;
                }
                else if (a != 255)
                {
                    r = unpremultiplied (r, a);
                    g = unpremultiplied (g, a);
                    b = unpremultiplied (b, a);
                }

                op (r, g, b, a);

                // The alpha is tested again because `op` may have changed it. For translucent
                // pixels the round trip can lose a step even if `op` changes nothing: 78 at alpha
                // 100 is opened to 198 and packed as 77.
                if (a == 0)
                    row[i] = 0;
                else if (a == 255)
                    row[i] = pack (255, r, g, b);
                else
                    row[i] = pack (a, premultiplied (r, a), premultiplied (g, a), premultiplied (b, a));
            }
        }
    }

    //==============================================================================
    SmartImageData::SmartImageData (bool allocateNow, int tx, int ty, int w, int h, bool clear)
        : x (tx), y (ty), width (w), height (h), clearFlag (clear)
    {
        // The flag is kept as a member too, since a tile created without memory needs it when
        // ensurePixels allocates later.
        if (allocateNow)
            allocate (clearFlag);
    }

    SmartImageData::SmartImageData (SmartImageData& other)
        : x (other.x), y (other.y), width (other.width), height (other.height), clearFlag (other.clearFlag)
    {
        // Has to run before the source's pixels are tested and read. A source without memory gives
        // a copy without memory, which reads as transparent as well.
        other.prepareForCopy();

        if (other.pixels != nullptr && allocate (clearFlag))
            for (int r = 0; r < height; ++r)
                std::memcpy (line (r), other.line (r), (size_t) width * 4);
    }

    SmartImageData::~SmartImageData() = default;

    bool SmartImageData::allocate (bool zeroed)
    {
        // The block has the full tile size even for a narrower tile at the image's edge, so
        // toImage can copy T lines from any tile.
        pixels.allocate ((size_t) T * (size_t) T, zeroed);

        if (pixels == nullptr)
            writeToLog ("SmartImageData: no memory for a tile at " + juce::String (x) + ", " + juce::String (y));

        return pixels != nullptr;
    }

    //==============================================================================
    juce::uint32 SmartImageData::getPixelARGB (int px, int py)
    {
        // Reading does not allocate; px and py count from the tile's own corner.
        if (pixels == nullptr || ! contains (px, py))
            return 0;

        return line (py)[px];
    }

    void SmartImageData::setPixelARGB (int px, int py, juce::uint32 value)
    {
        // Tested before ensurePixels, so a write outside the tile costs no memory.
        if (! contains (px, py))
            return;

        ensurePixels();

        if (pixels != nullptr)
            line (py)[px] = value;
    }

    void SmartImageData::multiplyAlphaAt (int px, int py, float factor)
    {
        ensurePixels();

        if (pixels == nullptr || ! contains (px, py))
            return;

        // Above 1, m would pass 257 and the channels would carry into their neighbours.
        auto m = (juce::uint32) (int) std::trunc (juce::jlimit (0.0f, 1.0f, factor) * 256.0f) + 1;
        // The word is premultiplied, so all four channels are scaled, two at a time with eight
        // free bits above each. The largest product, 255 * 257 = 65535, still fits into 16 bits.
        // Factor 1 gives m = 257 and leaves every channel as it was, factor 0 gives m = 1 and
        // clears them, and 0.5 gives m = 129, which turns 200 into 100.
        auto& p = line (py)[px];
        auto redBlue = (((p & 0x00ff00ffu) * m) >> 8) & 0x00ff00ffu;
        auto alphaGreen = ((((p >> 8) & 0x00ff00ffu) * m) >> 8) & 0x00ff00ffu;
        p = redBlue | (alphaGreen << 8);
    }

    void SmartImageData::copyFromImage (const XImage* image, int sx, int sy)
    {
        if (image != nullptr && image->hasData())
            copyFromPixels (image->getPixelData(), image->getLineStride(), image->getWidth(), image->getHeight(), sx, sy);
    }

    void SmartImageData::copyFromPixels (const juce::uint8* base, int lineStride, int imageWidth, int imageHeight, int sx, int sy)
    {
        if (base == nullptr)
            return;

        ensurePixels();

        if (pixels == nullptr)
            return;

        sx = std::max (0, sx);
        sy = std::max (0, sy);
        // An offset beyond the image makes these counts zero or negative, and then nothing is
        // copied. The pixels are taken over byte for byte, so the source must hold four bytes each
        // in the tile's own premultiplied ARGB layout.
        auto cols = std::min (T, imageWidth - sx);
        auto rowCount = std::min (T, imageHeight - sy);

        for (int r = 0; r < rowCount && cols > 0; ++r)
            std::memcpy (line (r), base + (size_t) (sy + r) * (size_t) lineStride + (size_t) sx * 4, (size_t) cols * 4);
    }

    void SmartImageData::ensurePixels()
    {
        // Existing pixels are kept. After a failed allocation the pointer is still null, so a
        // later call tries again.
        if (pixels == nullptr)
            allocate (clearFlag);
    }

    void SmartImageData::prepareForCopy() {}

    //==============================================================================
    juce::Image SmartImageData::toImage()
    {
        ensurePixels();

        // Clearing is needed only without pixels; otherwise the loop overwrites each line. The
        // picture measures T by T even if the tile's used part is smaller.
        juce::Image image (juce::Image::ARGB, T, T, pixels == nullptr);

        if (pixels != nullptr)
        {
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

            for (int r = 0; r < T; ++r)
                std::memcpy (data.getLinePointer (r), line (r), (size_t) rowStride);
        }

        return image;
    }

    void SmartImageData::fill (int fx, int fy, int fw, int fh, juce::uint32 value)
    {
        // The full width may be given as the tile size or as the used width, but the height has to
        // be the used one. Only the value 0 qualifies, because missing memory can stand for
        // nothing else.
        if (value == 0 && fx == 0 && fy == 0 && (fw == T || fw == width) && fh == height)
        {
            pixels.free();   // the whole tile transparent: it reads as such without memory
            return;
        }

        auto area = juce::Rectangle<int> (fx, fy, fw, fh).getIntersection ({ width, height });

        if (area.isEmpty())
            return;

        ensurePixels();

        if (pixels == nullptr)
            return;

        for (int r = area.getY(); r < area.getBottom(); ++r)
            std::fill_n (line (r) + area.getX(), area.getWidth(), value);
    }

    void SmartImageData::invert (juce::Rectangle<int> area)
    {
        area = area.getIntersection ({ width, height });

        // Leaving before ensurePixels keeps a tile without content from being allocated just to be
        // inverted.
        if (area.isEmpty() || ! mayHoldContent())
            return;   // transparent pixels stay transparent

        ensurePixels();

        if (pixels == nullptr)
            return;

        // Inverting the stored word directly would break premultiplication: 64 at alpha 128 would
        // become 191, more than its alpha. Opened first, it is 127, inverted 128, and packed 64
        // again.
        for (int r = area.getY(); r < area.getBottom(); ++r)
            forEachPixel (line (r) + area.getX(), area.getWidth(), [] (int& red, int& green, int& blue, int&)
            {
                red = 255 - red;
                green = 255 - green;
                blue = 255 - blue;
            });
    }

    void SmartImageData::multiplyAllAlphas (float factor)
    {
        if (! mayHoldContent())
            return;

        ensurePixels();

        if (pixels == nullptr)
            return;

        // Only the alpha is changed, and packing then scales the colours to match. A pixel whose
        // alpha truncates to 0 becomes the word 0, so its colour is lost and no later factor
        // brings it back.
        for (int r = 0; r < height; ++r)
            forEachPixel (line (r), width, [factor] (int&, int&, int&, int& alpha)
            {
                // Clamped: a factor above 1 must not wrap an alpha round to a small value.
                alpha = (int) juce::jlimit (0.0f, 255.0f, std::trunc ((float) alpha * factor));
            });
    }

    void SmartImageData::desaturate()
    {
        if (! mayHoldContent())
            return;

        ensurePixels();

        if (pixels == nullptr)
            return;

        for (int r = 0; r < height; ++r)
            forEachPixel (line (r), width, [] (int& red, int& green, int& blue, int&)
            {
                // A plain average of the opened channels: 200, 100 and 30 all become 110, and the
                // alpha stays.
                red = green = blue = (red + green + blue) / 3;
            });
    }

    //==============================================================================
    SmartImage::SmartImage (const juce::Image& image)
    {
        auto w = image.isValid() ? image.getWidth() : 0;
        auto h = image.isValid() ? image.getHeight() : 0;

        if (w > maximumSide || h > maximumSide)
        {
            writeToLog ("SmartImage: an image of " + juce::String (w) + " x " + juce::String (h)
                        + " is larger than " + juce::String (maximumSide) + " pixels a side; it is left empty.");
            w = h = 0;
        }

        // Runs for an empty image too, which still gets one tile of size 0 by 0, so the tile list
        // is never empty.
        buildGrid (w, h, [] (int tx, int ty, int tw, int th)
        {
            return std::make_unique<SmartImageData> (true, tx, ty, tw, th, true);
        });

        if (w == 0 || h == 0)
            return;

        // copyFromPixels needs 32-bit ARGB words, so an image in another format, such as RGB, is
        // converted first.
        auto argb = image.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData data (argb, juce::Image::BitmapData::readOnly);

        for (auto& tile : tiles)
            tile->copyFromPixels (data.data, data.lineStride, w, h, tile->getX(), tile->getY());
    }

    SmartImage::SmartImage (int w, int h, const std::function<std::unique_ptr<SmartImageData> (int, int, int, int)>& makeTile)
    {
        // Sizes out of range are limited here, whereas the constructor from an image leaves an
        // oversized one empty. makeTile must not return null, as the tiles are used without a
        // test.
        buildGrid (juce::jlimit (0, (int) maximumSide, w), juce::jlimit (0, (int) maximumSide, h), makeTile);
    }

    SmartImage::SmartImage (const SmartImage& other)
        : rows (other.rows), columns (other.columns), width (other.width), height (other.height)
    {
        tiles.reserve (other.tiles.size());

        // Every copy is a plain SmartImageData, whatever class the original's makeTile produced.
        for (auto& tile : other.tiles)
            tiles.push_back (std::make_unique<SmartImageData> (*tile));
    }

    SmartImage::~SmartImage() = default;

    void SmartImage::buildGrid (int w, int h, const std::function<std::unique_ptr<SmartImageData> (int, int, int, int)>& makeTile)
    {
        width = (juce::uint16) w;
        height = (juce::uint16) h;
        columns = (juce::uint16) std::max (1, (w + T - 1) / T);
        rows = (juce::uint16) std::max (1, (h + T - 1) / T);

        tiles.clear();
        tiles.reserve ((size_t) rows * columns);

        // Row by row, left to right; tileAt computes its index from this order.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                // Taking (w - 1) % T + 1 gives the last column T pixels when w is an exact
                // multiple of T, where w % T would give 0. A width of T + 1 makes two columns, the
                // second one pixel wide.
                auto tw = c == columns - 1 ? (w > 0 ? ((w - 1) % T) + 1 : 0) : T;
                auto th = r == rows - 1 ? (h > 0 ? ((h - 1) % T) + 1 : 0) : T;
                tiles.push_back (makeTile (c * T, r * T, tw, th));
            }
    }

    SmartImageData* SmartImage::getTile (int index) const noexcept
    {
        return index >= 0 && index < (int) tiles.size() ? tiles[(size_t) index].get() : nullptr;
    }

    SmartImageData* SmartImage::tileAt (int x, int y) const noexcept
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;

        return tiles[(size_t) ((y / T) * columns + (x / T))].get();
    }

    juce::uint32 SmartImage::premultiply (juce::Colour colour) noexcept
    {
        auto argb = colour.getARGB();
        int a = channel (argb, 24);

        // Opaque colours skip the rounding, which would turn 255 into 254. Half-transparent white,
        // 0x80ffffff, becomes 0x807f7f7f.
        if (a == 255)
            return argb;

        if (a == 0)
            return 0;

        return pack (a, premultiplied (channel (argb, 16), a), premultiplied (channel (argb, 8), a), premultiplied (channel (argb, 0), a));
    }

    void SmartImage::forEachOverlap (juce::Rectangle<int> area, const std::function<void (SmartImageData&, juce::Rectangle<int>)>& op)
    {
        if (width == 0 || height == 0 || ! area.intersects ({ (int) width, (int) height }))
            return;

        for (auto& tile : tiles)
        {
            auto overlap = area.getIntersection (tile->getBounds());

            // `op` receives the overlap relative to the tile: an area starting at x = T + 5
            // reaches the second column as x = 5.
            if (! overlap.isEmpty())
                op (*tile, overlap - tile->getBounds().getPosition());
        }
    }

    //==============================================================================
    void SmartImage::clear (int x, int y, int w, int h, juce::Colour colour)
    {
        // The colour replaces what was there and is not blended over it. Clearing with a
        // transparent colour frees the memory of each tile that is covered completely.
        auto value = premultiply (colour);

        forEachOverlap ({ x, y, w, h }, [value] (SmartImageData& tile, juce::Rectangle<int> r)
        {
            tile.fill (r.getX(), r.getY(), r.getWidth(), r.getHeight(), value);
        });
    }

    void SmartImage::invertRect (int x, int y, int w, int h)
    {
        forEachOverlap ({ x, y, w, h }, [] (SmartImageData& tile, juce::Rectangle<int> r) { tile.invert (r); });
    }

    std::unique_ptr<SmartImage> SmartImage::createCopy (int newWidth, int newHeight)
    {
        // Copying tile by tile avoids resampling. Both sizes must be -1 for this; a single -1 ends
        // in the empty image below.
        if ((newWidth == -1 && newHeight == -1) || (newWidth == width && newHeight == height))
            return std::make_unique<SmartImage> (*this);

        auto picture = toImage();

        if (! picture.isValid() || newWidth <= 0 || newHeight <= 0)
            return std::make_unique<SmartImage> (juce::Image());

        return std::make_unique<SmartImage> (picture.rescaled (newWidth, newHeight, juce::Graphics::mediumResamplingQuality));
    }

    void SmartImage::setPixelAt (int x, int y, juce::Colour colour)
    {
        setPixelARGB (x, y, premultiply (colour));
    }

    void SmartImage::multiplyAllAlphas (float factor)
    {
        for (auto& tile : tiles)
            tile->multiplyAllAlphas (factor);
    }

    void SmartImage::desaturate()
    {
        for (auto& tile : tiles)
            tile->desaturate();
    }

    void SmartImage::setPixelData (int x, int y, int w, int h, const void* sourcePixels, int sourceRowStride)
    {
        if (sourcePixels == nullptr)
            return;

        // Only the target is clipped, while the source is still indexed from the original x and y:
        // with x = -3 the first pixel written is px 0, read from src[3]. The stride counts bytes,
        // and the words are stored as they come, so they must be premultiplied already.
        auto target = juce::Rectangle<int> (x, y, w, h).getIntersection ({ (int) width, (int) height });

        for (int py = target.getY(); py < target.getBottom(); ++py)
        {
            auto* src = reinterpret_cast<const juce::uint32*> (static_cast<const juce::uint8*> (sourcePixels)
                                                                 + (size_t) (py - y) * (size_t) sourceRowStride);

            for (int px = target.getX(); px < target.getRight(); ++px)
                setPixelARGB (px, py, src[px - x]);
        }
    }

    juce::uint32 SmartImage::getPixelARGB (int x, int y)
    {
        if (auto* tile = tileAt (x, y))
            return tile->getPixelARGB (x % T, y % T);

        return 0;
    }

    void SmartImage::setPixelARGB (int x, int y, juce::uint32 value)
    {
        if (auto* tile = tileAt (x, y))
            tile->setPixelARGB (x % T, y % T, value);
    }

    void SmartImage::multiplyAlphaAt (int x, int y, float factor)
    {
        if (auto* tile = tileAt (x, y))
            tile->multiplyAlphaAt (x % T, y % T, factor);
    }

    //==============================================================================
    juce::Image SmartImage::toImage()
    {
        if (width == 0 || height == 0)
            return {};

        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (auto& tile : tiles)
        {
            // What a tile's own picture shows, placed at its origin; beyond the image's edge
            // nothing is drawn.
            auto picture = tile->toImage();
            // The data refers to the picture's memory, so `picture` has to stay a named variable
            // that outlives it.
            const juce::Image::BitmapData source (picture, juce::Image::BitmapData::readOnly);

            // Limited to the tile's used size, because its T by T picture would run past the image
            // at the right and bottom edges.
            for (int r = 0; r < tile->getHeight(); ++r)
                std::memcpy (data.getPixelPointer (tile->getX(), tile->getY() + r), source.getLinePointer (r),
                             (size_t) tile->getWidth() * 4);
        }

        return image;
    }

    void SmartImage::getTileRects (juce::Array<juce::Rectangle<int>>& rects) const
    {
        // The rectangles are appended in tile order; anything already in the array stays.
        for (auto& tile : tiles)
            rects.add (tile->getBounds());
    }
}

#include "kernels/HalftoneKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/SideBySide.h"
#include "colourmath/ColourConversions.h"
#include "foundation/CacheSupportedObject.h"
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace quill
{
    namespace
    {
        constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;
        constexpr uint32_t opaqueBlack = 0xFF000000u;

        /** r + g + b of the un-premultiplied pixel. */
        inline int channelSum (uint32_t word) noexcept
        {
            const uint32_t a = word >> 24;
            return unpremultiplyChannel ((word >> 16) & 0xff, a) + unpremultiplyChannel ((word >> 8) & 0xff, a)
                 + unpremultiplyChannel (word & 0xff, a);
        }

        /** An anti-aliased disc in a straight colour, blended over the rows [rowTop, rowBottom)
            of the image: a pixel's coverage falls off linearly over the pixel that the outline
            crosses. */
        void fillDisc (XImage& image, float cx, float cy, float radius, juce::Colour colour,
                       int rowTop, int rowBottom) noexcept
        {
            if (! (radius > 0.0f))
                return;

            const int x0 = juce::jmax (0, (int) std::floor (cx - radius - 1.0f));
            const int x1 = juce::jmin (image.getWidth() - 1, (int) std::ceil (cx + radius + 1.0f));
            const int y0 = juce::jmax (rowTop, (int) std::floor (cy - radius - 1.0f));
            const int y1 = juce::jmin (rowBottom - 1, (int) std::ceil (cy + radius + 1.0f));
            // A disc smaller than a pixel darkens it in proportion, not fully.
            const float small = radius < 0.5f ? 2.0f * radius : 1.0f;
            const float alpha = colour.getFloatAlpha();
            const uint32_t r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue();

            for (int y = y0; y <= y1; ++y)
            {
                auto* line = image.getLine (y);
                const float dy = (float) y + 0.5f - cy;
                for (int x = x0; x <= x1; ++x)
                {
                    const float dx = (float) x + 0.5f - cx;
                    const float cover = juce::jlimit (0.0f, 1.0f, radius + 0.5f - std::sqrt (dx * dx + dy * dy)) * small;
                    if (cover <= 0.0f)
                        continue;

                    const uint32_t a = (uint32_t) (cover * alpha * 255.0f + 0.5f);
                    const uint32_t keep = 255u - a;
                    const uint32_t d = line[x];
                    auto mix = [&] (uint32_t src, int shift)
                    {
                        return ((src * a + ((d >> shift) & 0xffu) * keep + 127u) / 255u) << shift;
                    };
                    line[x] = ((a + ((d >> 24) * keep + 127u) / 255u) << 24) | mix (r, 16) | mix (g, 8) | mix (b, 0);
                }
            }
        }

        /** A whole-picture block of the pixel memory, which maps it and gives it back to the
            system (the C library's heap would keep it). */
        struct PixelBlockRelease { void operator() (void* block) const noexcept { PixelMemory::release (block); } };

        /** r + g + b of every pixel of a picture (at most 765 each), in rows of its width. */
        struct ChannelSums
        {
            std::unique_ptr<uint16_t, PixelBlockRelease> values;
            int width = 0;

            /** False without memory. */
            bool make (const XImage& source, int columns, RenderContext* context)
            {
                width = columns;
                const int H = source.getHeight();
                values.reset ((uint16_t*) PixelMemory::allocate (sizeof (uint16_t) * (size_t) juce::jmax (1, columns) * (size_t) juce::jmax (1, H)));
                if (values == nullptr)
                    return false;
                runBandsSideBySide (H, 64, context, [&] (int top, int bottom, RenderContext*)
                {
                    for (int y = top; y < bottom; ++y)
                    {
                        const auto* line = source.getLine (y);
                        auto* out = row (y);
                        for (int x = 0; x < columns; ++x)
                            out[x] = (uint16_t) channelSum (line[x]);
                    }
                });
                return true;
            }

            uint16_t* row (int y) const noexcept { return values.get() + (size_t) y * (size_t) width; }
        };

        /** Sums of r + g + b down a band of rows for every column, as prefix sums over the
            columns: the window [x0, x1) of the band sums to prefix[x1] - prefix[x0]. */
        struct BandSums
        {
            std::vector<juce::int64> prefix;
            int top = -1, bottom = -1;

            void build (const ChannelSums& source, int width, int bandTop, int bandBottom)
            {
                if (bandTop == top && bandBottom == bottom)
                    return;
                top = bandTop;
                bottom = bandBottom;
                std::vector<juce::int64> columns ((size_t) width, 0);
                for (int y = bandTop; y < bandBottom; ++y)
                {
                    const auto* line = source.row (y);
                    for (int x = 0; x < width; ++x)
                        columns[(size_t) x] += line[x];
                }
                prefix.assign ((size_t) width + 1, 0);
                for (int x = 0; x < width; ++x)
                    prefix[(size_t) x + 1] = prefix[(size_t) x] + columns[(size_t) x];
            }
        };

        /** The pixels visited by positions start, start + 1, ... below end, truncated: a run of
            consecutive pixels [first, first + count). */
        inline void windowRun (float start, float end, int& first, int& count) noexcept
        {
            first = (int) start;
            count = end > start ? (int) std::ceil (end - start) : 0;
        }
    }

    //==============================================================================
    int dotHalftone (XImage* image, float cellSize, juce::Colour dotColour, RenderContext* context,
                     std::optional<juce::Point<int>> limit)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int W = image->getWidth(), H = image->getHeight();
        if (W <= 0 || H <= 0)
            return KernelResult::ok;

        int limitW = W, limitH = H;
        if (limit.has_value())
        {
            limitW = limit->x;
            limitH = limit->y;
        }
        else if (const auto area = RenderContext::getArea (context))
        {
            limitW = area->getWidth();
            limitH = area->getHeight();
        }
        // The source has no pixels beyond its own size, whatever the limit says.
        limitW = juce::jlimit (0, W, limitW);
        limitH = juce::jlimit (0, H, limitH);

        // The dots' tones read only each pixel's r + g + b, within the limit's columns: those sums
        // are kept (two bytes a pixel) in place of a copy of the picture, which becomes the white
        // paper the dots are drawn on.
        ChannelSums source;
        if (! source.make (*image, limitW, context))
            return KernelResult::failed;
        fillInBands (*image, opaqueWhite);

        const float cellAtStart = std::isfinite (cellSize) && cellSize >= 1.0f ? cellSize : 1.0f;

        // The dot's window at (x, y) for cell c: columns or rows <= 0 when it is empty, where
        // the cell grows by one.
        struct Window { int left, columns, top, rows; };
        const auto windowAt = [limitW, limitH] (float x, float y, float c)
        {
            const float half = c / 2.0f;
            Window w {};
            windowRun (juce::jmax (x - half, 0.0f), juce::jmin (juce::jmax (x + half, 0.0f), (float) limitW), w.left, w.columns);
            windowRun (juce::jmax (y - half, 0.0f), juce::jmin (juce::jmax (y + half, 0.0f), (float) limitH), w.top, w.rows);
            w.columns = juce::jmin (w.columns, limitW - w.left);
            w.rows = juce::jmin (w.rows, limitH - w.top);
            return w;
        };

        // The walk's rows of dots: where each starts, its cell then and at its end. The cell
        // grows only at empty windows, which the picture's pixels have no say in, so the walk's
        // geometry is known before any dot is drawn.
        struct DotRow { float y, c, endC; bool startsHalfway; };
        std::vector<DotRow> dotRows;
        {
            float c = cellAtStart;
            bool startsHalfway = true;
            for (float y = 0.0f; y < (float) H; y += c / 2.0f, startsHalfway = ! startsHalfway)
            {
                DotRow row { y, c, c, startsHalfway };
                for (float x = startsHalfway ? c / 2.0f : 0.0f; x < (float) W; x += c)
                    if (const auto w = windowAt (x, y, c); w.columns <= 0 || w.rows <= 0)
                        c += 1.0f;
                row.endC = c;
                dotRows.push_back (row);
            }
        }

        // Bands of rows side by side. A dot's disc reaches rows of its neighbours, and the discs
        // that overlap blend in drawing order, so every band walks the dots in that order and
        // draws, clipped to its own rows, those that can reach them: each pixel gets the same
        // blends in the same order. A row of dots none of which can reach the band is passed over
        // whole.
        runBandsSideBySide (H, 64, context, [&] (int bandTop, int bandBottom, RenderContext* own)
        {
            BandSums band;

            for (const auto& dotRow : dotRows)
            {
                if (RenderContext::isCancelled (own))
                    return;

                const float y = dotRow.y;
                if (y >= (float) bandTop && y < (float) bandBottom)
                    RenderContext::reportProgress (own, W);

                // A disc is at most the cell times root two across (tone 0).
                if (y + dotRow.endC + 2.0f < (float) bandTop || y - dotRow.endC - 2.0f >= (float) bandBottom)
                    continue;

                float c = dotRow.c;
                for (float x = dotRow.startsHalfway ? c / 2.0f : 0.0f; x < (float) W; x += c)
                {
                    const auto [left, columns, top, rows] = windowAt (x, y, c);

                    if (columns <= 0 || rows <= 0)
                    {
                        c += 1.0f;
                        continue;
                    }
                    // A disc is at most the cell times root two across (tone 0).
                    if (y + c + 2.0f < (float) bandTop || y - c - 2.0f >= (float) bandBottom)
                        continue;

                    band.build (source, limitW, top, top + rows);
                    const auto sum = band.prefix[(size_t) (left + columns)] - band.prefix[(size_t) left];
                    const float tone = (float) ((double) sum / (3.0 * (double) columns * (double) rows));
                    const float diameter = (255.0f - tone) / 255.0f * c * 1.4142135f;
                    fillDisc (*image, x, y, diameter / 2.0f, dotColour, bandTop, bandBottom);
                }
            }
        });
        return KernelResult::ok;
    }

    //==============================================================================
    namespace
    {
        /** The four inks of the lightened image as opaque colours (cyan, magenta, yellow,
            black), as extractChannel gives each over the whole picture; inside the extent
            cyan, magenta and yellow are then stretched so that the grey range one ink produces
            (170..255) spans 0..255 (3 x grey - 510). An ink's word depends on its own ink byte
            alone, so each pixel is turned into CMYK once, its four ink bytes kept in a plane of
            bytes each, and each ink's picture is made from its plane by tables when its screen
            needs it, the plane let go then: a byte a pixel per ink to come is held instead of a
            picture per ink. */
        class InkSeparation
        {
        public:
            /** False when there is no memory for the ink bytes. */
            bool separate (const XImage& image, KernelExtent extentToUse, RenderContext* context)
            {
                const int W = image.getWidth(), H = image.getHeight();
                extent = extentToUse;
                width = W;
                height = H;
                for (auto& plane : planes)
                {
                    plane.reset ((uint8_t*) PixelMemory::allocate ((size_t) juce::jmax (1, W) * (size_t) juce::jmax (1, H)));
                    if (plane == nullptr)
                        return false;
                }

                for (int i = 0; i < 4; ++i)
                    for (int v = 0; v < 256; ++v)
                    {
                        uint8_t ink[4] = { 0, 0, 0, 0 };
                        ink[i] = (uint8_t) v;
                        const auto c = cmykToColour (ink[0], ink[1], ink[2], ink[3]);
                        const uint32_t word = packPremultiplied (255, c.getRed(), c.getGreen(), c.getBlue());
                        const auto level = (uint32_t) juce::jlimit (0, 255, 3 * greyLevelOf (word) - 510);
                        extracted[i][v] = word;
                        stepped[i][v] = i == 3 ? word : packPremultiplied (255, level, level, level);
                    }

                runBandsSideBySide (H, 64, context, [&] (int top, int bottom, RenderContext*)
                {
                    for (int y = top; y < bottom; ++y)
                    {
                        const auto* line = image.getLine (y);
                        uint8_t* out[4] = { row (0, y), row (1, y), row (2, y), row (3, y) };
                        for (int x = 0; x < W; ++x)
                        {
                            const auto straight = unpremultiplyARGB (line[x]);
                            rgbToCmyk ((uint8_t) (straight >> 16), (uint8_t) (straight >> 8), (uint8_t) straight,
                                       out[0][x], out[1][x], out[2][x], out[3][x]);
                        }
                    }
                });
                return true;
            }

            /** Ink i's picture (0 cyan .. 3 black), once; its plane is let go. Null without
                memory. */
            std::unique_ptr<XImage> takeChannel (int i, RenderContext* context)
            {
                const int W = width, H = height;
                auto picture = std::make_unique<XImage> (W, H, false);
                if (! picture->hasData())
                    return nullptr;
                runBandsSideBySide (H, 64, context, [&] (int top, int bottom, RenderContext*)
                {
                    for (int y = top; y < bottom; ++y)
                    {
                        const auto* bytes = row (i, y);
                        auto* out = picture->getLine (y);
                        const int inside = y < extent.rows ? juce::jmin (extent.columns, W) : 0;
                        for (int x = 0; x < inside; ++x)
                            out[x] = stepped[i][bytes[x]];
                        for (int x = juce::jmax (inside, 0); x < W; ++x)
                            out[x] = extracted[i][bytes[x]];
                    }
                });
                planes[i].reset();
                return picture;
            }

        private:
            uint8_t* row (int i, int y) const noexcept { return planes[i].get() + (size_t) y * (size_t) width; }

            std::unique_ptr<uint8_t, PixelBlockRelease> planes[4];
            int width = 0, height = 0;
            KernelExtent extent {};
            uint32_t extracted[4][256] {}, stepped[4][256] {};
        };

        /** The subtractive mix of two stored words, remembered: a screened picture has few
            distinct pairs of colours, each mixed once per band. */
        class SubtractiveMixes
        {
        public:
            SubtractiveMixes() : entries (size, Entry { 0, mix (0, 0) }) {}

            uint32_t operator() (uint32_t a, uint32_t b)
            {
                const uint64_t key = ((uint64_t) a << 32) | b;
                auto& e = entries[(size_t) ((key * 0x9E3779B97F4A7C15ull) >> (64 - bits))];
                if (e.key != key)
                    e = { key, mix (a, b) };
                return e.word;
            }

        private:
            static uint32_t mix (uint32_t a, uint32_t b) noexcept
            {
                return premultiplyARGB (mixColoursSubtractive (juce::Colour (unpremultiplyARGB (a)),
                                                               juce::Colour (unpremultiplyARGB (b))).getARGB());
            }

            struct Entry { uint64_t key; uint32_t word; };
            static constexpr int bits = 13;
            static constexpr size_t size = (size_t) 1 << bits;
            std::vector<Entry> entries;
        };

        /** The channel screened at an angle: turned about the image centre onto a white canvas
            large enough for the turned picture, screened, turned back; the top-left W x H part of
            the answer (Bw x H) lines up with the image. The channel is let go once it is on the canvas. */
        std::unique_ptr<XImage> screen (std::unique_ptr<XImage> channel, float angle, float cellSize, juce::Colour ink,
                                        RenderContext* context)
        {
            const int W = channel->getWidth(), H = channel->getHeight();
            if (! std::isfinite (angle))
                angle = 0.0f;
            const float cosA = std::cos (angle), sinA = std::sin (angle);
            const int Bw = juce::jmax (W, (int) std::abs ((float) W * cosA + (float) H * sinA));
            const int Bh = juce::jmax (H, (int) std::abs ((float) W * sinA + (float) H * cosA));

            auto canvas = std::make_unique<XImage> (Bw, Bh, false);
            if (! canvas->hasData())
                return nullptr;
            fillInBands (*canvas, opaqueWhite);
            drawTransformedInBands (*canvas, *channel, juce::AffineTransform::translation (-(float) W / 2.0f, -(float) H / 2.0f)
                                                      .rotated (angle)
                                                      .translated ((float) Bw / 2.0f, (float) Bh / 2.0f), context);
            channel.reset();

            dotHalftone (canvas.get(), cellSize, ink, context, juce::Point<int> (Bw, Bh));
            if (RenderContext::isCancelled (context))
                return nullptr;

            // Only the top W x H part is read: the rows below it are not drawn. The width stays
            // the canvas's, as each row's span of the turned picture is stepped across it.
            auto back = std::make_unique<XImage> (Bw, H, false);
            if (! back->hasData())
                return nullptr;
            fillInBands (*back, opaqueWhite);
            drawTransformedInBands (*back, *canvas, juce::AffineTransform::translation (-(float) Bw / 2.0f, -(float) Bh / 2.0f)
                                                    .rotated (-angle)
                                                    .translated ((float) W / 2.0f, (float) H / 2.0f), context);
            return back;
        }
    }

    int colorHalftone (XImage* image, float cellSize, float cyanAngle, float magentaAngle,
                       float yellowAngle, float keyAngle, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        if (image->getWidth() <= 0 || image->getHeight() <= 0)
            return KernelResult::ok;

        adjustHueSaturationLightnessInBands (image, 0, 0, 20, false, context);
        const auto extent = getKernelExtent (*image, context);

        // In the order of separateInks' channels.
        struct Ink { float angle; juce::Colour colour; };
        const Ink inks[4] = { { cyanAngle, cmykToColour (255, 0, 0, 0) },
                              { magentaAngle, cmykToColour (0, 255, 0, 0) },
                              { yellowAngle, cmykToColour (0, 0, 255, 0) },
                              { keyAngle, cmykToColour (0, 0, 0, 255) } };

        // The four screens one after another, each in bands side by side (screens side by side
        // left threads idle while the last one finished), and each mixed into the picture as soon
        // as it is made, in the inks' order, so that one screen at a time is held.
        InkSeparation separation;
        if (! separation.separate (*image, extent, context))
            return KernelResult::failed;
        for (int i = 0; i < 4; ++i)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
            RenderContext::reportProgress (context, (juce::int64) extent.columns * extent.rows);
            auto channel = separation.takeChannel (i, context);
            if (channel == nullptr)
                return KernelResult::failed;
            const auto ink = screen (std::move (channel), inks[i].angle, cellSize, inks[i].colour, context);
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
            if (ink == nullptr)
                return KernelResult::failed;

            // Pixel by pixel, the picture's word so far with the ink's: bands of rows side by side.
            runBandsSideBySide (extent.rows, 64, context, [&] (int top, int bottom, RenderContext* own)
            {
                SubtractiveMixes mixes;
                for (int y = top; y < bottom; ++y)
                {
                    auto* line = image->getLine (y);
                    if (i == 0)
                        std::fill_n (line, image->getWidth(), opaqueWhite);
                    const auto* inkLine = ink->getLine (y);
                    for (int x = 0; x < extent.columns; ++x)
                        line[x] = mixes (line[x], inkLine[x]);
                }
                RenderContext::reportProgress (own, (juce::int64) extent.columns * (bottom - top));
            });
        }
        if (image->getHeight() > extent.rows)
            for (int y = extent.rows; y < image->getHeight(); ++y)
                std::fill_n (image->getLine (y), image->getWidth(), opaqueWhite);
        return KernelResult::ok;
    }

    //==============================================================================
    int rasterThreshold (XImage* image, int threshold, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto extent = getKernelExtent (*image, context);
        const auto area = RenderContext::getArea (context);
        // Canvas parity: the same pixel is black or white in every tile that holds it.
        const int origin = area.has_value() ? ((area->getX() + area->getY()) & 1) : 0;

        for (int y = 0; y < extent.rows; ++y)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            auto* line = image->getLine (y);
            for (int x = 0; x < extent.columns; ++x)
            {
                const bool even = ((origin + x + y) & 1) == 0;
                line[x] = even && greyLevelOf (line[x]) <= threshold ? opaqueBlack : opaqueWhite;
            }
            RenderContext::reportProgress (context, extent.columns);
        }
        return KernelResult::ok;
    }
}

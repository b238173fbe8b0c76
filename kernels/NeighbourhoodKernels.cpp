// The neighbourhood kernels are written in three files behind the one header: this one holds the
// small kernels (sharpen, emboss, mosaic); NeighbourhoodBlurs the box and Gaussian blurs;
// NeighbourhoodRankKernels the percentile filter's rank selection.
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "foundation/BlendModes.h"
#include <algorithm>
#include <cmath>
#include <immintrin.h>
#include <limits>
#include <vector>

namespace quill
{
    namespace
    {
        /** The sharpened word of one pixel, term by term in single precision. */
        uint32_t sharpenPixel (const uint32_t* above, const uint32_t* line, const uint32_t* below, int x, int w) noexcept
        {
            float sum[3] = { 0.0f, 0.0f, 0.0f };
            float weights = 0.0f;

            const auto addNeighbour = [&] (uint32_t p)
            {
                const uint32_t a = p >> 24;
                const float wt = -(float) a / 255.0f;
                sum[0] += wt * (float) unpremultiplyChannel ((p >> 16) & 0xff, a);
                sum[1] += wt * (float) unpremultiplyChannel ((p >> 8) & 0xff, a);
                sum[2] += wt * (float) unpremultiplyChannel (p & 0xff, a);
                weights += wt;
            };

            if (above != nullptr) addNeighbour (above[x]);
            if (x > 0)            addNeighbour (line[x - 1]);
            if (x + 1 < w)        addNeighbour (line[x + 1]);
            if (below != nullptr) addNeighbour (below[x]);

            const uint32_t centre = line[x];
            const uint32_t a = centre >> 24;
            uint32_t c[3];
            for (int ch = 0; ch < 3; ++ch)
            {
                const float v = sum[ch] + (float) unpremultiplyChannel ((centre >> (16 - 8 * ch)) & 0xff, a) * (1.0f - weights);
                c[ch] = (uint32_t) juce::jlimit (0.0f, 255.0f, v);
            }
            return packPremultiplied (a, c[0], c[1], c[2]);
        }

        /** Pixels from..from + 8n of a row with all four neighbours. Where those and the centre
            are opaque, every weight is exactly -1 and every sum a whole number: the result is
            5 c - (up + left + right + down), clamped, in 16-bit lanes. Other runs of eight take
            the single-precision form. Whether every centre was opaque. */
        __attribute__ ((target ("avx2")))
        bool sharpenInterior (const uint32_t* above, const uint32_t* line, const uint32_t* below, int from, int count,
                              int w, uint32_t* out) noexcept
        {
            const __m256i alpha = _mm256_set1_epi32 ((int) 0xff000000u);
            bool opaque = true;
            for (int x = from; x < from + count; x += 8)
            {
                const __m256i c = _mm256_loadu_si256 ((const __m256i*) (line + x));
                const __m256i l = _mm256_loadu_si256 ((const __m256i*) (line + x - 1));
                const __m256i r = _mm256_loadu_si256 ((const __m256i*) (line + x + 1));
                const __m256i u = _mm256_loadu_si256 ((const __m256i*) (above + x));
                const __m256i d = _mm256_loadu_si256 ((const __m256i*) (below + x));
                const __m256i all = _mm256_and_si256 (_mm256_and_si256 (_mm256_and_si256 (c, l), _mm256_and_si256 (r, u)), d);
                if (_mm256_movemask_epi8 (_mm256_cmpeq_epi32 (_mm256_and_si256 (all, alpha), alpha)) != -1)
                {
                    for (int i = 0; i < 8; ++i)
                    {
                        out[x + i] = sharpenPixel (above, line, below, x + i, w);
                        opaque = opaque && (line[x + i] >> 24) == 255;
                    }
                    continue;
                }

                const __m256i five = _mm256_set1_epi16 (5);
                const __m256i zero = _mm256_setzero_si256();
                const __m256i cLo = _mm256_unpacklo_epi8 (c, zero), cHi = _mm256_unpackhi_epi8 (c, zero);
                const __m256i nLo = _mm256_add_epi16 (_mm256_add_epi16 (_mm256_unpacklo_epi8 (l, zero), _mm256_unpacklo_epi8 (r, zero)),
                                                      _mm256_add_epi16 (_mm256_unpacklo_epi8 (u, zero), _mm256_unpacklo_epi8 (d, zero)));
                const __m256i nHi = _mm256_add_epi16 (_mm256_add_epi16 (_mm256_unpackhi_epi8 (l, zero), _mm256_unpackhi_epi8 (r, zero)),
                                                      _mm256_add_epi16 (_mm256_unpackhi_epi8 (u, zero), _mm256_unpackhi_epi8 (d, zero)));
                const __m256i vLo = _mm256_sub_epi16 (_mm256_mullo_epi16 (cLo, five), nLo);
                const __m256i vHi = _mm256_sub_epi16 (_mm256_mullo_epi16 (cHi, five), nHi);
                // Saturating to 0..255 is the clamp; alpha comes out 5 x 255 - 4 x 255 = 255.
                _mm256_storeu_si256 ((__m256i*) (out + x), _mm256_packus_epi16 (vLo, vHi));
            }
            return opaque;
        }
    }

    //==============================================================================
    int sharpen3x3 (XImage* image, float strengthPercent, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto extent = getKernelExtent (*image, context);
        const int w = image->getWidth(), h = image->getHeight();
        const int cols = extent.columns, rows = extent.rows;
        if (cols <= 0 || rows <= 0)
            return KernelResult::ok;

        // Each row is sharpened into a one-row image and blended in at once (the normal blend
        // works pixel by pixel); the row above is kept as it was, for the next row to read.
        // Opaque sharpened pixels at full strength replace the image's, which is what the blend
        // gives them.
        XImage sharpened (cols, 1, true);
        if (! sharpened.hasData())
            return KernelResult::failed;

        const bool vector = __builtin_cpu_supports ("avx2");
        const bool replaces = strengthPercent >= 100.0f;
        std::vector<uint32_t> previous ((size_t) cols + 2), current ((size_t) cols + 2);
        auto* out = sharpened.getLine (0);

        for (int y = 0; y < rows; ++y)
        {
            const auto* above = y > 0 ? previous.data() : nullptr;
            auto* line = image->getLine (y);
            const auto* below = y + 1 < h ? image->getLine (y + 1) : nullptr;

            // The pixels with all four neighbours, eight at a time, between the edge columns.
            const int from = 1, last = juce::jmin (cols, w - 1);
            const int span = vector && above != nullptr && below != nullptr ? juce::jmax (0, last - from) & ~7 : 0;
            bool opaque = true;

            for (int x = 0; x < cols; ++x)
            {
                if (y % 10 == 0 && x % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                if (x == from && span > 0)
                {
                    for (int i = 1; i < span; ++i)
                        if (y % 10 == 0 && (x + i) % 10 == 0 && RenderContext::isCancelled (context))
                            return KernelResult::ok;
                    opaque = sharpenInterior (above, line, below, from, span, w, out) && opaque;
                    x += span - 1;
                    continue;
                }

                out[x] = sharpenPixel (above, line, below, x, w);
                opaque = opaque && (line[x] >> 24) == 255;
            }

            RenderContext::reportProgress (context, w);

            std::memcpy (previous.data(), line, (size_t) cols * 4);
            if (replaces && opaque)
                std::memcpy (line, out, (size_t) cols * 4);
            else if (blendImageInto (image, &sharpened, 0, y, blendNormal, strengthPercent, context) != 0)
                return KernelResult::failed;
        }

        return KernelResult::ok;
    }

    int emboss (XImage* image, int depth, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        std::unique_ptr<XImage> shifted = image->createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
        if (shifted == nullptr || invertColours (image, context) != KernelResult::ok)
            return KernelResult::failed;
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        // dx = depth / 2 moves right; dy = -(depth / 2) moves down (offsetImage's dy points up).
        const int half = depth / 2;
        if (offsetImage (shifted, (float) half, (float) -half, context) != KernelResult::ok)
            return KernelResult::failed;
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        if (blendImageInto (image, shifted.get(), 0, 0, blendNormal, 50.0f, context) != 0)
            return KernelResult::failed;

        RenderContext::reportProgress (context, 1);
        shifted.reset();
        desaturate (*image);
        return KernelResult::ok;
    }

    //==============================================================================
    namespace
    {
        /** The cells of side n that meet a canvas rectangle, on the grid anchored at the canvas
            origin. Positions in 64 bits: a cell size near the int range would overflow them. */
        struct MosaicGrid
        {
            MosaicGrid (int side, juce::Rectangle<int> r) noexcept
                : n (side), firstX (floorToGrid (r.getX(), side)), firstY (floorToGrid (r.getY(), side)),
                  across ((int) (((int64_t) r.getX() + r.getWidth() - firstX + side - 1) / side)),
                  down ((int) (((int64_t) r.getY() + r.getHeight() - firstY + side - 1) / side))
            {
            }

            static int64_t floorToGrid (int v, int side) noexcept  { return (int64_t) std::floor ((double) v / side) * side; }

            int64_t cellX (int tx) const noexcept   { return firstX + (int64_t) tx * n; }
            int64_t cellY (int ty) const noexcept   { return firstY + (int64_t) ty * n; }

            int n;
            int64_t firstX, firstY;
            int across, down;
        };

        /** The mean of each cell's pixels that are not fully transparent, among the source's
            cols x rows pixels whose top-left lies at (sx, sy) on the canvas: a premultiplied
            mean, un-premultiplied for drawing (transparent for a cell with none). False when
            cancelled. */
        bool mosaicCellMeans (const XImage& source, int sx, int sy, int cols, int rows, const MosaicGrid& grid,
                              std::vector<juce::Colour>& colours, RenderContext* context)
        {
            colours.assign ((size_t) grid.across * (size_t) grid.down, juce::Colour());
            const int n = grid.n;
            // Row by row through memory, each row's run of a cell summed without a branch (the
            // sums of a run stay within 32 bits: runs of at most 2^16 pixels).
            struct Sums { uint64_t b = 0, g = 0, r = 0, a = 0, count = 0; };
            std::vector<Sums> sums ((size_t) grid.across);
            for (int ty = 0; ty < grid.down; ++ty)
            {
                if (RenderContext::isCancelled (context))
                    return false;

                const int y0 = (int) juce::jmax ((int64_t) 0, grid.cellY (ty) - sy);
                const int y1 = (int) juce::jmin ((int64_t) rows, grid.cellY (ty) + n - sy);
                std::fill (sums.begin(), sums.end(), Sums());

                for (int y = y0; y < y1; ++y)
                {
                    const auto* line = source.getLine (y);
                    for (int tx = 0; tx < grid.across; ++tx)
                    {
                        const int x0 = (int) juce::jmax ((int64_t) 0, grid.cellX (tx) - sx);
                        const int x1 = (int) juce::jmin ((int64_t) cols, grid.cellX (tx) + n - sx);
                        auto& cell = sums[(size_t) tx];
                        for (int from = x0; from < x1; from += 1 << 16)
                        {
                            const int to = juce::jmin (x1, from + (1 << 16));
                            uint32_t b = 0, g = 0, r = 0, a = 0, count = 0;
                            for (int x = from; x < to; ++x)
                            {
                                const uint32_t p = line[x];
                                const uint32_t seen = (p >> 24) != 0 ? 1u : 0u;
                                const uint32_t q = p & (0u - seen);
                                b += q & 0xff; g += (q >> 8) & 0xff; r += (q >> 16) & 0xff; a += q >> 24;
                                count += seen;
                            }
                            cell.b += b; cell.g += g; cell.r += r; cell.a += a; cell.count += count;
                        }
                    }
                }

                for (int tx = 0; tx < grid.across; ++tx)
                {
                    const auto& cell = sums[(size_t) tx];
                    if (cell.count > 0)
                    {
                        const auto mean = packBytes ((uint32_t) (cell.b / cell.count), (uint32_t) (cell.g / cell.count),
                                                     (uint32_t) (cell.r / cell.count), (uint32_t) (cell.a / cell.count));
                        // The mean of premultiplied words is premultiplied: drawing takes it straight.
                        colours[(size_t) (ty * grid.across + tx)] = juce::Colour (unpremultiplyARGB (mean));
                    }
                }
            }
            return true;
        }

        /** The background over the target's cols x rows pixels (whose top-left lies at (ox, oy)
            on the canvas), then each cell with its colour as a square of side n x (100 - gap) / 100
            at its grid position, the gap to its right and below. */
        void paintMosaicCells (XImage& target, int ox, int oy, int cols, int rows, const MosaicGrid& grid,
                               const std::vector<juce::Colour>& colours, float gap, juce::Colour background,
                               RenderContext* context)
        {
            const auto backgroundWord = premultiplyARGB (background.getARGB());
            for (int y = 0; y < rows; ++y)
                std::fill (target.getLine (y), target.getLine (y) + cols, backgroundWord);

            const float squareSide = (float) grid.n * (100.0f - gap) / 100.0f;
            if (squareSide <= 0.0f)
                return;

            juce::Graphics g (target.getImage());
            g.reduceClipRegion (juce::Rectangle<int> (cols, rows));

            for (int ty = 0; ty < grid.down; ++ty)
            {
                if (RenderContext::isCancelled (context))
                    return;

                for (int tx = 0; tx < grid.across; ++tx)
                {
                    const auto colour = colours[(size_t) (ty * grid.across + tx)];
                    if (colour.getAlpha() == 0)
                        continue;

                    g.setColour (colour);
                    g.fillRect (juce::Rectangle<float> ((float) (grid.cellX (tx) - ox), (float) (grid.cellY (ty) - oy),
                                                        squareSide, squareSide));
                }
            }
        }

        /** The pixels a square of the mosaic covers and their coverage, with the rules of JUCE's
            software renderer for a rectangle of floats (positions to 1/256 of a pixel; partial
            rows and columns at the edges, corners the product of the two), so that a tile
            painted on its own gets the bytes a drawing context gives the whole picture. */
        struct CoveredSquare
        {
            CoveredSquare (float x, float y, float side) noexcept
                : left (juce::roundToInt (256.0f * x)), top (juce::roundToInt (256.0f * y)),
                  right (juce::roundToInt (256.0f * (x + side))), bottom (juce::roundToInt (256.0f * (y + side)))
            {
                span (top, bottom, topAlpha, bottomAlpha, totalTop, totalBottom);
                span (left, right, leftAlpha, rightAlpha, totalLeft, totalRight);
            }

            static void span (int& from, int& to, int& fromAlpha, int& toAlpha, int& totalFrom, int& totalTo) noexcept
            {
                if ((from >> 8) == (to >> 8))
                {
                    fromAlpha = to - from;
                    toAlpha = 0;
                    totalFrom = from >> 8;
                    totalTo = to = from = totalFrom + 1;
                    return;
                }
                if ((from & 255) == 0)
                {
                    fromAlpha = 0;
                    from = totalFrom = from >> 8;
                }
                else
                {
                    fromAlpha = 255 - (from & 255);
                    totalFrom = from >> 8;
                    from = totalFrom + 1;
                }
                toAlpha = to & 255;
                to >>= 8;
                totalTo = to + (toAlpha != 0 ? 1 : 0);
            }

            int left, top, right, bottom;          // the fully covered pixels
            int leftAlpha = 0, rightAlpha = 0, topAlpha = 0, bottomAlpha = 0;
            int totalLeft = 0, totalTop = 0, totalRight = 0, totalBottom = 0;
        };

        /** Paints one square of a colour into the window of the canvas the target holds, as the
            renderer paints it under the clip rectangle: its calls (a pixel blended with a
            coverage, a line or a block of lines blended with the colour times a coverage) are
            made in its order and kept to the window. */
        struct SquarePainter
        {
            XImage& target;
            juce::Rectangle<int> window;      // canvas pixels the target holds, its top-left first
            juce::PixelARGB colour;

            juce::PixelARGB* pixel (int x, int y) const noexcept
            {
                return reinterpret_cast<juce::PixelARGB*> (target.getLine (y - window.getY())) + (x - window.getX());
            }

            void blendPixel (int x, int y, int coverage) const noexcept
            {
                if (window.contains (x, y))
                    pixel (x, y)->blend (colour, (juce::uint32) coverage);
            }

            void blendBlock (int x, int y, int w, int h, int coverage) const noexcept
            {
                auto p = colour;
                p.multiplyAlpha (coverage);
                const auto cut = juce::Rectangle<int> (x, y, w, h).getIntersection (window);
                for (int row = cut.getY(); row < cut.getBottom(); ++row)
                {
                    auto* d = pixel (cut.getX(), row);
                    if (p.getAlpha() >= 0xff)
                        std::fill (d, d + cut.getWidth(), p);
                    else
                        for (int i = 0; i < cut.getWidth(); ++i)
                            d[i].blend (p);
                }
            }

            void paint (const CoveredSquare& f, juce::Rectangle<int> clip) const noexcept
            {
                const int clipLeft = clip.getX(), clipRight = clip.getRight(), clipTop = clip.getY(), clipBottom = clip.getBottom();
                if (! (f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
                    return;

                if (f.right - f.left == 1 && f.leftAlpha + f.rightAlpha == 0)
                {
                    if (f.topAlpha != 0 && f.totalTop >= clipTop)
                        blendPixel (f.left, f.totalTop, f.topAlpha);
                    const int y1 = juce::jmax (clipTop, f.top), y2 = juce::jmin (f.bottom, clipBottom);
                    if (y2 > y1)
                        blendBlock (f.left, y1, 1, y2 - y1, 255);
                    if (f.bottomAlpha != 0 && f.bottom < clipBottom)
                        blendPixel (f.left, f.bottom, f.bottomAlpha);
                    return;
                }

                const int clippedLeft = juce::jmax (f.left, clipLeft);
                const int clippedWidth = juce::jmin (f.right, clipRight) - clippedLeft;
                const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
                const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;

                if (f.topAlpha != 0 && f.totalTop >= clipTop)
                {
                    if (doLeftAlpha)        blendPixel (f.totalLeft, f.totalTop, (f.topAlpha * f.leftAlpha) >> 8);
                    if (clippedWidth > 0)   blendBlock (clippedLeft, f.totalTop, clippedWidth, 1, f.topAlpha);
                    if (doRightAlpha)       blendPixel (f.right, f.totalTop, (f.topAlpha * f.rightAlpha) >> 8);
                }

                const int y1 = juce::jmax (clipTop, f.top), y2 = juce::jmin (f.bottom, clipBottom);
                if (y2 - y1 == 1)
                {
                    // One row: its edge pixels are blended with their coverage, not with a colour
                    // multiplied by it (the two round differently).
                    if (doLeftAlpha)        blendPixel (f.totalLeft, y1, f.leftAlpha);
                    if (clippedWidth > 0)   blendBlock (clippedLeft, y1, clippedWidth, 1, 255);
                    if (doRightAlpha)       blendPixel (f.right, y1, f.rightAlpha);
                }
                else if (y2 > y1)
                {
                    if (doLeftAlpha)        blendBlock (f.totalLeft, y1, 1, y2 - y1, f.leftAlpha);
                    if (clippedWidth > 0)   blendBlock (clippedLeft, y1, clippedWidth, y2 - y1, 255);
                    if (doRightAlpha)       blendBlock (f.right, y1, 1, y2 - y1, f.rightAlpha);
                }

                if (f.bottomAlpha != 0 && f.bottom < clipBottom)
                {
                    if (doLeftAlpha)        blendPixel (f.totalLeft, f.bottom, (f.bottomAlpha * f.leftAlpha) >> 8);
                    if (clippedWidth > 0)   blendBlock (clippedLeft, f.bottom, clippedWidth, 1, f.bottomAlpha);
                    if (doRightAlpha)       blendPixel (f.right, f.bottom, (f.bottomAlpha * f.rightAlpha) >> 8);
                }
            }
        };

        /** The background over the target (holding `window`) except where an opaque square will
            be filled over it: the fully covered block of each opaque cell, which SquarePainter
            fills with the colour whatever lies under it (partly covered edges are blended over
            the background, so they get it). The pixels come out as a clear then the painting. */
        void clearAroundOpaqueSquares (XImage& target, juce::Rectangle<int> window, juce::Rectangle<int> clip,
                                       const MosaicGrid& grid, float squareSide, const juce::Colour* means,
                                       juce::uint32 backgroundWord)
        {
            const int cols = window.getWidth(), rows = window.getHeight();
            const auto fillRow = [&] (int y, int from, int to)
            {
                if (to > from)
                    std::fill (target.getLine (y) + from, target.getLine (y) + to, backgroundWord);
            };
            if (means == nullptr)
            {
                for (int y = 0; y < rows; ++y)
                    fillRow (y, 0, cols);
                return;
            }

            // The filled block of a square, in target columns and rows: the painter's ranges
            // (a lone full column is not cut to the clip), cut to the window; empty when the
            // square misses the clip.
            const auto blockOf = [&] (int tx, int ty)
            {
                const CoveredSquare f ((float) grid.cellX (tx), (float) grid.cellY (ty), squareSide);
                if (! (f.totalBottom > clip.getY() && f.totalTop < clip.getBottom() && f.totalRight > clip.getX() && f.totalLeft < clip.getRight()))
                    return juce::Rectangle<int>();
                const bool loneColumn = f.right - f.left == 1 && f.leftAlpha + f.rightAlpha == 0;
                const int x1 = loneColumn ? f.left : juce::jmax (f.left, clip.getX());
                const int x2 = loneColumn ? f.left + 1 : juce::jmin (f.right, clip.getRight());
                const int y1 = juce::jmax (clip.getY(), f.top), y2 = juce::jmin (f.bottom, clip.getBottom());
                if (x2 <= x1 || y2 <= y1)
                    return juce::Rectangle<int>();
                return juce::Rectangle<int>::leftTopRightBottom (x1, y1, x2, y2).getIntersection (window)
                           .translated (-window.getX(), -window.getY());
            };

            std::vector<juce::Rectangle<int>> blocks ((size_t) grid.across);
            int y = 0;
            for (int ty = 0; ty < grid.down && y < rows; ++ty)
            {
                const int cellBottom = (int) juce::jmin ((int64_t) rows, grid.cellY (ty) + grid.n - window.getY());
                bool anyBlock = false;
                for (int tx = 0; tx < grid.across; ++tx)
                {
                    const bool opaque = means[(size_t) (ty * grid.across + tx)].getAlpha() == 0xff;
                    blocks[(size_t) tx] = opaque ? blockOf (tx, ty) : juce::Rectangle<int>();
                    anyBlock = anyBlock || ! blocks[(size_t) tx].isEmpty();
                }
                for (; y < cellBottom; ++y)
                {
                    int from = 0;
                    if (anyBlock)
                        for (const auto& b : blocks)
                            if (! b.isEmpty() && y >= b.getY() && y < b.getBottom())
                            {
                                fillRow (y, from, b.getX());
                                from = juce::jmax (from, b.getRight());
                            }
                    fillRow (y, from, cols);
                }
            }
            for (; y < rows; ++y)
                fillRow (y, 0, cols);
        }

        float mosaicGap (float gapPercent) noexcept
        {
            return std::isfinite (gapPercent) ? juce::jlimit (0.0f, 100.0f, gapPercent) : 0.0f;
        }
    }

    int mosaic (XImage* image, int tileSize, float gapPercent, juce::Colour background, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int n = juce::jmax (1, tileSize);
        const auto area = RenderContext::getArea (context).value_or (image->getBounds());
        const auto extent = getKernelExtent (*image, context);
        const int cols = extent.columns, rows = extent.rows;
        if (cols <= 0 || rows <= 0)
            return KernelResult::ok;

        try
        {
            const MosaicGrid grid (n, area.withSize (cols, rows));
            std::vector<juce::Colour> colours;
            if (mosaicCellMeans (*image, area.getX(), area.getY(), cols, rows, grid, colours, context))
                paintMosaicCells (*image, area.getX(), area.getY(), cols, rows, grid, colours, mosaicGap (gapPercent), background, context);
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }

        return KernelResult::ok;
    }

    int mosaicMeans (const XImage& source, juce::Rectangle<int> sourceArea, juce::Rectangle<int> area, int tileSize,
                     std::vector<juce::Colour>& means, RenderContext* context)
    {
        means.clear();
        if (area.isEmpty())
            return KernelResult::ok;

        try
        {
            const MosaicGrid grid (juce::jmax (1, tileSize), area);
            const auto clip = sourceArea.withSize (juce::jmax (0, juce::jmin (sourceArea.getWidth(), source.getWidth())),
                                                   juce::jmax (0, juce::jmin (sourceArea.getHeight(), source.getHeight())));
            if (! mosaicCellMeans (source, clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight(), grid, means, context))
                means.clear();
        }
        catch (const std::bad_alloc&)
        {
            means.clear();
            return KernelResult::failed;
        }
        return KernelResult::ok;
    }

    int mosaicPaint (XImage& target, juce::Rectangle<int> targetArea, juce::Rectangle<int> clip, int tileSize,
                     const juce::Colour* means, float gapPercent, juce::Colour background, bool clear, RenderContext* context)
    {
        const int n = juce::jmax (1, tileSize);
        const int cols = juce::jmin (targetArea.getWidth(), target.getWidth());
        const int rows = juce::jmin (targetArea.getHeight(), target.getHeight());
        if (cols <= 0 || rows <= 0)
            return KernelResult::ok;

        const MosaicGrid grid (n, targetArea.withSize (cols, rows));
        const auto window = targetArea.withSize (cols, rows);
        // Squares in canvas positions, clipped as the whole picture's drawing is clipped to the
        // canvas: the same floats, so the same coverage.
        const float squareSide = (float) n * (100.0f - mosaicGap (gapPercent)) / 100.0f;
        const bool anySquares = squareSide > 0.0f && means != nullptr;

        if (clear)
            clearAroundOpaqueSquares (target, window, clip, grid, squareSide, anySquares ? means : nullptr,
                                      premultiplyARGB (background.getARGB()));
        if (! anySquares)
            return KernelResult::ok;
        for (int ty = 0; ty < grid.down; ++ty)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
            for (int tx = 0; tx < grid.across; ++tx)
            {
                const auto colour = means[(size_t) (ty * grid.across + tx)];
                if (colour.getAlpha() == 0)
                    continue;
                const SquarePainter painter { target, window, colour.getPixelARGB() };
                painter.paint (CoveredSquare ((float) grid.cellX (tx), (float) grid.cellY (ty), squareSide), clip);
            }
        }
        return KernelResult::ok;
    }

    int mosaicInto (const XImage& source, juce::Rectangle<int> sourceArea, XImage& target, juce::Rectangle<int> targetArea,
                    int tileSize, float gapPercent, juce::Colour background, RenderContext* context)
    {
        const int cols = juce::jmin (targetArea.getWidth(), target.getWidth());
        const int rows = juce::jmin (targetArea.getHeight(), target.getHeight());
        if (cols <= 0 || rows <= 0)
            return KernelResult::ok;

        const auto window = targetArea.withSize (cols, rows);
        std::vector<juce::Colour> means;
        if (const int code = mosaicMeans (source, sourceArea, window, tileSize, means, context); code != KernelResult::ok)
            return code;
        if (means.empty())
            return KernelResult::ok;   // cancelled

        const auto clip = sourceArea.withSize (juce::jmax (0, juce::jmin (sourceArea.getWidth(), source.getWidth())),
                                               juce::jmax (0, juce::jmin (sourceArea.getHeight(), source.getHeight())));
        return mosaicPaint (target, window, clip, tileSize, means.data(), gapPercent, background, true, context);
    }

    juce::Rectangle<int> mosaicCellsAround (juce::Rectangle<int> area, int tileSize) noexcept
    {
        if (area.isEmpty())
            return {};
        const MosaicGrid grid (juce::jmax (1, tileSize), area);
        const auto clampToInt = [] (int64_t v) { return (int) juce::jlimit ((int64_t) std::numeric_limits<int>::min() / 2,
                                                                            (int64_t) std::numeric_limits<int>::max() / 2, v); };
        const int left = clampToInt (grid.firstX), top = clampToInt (grid.firstY);
        const int right = clampToInt (grid.cellX (grid.across)), bottom = clampToInt (grid.cellY (grid.down));
        return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
    }
}

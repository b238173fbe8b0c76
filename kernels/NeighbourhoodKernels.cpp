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
    int mosaic (XImage* image, int tileSize, float gapPercent, juce::Colour background, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int n = juce::jmax (1, tileSize);
        const float gap = std::isfinite (gapPercent) ? juce::jlimit (0.0f, 100.0f, gapPercent) : 0.0f;

        const auto area = RenderContext::getArea (context).value_or (image->getBounds());
        const auto extent = getKernelExtent (*image, context);
        const int cols = extent.columns, rows = extent.rows;
        if (cols <= 0 || rows <= 0)
            return KernelResult::ok;

        const int ax = area.getX(), ay = area.getY();
        // Tile positions in 64 bits: a tile size near the int range would overflow them.
        const auto floorToGrid = [n] (int v) { return (int64_t) std::floor ((double) v / n) * n; };
        const int64_t firstX = floorToGrid (ax), firstY = floorToGrid (ay);
        const int tilesAcross = (int) (((int64_t) ax + cols - firstX + n - 1) / n);
        const int tilesDown = (int) (((int64_t) ay + rows - firstY + n - 1) / n);

        try
        {
            // 1. The mean of each tile's visible pixels, as a premultiplied colour.
            std::vector<juce::Colour> tileColours ((size_t) tilesAcross * (size_t) tilesDown);

            for (int ty = 0; ty < tilesDown; ++ty)
            {
                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;

                const int y0 = (int) juce::jmax ((int64_t) 0, firstY + (int64_t) ty * n - ay);
                const int y1 = (int) juce::jmin ((int64_t) rows, firstY + (int64_t) (ty + 1) * n - ay);

                for (int tx = 0; tx < tilesAcross; ++tx)
                {
                    const int x0 = (int) juce::jmax ((int64_t) 0, firstX + (int64_t) tx * n - ax);
                    const int x1 = (int) juce::jmin ((int64_t) cols, firstX + (int64_t) (tx + 1) * n - ax);
                    uint64_t sb = 0, sg = 0, sr = 0, sa = 0, count = 0;

                    for (int y = y0; y < y1; ++y)
                    {
                        const auto* line = image->getLine (y);
                        for (int x = x0; x < x1; ++x)
                        {
                            const auto p = line[x];
                            if ((p >> 24) == 0)
                                continue;
                            sb += p & 0xff; sg += (p >> 8) & 0xff; sr += (p >> 16) & 0xff; sa += p >> 24;
                            ++count;
                        }
                    }

                    if (count > 0)
                    {
                        const auto mean = packBytes ((uint32_t) (sb / count), (uint32_t) (sg / count),
                                                     (uint32_t) (sr / count), (uint32_t) (sa / count));
                        // The mean of premultiplied words is premultiplied: drawing takes it straight.
                        tileColours[(size_t) (ty * tilesAcross + tx)] = juce::Colour (unpremultiplyARGB (mean));
                    }
                }
            }

            // 2. Background, then the tiles with the gap to their right and below.
            const juce::Rectangle<int> region (cols, rows);
            const auto backgroundWord = premultiplyARGB (background.getARGB());
            for (int y = 0; y < rows; ++y)
                std::fill (image->getLine (y), image->getLine (y) + cols, backgroundWord);

            const float squareSide = (float) n * (100.0f - gap) / 100.0f;
            if (squareSide <= 0.0f)
                return KernelResult::ok;

            juce::Graphics g (image->getImage());
            g.reduceClipRegion (region);

            for (int ty = 0; ty < tilesDown; ++ty)
            {
                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;

                for (int tx = 0; tx < tilesAcross; ++tx)
                {
                    const auto colour = tileColours[(size_t) (ty * tilesAcross + tx)];
                    if (colour.getAlpha() == 0)
                        continue;

                    g.setColour (colour);
                    g.fillRect (juce::Rectangle<float> ((float) (firstX + (int64_t) tx * n - ax), (float) (firstY + (int64_t) ty * n - ay),
                                                        squareSide, squareSide));
                }
            }
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }

        return KernelResult::ok;
    }
}

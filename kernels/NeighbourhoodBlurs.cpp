// The neighbourhood kernels' blurs: the box blur's running sums and the Gaussian's two passes.
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/SideBySide.h"
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <immintrin.h>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace quill
{
    namespace
    {
        /** Exact truncating division of sums of bytes by one fixed divisor. A multiply and a
            shift replace the division while the divisor is below 2^16 (then sum x error stays
            below 2^40 for every sum of up to 2^16 bytes); larger divisors divide. */
        struct ExactDivider
        {
            explicit ExactDivider (uint32_t d) noexcept
                : divisor (d), useMultiply (d < 65536u),
                  multiplier (useMultiply ? ((uint64_t (1) << 40) + d - 1) / d : 0)
            {
            }

            uint32_t operator() (uint32_t sum) const noexcept
            {
                return useMultiply ? (uint32_t) (((uint64_t) sum * multiplier) >> 40) : sum / divisor;
            }

            uint32_t divisor;
            bool useMultiply;
            uint64_t multiplier;
        };

        constexpr int maxBoxBlurRadius = 32767;

        inline int clampIndex (int v, int last) noexcept
        {
            return v < 0 ? 0 : (v > last ? last : v);
        }

        using Quad = double __attribute__ ((vector_size (32)));

        /** out[k] = sum over t of weight[t] x source[t][k], for k below n (a multiple of 4).
            Blocks of sixteen sums stay in registers while the sources stream past. */
        __attribute__ ((always_inline)) inline
        void weightedSumBody (double* out, const double* const* source, const double* weight, int taps, int n) noexcept
        {
            int k = 0;
            for (; k + 16 <= n; k += 16)
            {
                Quad a0 = { 0.0, 0.0, 0.0, 0.0 }, a1 = a0, a2 = a0, a3 = a0;
                for (int t = 0; t < taps; ++t)
                {
                    const double w = weight[t];
                    const Quad wt = { w, w, w, w };
                    const double* s = source[t] + k;
                    Quad v0, v1, v2, v3;
                    std::memcpy (&v0, s, sizeof (Quad));
                    std::memcpy (&v1, s + 4, sizeof (Quad));
                    std::memcpy (&v2, s + 8, sizeof (Quad));
                    std::memcpy (&v3, s + 12, sizeof (Quad));
                    a0 += wt * v0;
                    a1 += wt * v1;
                    a2 += wt * v2;
                    a3 += wt * v3;
                }
                std::memcpy (out + k, &a0, sizeof (Quad));
                std::memcpy (out + k + 4, &a1, sizeof (Quad));
                std::memcpy (out + k + 8, &a2, sizeof (Quad));
                std::memcpy (out + k + 12, &a3, sizeof (Quad));
            }
            for (; k < n; k += 4)
            {
                Quad a0 = { 0.0, 0.0, 0.0, 0.0 };
                for (int t = 0; t < taps; ++t)
                {
                    const double w = weight[t];
                    const Quad wt = { w, w, w, w };
                    Quad v;
                    std::memcpy (&v, source[t] + k, sizeof (Quad));
                    a0 += wt * v;
                }
                std::memcpy (out + k, &a0, sizeof (Quad));
            }
        }

        __attribute__ ((target ("avx2")))
        void weightedSumAvx2 (double* out, const double* const* source, const double* weight, int taps, int n) noexcept
        {
            weightedSumBody (out, source, weight, taps, n);
        }

        void weightedSumPlain (double* out, const double* const* source, const double* weight, int taps, int n) noexcept
        {
            weightedSumBody (out, source, weight, taps, n);
        }

        /** Four products at a time where the processor has AVX2. Chosen per call rather than by
            an ifunc resolver, which would run before the sanitizers' runtime is up. Both forms do
            the same double-precision multiplications and additions in the same order. */
        void weightedSum (double* out, const double* const* source, const double* weight, int taps, int n) noexcept
        {
            if (__builtin_cpu_supports ("avx2"))
                weightedSumAvx2 (out, source, weight, taps, n);
            else
                weightedSumPlain (out, source, weight, taps, n);
        }

        /** Horizontally blurred rows of the region, kept in a ring of 2r + 2 rows: that is how
            far apart the rows entering and leaving the vertical window can lie. Rows are made on
            demand, with a cancel check before every tenth; rows below the region are the
            image's own, unblurred, as the copy the vertical pass reads holds them. */
        struct BoxRowRing
        {
            BoxRowRing (XImage& im, int regionRows, int regionCols, int radius, RenderContext* ctx)
                : image (im), rows (regionRows), cols (regionCols),
                  size ((int) juce::jmin ((int64_t) regionRows, 2 * (int64_t) radius + 2)), context (ctx),
                  ring ((size_t) size * (size_t) regionCols)
            {
            }

            template <typename MakeRow>
            const uint32_t* row (int y, MakeRow&& makeRow)
            {
                if (y >= rows)
                    return image.getLine (y);

                while (next <= y)
                {
                    if (next % 10 == 0 && RenderContext::isCancelled (context))
                        cancelled = true;
                    makeRow (next, ring.data() + (size_t) (next % size) * (size_t) cols);
                    ++next;
                }
                return ring.data() + (size_t) (y % size) * (size_t) cols;
            }

            XImage& image;
            int rows, cols, size;
            RenderContext* context;
            std::vector<uint32_t> ring;
            int next = 0;
            bool cancelled = false;
        };
    }

    namespace
    {
        /** The largest divisor whose truncating division (n + 1/2) x fl (1 / d) in single
            precision gets exactly right for every sum n of at most d bytes: the product is off
            by at most 256 x 2^-23 relative, and (n + 1/2) / d lies at least 1/2d from an integer. */
        constexpr int maxFloatDivisor = 16383;

        /** The four bytes of a word as 32-bit lanes. */
        __attribute__ ((target ("avx2"))) inline
        __m128i widen (uint32_t word) noexcept
        {
            return _mm_cvtepu8_epi32 (_mm_cvtsi32_si128 ((int) word));
        }

        /** The bytes of words[2i], words[2i + 1] as 32-bit lanes. */
        __attribute__ ((target ("avx2"))) inline
        __m256i widen8 (const uint32_t* words, int i) noexcept
        {
            return _mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) (words + 2 * i)));
        }

        /** One row of the horizontal pass: `ext` holds the row with its edge words repeated r
            times on either side, `out` receives cols words. */
        __attribute__ ((target ("avx2")))
        void boxRowAvx2 (const uint32_t* ext, uint32_t* out, int cols, int radius, float reciprocal) noexcept
        {
            __m128i sum = _mm_setzero_si128();
            for (int k = 0; k <= 2 * radius; ++k)
                sum = _mm_add_epi32 (sum, widen (ext[k]));

            const __m128 r4 = _mm_set1_ps (reciprocal), half = _mm_set1_ps (0.5f);
            const uint32_t* entering = ext + 2 * radius + 1;
            for (int x = 0; x < cols; ++x)
            {
                const __m128i q = _mm_cvttps_epi32 (_mm_mul_ps (_mm_add_ps (_mm_cvtepi32_ps (sum), half), r4));
                const __m128i w16 = _mm_packus_epi32 (q, q);
                out[x] = (uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (w16, w16));
                sum = _mm_sub_epi32 (_mm_add_epi32 (sum, widen (entering[x])), widen (ext[x]));
            }
        }

        /** Quotients of 32 sums (eight words) as eight words. */
        __attribute__ ((target ("avx2"))) inline
        __m256i divideAndPack (const __m256i* s, __m256 r8) noexcept
        {
            const __m256 half = _mm256_set1_ps (0.5f);
            __m256i q[4];
            for (int i = 0; i < 4; ++i)
                q[i] = _mm256_cvttps_epi32 (_mm256_mul_ps (_mm256_add_ps (_mm256_cvtepi32_ps (s[i]), half), r8));
            const __m256i bytes = _mm256_packus_epi16 (_mm256_packus_epi32 (q[0], q[1]), _mm256_packus_epi32 (q[2], q[3]));
            return _mm256_permutevar8x32_epi32 (bytes, _mm256_setr_epi32 (0, 4, 1, 5, 2, 6, 3, 7));
        }

        /** One row of the vertical pass: writes the quotients of the column sums (when `out` is
            not null), then moves the sums on by the entering row and the leaving one (either may
            be null). */
        __attribute__ ((target ("avx2")))
        void boxColumnsAvx2 (int32_t* sums, uint32_t* out, const uint32_t* entering, const uint32_t* leaving,
                             int cols, float reciprocal) noexcept
        {
            const __m256 r8 = _mm256_set1_ps (reciprocal);
            int x = 0;
            for (; x + 8 <= cols; x += 8)
            {
                __m256i s[4];
                for (int i = 0; i < 4; ++i)
                    s[i] = _mm256_loadu_si256 ((const __m256i*) (sums + 4 * x) + i);
                if (out != nullptr)
                    _mm256_storeu_si256 ((__m256i*) (out + x), divideAndPack (s, r8));
                if (entering != nullptr)
                    for (int i = 0; i < 4; ++i)
                        s[i] = _mm256_add_epi32 (s[i], widen8 (entering + x, i));
                if (leaving != nullptr)
                    for (int i = 0; i < 4; ++i)
                        s[i] = _mm256_sub_epi32 (s[i], widen8 (leaving + x, i));
                for (int i = 0; i < 4; ++i)
                    _mm256_storeu_si256 ((__m256i*) (sums + 4 * x) + i, s[i]);
            }
            for (; x < cols; ++x)
            {
                int32_t* s = sums + 4 * x;
                for (int c = 0; c < 4; ++c)
                {
                    if (out != nullptr)
                    {
                        const auto q = (uint32_t) (int32_t) (((float) s[c] + 0.5f) * reciprocal);
                        out[x] = (c == 0 ? 0u : out[x] & ~(0xffu << (8 * c))) | (q << (8 * c));
                    }
                    if (entering != nullptr)
                        s[c] += (int32_t) ((entering[x] >> (8 * c)) & 0xff);
                    if (leaving != nullptr)
                        s[c] -= (int32_t) ((leaving[x] >> (8 * c)) & 0xff);
                }
            }
        }

        /** boxRowAvx2 a word at a time, with a division exact for any divisor. */
        void boxRowScalar (const uint32_t* ext, uint32_t* out, int cols, int radius, const ExactDivider& divide) noexcept
        {
            uint32_t sum[4] = { 0, 0, 0, 0 };
            for (int k = 0; k <= 2 * radius; ++k)
                for (int c = 0; c < 4; ++c)
                    sum[c] += (ext[k] >> (8 * c)) & 0xff;

            const uint32_t* entering = ext + 2 * radius + 1;
            for (int x = 0; x < cols; ++x)
            {
                out[x] = packBytes (divide (sum[0]), divide (sum[1]), divide (sum[2]), divide (sum[3]));
                for (int c = 0; c < 4; ++c)
                    sum[c] += ((entering[x] >> (8 * c)) & 0xff) - ((ext[x] >> (8 * c)) & 0xff);
            }
        }

        /** boxColumnsAvx2 a word at a time, with a division exact for any divisor. */
        void boxColumnsScalar (int32_t* sums, uint32_t* out, const uint32_t* entering, const uint32_t* leaving,
                               int cols, const ExactDivider& divide) noexcept
        {
            for (int x = 0; x < cols; ++x)
            {
                int32_t* s = sums + 4 * x;
                if (out != nullptr)
                    out[x] = packBytes (divide ((uint32_t) s[0]), divide ((uint32_t) s[1]), divide ((uint32_t) s[2]), divide ((uint32_t) s[3]));
                for (int c = 0; c < 4; ++c)
                {
                    if (entering != nullptr)
                        s[c] += (int32_t) ((entering[x] >> (8 * c)) & 0xff);
                    if (leaving != nullptr)
                        s[c] -= (int32_t) ((leaving[x] >> (8 * c)) & 0xff);
                }
            }
        }

        /** The horizontal pass over the first cols words of a row of w words: `ext` (room for
            cols + 2r + 1 words) takes the row with its edge words repeated, as far as the windows
            reach; `out` (which may be the row itself) receives the cols quotients. */
        void boxRow (const uint32_t* src, int w, int cols, int radius, uint32_t* ext, uint32_t* out,
                     bool vector, float reciprocal, const ExactDivider& divide) noexcept
        {
            const int last = w - 1;
            const int n = cols + 2 * radius + 1;
            int k = 0;
            for (; k < n && k - radius < 0; ++k)
                ext[k] = src[0];
            const int direct = juce::jmin (n, last + radius + 1);
            if (direct > k)
            {
                std::memcpy (ext + k, src + (k - radius), (size_t) (direct - k) * 4);
                k = direct;
            }
            for (; k < n; ++k)
                ext[k] = src[last];

            if (vector)
                boxRowAvx2 (ext, out, cols, radius, reciprocal);
            else
                boxRowScalar (ext, out, cols, radius, divide);
        }
    }

    //==============================================================================
    int boxBlur (XImage* image, int radius, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto extent = getKernelExtent (*image, context);
        if (radius <= 0 || extent.columns <= 0 || extent.rows <= 0)
            return KernelResult::ok;

        const int w = image->getWidth(), h = image->getHeight();
        const int cols = extent.columns, rows = extent.rows;

        // Sums of 2r + 1 bytes stay exact in 32 bits, and the divisor below 2^16, up to this radius.
        radius = juce::jmin (radius, maxBoxBlurRadius);
        const float reciprocal = 1.0f / (float) (2 * radius + 1);
        const ExactDivider divide ((uint32_t) (2 * radius + 1));

        // The vectors need AVX2; other processors, and divisors beyond the single-precision
        // quotient's reach, go a word at a time.
        const bool vector = 2 * radius + 1 <= maxFloatDivisor && __builtin_cpu_supports ("avx2");
        const auto boxColumns = [&] (int32_t* sums, uint32_t* out, const uint32_t* entering, const uint32_t* leaving)
        {
            if (vector)
                boxColumnsAvx2 (sums, out, entering, leaving, cols, reciprocal);
            else
                boxColumnsScalar (sums, out, entering, leaving, cols, divide);
        };

        try
        {
            BoxRowRing ring (*image, rows, cols, radius, context);
            std::vector<uint32_t> ext ((size_t) cols + 2 * (size_t) radius + 1);

            const auto horizontalRow = [&] (int y, uint32_t* out)
            {
                boxRow (image->getLine (y), w, cols, radius, ext.data(), out, vector, reciprocal, divide);
            };

            // The row of the vertical pass's source: blurred inside the region, the image below it.
            const auto sourceRow = [&] (int y) { return ring.row (y, horizontalRow); };

            std::vector<int32_t> sums ((size_t) cols * 4, 0);
            const int lastRow = h - 1;

            for (int k = -radius; k <= radius; ++k)
            {
                boxColumns (sums.data(), nullptr, sourceRow (clampIndex (k, lastRow)), nullptr);
                if (ring.cancelled)
                    return KernelResult::ok;
            }

            for (int y = 0; y < rows; ++y)
            {
                if (y % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                auto* out = image->getLine (y);
                if (y + 1 < rows)
                {
                    // The entering row first: it may need a horizontal row computed from the
                    // image before the leaving one is dropped from the ring. The output row is
                    // written after both are fetched, since a row below the region may be one of them.
                    const auto* entering = sourceRow (clampIndex (y + radius + 1, lastRow));
                    const auto* leaving = sourceRow (clampIndex (y - radius, lastRow));
                    boxColumns (sums.data(), out, entering, leaving);
                    if (ring.cancelled)
                        return KernelResult::ok;
                }
                else
                {
                    boxColumns (sums.data(), out, nullptr, nullptr);
                }
            }
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }

        return KernelResult::ok;
    }

    int boxBlurSideBySide (XImage* image, int radius)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int w = image->getWidth(), h = image->getHeight();
        if (radius <= 0 || w <= 0 || h <= 0)
            return KernelResult::ok;
        if (! goesSideBySide (w, h))
            return boxBlur (image, radius, nullptr);

        radius = juce::jmin (radius, maxBoxBlurRadius);
        const float reciprocal = 1.0f / (float) (2 * radius + 1);
        const ExactDivider divide ((uint32_t) (2 * radius + 1));
        const bool vector = 2 * radius + 1 <= maxFloatDivisor && __builtin_cpu_supports ("avx2");

        try
        {
            // Each row's windows read only that row: the rows are blurred in place, in bands.
            runRowsSideBySideWhenLarge (w, h, 16, nullptr, [&] (int top, int bottom, RenderContext*)
            {
                std::vector<uint32_t> ext ((size_t) w + 2 * (size_t) radius + 1);
                for (int y = top; y < bottom; ++y)
                    boxRow (image->getLine (y), w, w, radius, ext.data(), image->getLine (y), vector, reciprocal, divide);
                return true;
            });

            // Each column's windows read only that column: blocks of columns, each copied out
            // whole first (the image's rows are overwritten as the block goes down), with sums
            // moved on row by row as boxBlur moves them.
            const int block = juce::jlimit (8, 256, ((1 << 18) / h) & ~7);
            const int blocks = (w + block - 1) / block;
            std::atomic<int> nextBlock { 0 };
            runSideBySide (juce::jmin (blocks, getSideBySideThreads()), nullptr, [&] (int, RenderContext*)
            {
                std::vector<uint32_t> strip ((size_t) h * (size_t) block);
                std::vector<int32_t> sums ((size_t) block * 4);
                const int lastRow = h - 1;
                for (int b; (b = nextBlock++) < blocks;)
                {
                    const int x0 = b * block, n = juce::jmin (block, w - x0);
                    for (int y = 0; y < h; ++y)
                        std::memcpy (strip.data() + (size_t) y * (size_t) n, image->getLine (y) + x0, (size_t) n * 4);
                    const auto row = [&] (int y) { return strip.data() + (size_t) clampIndex (y, lastRow) * (size_t) n; };
                    const auto columns = [&] (uint32_t* out, const uint32_t* entering, const uint32_t* leaving)
                    {
                        if (vector)
                            boxColumnsAvx2 (sums.data(), out, entering, leaving, n, reciprocal);
                        else
                            boxColumnsScalar (sums.data(), out, entering, leaving, n, divide);
                    };

                    std::fill (sums.begin(), sums.end(), 0);
                    for (int k = -radius; k <= radius; ++k)
                        columns (nullptr, row (k), nullptr);
                    for (int y = 0; y < h; ++y)
                    {
                        auto* out = image->getLine (y) + x0;
                        if (y + 1 < h)
                            columns (out, row (y + radius + 1), row (y - radius));
                        else
                            columns (out, nullptr, nullptr);
                    }
                }
            });
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }
        return KernelResult::ok;
    }


    namespace
    {
        /** The double-precision value of the four channels of one output cell, summed in the
            order of the two-pass form: each row's horizontal sum from the leftmost tap, then the
            rows from the top. Each lane does the same products and sums in the same order as
            the one-channel form; AVX2 without FMA, so no product is fused into its sum. */
        __attribute__ ((target ("avx2"))) inline
        __m256d cellChannels (uint32_t word) noexcept
        {
            return _mm256_cvtepi32_pd (_mm_cvtepu8_epi32 (_mm_cvtsi32_si128 ((int) word)));
        }

        __attribute__ ((target ("avx2"), noinline))
        void exactGaussianPixel (const uint32_t* const* sourceRows, int w, const double* weights, int centre, int jLo, int jHi,
                                 int x, int y, int top, int bottom, double* out) noexcept
        {
            const int first = juce::jmax (jLo, -x), last = juce::jmin (jHi, w - 1 - x);
            __m256d sum = _mm256_setzero_pd();
            int yy = top;
            // Four rows side by side; their sums join the total in row order.
            for (; yy + 4 <= bottom + 1; yy += 4)
            {
                __m256d h0 = _mm256_setzero_pd(), h1 = h0, h2 = h0, h3 = h0;
                const uint32_t* l0 = sourceRows[yy - top] + x;
                const uint32_t* l1 = sourceRows[yy + 1 - top] + x;
                const uint32_t* l2 = sourceRows[yy + 2 - top] + x;
                const uint32_t* l3 = sourceRows[yy + 3 - top] + x;
                for (int j = first; j <= last; ++j)
                {
                    const __m256d wj = _mm256_set1_pd (weights[j + centre]);
                    h0 = _mm256_add_pd (h0, _mm256_mul_pd (wj, cellChannels (l0[j])));
                    h1 = _mm256_add_pd (h1, _mm256_mul_pd (wj, cellChannels (l1[j])));
                    h2 = _mm256_add_pd (h2, _mm256_mul_pd (wj, cellChannels (l2[j])));
                    h3 = _mm256_add_pd (h3, _mm256_mul_pd (wj, cellChannels (l3[j])));
                }
                sum = _mm256_add_pd (sum, _mm256_mul_pd (_mm256_set1_pd (weights[yy - y + centre]), h0));
                sum = _mm256_add_pd (sum, _mm256_mul_pd (_mm256_set1_pd (weights[yy + 1 - y + centre]), h1));
                sum = _mm256_add_pd (sum, _mm256_mul_pd (_mm256_set1_pd (weights[yy + 2 - y + centre]), h2));
                sum = _mm256_add_pd (sum, _mm256_mul_pd (_mm256_set1_pd (weights[yy + 3 - y + centre]), h3));
            }
            for (; yy <= bottom; ++yy)
            {
                __m256d h = _mm256_setzero_pd();
                const uint32_t* l = sourceRows[yy - top] + x;
                for (int j = first; j <= last; ++j)
                    h = _mm256_add_pd (h, _mm256_mul_pd (_mm256_set1_pd (weights[j + centre]), cellChannels (l[j])));
                sum = _mm256_add_pd (sum, _mm256_mul_pd (_mm256_set1_pd (weights[yy - y + centre]), h));
            }
            _mm256_store_pd (out, sum);
        }

        /** The Gaussian's two passes in single precision, eight lanes at a time. Every sum is
            a run of at most n fused multiply-adds of non-negative terms, so with u = 2^-24 the
            result lies within about (taps across + taps down + 3) u x value of the exact sum,
            and the double-precision form within a far smaller distance of it. Where the single
            precision value is further than both from a rounding boundary, both round alike;
            the few cells closer to one are summed again in double precision. */
        struct VectorGaussian
        {
            const XImage& source;
            XImage& image;
            const double* weights;
            int centre, jLo, jHi, iLo, iHi, cols, rows;
            RenderContext* context;

            bool wholeRows = false;                 // one strip of the region's width, `source` is `image`
            std::vector<float> floatWeights = {};   // weights[0..side) in single precision
            float tolerance = 0.0f;                 // the bound above, per unit of value
            std::vector<float> padded = {};         // one strip row as floats, with the taps' reach
            std::vector<uint32_t> originals = {};   // wholeRows: a ring of the rows read, before they are written

            bool run();
            void horizontalRow (int yy, int stripX, int sw, float* out);
            void verticalSums (const float* const* rowsUsed, const float* rowWeights, int used, bool paired,
                               size_t offset, __m256* acc) const;
            static void verticalSumsOfTwoRows (const float* const* rowsUsed, const float* rowWeights, int used,
                                               size_t offset, __m256* first, __m256* second);
            bool finishBlock (const __m256* a, uint32_t* out, int n) const;
            void finishUncertainBlock (const __m256* a, const uint32_t* const* sourceRows, int w, int x, int n,
                                       int y, int top, int bottom, uint32_t* out) const;
            static void storeWords (const __m256i* q, uint32_t* out, int n);
        };

        /** The vertical single-precision sums of sixteen pixels from the ring rows. Paired: the
            rows are the whole symmetric window and the two at the same distance share a product. */
        __attribute__ ((target ("avx2,fma"), always_inline)) inline
        void VectorGaussian::verticalSums (const float* const* rowsUsed, const float* rowWeights, int used, bool paired,
                                           size_t offset, __m256* acc) const
        {
            __m256 a0, a1, a2, a3, a4, a5, a6, a7;
            if (paired)
            {
                const int mid = used / 2;
                const __m256 wc = _mm256_broadcast_ss (rowWeights + mid);
                const float* m = rowsUsed[mid] + offset;
                a0 = _mm256_mul_ps (wc, _mm256_loadu_ps (m));
                a1 = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 8));
                a2 = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 16));
                a3 = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 24));
                a4 = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 32));
                a5 = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 40));
                a6 = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 48));
                a7 = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 56));
                for (int j = 1; j <= mid; ++j)
                {
                    const __m256 wt = _mm256_broadcast_ss (rowWeights + mid + j);
                    const float* u = rowsUsed[mid - j] + offset;
                    const float* d = rowsUsed[mid + j] + offset;
                    a0 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u), _mm256_loadu_ps (d)), a0);
                    a1 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u + 8), _mm256_loadu_ps (d + 8)), a1);
                    a2 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u + 16), _mm256_loadu_ps (d + 16)), a2);
                    a3 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u + 24), _mm256_loadu_ps (d + 24)), a3);
                    a4 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u + 32), _mm256_loadu_ps (d + 32)), a4);
                    a5 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u + 40), _mm256_loadu_ps (d + 40)), a5);
                    a6 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u + 48), _mm256_loadu_ps (d + 48)), a6);
                    a7 = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (u + 56), _mm256_loadu_ps (d + 56)), a7);
                }
            }
            else
            {
                a0 = a1 = a2 = a3 = a4 = a5 = a6 = a7 = _mm256_setzero_ps();
                for (int t = 0; t < used; ++t)
                {
                    const __m256 wt = _mm256_broadcast_ss (rowWeights + t);
                    const float* s = rowsUsed[t] + offset;
                    a0 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s), a0);
                    a1 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 8), a1);
                    a2 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 16), a2);
                    a3 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 24), a3);
                    a4 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 32), a4);
                    a5 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 40), a5);
                    a6 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 48), a6);
                    a7 = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 56), a7);
                }
            }
            acc[0] = a0; acc[1] = a1; acc[2] = a2; acc[3] = a3; acc[4] = a4; acc[5] = a5; acc[6] = a6; acc[7] = a7;
        }

        /** verticalSums (paired) of sixteen pixels for two output rows at once: the first row's
            window is rowsUsed[0 .. used), the second's rowsUsed[1 .. used]. Each row's sums are
            the same operations in the same order as verticalSums; every ring row is loaded once
            for both. */
        __attribute__ ((target ("avx2,fma"), always_inline)) inline
        void VectorGaussian::verticalSumsOfTwoRows (const float* const* rowsUsed, const float* rowWeights, int used,
                                                    size_t offset, __m256* first, __m256* second)
        {
            const int mid = used / 2;
            const __m256 wc = _mm256_broadcast_ss (rowWeights + mid);
            // Two vectors a pass keep the sums and the rows carried between taps in registers.
            for (size_t v = 0; v < 8; v += 2)
            {
                const size_t at = offset + v * 8;
                // At tap j the first row pairs rows mid - j and mid + j, the second mid + 1 - j and
                // mid + 1 + j: rows mid + 1 - j and mid + j were loaded at tap j - 1.
                __m256 upper0 = _mm256_loadu_ps (rowsUsed[mid] + at), upper1 = _mm256_loadu_ps (rowsUsed[mid] + at + 8);
                __m256 lower0 = _mm256_loadu_ps (rowsUsed[mid + 1] + at), lower1 = _mm256_loadu_ps (rowsUsed[mid + 1] + at + 8);
                __m256 a0 = _mm256_mul_ps (wc, upper0), a1 = _mm256_mul_ps (wc, upper1);
                __m256 b0 = _mm256_mul_ps (wc, lower0), b1 = _mm256_mul_ps (wc, lower1);
                for (int j = 1; j <= mid; ++j)
                {
                    const __m256 wt = _mm256_broadcast_ss (rowWeights + mid + j);
                    const float* u = rowsUsed[mid - j] + at;
                    const float* d = rowsUsed[mid + 1 + j] + at;
                    const __m256 u0 = _mm256_loadu_ps (u), u1 = _mm256_loadu_ps (u + 8);
                    const __m256 d0 = _mm256_loadu_ps (d), d1 = _mm256_loadu_ps (d + 8);
                    // first: rows mid - j and mid + j (lower, loaded at the previous tap)
                    a0 = _mm256_fmadd_ps (wt, _mm256_add_ps (u0, lower0), a0);
                    a1 = _mm256_fmadd_ps (wt, _mm256_add_ps (u1, lower1), a1);
                    // second: rows mid + 1 - j (upper) and mid + 1 + j
                    b0 = _mm256_fmadd_ps (wt, _mm256_add_ps (upper0, d0), b0);
                    b1 = _mm256_fmadd_ps (wt, _mm256_add_ps (upper1, d1), b1);
                    upper0 = u0; upper1 = u1;
                    lower0 = d0; lower1 = d1;
                }
                first[v] = a0; first[v + 1] = a1;
                second[v] = b0; second[v + 1] = b1;
            }
        }

        /** The symmetric horizontal sums of sixteen pixels (eight vectors, two pixels each) for
            J taps either side of the centre, the same operations in the same order as the
            general loop below: taps known when compiled let the vectors shared by neighbouring
            outputs be loaded once. */
        template <int J>
        __attribute__ ((target ("avx2,fma"), always_inline)) inline
        void symmetricHorizontalBlock (const float* mid, const float* wf, float* out) noexcept
        {
            for (int half = 0; half < 2; ++half)
            {
                const float* m = mid + 32 * half;
                __m256 a[4];
                const __m256 wc = _mm256_broadcast_ss (wf);
                for (int i = 0; i < 4; ++i)
                    a[i] = _mm256_mul_ps (wc, _mm256_loadu_ps (m + 8 * i));
                for (int j = 1; j <= J; ++j)
                {
                    const __m256 wt = _mm256_broadcast_ss (wf + j);
                    for (int i = 0; i < 4; ++i)
                        a[i] = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (m + 8 * i - 4 * j), _mm256_loadu_ps (m + 8 * i + 4 * j)), a[i]);
                }
                for (int i = 0; i < 4; ++i)
                    _mm256_storeu_ps (out + 32 * half + 8 * i, a[i]);
            }
        }

        /** symmetricHorizontalBlock over a padded strip row of `blocks` blocks of eight floats. */
        template <int J>
        __attribute__ ((target ("avx2,fma")))
        void symmetricHorizontalRow (const float* padded, const float* wf, float* out, int blocks) noexcept
        {
            for (int b = 0; b < blocks; b += 2)
                symmetricHorizontalBlock<J> (padded + (size_t) b * 32 + J * 4, wf, out + (size_t) b * 32);
        }

        /** The horizontal single-precision sums of one strip row into `out`. */
        __attribute__ ((target ("avx2,fma")))
        void VectorGaussian::horizontalRow (int yy, int stripX, int sw, float* out)
        {
            const int w = source.getWidth(), across = jHi - jLo + 1, blocks = (sw + 7) / 8;
            const float* wf = floatWeights.data();
            // The strip's row with the taps' reach on either side; zeros beyond the image.
            const auto* src = source.getLine (yy);
            const int firstX = stripX + jLo;
            const int padW = sw + across - 1;
            const int inFrom = juce::jlimit (0, padW, -firstX), inTo = juce::jlimit (inFrom, padW, w - firstX);
            float* q = padded.data();
            std::memset (q, 0, (size_t) inFrom * 16);
            int k = inFrom;
            for (; k + 2 <= inTo; k += 2)
            {
                _mm_prefetch ((const char*) (src + firstX + k) + 512, _MM_HINT_T0);
                _mm256_storeu_ps (q + 4 * k, _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) (src + firstX + k)))));
            }
            for (; k < inTo; ++k)
                _mm_storeu_ps (q + 4 * k, _mm_cvtepi32_ps (_mm_cvtepu8_epi32 (_mm_cvtsi32_si128 ((int) src[firstX + k]))));
            std::memset (q + 4 * inTo, 0, (size_t) (padW - inTo) * 16);

            if (jLo == -jHi && jHi >= 1 && jHi <= 8)
            {
                switch (jHi)
                {
                    case 1:  symmetricHorizontalRow<1> (padded.data(), wf + centre, out, blocks); break;
                    case 2:  symmetricHorizontalRow<2> (padded.data(), wf + centre, out, blocks); break;
                    case 3:  symmetricHorizontalRow<3> (padded.data(), wf + centre, out, blocks); break;
                    case 4:  symmetricHorizontalRow<4> (padded.data(), wf + centre, out, blocks); break;
                    case 5:  symmetricHorizontalRow<5> (padded.data(), wf + centre, out, blocks); break;
                    case 6:  symmetricHorizontalRow<6> (padded.data(), wf + centre, out, blocks); break;
                    case 7:  symmetricHorizontalRow<7> (padded.data(), wf + centre, out, blocks); break;
                    default: symmetricHorizontalRow<8> (padded.data(), wf + centre, out, blocks); break;
                }
                return;
            }

            // Sixteen pixels a block: eight chains of sums keep both multiply-add units busy.
            for (int b = 0; b < blocks; b += 2)
            {
                const float* base = padded.data() + (size_t) b * 32;
                __m256 a[8];
                for (int i = 0; i < 8; ++i)
                    a[i] = _mm256_setzero_ps();
                if (jLo == -jHi)
                {
                    // Symmetric taps: the two cells at the same distance share one product
                    // (their sum of bytes is exact).
                    const float* mid = base + (size_t) jHi * 4;
                    const __m256 wc = _mm256_broadcast_ss (wf + centre);
                    for (int i = 0; i < 8; ++i)
                        a[i] = _mm256_mul_ps (wc, _mm256_loadu_ps (mid + 8 * i));
                    for (int j = 1; j <= jHi; ++j)
                    {
                        const __m256 wt = _mm256_broadcast_ss (wf + (centre + j));
                        const float* l = mid - (size_t) j * 4;
                        const float* r = mid + (size_t) j * 4;
                        for (int i = 0; i < 8; ++i)
                            a[i] = _mm256_fmadd_ps (wt, _mm256_add_ps (_mm256_loadu_ps (l + 8 * i), _mm256_loadu_ps (r + 8 * i)), a[i]);
                    }
                }
                else
                {
                    for (int t = 0; t < across; ++t)
                    {
                        const __m256 wt = _mm256_broadcast_ss (wf + (t + jLo + centre));
                        const float* s = base + (size_t) t * 4;
                        for (int i = 0; i < 8; ++i)
                            a[i] = _mm256_fmadd_ps (wt, _mm256_loadu_ps (s + 8 * i), a[i]);
                    }
                }
                float* o = out + (size_t) b * 32;
                for (int i = 0; i < 8; ++i)
                    _mm256_storeu_ps (o + 8 * i, a[i]);
            }
        }

        __attribute__ ((target ("avx2,fma")))
        bool VectorGaussian::run()
        {
            const int h = source.getHeight(), w = source.getWidth();
            const int across = jHi - jLo + 1, taps = iHi - iLo + 1;
            const float* wf = floatWeights.data();

            // Two output rows a step: the second reads the ring rows the first has just brought
            // into the first-level cache. The rings hold the taps of both.
            constexpr int rowsPerStep = 2;
            const int slots = taps + rowsPerStep - 1;

            // Strips narrow enough that the ring of horizontal rows stays in the second-level cache.
            const int stripWidth = wholeRows ? cols : juce::jlimit (64, 4096, ((1 << 18) / (16 * juce::jmax (1, slots))) & ~7);
            const int paddedStrip = (juce::jmin (stripWidth, cols) + 15) & ~15;
            padded.assign ((size_t) (paddedStrip + across + 16) * 4, 0.0f);
            // Ring rows a little more than a power of two apart, so that they do not share cache sets.
            const size_t ringStride = (size_t) paddedStrip * 4 + 48;
            std::vector<float> ring ((size_t) slots * ringStride, 0.0f);
            const bool symmetricRows = iLo == -iHi;
            std::vector<float> zeros (symmetricRows ? ringStride : 0, 0.0f);
            if (wholeRows)
                originals.resize ((size_t) slots * (size_t) w);
            const auto slotOf = [&] (int yy) { return (size_t) (((yy - iLo) % slots + slots) % slots); };
            const auto ringRow = [&] (int yy) { return ring.data() + slotOf (yy) * ringStride; };
            const auto originalRow = [&] (int yy) -> const uint32_t*
            {
                return wholeRows ? originals.data() + slotOf (yy) * (size_t) w : source.getLine (yy);
            };

            struct OutputRow
            {
                int y = 0, top = 0, bottom = 0, used = 0;
                const float* rowWeights = nullptr;
                std::vector<const float*> rowsUsed;
                std::vector<const uint32_t*> sourceRows;
            };
            OutputRow outputs[rowsPerStep];
            std::vector<const float*> bothRows ((size_t) taps + 1);
            for (auto& o : outputs)
            {
                o.rowsUsed.resize ((size_t) taps);
                o.sourceRows.resize ((size_t) taps);
            }

            for (int stripX = 0; stripX < cols; stripX += stripWidth)
            {
                const int sw = juce::jmin (stripWidth, cols - stripX);
                const int blocks = (sw + 7) / 8;           // eight pixels, 32 floats, a block
                int nextRow = -1;

                for (int y = 0; y < rows; y += rowsPerStep)
                {
                    // The step's rows are even, so every tenth row is a step's first.
                    if (y % 10 == 0 && RenderContext::isCancelled (context))
                        return false;

                    const int count = juce::jmin (rowsPerStep, rows - y);
                    const int top = juce::jmax (0, y + iLo), bottom = juce::jmin (h - 1, y + count - 1 + iHi);
                    if (nextRow < top)
                        nextRow = top;
                    for (; nextRow <= bottom; ++nextRow)
                    {
                        horizontalRow (nextRow, stripX, sw, ringRow (nextRow));
                        if (wholeRows)
                            std::memcpy (const_cast<uint32_t*> (originalRow (nextRow)), source.getLine (nextRow), (size_t) w * 4);
                    }

                    for (int k = 0; k < count; ++k)
                    {
                        auto& o = outputs[k];
                        o.y = y + k;
                        o.top = juce::jmax (0, o.y + iLo);
                        o.bottom = juce::jmin (h - 1, o.y + iHi);
                        o.sourceRows[0] = nullptr;
                        if (symmetricRows)
                        {
                            // All the taps, rows beyond the image reading zeros (exact no-ops), in pairs.
                            o.used = taps;
                            o.rowWeights = wf + (iLo + centre);
                            for (int t = 0; t < taps; ++t)
                            {
                                const int yy = o.y + iLo + t;
                                o.rowsUsed[(size_t) t] = yy < 0 || yy >= h ? zeros.data() : ringRow (yy);
                            }
                        }
                        else
                        {
                            o.used = o.bottom - o.top + 1;
                            o.rowWeights = wf + (o.top - o.y + centre);
                            for (int yy = o.top; yy <= o.bottom; ++yy)
                                o.rowsUsed[(size_t) (yy - o.top)] = ringRow (yy);
                        }
                    }

                    // Two rows of the whole symmetric window: their windows, one row apart, as one list.
                    const bool together = symmetricRows && count == 2;
                    if (together)
                    {
                        std::copy (outputs[0].rowsUsed.begin(), outputs[0].rowsUsed.end(), bothRows.begin());
                        bothRows[(size_t) taps] = outputs[1].rowsUsed[(size_t) taps - 1];
                    }

                    for (int b = 0; b < blocks; b += 2)
                    {
                        __m256 sums[2][8];
                        if (together)
                            verticalSumsOfTwoRows (bothRows.data(), outputs[0].rowWeights, taps, (size_t) b * 32, sums[0], sums[1]);

                        for (int k = 0; k < count; ++k)
                        {
                            auto& o = outputs[k];
                            __m256* acc = sums[k];
                            if (! together)
                                verticalSums (o.rowsUsed.data(), o.rowWeights, o.used, symmetricRows, (size_t) b * 32, acc);

                            for (int sub = 0; sub < 2 && b + sub < blocks; ++sub)
                            {
                                const int x0 = (b + sub) * 8;
                                if (! finishBlock (acc + 4 * sub, image.getLine (o.y) + stripX + x0, juce::jmin (8, sw - x0)))
                                {
                                    if (o.sourceRows[0] == nullptr)
                                        for (int yy = o.top; yy <= o.bottom; ++yy)
                                            o.sourceRows[(size_t) (yy - o.top)] = originalRow (yy);
                                    finishUncertainBlock (acc + 4 * sub, o.sourceRows.data(), w, stripX + x0, juce::jmin (8, sw - x0),
                                                          o.y, o.top, o.bottom, image.getLine (o.y) + stripX + x0);
                                }
                            }
                        }
                    }
                }
            }
            return true;
        }

        /** Rounds and stores eight pixels (n of them) whose sums are all certain; false, with
            nothing stored, when one is not. */
        __attribute__ ((target ("avx2,fma"), always_inline)) inline
        bool VectorGaussian::finishBlock (const __m256* a, uint32_t* out, int n) const
        {
            const __m256 half = _mm256_set1_ps (0.5f), top255 = _mm256_set1_ps (255.0f);
            const __m256 tol = _mm256_set1_ps (tolerance), slack = _mm256_set1_ps (tolerance * 2.0f + 1.0e-6f);
            const __m256 absMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));

            __m256i q[4];
            __m256 doubt = _mm256_setzero_ps();
            for (int i = 0; i < 4; ++i)
            {
                // Certain where |a - round (a)| < 1/2 - (tolerance x a + slack).
                const __m256 r = _mm256_round_ps (a[i], _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
                const __m256 distance = _mm256_and_ps (_mm256_sub_ps (a[i], r), absMask);
                const __m256 limit = _mm256_sub_ps (half, _mm256_fmadd_ps (tol, a[i], slack));
                doubt = _mm256_or_ps (doubt, _mm256_cmp_ps (distance, limit, _CMP_NLT_UQ));
                q[i] = _mm256_cvtps_epi32 (_mm256_min_ps (r, top255));
            }
            if (_mm256_movemask_ps (doubt) != 0)
                return false;

            storeWords (q, out, n);
            return true;
        }

        __attribute__ ((target ("avx2,fma"), always_inline)) inline
        void VectorGaussian::storeWords (const __m256i* q, uint32_t* out, int n)
        {
            const __m256i bytes = _mm256_packus_epi16 (_mm256_packus_epi32 (q[0], q[1]), _mm256_packus_epi32 (q[2], q[3]));
            const __m256i words = _mm256_permutevar8x32_epi32 (bytes, _mm256_setr_epi32 (0, 4, 1, 5, 2, 6, 3, 7));
            if (n == 8)
            {
                _mm256_storeu_si256 ((__m256i*) out, words);
            }
            else
            {
                alignas (32) uint32_t tail[8];
                _mm256_store_si256 ((__m256i*) tail, words);
                std::memcpy (out, tail, (size_t) n * 4);
            }
        }

        /** finishBlock for a block with a sum in doubt: those cells are summed again exactly. */
        __attribute__ ((target ("avx2,fma"), noinline))
        void VectorGaussian::finishUncertainBlock (const __m256* a, const uint32_t* const* sourceRows, int w, int x, int n,
                                                   int y, int top, int bottom, uint32_t* out) const
        {
            const __m256 half = _mm256_set1_ps (0.5f), top255 = _mm256_set1_ps (255.0f);
            const __m256 tol = _mm256_set1_ps (tolerance), slack = _mm256_set1_ps (tolerance * 2.0f + 1.0e-6f);
            const __m256 absMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));

            __m256i q[4];
            for (int i = 0; i < 4; ++i)
            {
                const __m256 r = _mm256_round_ps (a[i], _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
                const __m256 distance = _mm256_and_ps (_mm256_sub_ps (a[i], r), absMask);
                const __m256 limit = _mm256_sub_ps (half, _mm256_fmadd_ps (tol, a[i], slack));
                int uncertain = _mm256_movemask_ps (_mm256_cmp_ps (distance, limit, _CMP_NLT_UQ));
                alignas (32) float lanes[8];
                _mm256_store_ps (lanes, _mm256_min_ps (r, top255));

                int done = -1;
                alignas (32) double exact[4];
                for (; uncertain != 0; uncertain &= uncertain - 1)
                {
                    const int lane = __builtin_ctz ((unsigned) uncertain);
                    const int px = i * 2 + lane / 4;
                    if (px >= n)
                        continue;
                    if (px != done)
                    {
                        exactGaussianPixel (sourceRows, w, weights, centre, jLo, jHi, x + px, y, top, bottom, exact);
                        done = px;
                    }
                    const double v = std::nearbyint (exact[lane % 4]);
                    lanes[lane] = v >= 255.0 ? 255.0f : (float) v;
                }
                q[i] = _mm256_cvtps_epi32 (_mm256_load_ps (lanes));
            }
            storeWords (q, out, n);
        }
    }

    //==============================================================================
    int gaussianBlur (XImage* image, float radius, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        if (! (radius > 0.0f))
            return KernelResult::badSize;

        const auto extent = getKernelExtent (*image, context);
        const int w = image->getWidth(), h = image->getHeight();
        const int cols = extent.columns, rows = extent.rows;
        if (cols <= 0 || rows <= 0)
            return KernelResult::ok;

        // The side of the square kernel; beyond 2^24 cells the weights of the far cells no
        // longer register in any sum of bytes.
        const float sideF = 2.0f * radius + 1.0f;
        const int side = sideF >= 16777216.0f ? 16777216 : (int) sideF;
        const int centre = side / 2;
        const double sigma = (double) radius;

        try
        {
            // The square kernel's cell (i, j) is g (i - c) g (j - c) / (sum of g)^2: the product
            // of two normalised one-dimensional kernels, applied as two passes. The sums are kept
            // in double precision, so the rounding sees the kernel's exact value whatever the
            // order of summation.
            std::vector<double> weights ((size_t) side);
            double total = 0.0;
            for (int i = 0; i < side; ++i)
            {
                const double d = (double) (i - centre);
                weights[(size_t) i] = std::exp (-(d * d) / (2.0 * sigma * sigma));
                total += weights[(size_t) i];
            }
            for (auto& wt : weights)
                wt /= total;

            // Offsets that can reach an image cell: -(w - 1) .. (w - 1) and the same for rows.
            const int lo = -centre, hi = side - 1 - centre;

            const int jLo = juce::jmax (lo, -(w - 1)), jHi = juce::jmin (hi, w - 1);
            const int iLo = juce::jmax (lo, -(h - 1)), iHi = juce::jmin (hi, h - 1);
            const int taps = iHi - iLo + 1;
            const bool vector = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");

            // The single-precision passes run over whole rows while their ring of horizontal
            // rows fits the second-level cache; they then read the image itself, as no row is
            // written before the last one its window reaches has been read.
            const bool wholeRows = vector && (int64_t) taps * cols * 16 <= ((int64_t) 3 << 19);

            const auto* source = image;
            std::unique_ptr<XImage> copy;

            // Rows of the region are written while later rows still read their neighbours above:
            // read from a copy of those rows (every row the region's rows reach).
            const int firstNeeded = juce::jmax (0, lo);
            const int lastNeeded = (int) juce::jmin ((int64_t) h - 1, (int64_t) rows - 1 + hi);
            if (lastNeeded >= firstNeeded && ! wholeRows)
            {
                copy = image->createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
                if (copy == nullptr)
                    return KernelResult::failed;
                source = copy.get();
            }

            if (vector)
            {
                VectorGaussian pass { *source, *image, weights.data(), centre, jLo, jHi, iLo, iHi, cols, rows, context };
                pass.wholeRows = wholeRows;
                pass.floatWeights.assign (weights.begin(), weights.end());
                // Roundings: the weights (one each pass), the horizontal chain (the centre's product and
                // one per pair, or one per tap), the vertical chain likewise, and the pairs' sums
                // of rounded rows (together at most one more), with one to spare.
                const int across = jHi - jLo + 1;
                const int horizontalRoundings = jLo == -jHi ? jHi + 1 : across;
                const int verticalRoundings = iLo == -iHi ? iHi + 2 : taps;
                pass.tolerance = (float) (1.01 * (double) (horizontalRoundings + verticalRoundings + 3) * std::ldexp (1.0, -24));
                pass.run();
                return KernelResult::ok;
            }

            constexpr int stripWidth = 256;

            std::vector<double> padded, horizontal, accumulator;
            std::vector<const double*> horizontalSources ((size_t) (jHi - jLo + 1)), verticalSources ((size_t) taps);
            std::vector<double> horizontalWeights ((size_t) (jHi - jLo + 1)), verticalWeights ((size_t) taps);
            for (int j = jLo; j <= jHi; ++j)
                horizontalWeights[(size_t) (j - jLo)] = weights[(size_t) (j + centre)];

            for (int stripX = 0; stripX < cols; stripX += stripWidth)
            {
                const int sw = juce::jmin (stripWidth, cols - stripX);
                const int padW = sw + (jHi - jLo);
                padded.assign ((size_t) padW * 4, 0.0);

                // A ring of the horizontal results of the rows the vertical window spans.
                horizontal.assign ((size_t) taps * (size_t) sw * 4, 0.0);
                accumulator.assign ((size_t) sw * 4, 0.0);

                const auto horizontalRow = [&] (int y, double* out)
                {
                    const auto* src = source->getLine (y);
                    for (int k = 0; k < padW; ++k)
                    {
                        const int x = stripX + jLo + k;
                        double* p = padded.data() + (size_t) k * 4;
                        if (x < 0 || x >= w)
                        {
                            p[0] = p[1] = p[2] = p[3] = 0.0;
                        }
                        else
                        {
                            const auto v = src[x];
                            p[0] = (double) (v & 0xff);
                            p[1] = (double) ((v >> 8) & 0xff);
                            p[2] = (double) ((v >> 16) & 0xff);
                            p[3] = (double) (v >> 24);
                        }
                    }

                    for (int j = jLo; j <= jHi; ++j)
                        horizontalSources[(size_t) (j - jLo)] = padded.data() + (size_t) (j - jLo) * 4;
                    weightedSum (out, horizontalSources.data(), horizontalWeights.data(), jHi - jLo + 1, sw * 4);
                };

                // Row y of the image sits in ring slot (y - iLo) mod taps once computed.
                int nextRow = -1;
                const auto ringSlot = [&] (int y) { return (size_t) (((y - iLo) % taps + taps) % taps) * (size_t) sw * 4; };

                for (int y = 0; y < rows; ++y)
                {
                    if (y % 10 == 0 && RenderContext::isCancelled (context))
                        return KernelResult::ok;

                    const int top = juce::jmax (0, y + iLo), bottom = juce::jmin (h - 1, y + iHi);

                    if (nextRow < top)
                        nextRow = top;
                    for (; nextRow <= bottom; ++nextRow)
                        horizontalRow (nextRow, horizontal.data() + ringSlot (nextRow));

                    int used = 0;
                    for (int yy = top; yy <= bottom; ++yy, ++used)
                    {
                        verticalWeights[(size_t) used] = weights[(size_t) (yy - y + centre)];
                        verticalSources[(size_t) used] = horizontal.data() + ringSlot (yy);
                    }
                    weightedSum (accumulator.data(), verticalSources.data(), verticalWeights.data(), used, sw * 4);

                    auto* out = image->getLine (y) + stripX;
                    for (int x = 0; x < sw; ++x)
                    {
                        uint32_t c[4];
                        for (int ch = 0; ch < 4; ++ch)
                        {
                            const double v = std::nearbyint (accumulator[(size_t) (x * 4 + ch)]);
                            c[ch] = v >= 255.0 ? 255u : ((uint32_t) (int) v & 0xffu);
                        }
                        out[x] = packBytes (c[0], c[1], c[2], c[3]);
                    }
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

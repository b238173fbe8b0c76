#include "kernels/StampKernels.h"
#include "kernels/ColouringKernels.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif
#if defined (__SSE2__) && defined (__GNUC__)
 #include <immintrin.h>
 #define QUILL_STAMP_PLACES_AVX2 1
#endif

namespace quill
{
    namespace
    {
#if ! defined (__SSE2__)
        /** floor for the values a stamp maps to (well inside the int range), without a call. */
        inline int floorToInt (double v) noexcept
        {
            const int i = (int) v;
            return i - (v < (double) i ? 1 : 0);
        }
#endif

#if defined (__SSE2__)
        /** A premultiplied word as four float channels (blue, green, red, alpha: the word's
            bytes in memory order). Every sum of the blending is an integer below 2^24, so the
            floats compute it exactly, four channels at once. */
        using Texel = __m128;

        inline Texel toTexel (uint32_t p) noexcept
        {
            const __m128i zero = _mm_setzero_si128();
            return _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) p), zero), zero));
        }

        inline void storeTexel (unsigned char* slot, uint32_t p) noexcept
        {
            _mm_store_ps (reinterpret_cast<float*> (slot), toTexel (p));
        }

        inline Texel loadTexel (const unsigned char* slot) noexcept
        {
            return _mm_load_ps (reinterpret_cast<const float*> (slot));
        }

        /** Blends the bilinear sample of four texels at fractions fx, fy of 256 source-over
            onto the word d: every channel is ((top (256 - fy) + bottom fy) >> 16) of the rows'
            (t0 (256 - fx) + t1 fx), the same integer as the sum of the four texels weighted
            by the products of their fractions; the kept part is (d (255 - alpha) + 127) / 255,
            and the sum is capped at 255. Nothing changes where the sample's alpha is 0. */
        inline void blendBilinear (const Texel (&t)[4], __m128 fraction, uint32_t& d) noexcept
        {
            // The rows first, then between them: every product and sum a whole number below 2^24.
            const __m128 full = _mm_set1_ps (256.0f);
            const __m128 fx = _mm_shuffle_ps (fraction, fraction, 0x00), fy = _mm_shuffle_ps (fraction, fraction, 0x55);
            const __m128 gx = _mm_sub_ps (full, fx), gy = _mm_sub_ps (full, fy);
            const __m128 top = _mm_add_ps (_mm_mul_ps (t[0], gx), _mm_mul_ps (t[1], fx));
            const __m128 bottom = _mm_add_ps (_mm_mul_ps (t[2], gx), _mm_mul_ps (t[3], fx));
            const __m128 sum = _mm_add_ps (_mm_mul_ps (top, gy), _mm_mul_ps (bottom, fy));
            const __m128i out = _mm_cvttps_epi32 (_mm_mul_ps (sum, _mm_set1_ps (1.0f / 65536.0f)));
            // A clear sample keeps d as it is: (d x 255 + 127) / 255 is d.
            const __m128 keep = _mm_sub_ps (_mm_set1_ps (255.0f), _mm_cvtepi32_ps (_mm_shuffle_epi32 (out, 0xff)));
            // floor ((x + 0.5) / 255) is floor (x / 255) for whole x, far from the float's error.
            const __m128 kept = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (toTexel (d), keep), _mm_set1_ps (127.5f)), _mm_set1_ps (1.0f / 255.0f));
            const __m128i blended = _mm_add_epi32 (out, _mm_cvttps_epi32 (kept));
            const __m128i words = _mm_packs_epi32 (blended, blended);
            d = (uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (words, words));
        }
#else
        /** A premultiplied word as two 64-bit words of two channels each, one channel in each
            32-bit half (blue and red; green and alpha), so that the blending arithmetic works
            on two channels at once without one half running into the other. */
        struct Texel
        {
            uint64_t lo, hi;
        };

        constexpr uint64_t halves = 0x000000ff000000ffull;

        inline Texel toTexel (uint32_t p) noexcept
        {
            return { (uint64_t) (p & 0xffu) | ((uint64_t) (p & 0xff0000u) << 16),
                     (uint64_t) ((p >> 8) & 0xffu) | ((uint64_t) (p & 0xff000000u) << 8) };
        }

        inline void storeTexel (unsigned char* slot, uint32_t p) noexcept
        {
            const auto t = toTexel (p);
            std::memcpy (slot, &t, sizeof (t));
        }

        inline Texel loadTexel (const unsigned char* slot) noexcept
        {
            Texel t;
            std::memcpy (&t, slot, sizeof (t));
            return t;
        }

        inline uint32_t pack (uint64_t lo, uint64_t hi) noexcept
        {
            return (uint32_t) ((lo & 0xffu) | ((lo >> 16) & 0xff0000u) | ((hi & 0xffu) << 8) | ((hi >> 8) & 0xff000000u));
        }

        /** As the vector version: the same integers, two channels at a time. */
        inline void blendBilinear (const Texel (&t)[4], uint32_t fx, uint32_t fy, uint32_t& d) noexcept
        {
            const uint64_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
            // No half exceeds 255 x 65536 < 2^32.
            const uint64_t lo = ((t[0].lo * w00 + t[1].lo * w10 + t[2].lo * w01 + t[3].lo * w11) >> 16) & halves;
            const uint64_t hi = ((t[0].hi * w00 + t[1].hi * w10 + t[2].hi * w01 + t[3].hi * w11) >> 16) & halves;
            const uint32_t alpha = (uint32_t) (hi >> 32);
            if (alpha == 0)
                return;
            const uint64_t keep = 255 - alpha, round = 0x0000007f0000007full;
            const auto under = toTexel (d);
            // (v + 127) / 255 as ((v + 127) x 32897) >> 23, exact up to 255 x 255 + 127.
            auto kept = [keep, round] (uint64_t v) noexcept { return (((v * keep + round) * 32897u) >> 23) & halves; };
            auto saturate = [] (uint64_t v) noexcept
            {
                const uint64_t over = (v >> 8) & 0x0000000100000001ull;
                return (v | (over * 0xffu)) & halves;
            };
            d = pack (saturate (lo + kept (under.lo)), saturate (hi + kept (under.hi)));
        }
#endif

        /** The premultiplied stamp words with a transparent pixel around them, so the four
            texels of a bilinear sample need no bounds test. */
        struct PaddedWords
        {
            explicit PaddedWords (const XImage& stamp)
                : stride (stamp.getWidth() + 2), words ((size_t) stride * (size_t) (stamp.getHeight() + 2), 0u)
            {
                for (int y = 0; y < stamp.getHeight(); ++y)
                    std::memcpy (words.data() + (size_t) (y + 1) * (size_t) stride + 1, stamp.getLine (y), (size_t) stamp.getWidth() * 4);
            }

            /** The texels at (x0, y0) .. (x0 + 1, y0 + 1) of the stamp, x0 and y0 from -1 on;
                false when all four are transparent black. */
            /** How far apart (in the texels' own steps) neighbours across and down lie. */
            ptrdiff_t stepX() const noexcept     { return 1; }
            ptrdiff_t stepY() const noexcept     { return stride; }

            /** fetchAt leaves out the places of four clear texels. */
            static constexpr bool fetchesEveryPlace = false;

            /** fetch for the texel (x0, y0) at (x0 + 1) stepX + (y0 + 1) stepY. */
            bool fetchAt (ptrdiff_t at, Texel (&t)[4]) const noexcept
            {
                const uint32_t* p = words.data() + at;
                const uint32_t p00 = p[0], p10 = p[1], p01 = p[stride], p11 = p[stride + 1];
                if ((p00 | p10 | p01 | p11) == 0)
                    return false;
                t[0] = toTexel (p00); t[1] = toTexel (p10); t[2] = toTexel (p01); t[3] = toTexel (p11);
                return true;
            }

            bool fetch (int x0, int y0, Texel (&t)[4]) const noexcept
            {
                const uint32_t* p = words.data() + (ptrdiff_t) (y0 + 1) * stride + (x0 + 1);
                const uint32_t p00 = p[0], p10 = p[1], p01 = p[stride], p11 = p[stride + 1];
                if ((p00 | p10 | p01 | p11) == 0)
                    return false;
                t[0] = toTexel (p00); t[1] = toTexel (p10); t[2] = toTexel (p01); t[3] = toTexel (p11);
                return true;
            }

            ptrdiff_t stride;
            std::vector<uint32_t> words;
        };

        /** The coverage bytes through a colour table, read mirrored and flipped as asked. */
        struct CoverageTexels
        {
            CoverageTexels (const CoverageStamp& stamp, const StampColours& colours, bool mirrored, bool flipped) noexcept
                : table (colours.texels[0])
            {
                const ptrdiff_t stride = stamp.getWidth() + 2;
                const ptrdiff_t lastColumn = stamp.getWidth() + 1, lastRow = stamp.getHeight() + 1;
                dx = mirrored ? -1 : 1;
                dy = flipped ? -stride : stride;
                base = stamp.getPaddedSlots() + (flipped ? lastRow * stride : 0) + (mirrored ? lastColumn : 0);
            }

            ptrdiff_t stepX() const noexcept     { return dx; }
            ptrdiff_t stepY() const noexcept     { return dy; }

            /** fetchAt gives the texels of every place. */
            static constexpr bool fetchesEveryPlace = true;

            /** The four texels without the test for clear ones: their sample is 0, which
                leaves the pixel as it was, and most places have coverage. */
            bool fetchAt (ptrdiff_t at, Texel (&t)[4]) const noexcept
            {
                const uint16_t* p = base + at;
                t[0] = loadTexel (table + p[0]); t[1] = loadTexel (table + p[dx]);
                t[2] = loadTexel (table + p[dy]); t[3] = loadTexel (table + p[dx + dy]);
                return true;
            }

            bool fetch (int x0, int y0, Texel (&t)[4]) const noexcept
            {
                const uint16_t* p = base + (ptrdiff_t) (x0 + 1) * dx + (ptrdiff_t) (y0 + 1) * dy;
                const uint32_t c00 = p[0], c10 = p[dx], c01 = p[dy], c11 = p[dx + dy];
                if ((c00 | c10 | c01 | c11) == 0)
                    return false;
                t[0] = loadTexel (table + c00); t[1] = loadTexel (table + c10);
                t[2] = loadTexel (table + c01); t[3] = loadTexel (table + c11);
                return true;
            }

            const unsigned char* table;
            const uint16_t* base;
            ptrdiff_t dx, dy;
        };

        /** The pixels of the image a stamp of sw x sh drawn through the transform can touch. */
        juce::Rectangle<int> stampBounds (juce::Rectangle<int> imageBounds, int sw, int sh, const juce::AffineTransform& toGlobal, juce::Point<int> origin)
        {
            return juce::Rectangle<int> (sw, sh).toFloat().transformedBy (toGlobal)
                       .translated ((float) -origin.x, (float) -origin.y).getSmallestIntegerContainer().expanded (1)
                       .getIntersection (imageBounds);
        }

        juce::Rectangle<int> stampBounds (const XImage& image, int sw, int sh, const juce::AffineTransform& toGlobal, juce::Point<int> origin)
        {
            return stampBounds (image.getBounds(), sw, sh, toGlobal, origin);
        }

#if QUILL_STAMP_PLACES_AVX2
        /** For each mask of four lanes, the shuffle that moves the lanes set to the front. */
        struct LeftPacking
        {
            constexpr LeftPacking() noexcept
            {
                for (int mask = 0; mask < 16; ++mask)
                {
                    int n = 0;
                    for (int lane = 0; lane < 4; ++lane)
                        if ((mask >> lane) & 1)
                        {
                            for (int b = 0; b < 4; ++b)
                                order[mask][n * 4 + b] = (uint8_t) (lane * 4 + b);
                            ++n;
                        }
                    for (int b = n * 4; b < 16; ++b)
                        order[mask][b] = 0x80;
                }
            }
            alignas (16) uint8_t order[16][16] {};
        };

        constexpr LeftPacking leftPacking;

        /** A run of up to 64 places inside the stamp: each pixel's offset from the drawing's base,
            its texel's place (fetchAt's offset) and its fractions (256ths, as parts of 1). */
        struct Places
        {
            alignas (16) int32_t to[64 + 4];
            alignas (16) int32_t at[64 + 4];
            alignas (16) float fx[64 + 4];
            alignas (16) float fy[64 + 4];
            int count = 0;
        };

        /** Adds the lanes of four places (floor (256 s) of each coordinate) that lie inside the
            stamp, packed to the front without a branch (a mask of none moves the count by nothing). */
        __attribute__ ((target ("avx2")))
        inline void addPlaces (Places& places, __m128i qx, __m128i qy, __m128i to, __m128i inside, __m128i stepX, __m128i stepY) noexcept
        {
            const int mask = _mm_movemask_ps (_mm_castsi128_ps (inside));
            const __m128i order = _mm_load_si128 (reinterpret_cast<const __m128i*> (leftPacking.order[mask]));
            const __m128i one = _mm_set1_epi32 (1), fractionBits = _mm_set1_epi32 (255);
            const __m128i at = _mm_add_epi32 (_mm_mullo_epi32 (_mm_add_epi32 (_mm_srai_epi32 (qx, 8), one), stepX),
                                              _mm_mullo_epi32 (_mm_add_epi32 (_mm_srai_epi32 (qy, 8), one), stepY));
            const __m128 part = _mm_set1_ps (1.0f / 256.0f);   // a power of two: exact
            const __m128 fx = _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (qx, fractionBits)), part);
            const __m128 fy = _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (qy, fractionBits)), part);
            const int n = places.count;
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (places.to + n), _mm_shuffle_epi8 (to, order));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (places.at + n), _mm_shuffle_epi8 (at, order));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (places.fx + n), _mm_shuffle_epi8 (_mm_castps_si128 (fx), order));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (places.fy + n), _mm_shuffle_epi8 (_mm_castps_si128 (fy), order));
            places.count = n + __builtin_popcount ((unsigned) mask);
        }

        /** blendBilinear's integers for the places, in fewer steps, in 256ths: a row is
            t0 + (t1 - t0) fx / 256, and the sample top + (bottom - top) fy / 256. A row is a whole
            number below 2^16 over 256 and the sample one below 2^24 over 65536, so the floats hold
            each exactly, every fused step rounds nothing, and the sample's whole part is the same
            integer as blendBilinear's. */
        template <typename Texels>
        __attribute__ ((target ("avx2,fma")))
        void blendPlaces (uint32_t* base, const Places& places, const Texels& texels) noexcept
        {
            const __m128 opaque = _mm_set1_ps (255.0f), rounding = _mm_set1_ps (127.5f), over255 = _mm_set1_ps (1.0f / 255.0f);
            int i = 0;
            if constexpr (Texels::fetchesEveryPlace)
            {
                // Two places a step, one in each half of the wider registers: the same operations
                // lane by lane (the places of one stamp are different pixels).
                const __m256 opaques = _mm256_set1_ps (255.0f), roundings = _mm256_set1_ps (127.5f), over255s = _mm256_set1_ps (1.0f / 255.0f);
                const __m256i halves = _mm256_setr_epi32 (0, 0, 0, 0, 1, 1, 1, 1);
                for (; i + 1 < places.count; i += 2)
                {
                    Texel a[4], b[4];
                    texels.fetchAt (places.at[i], a);
                    texels.fetchAt (places.at[i + 1], b);
                    const __m256 t0 = _mm256_insertf128_ps (_mm256_castps128_ps256 (a[0]), b[0], 1);
                    const __m256 t1 = _mm256_insertf128_ps (_mm256_castps128_ps256 (a[1]), b[1], 1);
                    const __m256 t2 = _mm256_insertf128_ps (_mm256_castps128_ps256 (a[2]), b[2], 1);
                    const __m256 t3 = _mm256_insertf128_ps (_mm256_castps128_ps256 (a[3]), b[3], 1);
                    const __m256 fx = _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (places.fx + i)))), halves);
                    const __m256 fy = _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (places.fy + i)))), halves);
                    const __m256 top = _mm256_fmadd_ps (_mm256_sub_ps (t1, t0), fx, t0);
                    const __m256 bottom = _mm256_fmadd_ps (_mm256_sub_ps (t3, t2), fx, t2);
                    const __m256 sample = _mm256_round_ps (_mm256_fmadd_ps (_mm256_sub_ps (bottom, top), fy, top), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
                    uint32_t& first = base[places.to[i]];
                    uint32_t& second = base[places.to[i + 1]];
                    const __m256 under = _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (_mm_insert_epi32 (_mm_cvtsi32_si128 ((int) first), (int) second, 1)));
                    const __m256 keep = _mm256_sub_ps (opaques, _mm256_shuffle_ps (sample, sample, 0xff));
                    const __m256 kept = _mm256_mul_ps (_mm256_fmadd_ps (under, keep, roundings), over255s);
                    const __m256i blended = _mm256_add_epi32 (_mm256_cvttps_epi32 (sample), _mm256_cvttps_epi32 (kept));
                    const __m256i words = _mm256_packs_epi32 (blended, blended);
                    const __m256i bytes = _mm256_packus_epi16 (words, words);
                    first = (uint32_t) _mm256_cvtsi256_si32 (bytes);
                    second = (uint32_t) _mm256_extract_epi32 (bytes, 4);
                }
            }
            for (; i < places.count; ++i)
            {
                Texel t[4];
                if (! texels.fetchAt (places.at[i], t))
                    continue;
                const __m128 fx = _mm_broadcast_ss (places.fx + i), fy = _mm_broadcast_ss (places.fy + i);
                const __m128 top = _mm_fmadd_ps (_mm_sub_ps (t[1], t[0]), fx, t[0]);
                const __m128 bottom = _mm_fmadd_ps (_mm_sub_ps (t[3], t[2]), fx, t[2]);
                const __m128 sample = _mm_round_ps (_mm_fmadd_ps (_mm_sub_ps (bottom, top), fy, top), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
                uint32_t& d = base[places.to[i]];
                const __m128 under = _mm_cvtepi32_ps (_mm_cvtepu8_epi32 (_mm_cvtsi32_si128 ((int) d)));
                const __m128 keep = _mm_sub_ps (opaque, _mm_shuffle_ps (sample, sample, 0xff));
                const __m128 kept = _mm_mul_ps (_mm_fmadd_ps (under, keep, rounding), over255);
                const __m128i blended = _mm_add_epi32 (_mm_cvttps_epi32 (sample), _mm_cvttps_epi32 (kept));
                const __m128i words = _mm_packs_epi32 (blended, blended);
                d = (uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (words, words));
            }
        }

        /** The same pixels as the two-lane loop of drawSpan, their places four columns at once:
            each lane does the operations of that loop's lane in the same order (no fused
            multiply-add, which would round differently), so every place is the same. */
        template <bool stepped, typename Texels, typename Columns>
        __attribute__ ((target ("avx2")))
        void drawRowsFourPlaces (XImage& image, int top, int bottom, const Columns& columnsOf, juce::Point<int> origin,
                                 const juce::AffineTransform& back, int sw, int sh, const Texels& texels) noexcept
        {
            // Stepped (see placesStepExactly): four columns on is 1024 x the column's entry more, exactly.
            const __m256d stepXs = _mm256_set1_pd (1024.0 * back.mat00), stepYs = _mm256_set1_pd (1024.0 * back.mat10);
            const __m256d columnX = _mm256_set1_pd (back.mat00), columnY = _mm256_set1_pd (back.mat10);
            const __m256d offsetX = _mm256_set1_pd (back.mat02), offsetY = _mm256_set1_pd (back.mat12);
            const __m256d half = _mm256_set1_pd (0.5), scale = _mm256_set1_pd (256.0), steps = _mm256_setr_pd (0.0, 1.0, 2.0, 3.0);
            // Inside exactly when the floor lies in [-255, 256 size): the span test of drawSpan.
            const __m128i low = _mm_set1_epi32 (-256), endX = _mm_set1_epi32 (sw * 256), endY = _mm_set1_epi32 (sh * 256);
            const __m128i lanes = _mm_setr_epi32 (0, 1, 2, 3);
            const __m128i stepX = _mm_set1_epi32 ((int) texels.stepX()), stepY = _mm_set1_epi32 ((int) texels.stepY());
            Places places;
            for (int y = top; y < bottom; ++y)
            {
                auto* line = image.getLine (y);
                const double gy = (double) (y + origin.y) + 0.5;
                const __m256d rowXs = _mm256_set1_pd (back.mat01 * gy), rowYs = _mm256_set1_pd (back.mat11 * gy);
                const auto [first, last] = columnsOf (y);
                double gx = (double) (first + origin.x) + 0.5;
                auto placesAt = [&] (double at, __m256d& sx, __m256d& sy) __attribute__ ((target ("avx2")))
                {
                    const __m256d g = _mm256_add_pd (_mm256_set1_pd (at), steps);   // whole numbers and halves: exact
                    sx = _mm256_mul_pd (_mm256_sub_pd (_mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (columnX, g), rowXs), offsetX), half), scale);
                    sy = _mm256_mul_pd (_mm256_sub_pd (_mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (columnY, g), rowYs), offsetY), half), scale);
                };
                __m256d sx, sy;
                if constexpr (stepped)
                    placesAt (gx, sx, sy);
                for (int x = first; x < last;)
                {
                    places.count = 0;
                    for (const int end = std::min (last, x + 64); x < end; x += 4, gx += 4.0)
                    {
                        if constexpr (stepped)
                        {
                            if (x != first)
                            {
                                sx = _mm256_add_pd (sx, stepXs);
                                sy = _mm256_add_pd (sy, stepYs);
                            }
                        }
                        else
                            placesAt (gx, sx, sy);
                        // Out of range (or not a number): INT_MIN, which the test refuses.
                        const __m128i qx = _mm256_cvttpd_epi32 (_mm256_floor_pd (sx)), qy = _mm256_cvttpd_epi32 (_mm256_floor_pd (sy));
                        const __m128i column = _mm_add_epi32 (_mm_set1_epi32 (x), lanes);
                        __m128i inside = _mm_and_si128 (_mm_and_si128 (_mm_cmpgt_epi32 (qx, low), _mm_cmplt_epi32 (qx, endX)),
                                                        _mm_and_si128 (_mm_cmpgt_epi32 (qy, low), _mm_cmplt_epi32 (qy, endY)));
                        inside = _mm_and_si128 (inside, _mm_cmplt_epi32 (column, _mm_set1_epi32 (end)));
                        addPlaces (places, qx, qy, column, inside, stepX, stepY);
                    }
                    blendPlaces (line, places, texels);
                }
            }
        }

        /** drawRowsFourPlaces for the single pixels (xs[i], ys[i]), i < n, four at a time: each
            lane does that function's operations for its pixel's row and column in the same
            order. xs and ys hold three more values past n (read, never drawn). */
        template <typename Texels>
        __attribute__ ((target ("avx2")))
        void drawPixelsFourPlaces (XImage& image, const int32_t* xs, const int32_t* ys, int n, juce::Point<int> origin,
                                   const juce::AffineTransform& back, int sw, int sh, const Texels& texels) noexcept
        {
            const __m256d columnX = _mm256_set1_pd (back.mat00), columnY = _mm256_set1_pd (back.mat10);
            const __m256d rowX = _mm256_set1_pd (back.mat01), rowY = _mm256_set1_pd (back.mat11);
            const __m256d offsetX = _mm256_set1_pd (back.mat02), offsetY = _mm256_set1_pd (back.mat12);
            const __m256d half = _mm256_set1_pd (0.5), scale = _mm256_set1_pd (256.0);
            const __m128i low = _mm_set1_epi32 (-256), endX = _mm_set1_epi32 (sw * 256), endY = _mm_set1_epi32 (sh * 256);
            const __m128i lanes = _mm_setr_epi32 (0, 1, 2, 3), originX = _mm_set1_epi32 (origin.x), originY = _mm_set1_epi32 (origin.y);
            const __m128i strideWords = _mm_set1_epi32 (image.getLineStride() / 4);
            const __m128i stepX = _mm_set1_epi32 ((int) texels.stepX()), stepY = _mm_set1_epi32 ((int) texels.stepY());
            auto* base = image.getLine (0);
            Places places;
            for (int i = 0; i < n;)
            {
                places.count = 0;
                for (const int end = std::min (n, i + 64); i < end; i += 4)
                {
                    const __m128i x = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (xs + i));
                    const __m128i y = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (ys + i));
                    const __m256d gx = _mm256_add_pd (_mm256_cvtepi32_pd (_mm_add_epi32 (x, originX)), half);
                    const __m256d gy = _mm256_add_pd (_mm256_cvtepi32_pd (_mm_add_epi32 (y, originY)), half);
                    const __m256d sx = _mm256_mul_pd (_mm256_sub_pd (_mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (columnX, gx), _mm256_mul_pd (rowX, gy)), offsetX), half), scale);
                    const __m256d sy = _mm256_mul_pd (_mm256_sub_pd (_mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (columnY, gx), _mm256_mul_pd (rowY, gy)), offsetY), half), scale);
                    const __m128i qx = _mm256_cvttpd_epi32 (_mm256_floor_pd (sx)), qy = _mm256_cvttpd_epi32 (_mm256_floor_pd (sy));
                    __m128i inside = _mm_and_si128 (_mm_and_si128 (_mm_cmpgt_epi32 (qx, low), _mm_cmplt_epi32 (qx, endX)),
                                                    _mm_and_si128 (_mm_cmpgt_epi32 (qy, low), _mm_cmplt_epi32 (qy, endY)));
                    inside = _mm_and_si128 (inside, _mm_cmplt_epi32 (_mm_add_epi32 (_mm_set1_epi32 (i), lanes), _mm_set1_epi32 (end)));
                    addPlaces (places, qx, qy, _mm_add_epi32 (_mm_mullo_epi32 (y, strideWords), x), inside, stepX, stepY);
                }
                blendPlaces (base, places, texels);
            }
        }
#endif

        /** Draws sw x sh texels through the transform: every pixel drawn is the bilinear sample at
            its centre mapped back, worked out in global coordinates. What a pixel receives depends
            on the pixel alone, so a stamp can be drawn over a part and at single pixels alike. */
        template <typename Texels>
        class TransformedTexels
        {
        public:
            TransformedTexels (XImage& target, int width, int height, const Texels& source, const juce::AffineTransform& toGlobal,
                               juce::Point<int> imageOrigin)
                : image (target), sw (width), sh (height), texels (source), origin (imageOrigin),
                  bounds (stampBounds (target, width, height, toGlobal, imageOrigin))
            {
                if (! bounds.isEmpty())
                {
                    back = toGlobal.inverted();
                    stepped = placesStepExactly (back, bounds, imageOrigin);
                    firstX = back.mat00 * ((double) origin.x + 0.5) + back.mat02 - 0.5;
                    firstY = back.mat10 * ((double) origin.x + 0.5) + back.mat12 - 0.5;
                    inverseX = 1.0 / (double) back.mat00;
                    inverseY = 1.0 / (double) back.mat10;
                }
            }

            struct PixelsOnly {};

            /** The stamp through the inverse of its transform (toGlobal.inverted()), for drawPixels
                only: it has no bounds and no column steps. The compared pixels of a kept part are drawn
                on rows of their own, and this spares each row the bounds and the inversion. */
            TransformedTexels (XImage& target, int width, int height, const Texels& source, const juce::AffineTransform& inverse,
                               juce::Point<int> imageOrigin, PixelsOnly) noexcept
                : image (target), sw (width), sh (height), texels (source), origin (imageOrigin), back (inverse)
            {
            }

            /** The image pixels the stamp can touch. */
            juce::Rectangle<int> getBounds() const noexcept  { return bounds; }

            /** The columns from..to - 1 of row y (inside the bounds) whose centres map into the
                stamp, widened by a pixel: the mapped point moves linearly along the row, so each
                side of the stamp bounds an interval. */
            std::pair<int, int> columns (int y, int from, int to) const noexcept
            {
                // Only narrows the columns each place is tested in, so the reciprocals' rounding,
                // far inside the pixel of room on each side, changes no pixel.
                const double gy = (double) (y + origin.y) + 0.5;
                double lo = (double) from, hi = (double) to;
                auto narrow = [&lo, &hi] (double base, double step, double inverse, double minimum, double maximum)
                {
                    if (std::abs (step) < 1e-12)
                    {
                        if (base <= minimum || base >= maximum)
                            hi = lo;
                        return;
                    }
                    double a = (minimum - base) * inverse, b = (maximum - base) * inverse;
                    if (a > b)
                        std::swap (a, b);
                    lo = std::max (lo, std::floor (a) - 1.0);
                    hi = std::min (hi, std::ceil (b) + 1.0);
                };
                // Column x maps to base + step x (x relative to the image).
                narrow (firstX + back.mat01 * gy, back.mat00, inverseX, -1.0, (double) sw);
                narrow (firstY + back.mat11 * gy, back.mat10, inverseY, -1.0, (double) sh);
                return { (int) juce::jlimit ((double) from, (double) to, lo), (int) juce::jlimit ((double) from, (double) to, hi) };
            }

            /** Draws the stamp over the part of the image inside the clip. */
            void draw (juce::Rectangle<int> clip) const noexcept
            {
                const auto area = bounds.getIntersection (clip);
                if (area.isEmpty())
                    return;
#if QUILL_STAMP_PLACES_AVX2
                if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
                {
                    auto columnsOf = [this, area] (int y) noexcept { return columns (y, area.getX(), area.getRight()); };
                    if (stepped)
                        drawRowsFourPlaces<true> (image, area.getY(), area.getBottom(), columnsOf, origin, back, sw, sh, texels);
                    else
                        drawRowsFourPlaces<false> (image, area.getY(), area.getBottom(), columnsOf, origin, back, sw, sh, texels);
                    return;
                }
#endif
                for (int y = area.getY(); y < area.getBottom(); ++y)
                {
                    const auto span = columns (y, area.getX(), area.getRight());
                    drawSpan (y, span.first, span.second);
                }
            }

            /** Draws the stamp at the pixels (xs[i], ys[i]), i < n, inside the bounds (each tested
                against the stamp); xs and ys hold three more values past n. */
            void drawPixels (const int32_t* xs, const int32_t* ys, int n) const noexcept
            {
#if QUILL_STAMP_PLACES_AVX2
                if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
                {
                    drawPixelsFourPlaces (image, xs, ys, n, origin, back, sw, sh, texels);
                    return;
                }
#endif
                for (int i = 0; i < n; ++i)
                    drawSpan (ys[i], xs[i], xs[i] + 1);
            }

        private:
            /** Draws the stamp at the columns first..last - 1 of row y (inside the bounds), two
                lanes at a time: where the four-lane loops cannot run. */
            void drawSpan (int y, int first, int last) const noexcept
            {
                auto* line = image.getLine (y);
                const double gy = (double) (y + origin.y) + 0.5;
                // The same operations in the same order for every pixel, so stamps land alike in every tile.
                const double rowX = back.mat01 * gy, rowY = back.mat11 * gy;
#if defined (__SSE2__)
                // Both coordinates at once. floor (s x 256) is 256 floor (s) plus the fraction's
                // 256ths (every step exact), so one floor gives the texel and its weight; s lies
                // outside (-1, size) exactly when that floor lies outside (-256, 256 size).
                const __m128d column = _mm_set_pd (back.mat10, back.mat00), row = _mm_set_pd (rowY, rowX);
                const __m128d offset = _mm_set_pd (back.mat12, back.mat02), half = _mm_set1_pd (0.5), scale = _mm_set1_pd (256.0);
                const uint32_t spanX = (uint32_t) sw * 256u + 255u, spanY = (uint32_t) sh * 256u + 255u;
                // In runs: the places first (short, independent steps), then the texels and blends.
                struct Place { int x; __m128i q; };
                Place places[64];
                double gx = (double) (first + origin.x) + 0.5;   // whole numbers and halves: adding 1 is exact
                for (int x = first; x < last;)
                {
                    int count = 0;
                    for (const int end = std::min (last, x + 64); x < end; ++x, gx += 1.0)
                    {
                        const __m128d g = _mm_set1_pd (gx);
                        const __m128d st = _mm_mul_pd (_mm_sub_pd (_mm_add_pd (_mm_add_pd (_mm_mul_pd (column, g), row), offset), half), scale);
                        __m128i q = _mm_cvttpd_epi32 (st);   // out of range: INT_MIN, which the span test refuses
                        const __m128i below = _mm_castpd_si128 (_mm_cmplt_pd (st, _mm_cvtepi32_pd (q)));
                        q = _mm_add_epi32 (q, _mm_shuffle_epi32 (below, _MM_SHUFFLE (3, 3, 2, 0)));
                        const int qx = _mm_cvtsi128_si32 (q), qy = _mm_cvtsi128_si32 (_mm_srli_si128 (q, 4));
                        if ((uint32_t) qx + 255u >= spanX || (uint32_t) qy + 255u >= spanY)
                            continue;
                        places[count++] = { x, q };
                    }
                    for (int i = 0; i < count; ++i)
                    {
                        const __m128i q = places[i].q;
                        Texel t[4];
                        if (! texels.fetch (_mm_cvtsi128_si32 (q) >> 8, _mm_cvtsi128_si32 (_mm_srli_si128 (q, 4)) >> 8, t))
                            continue;
                        const __m128 fraction = _mm_cvtepi32_ps (_mm_and_si128 (q, _mm_set1_epi32 (255)));
                        blendBilinear (t, fraction, line[places[i].x]);
                    }
                }
#else
                for (int x = first; x < last; ++x)
                {
                    const double gx = (double) (x + origin.x) + 0.5;
                    const double sx = (back.mat00 * gx + rowX + back.mat02) - 0.5;
                    const double sy = (back.mat10 * gx + rowY + back.mat12) - 0.5;
                    if (sx <= -1.0 || sy <= -1.0 || sx >= sw || sy >= sh)
                        continue;
                    const int x0 = floorToInt (sx), y0 = floorToInt (sy);
                    Texel t[4];
                    if (! texels.fetch (x0, y0, t))
                        continue;
                    const uint32_t fx = (uint32_t) ((sx - x0) * 256.0), fy = (uint32_t) ((sy - y0) * 256.0);
                    blendBilinear (t, fx, fy, line[x]);
                }
#endif
            }

            /** Whether every place of the rows (column x . 256 ((m00 gx + m01 gy + m02) - 0.5)) comes out
                exactly, so that the places of a row are its first one plus whole steps of 256 m00: the
                inverse's entries are floats and the pixel centres halves, so every product and sum is a
                multiple of the finest of their units; below 2^53 of that unit the doubles hold each of them
                as it is, round nothing, and adding steps gives the same places. Not so near the axes,
                where an entry a few millionths wide makes that unit too fine (the places are then worked
                out one by one). */
            static bool placesStepExactly (const juce::AffineTransform& m, juce::Rectangle<int> pixels, juce::Point<int> origin) noexcept
            {
                int finest = 1;   // the halves: 2^-1
                auto unitOf = [&finest] (float entry, int extra)
                {
                    if (entry != 0.0f)
                    {
                        int exponent = 0;
                        std::frexp ((double) entry, &exponent);   // 24 significant bits: a multiple of 2^(exponent - 24)
                        finest = std::max (finest, 24 - exponent + extra);
                    }
                };
                unitOf (m.mat00, 1); unitOf (m.mat01, 1); unitOf (m.mat02, 0);
                unitOf (m.mat10, 1); unitOf (m.mat11, 1); unitOf (m.mat12, 0);
                // The farthest centres, with room for the lanes past a row's end.
                const double gx = std::max (std::abs ((double) (pixels.getX() + origin.x)), std::abs ((double) (pixels.getRight() + origin.x))) + 16.0;
                const double gy = std::max (std::abs ((double) (pixels.getY() + origin.y)), std::abs ((double) (pixels.getBottom() + origin.y))) + 16.0;
                const double reach = std::max (std::abs ((double) m.mat00) * gx + std::abs ((double) m.mat01) * gy + std::abs ((double) m.mat02),
                                               std::abs ((double) m.mat10) * gx + std::abs ((double) m.mat11) * gy + std::abs ((double) m.mat12)) + 1.0;
                return finest < 53 && std::isfinite (reach) && reach < std::ldexp (1.0, 53 - finest);
            }

            XImage& image;
            const int sw, sh;
            const Texels& texels;
            const juce::Point<int> origin;
            const juce::Rectangle<int> bounds;
            juce::AffineTransform back;
            bool stepped = false;
            double firstX = 0, firstY = 0, inverseX = 0, inverseY = 0;   // for columns: the mapped column 0 less the row's part, 1 / steps
        };

        template <typename Texels>
        void drawTexelsTransformed (XImage& image, int sw, int sh, const Texels& texels, const juce::AffineTransform& toGlobal,
                                    juce::Point<int> origin, juce::Rectangle<int> clip)
        {
            TransformedTexels<Texels> (image, sw, sh, texels, toGlobal, origin).draw (clip);
        }
    }

    void drawStampTransformed (XImage& image, const XImage& stamp, const juce::AffineTransform& toGlobal, juce::Point<int> origin)
    {
        drawStampTransformed (image, stamp, toGlobal, origin, image.getBounds());
    }

    void drawStampTransformed (XImage& image, const XImage& stamp, const juce::AffineTransform& toGlobal, juce::Point<int> origin,
                               juce::Rectangle<int> clip)
    {
        if (stamp.getWidth() <= 0 || stamp.getHeight() <= 0)
            return;
        const PaddedWords texels (stamp);
        drawTexelsTransformed (image, stamp.getWidth(), stamp.getHeight(), texels, toGlobal, origin, clip);
    }

    //==============================================================================
    CoverageStamp::CoverageStamp (const XImage& tip)
        : width (juce::jmax (0, tip.getWidth())), height (juce::jmax (0, tip.getHeight())),
          slots ((size_t) (width + 2) * (size_t) (height + 2), 0)
    {
        for (int y = 0; y < height; ++y)
        {
            const auto* line = tip.getLine (y);
            auto* row = slots.data() + (size_t) (y + 1) * (size_t) (width + 2) + 1;
            for (int x = 0; x < width; ++x)
                row[x] = (uint16_t) (((line[x] >> 16) & 0xff) * sizeof (StampColours::texels[0]));
        }
    }

    StampColours::StampColours (juce::Colour colour, float opacity) noexcept
    {
        const uint32_t ca = colour.getAlpha();
        const uint32_t f = (uint32_t) juce::roundToInt (juce::jlimit (0.0f, 1.0f, opacity) * 256.0f);
        for (uint32_t i = 0; i < 256; ++i)
        {
            const uint32_t p = packPremultiplied ((ca * i) >> 8, colour.getRed(), colour.getGreen(), colour.getBlue());
            words[i] = f >= 256 ? p
                                : ((((p >> 24) & 0xff) * f >> 8) << 24) | ((((p >> 16) & 0xff) * f >> 8) << 16)
                                | ((((p >> 8) & 0xff) * f >> 8) << 8) | ((p & 0xff) * f >> 8);
            storeTexel (texels[i], words[i]);
        }
    }

    void drawCoverageStampTransformed (XImage& image, const CoverageStamp& stamp, const StampColours& colours, bool mirrored,
                                       bool flipped, const juce::AffineTransform& toGlobal, juce::Point<int> origin,
                                       juce::Rectangle<int> clip)
    {
        if (stamp.getWidth() <= 0 || stamp.getHeight() <= 0)
            return;
        const CoverageTexels texels (stamp, colours, mirrored, flipped);
        drawTexelsTransformed (image, stamp.getWidth(), stamp.getHeight(), texels, toGlobal, origin, clip);
    }

    void createColoredMask (std::unique_ptr<XImage>& out, juce::Colour colour, const XImage* source, int mode)
    {
        out.reset();
        if (source == nullptr)
            return;
        out = std::make_unique<XImage> (source->getWidth(), source->getHeight(), true);
        colorizeStamp (out.get(), colour, source, mode);
    }

    void multiplyImageAlpha (XImage& image, float factor)
    {
        const uint32_t f = (uint32_t) juce::roundToInt (juce::jlimit (0.0f, 1.0f, factor) * 256.0f);
        if (f >= 256)
            return;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            auto* line = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const uint32_t p = line[x];
                line[x] = ((((p >> 24) & 0xff) * f >> 8) << 24) | ((((p >> 16) & 0xff) * f >> 8) << 16)
                        | ((((p >> 8) & 0xff) * f >> 8) << 8) | ((p & 0xff) * f >> 8);
            }
        }
    }


    juce::Rectangle<int> stampBoundsIn (juce::Rectangle<int> imageBounds, int sw, int sh, const juce::AffineTransform& toGlobal,
                                        juce::Point<int> origin)
    {
        return stampBounds (imageBounds, sw, sh, toGlobal, origin);
    }

    void drawCoverageStampAtPixels (XImage& image, const CoverageStamp& stamp, const StampColours& colours, bool mirrored,
                                    bool flipped, const juce::AffineTransform& toStamp, juce::Point<int> origin,
                                    const int32_t* xs, const int32_t* ys, int n)
    {
        if (stamp.getWidth() <= 0 || stamp.getHeight() <= 0)
            return;
        const CoverageTexels texels (stamp, colours, mirrored, flipped);
        const TransformedTexels<CoverageTexels> drawer (image, stamp.getWidth(), stamp.getHeight(), texels, toStamp, origin,
                                                        TransformedTexels<CoverageTexels>::PixelsOnly {});
        drawer.drawPixels (xs, ys, n);
    }
}

/*
 * Builds a resized copy of an image with four bytes per pixel in two separable passes, along the
 * rows and then down the columns, and offers the exact two-to-one case separately. Each axis first
 * becomes a table giving, per destination index, two source indices and weights that sum to 256.
 * For each destination row, RowSums supplies the two horizontally weighted source rows, and a
 * vertical pass blends them into bytes. The tables choose the arithmetic: 32-bit sums in general,
 * 16-bit sums when both axes have quarter weights, and a direct four-pixel mean when both axes
 * halve. Rounding happens once, at the end, so the shortcuts give the same bytes as the general
 * route.
 */
#include "kernels/ScaledCopy.h"
#include "foundation/VectorDispatch.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace quill
{
    namespace
    {
        /** One destination index of an axis: the two source indices and their weights (sum 256). */
        struct Taps
        {
            // Indexed by destination position. Both entries lie inside the source axis, and they
            // are equal where a single source pixel supplies the whole value.
            std::vector<int> first, second;
            std::vector<uint32_t> firstWeight, secondWeight;

            // Entries start at zero, weights included, so a builder has to call setTap for every
            // index or that pixel comes out as zero.
            explicit Taps (int n) : first ((size_t) n), second ((size_t) n), firstWeight ((size_t) n), secondWeight ((size_t) n) {}

            /** Whether every weight is a multiple of 64. */
            bool inQuarters() const noexcept
            {
                // Multiples of 64 shift down to whole weights 0 to 4 without loss, which is what
                // lets the 16-bit passes stand in for the 32-bit ones. A weight of 192 becomes 3.
                // Nearest sampling has only the weights 256 and 0, so it passes this test at any
                // scale.
                for (size_t i = 0; i < first.size(); ++i)
                    if ((firstWeight[i] & 63) != 0 || (secondWeight[i] & 63) != 0)
                        return false;
                return true;
            }
        };

        /** Where the drawing samples: bilinear between the two pixels around a point half a pixel
            in, or (low quality) the nearest pixel at or before the point itself. */
        struct Sampling
        {
            // The half pixel added before the transform picks the destination pixel's centre; the
            // -128 afterwards takes half a source pixel off again, so that a whole position means
            // a source pixel's centre. When halving, destination pixel 0 goes 0.5 to 1.0 to 256,
            // less 128 is 128: midway between source pixels 0 and 1.
            explicit Sampling (juce::Graphics::ResamplingQuality quality) noexcept
                : nearest (quality == juce::Graphics::lowResamplingQuality),
                  offset (nearest ? 0.0f : 0.5f), offsetInt (nearest ? 0 : -128) {}

            // Must stay declared before the two offsets, whose initialisers read it; members are
            // initialised in declaration order.
            bool nearest;
            float offset;
            int offsetInt;
        };

        /** The drawing's fixed-point stepping along a span of `steps` pixels from n1 to n2. */
        struct Stepping
        {
            // Splits the distance into a whole step per pixel and a remainder spread over the
            // span, as a line-drawing error term does. steps must be at least 1, since it divides.
            // From 0 to 10 in 4 steps gives step 2 and remainder 2, and next() returns 0, 2, 5, 7.
            Stepping (int n1, int n2, int steps, int offsetInt) noexcept
                : numSteps (steps), step ((n2 - n1) / steps), modulo ((n2 - n1) % steps), n (n1 + offsetInt)
            {
                remainder = modulo;
                // C++ division truncates towards zero, so a negative or zero remainder is moved
                // into 1 to numSteps and the step lowered by one to match. An exact 8 over 4
                // becomes step 1 with remainder 4, and next() then adds the extra one on every
                // call, advancing by 2.
                if (modulo <= 0)
                {
                    modulo += numSteps;
                    remainder += numSteps;
                    --step;
                }
                modulo -= numSteps;
            }

            // Returns the position before advancing, so the first call gives the start of the span
            // itself.
            int next() noexcept
            {
                const int value = n;
                modulo += remainder;
                n += step;
                if (modulo > 0)
                {
                    modulo -= numSteps;
                    ++n;
                }
                return value;
            }

            // Between calls modulo stays above -numSteps and at most 0, while remainder stays in 1
            // to numSteps. One subtraction per call is therefore enough to bring modulo back into
            // range.
            int numSteps, step, modulo, remainder = 0, n;
        };

        /** Position (in 1/256 pixel, centre offset applied) to taps on a source axis of n pixels. */
        void setTap (Taps& taps, size_t i, int position, int n, bool nearest) noexcept
        {
            const int maximum = n - 1;
            // The shift rounds down for negative positions too: -64 gives -1, not 0, so a point
            // left of the first pixel's centre takes the clamped branch.
            const int low = position >> 8;
            const auto fraction = (uint32_t) (position & 255);

            // low has to be below the last index because low + 1 is read as well, even when its
            // weight is 0. On an axis of one pixel this never holds, and the single pixel is used
            // throughout.
            if (! nearest && low >= 0 && low < maximum)
            {
                taps.first[i] = low;
                taps.second[i] = low + 1;
                taps.firstWeight[i] = 256 - fraction;
                taps.secondWeight[i] = fraction;
            }
            else
            {
                // Beyond the outermost pixel centres the edge pixel is repeated at full weight.
                // Doubling 4 pixels to 8 puts destination pixel 7 at 832, so low is 3, the last
                // index, and pixel 3 counts alone.
                const int clamped = std::clamp (low, 0, maximum);
                taps.first[i] = taps.second[i] = clamped;
                taps.firstWeight[i] = 256;
                taps.secondWeight[i] = 0;
            }
        }

        /** The columns' taps: the drawing samples pixel 0 alone, then the run up to the last
            pixel, then the last pixel alone (its path edge covers it only partly). */
        Taps columnTaps (const juce::AffineTransform& inverse, const Sampling& sampling, int width, int sourceWidth)
        {
            Taps taps (width);

            const auto span = [&] (int start, int count)
            {
                // Both ends of the span go through the transform and are cut to 1/256 pixel before
                // stepping. A pixel's position thus depends on the span it belongs to, and merging
                // the three spans into one could shift some weights by a unit.
                float x1 = (float) start + sampling.offset, y1 = sampling.offset;
                float x2 = x1 + (float) count, y2 = y1;
                inverse.transformPoints (x1, y1, x2, y2);

                Stepping stepping ((int) (x1 * 256.0f), (int) (x2 * 256.0f), count, sampling.offsetInt);
                for (int i = 0; i < count; ++i)
                    setTap (taps, (size_t) (start + i), stepping.next(), sourceWidth, sampling.nearest);
            };

            span (0, 1);
            // The conditions keep the count at 1 or more and write each column once: width 1 uses
            // the first span alone, width 2 the two single pixels, and width 3 a middle run of
            // one.
            if (width > 2)
                span (1, width - 2);
            if (width > 1)
                span (width - 1, 1);
            return taps;
        }

        /** The rows' taps: a row's vertical position is the same for every span of the row. */
        Taps rowTaps (const juce::AffineTransform& inverse, const Sampling& sampling, int height, int sourceHeight)
        {
            Taps taps (height);

            for (int y = 0; y < height; ++y)
            {
                float x1 = sampling.offset, y1 = (float) y + sampling.offset;
                float x2 = x1 + 1.0f, y2 = y1;
                inverse.transformPoints (x1, y1, x2, y2);
                // Only y1 is used. Each row is transformed from its own index instead of being
                // stepped, so no remainder carries over from one row to the next.
                setTap (taps, (size_t) y, (int) (y1 * 256.0f) + sampling.offsetInt, sourceHeight, sampling.nearest);
            }
            return taps;
        }

        //==============================================================================
        // Horizontal passes: a source row to one weighted sum per destination byte.

        QUILL_VECTOR_LOOP
        void horizontalGeneral (const uint8_t* source, uint32_t* sums, const Taps& taps, int width) noexcept
        {
            // The weights sum to 256, so a sum is at most 256 * 255 = 65280. It is left unrounded
            // for the vertical pass.
            for (int j = 0; j < width; ++j)
            {
                const uint8_t* p = source + 4 * taps.first[(size_t) j];
                const uint8_t* q = source + 4 * taps.second[(size_t) j];
                const uint32_t w0 = taps.firstWeight[(size_t) j], w1 = taps.secondWeight[(size_t) j];
                for (int c = 0; c < 4; ++c)
                    sums[4 * j + c] = w0 * p[c] + w1 * q[c];
            }
        }

        /** Weights in quarters (w / 64), sums up to 1020. */
        QUILL_VECTOR_LOOP
        void horizontalQuarters (const uint8_t* source, uint16_t* sums, const uint16_t* first, const uint16_t* second,
                                 const int* firstIndex, const int* secondIndex, int width) noexcept
        {
            for (int j = 0; j < width; ++j)
            {
                const uint8_t* p = source + 4 * firstIndex[j];
                const uint8_t* q = source + 4 * secondIndex[j];
                for (int c = 0; c < 4; ++c)
                    sums[4 * j + c] = (uint16_t) (first[j] * p[c] + second[j] * q[c]);
            }
        }

        using Bytes32 = uint8_t __attribute__ ((vector_size (32)));
        using Words32 = uint16_t __attribute__ ((vector_size (64)));
        using Words16 = uint16_t __attribute__ ((vector_size (32)));
        using Bytes16 = uint8_t __attribute__ ((vector_size (16)));
        using Pixels4 = uint64_t __attribute__ ((vector_size (32)));

        /** Destination pixel j of a halving: the mean of source pixels 2j and 2j + 1 of two rows,
            (sum + 2) >> 2 per byte. */
        QUILL_VECTOR_LOOP
        void halveRows (const uint8_t* __restrict top, const uint8_t* __restrict bottom, uint8_t* __restrict out, int width) noexcept
        {
            // Reads 2 * width pixels from each row and writes width pixels. Each turn of the
            // vector loop takes eight source pixels per row, and its bound keeps the 32-byte loads
            // inside the rows.
            int j = 0;
            for (; j + 4 <= width; j += 4)
            {
                Bytes32 a, b;
                std::memcpy (&a, top + 8 * j, 32);
                std::memcpy (&b, bottom + 8 * j, 32);
                const Words32 sum = __builtin_convertvector (a, Words32) + __builtin_convertvector (b, Words32);
                // Each pixel takes four lanes of the vertical sums, so this gathers the even
                // source pixels and the next line the odd ones. Lanes reach 510 here and 1022
                // after the addition, well within 16 bits.
                const Words16 left = __builtin_shufflevector (sum, sum, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
                const Words16 right = __builtin_shufflevector (sum, sum, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
                const Bytes16 mean = __builtin_convertvector ((left + right + 2) >> 2, Bytes16);
                std::memcpy (out + 4 * j, &mean, 16);
            }
            for (; j < width; ++j)
                for (int c = 0; c < 4; ++c)
                    out[4 * j + c] = (uint8_t) ((top[8 * j + c] + top[8 * j + 4 + c] + bottom[8 * j + c] + bottom[8 * j + 4 + c] + 2) >> 2);
        }

        /** The interior of a doubling: destination pixels 2k + 1 and 2k + 2 from source pixels k
            and k + 1 at 3:1 and 1:3, in quarters. `sums` starts at destination pixel 1. */
        QUILL_VECTOR_LOOP
        void horizontalDoubles (const uint8_t* __restrict source, uint16_t* __restrict sums, int pairs) noexcept
        {
            // Pair k also reads source pixel k + 1, so the source row needs pairs + 1 pixels. Each
            // pair writes eight sums.
            int k = 0;
            for (; k + 4 <= pairs; k += 4)
            {
                Bytes16 a, b;
                std::memcpy (&a, source + 4 * k, 16);
                std::memcpy (&b, source + 4 * k + 4, 16);
                const Words16 wa = __builtin_convertvector (a, Words16), wb = __builtin_convertvector (b, Words16);
                const Words16 near = wa * 3 + wb, far = wa + wb * 3;
                // A pixel's four sums are one 64-bit lane: interleave the lanes of the two.
                Pixels4 nearPixels, farPixels;
                std::memcpy (&nearPixels, &near, sizeof (near));
                std::memcpy (&farPixels, &far, sizeof (far));
                // The order becomes near 0, far 0, near 1, far 1, which is destination order; the
                // next shuffle does the same for pairs 2 and 3.
                const Pixels4 low = __builtin_shufflevector (nearPixels, farPixels, 0, 4, 1, 5);
                const Pixels4 high = __builtin_shufflevector (nearPixels, farPixels, 2, 6, 3, 7);
                std::memcpy (sums + 8 * k, &low, sizeof (low));
                std::memcpy (sums + 8 * k + 16, &high, sizeof (high));
            }
            for (; k < pairs; ++k)
                for (int c = 0; c < 4; ++c)
                {
                    const uint32_t a = source[4 * k + c], b = source[4 * k + 4 + c];
                    sums[8 * k + c] = (uint16_t) (3 * a + b);
                    sums[8 * k + 4 + c] = (uint16_t) (a + 3 * b);
                }
        }

        //==============================================================================
        // Vertical passes: two rows of sums to destination bytes.

        QUILL_VECTOR_LOOP
        void verticalGeneral (const uint32_t* __restrict top, const uint32_t* __restrict bottom, uint8_t* __restrict out,
                              uint32_t topWeight, uint32_t bottomWeight, int count) noexcept
        {
            // Both weight pairs sum to 256, so the total carries a factor of 65536, and adding
            // 32768 rounds to nearest. The largest total, 256 * 65280 + 32768, fits in 32 bits and
            // shifts down to 255.
            for (int i = 0; i < count; ++i)
                out[i] = (uint8_t) ((topWeight * top[i] + bottomWeight * bottom[i] + 32768u) >> 16);
        }

        // The weights sum to 4 in each direction, so the total carries a factor of 16. Its
        // maximum, 4 * 1020 + 8 = 4088, survives the 16-bit cast and shifts down to 255. This
        // equals the general result, where the total and the rounding term are both 4096 times
        // larger.
        QUILL_VECTOR_LOOP
        void verticalQuarters (const uint16_t* __restrict top, const uint16_t* __restrict bottom, uint8_t* __restrict out,
                               uint16_t topWeight, uint16_t bottomWeight, int count) noexcept
        {
            for (int i = 0; i < count; ++i)
                out[i] = (uint8_t) ((uint16_t) (topWeight * top[i] + bottomWeight * bottom[i] + 8) >> 4);
        }

        /** The horizontal sums of two source rows at a time, each row computed once while it is
            still needed by the next destination row. */
        template <typename Sum>
        class RowSums
        {
        public:
            using Fill = std::function<void (int, Sum*)>;

            RowSums (int count, Fill fillRow) : fill (std::move (fillRow))
            {
                for (auto& b : buffers)
                    b.resize ((size_t) count);
            }

            // The pointers hold until the next call, which may refill either buffer. They are the
            // same pointer when both taps name one row.
            std::pair<const Sum*, const Sum*> rows (int first, int second)
            {
                const int a = slotFor (first, -1);
                // Passing the first row's slot stops the second row from overwriting it. In a
                // doubling, rows (0, 1) fill slots 0 and 1; then (1, 2) finds row 1 in slot 1 and
                // puts row 2 in slot 0.
                const int b = slotFor (second, a);
                return { buffers[a].data(), buffers[b].data() };
            }

        private:
            int slotFor (int row, int keep)
            {
                for (int k = 0; k < 2; ++k)
                    if (held[k] == row)
                        return k;
                const int k = keep == 0 ? 1 : 0;
                fill (row, buffers[k].data());
                held[k] = row;
                return k;
            }

            Fill fill;
            std::vector<Sum> buffers[2];
            // No row is held at the start; -1 cannot match a request because setTap clamps indices
            // to 0 or more.
            int held[2] = { -1, -1 };
        };

        bool isHalving (const Taps& taps) noexcept
        {
            // A first weight of 128 implies a second of 128, so that one is not compared. A match
            // also proves that the source has at least 2 * width pixels on this axis, which
            // halveRows relies on.
            for (size_t j = 0; j < taps.first.size(); ++j)
                if (taps.first[j] != (int) (2 * j) || taps.second[j] != (int) (2 * j + 1) || taps.firstWeight[j] != 128)
                    return false;
            return true;
        }

        /** Whether destination pixels 1 .. 2 pairs follow the doubling pattern. */
        bool isDoublingInterior (const Taps& taps, int pairs) noexcept
        {
            // Zero pairs would match any table, so the caller asks for a width of at least 4. The
            // index checks also guarantee that source pixel k + 1 exists for the vector reads.
            for (int k = 0; k < pairs; ++k)
            {
                const auto odd = (size_t) (2 * k + 1), even = (size_t) (2 * k + 2);
                if (taps.first[odd] != k || taps.second[odd] != k + 1 || taps.firstWeight[odd] != 192
                    || taps.first[even] != k || taps.second[even] != k + 1 || taps.firstWeight[even] != 64)
                    return false;
            }
            return true;
        }
    }

    //==============================================================================
    bool scaledCopyHalves (int sw, int sh, int width, int height, juce::Graphics::ResamplingQuality quality)
    {
        // The size tests come first because the scale divides by sw and sh, and the tables need at
        // least one entry. Equal sizes answer false.
        if (width < 1 || height < 1 || sw < 1 || sh < 1 || (width == sw && height == sh)
             || std::max (width, height) >= (1 << 20) || std::max (sw, sh) >= (1 << 20))
            return false;

        // The taps makeSeparableScaledCopy works out, and its test for the halving.
        const auto inverse = juce::AffineTransform::scale ((float) width / (float) sw, (float) height / (float) sh)
                                 .translated (0.0f, 0.0f).inverted();
        const Sampling sampling (quality);
        const auto columns = columnTaps (inverse, sampling, width, sw);
        const auto rows = rowTaps (inverse, sampling, height, sh);
        // Low quality never gets here with true, as its first weights are 256 rather than 128.
        return columns.inQuarters() && rows.inQuarters() && isHalving (columns) && isHalving (rows);
    }

    void halveRowPair (const juce::uint32* top, const juce::uint32* bottom, juce::uint32* out, int width) noexcept
    {
        // The mean is taken byte by byte, so the order of the channels within a pixel does not
        // matter. Both input rows must hold 2 * width pixels.
        halveRows (reinterpret_cast<const uint8_t*> (top), reinterpret_cast<const uint8_t*> (bottom),
                   reinterpret_cast<uint8_t*> (out), width);
    }

    std::unique_ptr<XImage> makeSeparableScaledCopy (const XImage& image, int width, int height,
                                                     juce::Graphics::ResamplingQuality quality)
    {
        const int sw = image.getWidth(), sh = image.getHeight();
        // A null result means no copy was made, which covers an unchanged size as well as empty or
        // missing data, so callers must check for it.
        if (width < 1 || height < 1 || sw < 1 || sh < 1 || (width == sw && height == sh) || ! image.hasData())
            return nullptr;

        // Every pixel is covered fully, so where the drawing's path edge would land does not
        // matter; positions in 1/256 pixel keep to an int below 2^20 pixels.
        if (std::max (width, height) >= (1 << 20) || std::max (sw, sh) >= (1 << 20))
            return nullptr;

        // The transform the drawing builds.
        const auto transform = juce::AffineTransform::scale ((float) width / (float) sw, (float) height / (float) sh)
                                   .translated (0.0f, 0.0f);

        const auto inverse = transform.inverted();
        const Sampling sampling (quality);
        const auto columns = columnTaps (inverse, sampling, width, sw);
        const auto rows = rowTaps (inverse, sampling, height, sh);

        auto result = std::make_unique<XImage> (width, height, false);
        if (! result->hasData())
            return nullptr;

        const auto sourceRow = [&image] (int y) { return reinterpret_cast<const uint8_t*> (image.getLine (y)); };
        const auto destinationRow = [&result] (int y) { return reinterpret_cast<uint8_t*> (result->getLine (y)); };
        const int bytes = 4 * width;

        if (columns.inQuarters() && rows.inQuarters())
        {
            // All weights in quarters: 16-bit arithmetic throughout, (sum + 8) >> 4 at the end.
            std::vector<uint16_t> firstWeight ((size_t) width), secondWeight ((size_t) width);
            for (size_t j = 0; j < (size_t) width; ++j)
            {
                firstWeight[j] = (uint16_t) (columns.firstWeight[j] >> 6);
                secondWeight[j] = (uint16_t) (columns.secondWeight[j] >> 6);
            }

            const bool halves = isHalving (columns);
            // Pixel 0 and at least one pixel at the right lie outside the pairs. Width 8 gives 3
            // pairs covering pixels 1 to 6; width 9 also gives 3 and leaves pixels 7 and 8.
            const int pairs = (width - 2) / 2;
            const bool doubles = width >= 4 && isDoublingInterior (columns, pairs);

            const auto horizontal = [&] (int y, uint16_t* sums)
            {
                const uint8_t* source = sourceRow (y);
                if (doubles)
                {
                    horizontalDoubles (source, sums + 4, pairs);
                    // The ends (pixel 0, and what the pairs leave at the right) by their taps.
                    horizontalQuarters (source, sums, firstWeight.data(), secondWeight.data(),
                                        columns.first.data(), columns.second.data(), 1);
                    const int rest = 1 + 2 * pairs;
                    horizontalQuarters (source, sums + 4 * rest, firstWeight.data() + rest, secondWeight.data() + rest,
                                        columns.first.data() + rest, columns.second.data() + rest, width - rest);
                    return;
                }
                horizontalQuarters (source, sums, firstWeight.data(), secondWeight.data(),
                                    columns.first.data(), columns.second.data(), width);
            };

            // Both axes must halve for the direct mean. With quarter weights 2 and 2 each way the
            // total is four times the plain sum, so (4 * sum + 8) >> 4 equals (sum + 2) >> 2.
            // Halving columns alone go through the row sums below.
            if (halves && isHalving (rows))
            {
                for (int y = 0; y < height; ++y)
                    halveRows (sourceRow (2 * y), sourceRow (2 * y + 1), destinationRow (y), width);
                return result;
            }

            // bytes is also the number of sums per row, one for each destination byte. The buffers
            // belong to this object, so it has to outlive the loop that reads them.
            RowSums<uint16_t> sums (bytes, horizontal);
            for (int y = 0; y < height; ++y)
            {
                const auto [top, lower] = sums.rows (rows.first[(size_t) y], rows.second[(size_t) y]);
                verticalQuarters (top, lower, destinationRow (y),
                                  (uint16_t) (rows.firstWeight[(size_t) y] >> 6), (uint16_t) (rows.secondWeight[(size_t) y] >> 6), bytes);
            }
            return result;
        }

        // Reached when any weight on either axis is not a quarter. The tables stay in 1/256 units
        // here, with no shift by 6.
        RowSums<uint32_t> sums (bytes, [&] (int y, uint32_t* out) { horizontalGeneral (sourceRow (y), out, columns, width); });
        for (int y = 0; y < height; ++y)
        {
            const auto [top, lower] = sums.rows (rows.first[(size_t) y], rows.second[(size_t) y]);
            verticalGeneral (top, lower, destinationRow (y), rows.firstWeight[(size_t) y], rows.secondWeight[(size_t) y], bytes);
        }
        return result;
    }
}

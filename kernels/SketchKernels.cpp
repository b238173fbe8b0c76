/*
 * Smooths pictures without softening their edges and turns them into line drawings. The blur looks
 * at four overlapping quadrants around each pixel and takes the mean colour of the one whose grey
 * varies least; it is written once as a direct walk over every quadrant and once with running sums
 * over bands of rows, which write to buffers of their own and are copied back only after all of
 * them have finished reading. The sketch path copies the picture first where dark areas are
 * wanted, optionally blurs it, extracts lines by dodging it with its own blurred negative,
 * multiplies the dark areas in and colours the result last. The image is changed in place
 * throughout, and a cancelled step still reports ok.
 */
#include "kernels/SketchKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/SideBySide.h"
#include "foundation/BlendModes.h"
#include <algorithm>
#include <atomic>
#include <vector>

namespace quill
{
    namespace
    {
        // Both corners are inclusive, so a quadrant always holds at least one pixel and its size
        // is (x1 - x0 + 1) * (y1 - y0 + 1).
        struct Quadrant { int x0, y0, x1, y1; };

        /** The quadrant order of the blur: top-left, top-right, bottom-right, bottom-left. */
        inline void quadrantsAt (int x, int y, int r, int columns, int rows, Quadrant (&q)[4]) noexcept
        {
            // Clipping at the borders shrinks a quadrant instead of repeating edge pixels. With r
            // = 2 at x = 0 the left quadrants are one column wide and the right ones three. Row y
            // and column x belong to both neighbouring quadrants, so the pixel itself is in all
            // four.
            const int x0 = juce::jmax (0, x - r), x1 = juce::jmin (columns - 1, x + r);
            const int y0 = juce::jmax (0, y - r), y1 = juce::jmin (rows - 1, y + r);
            q[0] = { x0, y0, x, y };
            q[1] = { x, y0, x1, y };
            q[2] = { x, y, x1, y1 };
            q[3] = { x0, y, x, y1 };
        }

        /** Picks the calmest quadrant: the first when at most 254, later ones when below the best. */
        struct Choice
        {
            // Starts one above the largest spread the first quadrant may have. When all four
            // spreads are 255 nothing is taken and the colour stays transparent.
            int best = 255;
            juce::Colour colour { 0x00000000u };

            // Quadrants must be offered in order from 0, as index 0 is not compared with the best
            // so far. Ties keep the earlier one: spreads of 40, 12, 12, 30 choose the second
            // quadrant.
            void offer (int index, int spread, juce::Colour mean) noexcept
            {
                if (index == 0 ? spread <= 254 : spread < best)
                {
                    best = spread;
                    colour = mean;
                }
            }
        };

        // The pictures hold premultiplied words while the means are plain colours, so the mean has
        // to be multiplied by its alpha before it is stored.
        inline uint32_t packColour (juce::Colour c) noexcept
        {
            return packPremultiplied (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
        }

        /** Writes `out` over the image unless cancelled. */
        int finish (XImage& image, const XImage& out, RenderContext* context)
        {
            // A cancelled run leaves the image wholly as it was, never partly blurred, and still
            // returns ok.
            if (! RenderContext::isCancelled (context))
                copyImageArea (&image, 0, 0, &out, 0, 0, out.getWidth(), out.getHeight(), nullptr);
            return KernelResult::ok;
        }
    }

    // Measures each quadrant afresh through regionMeanAndContrast, so the time a pixel takes grows
    // with the square of the radius.
    int edgePreservingBlurLiteral (XImage* image, int radius, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        const auto extent = getKernelExtent (*image, context);
        if (radius < 1 || extent.columns <= 0 || extent.rows <= 0)
            return KernelResult::ok;

        // Results go to a copy because later pixels must still read their neighbours' unblurred
        // colours. Copying also fills whatever lies outside the extent, which finish writes back
        // along with the rest.
        auto out = XImage::copy (image, nullptr);
        if (out == nullptr || ! out->hasData())
            return KernelResult::failed;

        for (int x = 0; x < extent.columns; ++x)
        {
            if (x % 10 == 0 && RenderContext::isCancelled (context))
                return KernelResult::ok;
            for (int y = 0; y < extent.rows; ++y)
            {
                if (y % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                Quadrant q[4];
                quadrantsAt (x, y, radius, extent.columns, extent.rows, q);
                Choice choice;
                for (int i = 0; i < 4; ++i)
                {
                    juce::Colour mean;
                    int spread = 0;
                    regionMeanAndContrast (*image, q[i].x0, q[i].y0, q[i].x1, q[i].y1, mean, spread);
                    choice.offer (i, spread, mean);
                }
                out->setPixelWord (x, y, packColour (choice.colour));
            }
        }
        return finish (*image, *out, context);
    }

    namespace
    {
        /** s / d by a multiply and a shift, exact for s below 2^24 and d up to 2^16 (a quadrant's
            channel sum is at most 255 d): the divisions were the most of a pixel's time. Larger
            divisors divide. */
        struct ExactDivision
        {
            // The multiplier is 2^40 / d rounded up; rounded down, exact multiples would come out
            // one too small. For d = 9 and s = 2295 the rounded-up value gives 255, the
            // rounded-down one 254. d must be at least 1.
            explicit ExactDivision (uint32_t d) noexcept : magic (d <= 65536 ? ((1ull << 40) + d - 1) / d : 0) {}

            // d has to be the divisor given to the constructor: the multiplier already contains
            // it, and the argument is read only when that is 0. The product fits 64 bits because s
            // is below 2^24 and the multiplier at most 2^40.
            uint32_t operator() (uint32_t s, uint32_t d) const noexcept
            {
                return magic != 0 ? (uint32_t) (((uint64_t) s * magic) >> 40) : s / d;
            }

            // 0 marks a divisor above 65536, for which operator() divides.
            uint64_t magic;
        };

        /** The blur of rows [top, bottom) of the extent into `out` (cols words a row, row top first), read from the image's rows
            [top - r, bottom + r) only (clipped): the quadrants' sums come from running column
            sums of those rows, their spreads from the grey's running extremes, all in integers,
            so a band gives the pixels the whole picture would. False when cancelled. */
        bool blurBand (const XImage& image, uint32_t* out, int cols, int rows, int r, int top, int bottom, RenderContext* context)
        {
            const size_t w = (size_t) cols;

            // The rows y - r - 1 .. y + r around output row y, row y in slot y % ring: its
            // un-premultiplied alpha, red, green, blue and non-opaque mark, and the grey's
            // extremes over the r + 1 columns ending (left) or starting (right) at each pixel.
            enum { alpha, red, green, blue, marks, planes };
            // These continue the numbering of the planes, so one ring slot holds nine arrays of w
            // bytes: five that are summed and four of extremes.
            enum { leftMax = planes, leftMin, rightMax, rightMin, rowArrays };
            // One row more than the 2r + 1 a pixel can see, since the row leaving the sums must
            // still be readable after the newest row is loaded. With r = 2, output row 10 reads
            // rows 7 to 12, and loading row 12 overwrites only row 6.
            const int ring = 2 * r + 2;
            std::vector<uint8_t> held ((size_t) ring * rowArrays * w), grey (w);
            const auto at = [&] (int y, int array) { return held.data() + ((size_t) (y % ring) * rowArrays + (size_t) array) * w; };
            // The next row to load. It only moves forward, so each row is converted once per band
            // and overwritten when its slot comes round again.
            int loaded = juce::jmax (0, top - r);
            const auto loadUpTo = [&] (int last)
            {
                const size_t w = cols;      // a local bound: the byte stores could otherwise change a captured one
                for (; loaded <= last; ++loaded)
                {
                    const int y = loaded;
                    const auto* line = image.getLine (y);
                    uint8_t* a = at (y, alpha); uint8_t* rd = at (y, red); uint8_t* gr = at (y, green);
                    uint8_t* bl = at (y, blue); uint8_t* mk = at (y, marks);
                    for (size_t x = 0; x < w; ++x)
                    {
                        const uint32_t c = unpremultiplyARGB (line[x]);
                        a[x] = (uint8_t) (c >> 24); rd[x] = (uint8_t) (c >> 16); gr[x] = (uint8_t) (c >> 8); bl[x] = (uint8_t) c;
                        // Summed like a colour plane, this counts a quadrant's non-opaque pixels,
                        // so a sum of 0 proves the fast path may be used.
                        mk[x] = a[x] == 255 ? 0 : 1;
                        grey[x] = (uint8_t) (((int) bl[x] + (int) gr[x] + (int) rd[x]) / 3);
                    }
                    // (restrict: the byte arrays do not overlap, so the loops go by vectors)
                    uint8_t* __restrict lmx = at (y, leftMax); uint8_t* __restrict lmn = at (y, leftMin);
                    uint8_t* __restrict rmx = at (y, rightMax); uint8_t* __restrict rmn = at (y, rightMin);
                    const uint8_t* __restrict g = grey.data();
                    std::copy (grey.begin(), grey.end(), lmx); std::copy (grey.begin(), grey.end(), lmn);
                    std::copy (grey.begin(), grey.end(), rmx); std::copy (grey.begin(), grey.end(), rmn);
                    // Widens the window by one column a turn, up to r + 1 columns or the row's
                    // width. With r = 2 and greys 10 50 30 20, leftMax becomes 10 50 50 50 and
                    // rightMax 50 50 30 20. Starting x at d, or stopping d short of the end, clips
                    // the window at the borders.
                    for (size_t d = 1; d <= (size_t) r && d < w; ++d)
                    {
                        for (size_t x = d; x < w; ++x)
                        {
                            lmx[x] = std::max (lmx[x], g[x - d]);
                            lmn[x] = std::min (lmn[x], g[x - d]);
                        }
                        for (size_t x = 0; x + d < w; ++x)
                        {
                            rmx[x] = std::max (rmx[x], g[x + d]);
                            rmn[x] = std::min (rmn[x], g[x + d]);
                        }
                    }
                }
            };

            // Per output row: the column sums of the rows above (y - r .. y) and below
            // (y .. y + r), then their sums along the row (one zero in front).
            std::vector<uint32_t> above ((size_t) planes * w, 0u), below ((size_t) planes * w, 0u);
            // The zero in front, which is never written, lets a span starting at column 0 be read
            // like any other. The running totals may wrap around in 32 bits; a difference of two
            // is still right as long as the quadrant's own sum fits.
            std::vector<uint32_t> aboveRun ((size_t) planes * (w + 1), 0u), belowRun ((size_t) planes * (w + 1), 0u);
            std::vector<uint8_t> topLeftMax (w), topLeftMin (w), topRightMax (w), topRightMin (w);
            std::vector<uint8_t> bottomLeftMax (w), bottomLeftMin (w), bottomRightMax (w), bottomRightMin (w);
            // A row may be subtracted only if it was added earlier and its slot has not been
            // reloaded, as the same bytes must come off that went on.
            const auto addRow = [&] (std::vector<uint32_t>& sums, int y, bool add)
            {
                const size_t w = cols;
                for (int p = 0; p < planes; ++p)
                {
                    const uint8_t* __restrict v = at (y, p);
                    uint32_t* __restrict s = sums.data() + (size_t) p * w;
                    if (add)
                        for (size_t x = 0; x < w; ++x) s[x] += v[x];
                    else
                        for (size_t x = 0; x < w; ++x) s[x] -= v[x];
                }
            };
            // Extremes cannot be taken back out as sums can, so the up to r + 1 rows are scanned
            // again for each output row. As each row's arrays already cover the quadrant's
            // columns, this yields the extremes of the whole quadrant.
            const auto extremes = [&] (int mx, int mn, int y0, int y1, std::vector<uint8_t>& largest, std::vector<uint8_t>& smallest)
            {
                const size_t w = cols;
                uint8_t* __restrict most = largest.data();
                uint8_t* __restrict least = smallest.data();
                std::fill (most, most + w, (uint8_t) 0);
                std::fill (least, least + w, (uint8_t) 255);
                for (int y = y0; y <= y1; ++y)
                {
                    const uint8_t* __restrict a = at (y, mx);
                    const uint8_t* __restrict b = at (y, mn);
                    for (size_t x = 0; x < w; ++x)
                    {
                        most[x] = std::max (most[x], a[x]);
                        least[x] = std::min (least[x], b[x]);
                    }
                }
            };

            // The rows must be in the ring before the sums below are primed from them.
            loadUpTo (juce::jmin (rows - 1, top + r));
            const uint32_t transparentWord = packColour (juce::Colour (0x00000000u));
            uint32_t divisor = 0;       // the quadrant size toMean divides by (most quadrants have one size)
            ExactDivision toMean (1);
            // The sums above start without row top, which the main loop adds itself; the sums
            // below start complete, so the loop leaves them alone on its first turn.
            for (int y = juce::jmax (0, top - r); y < top; ++y)
                addRow (above, y, true);
            for (int y = top; y <= juce::jmin (rows - 1, top + r); ++y)
                addRow (below, y, true);

            for (int y = top; y < bottom; ++y)
            {
                // Returning early leaves the remaining rows of `out` unwritten, so the caller must
                // discard the buffer.
                if ((y - top) % 10 == 0 && RenderContext::isCancelled (context))
                    return false;

                const int y0 = juce::jmax (0, y - r), y1 = juce::jmin (rows - 1, y + r);
                // Has to come before the sums move on, as row y + r is added below.
                loadUpTo (y1);
                addRow (above, y, true);
                // On the first turn nothing leaves: the priming began at top - r, so row top - r -
                // 1 was neither added nor loaded. With r = 2 and y = 10, row 7 leaves and rows 8
                // to 10 remain.
                if (y > top && y - r - 1 >= 0)
                    addRow (above, y - r - 1, false);
                if (y > top)
                {
                    // The window below slides the other way round: with r = 2 and y = 10, row 9
                    // leaves and row 12 enters, giving rows 10 to 12.
                    addRow (below, y - 1, false);
                    if (y + r < rows)
                        addRow (below, y + r, true);
                }
                // Turns the column sums into prefix sums, so that each quadrant sum costs two
                // reads whatever the radius.
                for (int p = 0; p < planes; ++p)
                {
                    const uint32_t* __restrict a = above.data() + (size_t) p * w;
                    const uint32_t* __restrict b = below.data() + (size_t) p * w;
                    uint32_t* __restrict ra = aboveRun.data() + (size_t) p * (w + 1);
                    uint32_t* __restrict rb = belowRun.data() + (size_t) p * (w + 1);
                    for (size_t x = 0; x < w; ++x)
                    {
                        ra[x + 1] = ra[x] + a[x];
                        rb[x + 1] = rb[x] + b[x];
                    }
                }
                // Row y counts in both the upper and the lower pair, matching quadrantsAt.
                extremes (leftMax, leftMin, y0, y, topLeftMax, topLeftMin);
                extremes (rightMax, rightMin, y0, y, topRightMax, topRightMin);
                extremes (rightMax, rightMin, y, y1, bottomRightMax, bottomRightMin);
                extremes (leftMax, leftMin, y, y1, bottomLeftMax, bottomLeftMin);

                auto* dst = out + (size_t) (y - top) * w;
                // Row counts after clipping at the top and bottom; both include row y.
                const uint32_t rowsAbove = (uint32_t) (y - y0 + 1), rowsBelow = (uint32_t) (y1 - y + 1);
                // Quadrant i's sums along the row lie in runs[i], its extremes in largest[i] and smallest[i].
                const std::vector<uint32_t>* runs[4] = { &aboveRun, &aboveRun, &belowRun, &belowRun };
                const uint8_t* largest[4] = { topLeftMax.data(), topRightMax.data(), bottomRightMax.data(), bottomLeftMax.data() };
                const uint8_t* smallest[4] = { topLeftMin.data(), topRightMin.data(), bottomRightMin.data(), bottomLeftMin.data() };
                for (int x = 0; x < cols; ++x)
                {
                    Quadrant q[4];
                    quadrantsAt (x, y, r, cols, rows, q);
                    const auto sumOf = [&] (int i, int p)
                    {
                        // With x0 = 3 and x1 = 5 this is run[6] - run[3], the columns 3, 4 and 5.
                        const uint32_t* run = runs[i]->data() + (size_t) p * (w + 1);
                        return run[q[i].x1 + 1] - run[q[i].x0];
                    };

                    // Same rule and order as Choice, but it remembers the quadrant's index, so a
                    // mean is worked out only for the winning opaque quadrant.
                    int best = 255, chosen = -1;
                    juce::Colour chosenLiteral;
                    bool literal = false;
                    for (int i = 0; i < 4; ++i)
                    {
                        int spread;
                        juce::Colour colour;
                        const bool nonOpaque = sumOf (i, marks) != 0;
                        // Reads the image itself rather than the ring, so the image must not
                        // change while any band is still running.
                        if (nonOpaque)
                            regionMeanAndContrast (image, q[i].x0, q[i].y0, q[i].x1, q[i].y1, colour, spread);   // the reset depends on the scan order
                        else
                            spread = (int) largest[i][x] - (int) smallest[i][x];

                        if (i == 0 ? spread <= 254 : spread < best)
                        {
                            best = spread;
                            chosen = i;
                            literal = nonOpaque;
                            chosenLiteral = colour;
                        }
                    }

                    // The word packColour gives the chosen colour (transparent without a choice),
                    // packed straight from its bytes: a colour object a pixel cost a call each.
                    uint32_t word = transparentWord;
                    if (chosen >= 0 && literal)
                    {
                        word = packColour (chosenLiteral);
                    }
                    else if (chosen >= 0)
                    {
                        // Inside the picture with r = 2 this is 3 * 3 = 9, and a red sum of 1000
                        // gives 111. In the top-left corner the first quadrant counts 1.
                        const uint32_t count = (uint32_t) (q[chosen].x1 - q[chosen].x0 + 1) * (chosen < 2 ? rowsAbove : rowsBelow);
                        // The divisor starts at 0, which no count equals, so the first pixel that
                        // needs it sets it up. Later it changes mostly near the borders.
                        if (count != divisor)
                            divisor = count, toMean = ExactDivision (count);
                        word = packPremultiplied ((juce::uint8) toMean (sumOf (chosen, alpha), count), (juce::uint8) toMean (sumOf (chosen, red), count),
                                                  (juce::uint8) toMean (sumOf (chosen, green), count), (juce::uint8) toMean (sumOf (chosen, blue), count));
                    }
                    dst[x] = word;
                }
            }
            return true;
        }

    }

    // Works in two rounds: every band blurs into its own buffer, then the buffers are copied into
    // the image. Bands read up to r rows of their neighbours, so writing any rows back earlier
    // would feed blurred pixels into another band.
    int edgePreservingBlurInBands (XImage* image, int radius, int bandRows, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        const auto extent = getKernelExtent (*image, context);
        const int cols = extent.columns, rows = extent.rows;
        if (radius < 1 || cols <= 0 || rows <= 0)
            return KernelResult::ok;
        // A radius beyond the larger side reaches no further pixels, since quadrants are clipped,
        // but would swell the ring buffer. A 100 by 80 extent with radius 5000 gives the same
        // picture with r = 100.
        const int r = juce::jmin (radius, juce::jmax (cols, rows));

        try
        {
            // Each band's blurred rows apart from the image until every band has read its rows.
            // A band's rows have a block of their own, taken and first touched by the thread that
            // fills it and given back by the thread that copies it in, so that no one thread
            // faults in or returns the pages of the whole picture (a block of a few megabytes
            // is also reused from the thread's own heap by the next render).
            const bool oneBand = bandRows >= rows;
            const int height = oneBand ? rows : juce::jmax (1, bandRows);
            // The band count is rounded up: 1000 rows in bands of 256 make four, the last with 232
            // rows. Bands are found again by top / height, so each must start at a multiple of
            // height.
            std::vector<std::unique_ptr<uint32_t[]>> blurred ((size_t) ((rows + height - 1) / height));
            // Atomic because bands on different threads may set them at once.
            std::atomic<bool> failed { false }, stopped { false };
            const auto band = [&] (int top, int bottom, RenderContext* c)
            {
                try
                {
                    auto& rowsOfBand = blurred[(size_t) (top / height)];
                    // The words are left uninitialised, as blurBand fills all of them unless it is
                    // cancelled, and then none are copied.
                    rowsOfBand.reset (new uint32_t[(size_t) cols * (size_t) (bottom - top)]);
                    if (! blurBand (*image, rowsOfBand.get(), cols, rows, r, top, bottom, c))
                        stopped = true;
                }
                catch (const std::bad_alloc&)
                {
                    // Noted here and reported after all bands have ended, so the exception does
                    // not leave a band that may be on another thread.
                    failed = true;
                }
            };
            const auto copyBack = [&] (int top, int bottom, RenderContext*)
            {
                auto& rowsOfBand = blurred[(size_t) (top / height)];
                // A band that never got a buffer has nothing to copy.
                if (rowsOfBand == nullptr)
                    return;
                for (int y = top; y < bottom; ++y)
                    std::copy (rowsOfBand.get() + (size_t) (y - top) * (size_t) cols,
                               rowsOfBand.get() + (size_t) (y - top + 1) * (size_t) cols, image->getLine (y));
                rowsOfBand.reset();
            };
            if (oneBand)
                band (0, rows, context);
            else
                runBandsSideBySide (rows, height, context, band);

            if (failed)
                return KernelResult::failed;
            // The last point at which the blur can be dropped; until here the image has not been
            // touched.
            if (stopped || RenderContext::isCancelled (context))
                return KernelResult::ok;
            // No cancel is looked for from here on, so the image cannot end up with some bands
            // blurred and others not.
            if (oneBand)
                copyBack (0, rows, context);
            else
                runBandsSideBySide (rows, bandRows, nullptr, copyBack);
            return KernelResult::ok;
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }
    }

    // Small pictures go as a single band on the calling thread. Larger ones aim for three bands a
    // thread: 3000 rows on 8 threads make bands of 125 rows.
    int edgePreservingBlur (XImage* image, int radius, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        const auto extent = getKernelExtent (*image, context);
        if (! goesSideBySide (extent.columns, extent.rows))
            return edgePreservingBlurInBands (image, radius, juce::jmax (1, extent.rows), context);

        // A few bands a thread, so that uneven bands even out; not much shorter than the halo
        // of r rows above and below that each band reads again.
        const int bandRows = juce::jlimit (juce::jmax (16, radius), 256, extent.rows / (3 * getSideBySideThreads()));
        return edgePreservingBlurInBands (image, radius, bandRows, context);
    }

    // Where the picture is flat, dodging it with its blurred negative gives white; near an edge
    // the blurred negative no longer matches the pixel, and what stays dark is the line. By the
    // usual dodge formula a flat 100 meets a negative of 155 and becomes 100 * 255 / (255 - 155) =
    // 255.
    int extractSketchLines (XImage* image, int blurRadius, int passes, bool threshold, float scale, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Both copies must be taken before the image changes: one becomes the negative, the other
        // keeps the original alpha for the last step.
        auto negative = XImage::copy (image, nullptr);
        auto keep = XImage::copy (image, nullptr);
        if (negative == nullptr || keep == nullptr)
            return KernelResult::failed;

        invertColours (negative.get(), nullptr);
        boxBlur (negative.get(), blurRadius, nullptr);
        blendImageInto (image, negative.get(), 0, 0, blendColorDodge, 100.0f, nullptr);
        desaturate (*image);
        // Released early so that it is not held beside the copies made below.
        negative.reset();

        if (passes > 1)
        {
            // The copy stays as it was before the loop, so each turn blends in the same lines
            // instead of the already darkened result. One pass skips the loop; two passes blend
            // twice.
            auto copy = XImage::copy (image, nullptr);
            if (copy == nullptr)
                return KernelResult::failed;
            for (int i = 0; i < passes; ++i)
            {
                blendImageInto (image, copy.get(), 0, 0, blendPaintMultiply, 100.0f, nullptr);
                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;
            }
        }

        // Thresholding an enlarged picture and drawing it back smaller turns hard steps into
        // smooth line edges. At scale 2 a 300 by 200 picture is worked on at 600 by 400 and
        // blurred with radius 1. Below 2, or when the enlargement fails, the lines stay as they
        // are.
        if (threshold && scale >= 2.0f)
        {
            std::unique_ptr<XImage> big;
            if (resizeToSize (image, (int) ((float) image->getWidth() * scale), (int) ((float) image->getHeight() * scale), big, nullptr) == 0
                && big != nullptr)
            {
                thresholdGreyRange (big.get(), 100, 156, nullptr);
                boxBlur (big.get(), (int) (scale / 2.0f), nullptr);
                // The graphics context ends with this block, before the alpha step below works on
                // the same pixels.
                juce::Graphics g (image->getImage());
                g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
                g.drawImage (big->getImage(), image->getBounds().toFloat());
            }
        }

        // Puts the original transparency back over the lines, as the steps above may have changed
        // the alpha.
        if (! RenderContext::isCancelled (context))
            multiplyAlphaByMaskAlpha (image, keep.get(), 0, nullptr);
        return KernelResult::ok;
    }

    //==============================================================================
    void colourSketchLines (XImage* image, juce::Colour colour, int mode, bool invert, RenderContext* context)
    {
        // Black in mode 0 without inversion leaves the extracted lines exactly as they are, so
        // both steps are skipped.
        if (image == nullptr || (colour == juce::Colour (0xFF000000u) && mode == 0 && ! invert))
            return;
        // colorizeImage gets the negative of the line picture normally, and the picture as it came
        // when `invert` is set.
        if (! invert)
            invertColours (image, context);
        if (RenderContext::isCancelled (context))
            return;
        // Any mode other than 1 is passed on as 0.
        colorizeImage (image, colour, mode == 1 ? 1 : 0, context);
    }

    int fillSketchDarkAreas (XImage* image, XImage& dark, int level, RenderContext* context)
    {
        // `dark` is thresholded in place, so the caller's copy is used up by this call.
        if (const int code = thresholdBlackWhite (&dark, level, context); code != 0)
            return code;
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;
        // Multiplying by white leaves the lines alone and multiplying by black gives black, so
        // only the areas below the threshold are filled.
        return blendImageInto (image, &dark, 0, 0, blendMultiply, 100.0f, context);
    }

    int applySketchEffect (XImage* image, int lineWidth, int strength, bool threshold, bool fix, int blackThreshold,
                           int colourMode, juce::Colour colour, bool invert)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Copied before the blur and the line extraction, since both overwrite the tones the
        // threshold needs. At 0 or below no copy is made, and the null pointer later skips the
        // fill.
        std::unique_ptr<XImage> dark;
        if (blackThreshold > 0 && (dark = XImage::copy (image, nullptr)) == nullptr)
            return KernelResult::failed;
        // Radius 1 compares quadrants of 2 by 2 pixels, which evens out fine grain before it can
        // turn into lines.
        if (fix)
            edgePreservingBlur (image, 1, nullptr);

        // The fixed scale of 2 meets the limit for the enlarged threshold step, so `threshold`
        // alone decides whether it runs.
        const int r = extractSketchLines (image, lineWidth, strength, threshold, 2.0f, nullptr);
        if (r != 0)
            return r;
        // Filled before the colouring, so that dark areas and lines take the same colour.
        if (dark != nullptr)
            fillSketchDarkAreas (image, *dark, blackThreshold, nullptr);
        colourSketchLines (image, colour, colourMode, invert, nullptr);
        return r;
    }
}

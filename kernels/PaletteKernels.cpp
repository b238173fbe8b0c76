/*
 * Picks small palettes from an image, recolours images with them, and builds and paints gradient
 * tables. extractPalette hands its number to one of three quantisers: learning and octree work on
 * a shrunken 200 x 200 copy and can be cancelled, while median cut reads the whole image into a
 * histogram and takes no context. The colours land in a caller's array, which mapToPalette reads
 * back through an XPalette. Gradients go through a table instead: gradientLookupTable turns stops
 * into entries, gradientTableSize says how many are worth having, and mapThroughGradient and
 * fillGradient index the result. Nothing is kept between calls.
 */
#include "kernels/PaletteKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/SideBySide.h"
#include <array>

namespace quill
{
    namespace
    {
        constexpr int sampleSide = 200;
        // The distance from black to white, 195075, which no pair of byte colours can exceed;
        // nearestColour starts one above it.
        constexpr int largestDistance = 3 * 255 * 255;

        // Alpha plays no part. The square root is left out because the results are only compared
        // with one another.
        inline int squaredDistance (int r, int g, int b, juce::Colour c) noexcept
        {
            const int dr = r - c.getRed(), dg = g - c.getGreen(), db = b - c.getBlue();
            return dr * dr + dg * dg + db * db;
        }

        /** The index of the nearest of the first `count` colours; the first wins ties. */
        int nearestColour (int r, int g, int b, const juce::Colour* colours, int count) noexcept
        {
            // With a count of 0 the loop does not run and the answer is still 0, so a caller must
            // make sure there is a colour before it indexes with the result.
            int best = 0, bestDistance = largestDistance + 1;   // the first colour always qualifies
            for (int i = 0; i < count; ++i)
            {
                const int d = squaredDistance (r, g, b, colours[i]);
                // Strictly less: with <= the last of several equal distances would win.
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = i;
                }
            }
            return best;
        }

        // The whole picture is squeezed into a square whatever its proportions, so the callers can
        // use fixed loop bounds and positions. They test the result for null before reading it.
        std::unique_ptr<XImage> makeSample (const XImage& image)
        {
            return image.createCopy (sampleSide, sampleSide, juce::Graphics::mediumResamplingQuality, nullptr);
        }
    }

    //==============================================================================
    void learnPaletteColours (const XImage& image, juce::Array<juce::Colour>& colours, int count, RenderContext* context)
    {
        // Without this an empty range would reach the draws below, where nearestColour's answer of
        // 0 would index a colour that may not exist.
        if (count <= 0)
            return;

        auto sample = makeSample (image);
        // The ramp is written before the sample is tested, so the array holds at least `count`
        // colours even when no sample could be made. Entries past `count` stay as they were.
        for (int i = 0; i < count; ++i)
        {
            // For 4 colours the greys are 0, 63, 127 and 191; white is not reached, since i stays
            // below count.
            const auto g = (juce::uint8) (int) (255.0f * (float) i / (float) count);
            const auto grey = juce::Colour (g, g, g);
            if (i < colours.size())
                colours.set (i, grey);
            else
                colours.add (grey);
        }
        if (sample == nullptr)
            return;

        // The rate falls by 0.0000025 per draw that is used, so 40000 of them bring it from 0.1 to
        // about 0. Transparent draws skip the decrement at the end of the loop and leave it as it
        // is.
        float rate = 0.1f;
        // The fixed seed gives the same sequence of draws on each call, so one image always learns
        // the same palette.
        juce::Random random (0);
        for (int s = 0; s < 40000; ++s)
        {
            if (s % 10 == 0 && RenderContext::isCancelled (context))
                return;

            // One number stands for a position in the sample, 40000 being 200 x 200: 437 is column
            // 37 of row 2. The range must change along with sampleSide. Draws are independent, so
            // a pixel may come up several times or not at all.
            const int h = random.nextInt (40000);
            const auto pixel = sample->getPixelAt (h % sampleSide, h / sampleSide);
            if (pixel.getAlpha() == 0)
                continue;

            const int r = pixel.getRed(), g = pixel.getGreen(), b = pixel.getBlue();
            // The search covers `count` entries rather than the array's size, so colours the
            // caller had beyond them neither compete nor move.
            const int k = nearestColour (r, g, b, colours.getRawDataPointer(), count);
            const auto c = colours.getReference (k);
            // The step is cut towards zero. At rate 0.1 a channel goes from 100 to 105 when pulled
            // towards 150, but stays at 100 when pulled towards 109, because 0.9 becomes 0. The
            // result lies between the two values and so fits a byte.
            auto move = [rate] (int from, int to) { return (juce::uint8) (from + (int) ((float) (to - from) * rate)); };
            colours.set (k, juce::Colour (move (c.getRed(), r), move (c.getGreen(), g), move (c.getBlue(), b)));
            rate -= 0.0000025f;
        }
    }

    //==============================================================================
    namespace
    {
        // A node of the colour tree. Pixels are summed into the nodes at depth 4; the inner ones
        // stay at zero until leaves are merged into them. The pointers do not own anything.
        struct OctreeNode
        {
            int count = 0;
            juce::int64 red = 0, green = 0, blue = 0;
            // The slot this node fills in its parent's children, needed to unlink it when it is
            // merged.
            int childIndex = 0;
            std::array<OctreeNode*, 8> children {};
            OctreeNode* parent = nullptr;

            bool hasChildren() const noexcept
            {
                for (auto* c : children)
                    if (c != nullptr)
                        return true;
                return false;
            }
        };

        // The comparator that juce::Array::addSorted calls: negative, zero or positive, ascending
        // by pixel count.
        struct ByCount
        {
            static int compareElements (const OctreeNode* a, const OctreeNode* b) noexcept
            {
                return a->count < b->count ? -1 : (a->count > b->count ? 1 : 0);
            }
        };
    }

    void octreePaletteColours (const XImage& image, juce::Array<juce::Colour>& colours, int count, RenderContext* context)
    {
        auto sample = makeSample (image);
        if (sample == nullptr)
            return;

        std::vector<std::unique_ptr<OctreeNode>> nodes;   // owns every node; "deleting" one unlinks it
        // Nodes are allocated one by one, so the raw pointers in the tree and in `leaves` stay
        // valid while the vector grows.
        nodes.push_back (std::make_unique<OctreeNode>());
        auto* root = nodes.back().get();
        juce::Array<OctreeNode*> leaves;
        ByCount byCount;

        for (int y = 0; y < sampleSide; ++y)
        {
            if (y % 10 == 0 && RenderContext::isCancelled (context))
                return;

            const auto* line = sample->getLine (y);
            for (int x = 0; x < sampleSide; ++x)
            {
                if (x % 10 == 0 && RenderContext::isCancelled (context))
                    return;

                const auto word = unpremultiplyARGB (line[x]);
                const int r = (int) ((word >> 16) & 255), g = (int) ((word >> 8) & 255), b = (int) (word & 255);
                auto* node = root;
                // Each level takes one bit of each channel, the highest first, to choose among 8
                // children. For (200, 100, 50) the path is 1, 3, 6, 4. Colours that agree in the
                // upper four bits of all channels end in the same leaf, which limits the leaves to
                // 4096.
                for (int bit = 7; bit >= 4; --bit)
                {
                    const int index = ((r >> bit) & 1) + 2 * ((g >> bit) & 1) + 4 * ((b >> bit) & 1);
                    if (node->children[(size_t) index] == nullptr)
                    {
                        nodes.push_back (std::make_unique<OctreeNode>());
                        auto* child = nodes.back().get();
                        child->parent = node;
                        child->childIndex = index;
                        node->children[(size_t) index] = child;
                    }
                    node = node->children[(size_t) index];
                }
                node->red += r;
                node->green += g;
                node->blue += b;
                // A leaf enters the list once, at its first pixel; the later ones only add to its
                // sums.
                if (++node->count == 1)
                    leaves.addSorted (byCount, node);
            }
        }

        // At least one leaf is left even for a count of 0. A round takes one leaf out and may put
        // its parent in, so the list does not shrink every time, but the tree does, and the loop
        // ends.
        while (leaves.size() > juce::jmax (count, 1))
        {
            auto* leaf = leaves.getFirst();
            auto* parent = leaf->parent;
            // The root alone has no parent.
            if (parent == nullptr)
                break;
            // Sums are added rather than averages, so the mean stays weighted by pixels: 3 pixels
            // with a red sum of 600 and 1 with 100 give 700 over 4, a red of 175.
            parent->count += leaf->count;
            parent->red += leaf->red;
            parent->green += leaf->green;
            parent->blue += leaf->blue;
            // The unlinking must come before the hasChildren test below, or the parent would still
            // count this leaf as a child and would not become a leaf itself.
            parent->children[(size_t) leaf->childIndex] = nullptr;
            leaves.remove (0);
            // A parent joins the list only when its last child has gone, so it goes in once and is
            // never listed beside its own descendants.
            if (! parent->hasChildren())
                leaves.addSorted (byCount, parent);
        }

        for (int i = 0; i < count; ++i)
        {
            if (leaves.isEmpty())
            {
                colours.add (juce::Colour (0xff000000u));
                continue;
            }
            auto* leaf = leaves.getFirst();
            // The sums are divided down to whole bytes; the lower bound of 1 keeps the divisor
            // from being zero.
            const int n = juce::jmax (1, leaf->count);
            colours.add (juce::Colour ((juce::uint8) (leaf->red / n), (juce::uint8) (leaf->green / n), (juce::uint8) (leaf->blue / n)));
            leaves.remove (0);
        }
    }

    //==============================================================================
    namespace
    {
        // Bins per channel, each 8 byte values wide. The literals 1024, 32 and 8 in the cell
        // indices and in the final colours follow from this number and must change with it.
        constexpr int bins = 32;

        // A block of histogram cells. `count` and `volume` are the two keys by which
        // medianCutPaletteColours chooses the next box to split.
        struct ColourBox
        {
            int lo[3] {}, hi[3] {};   // red, green, blue bins, inclusive
            juce::int64 count = 0, volume = 0;
        };

        struct Histogram
        {
            std::vector<juce::int64> cells = std::vector<juce::int64> ((size_t) bins * bins * bins, 0);

            /** The pixels of one cell; none outside the cube. A box split past its last filled
                slice (more colours asked for than the image has) ends up with bounds outside it. */
            juce::int64 at (int r, int g, int b) const noexcept
            {
                if (! (juce::isPositiveAndBelow (r, bins) && juce::isPositiveAndBelow (g, bins) && juce::isPositiveAndBelow (b, bins)))
                    return 0;
                // Red is the slowest index and blue the fastest, the same order as in the filling
                // loop: (200, 100, 50) falls into bins 25, 12 and 6, which is cell 25990.
                return cells[(size_t) (r * 1024 + g * 32 + b)];
            }

            /** The pixels of one slice of the box along an axis (inclusive ranges of the other two). */
            juce::int64 slice (const ColourBox& box, int axis, int value) const noexcept
            {
                // The other two axes, found by wrapping round: for green (1) they are blue (2) and
                // red (0). The counters sit in c by axis number, so at() gets them in its own
                // order whichever axis is sliced.
                const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                juce::int64 sum = 0;
                int c[3];
                c[axis] = value;
                for (c[a1] = box.lo[a1]; c[a1] <= box.hi[a1]; ++c[a1])
                    for (c[a2] = box.lo[a2]; c[a2] <= box.hi[a2]; ++c[a2])
                        sum += at (c[0], c[1], c[2]);
                return sum;
            }
        };

        /** The first and last slices holding pixels, axis by axis (an empty box comes out with its
            bounds exchanged). */
        void shrinkColourBox (ColourBox& box, const Histogram& h)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                const int lo = box.lo[axis], hi = box.hi[axis];
                // These starting values remain when no slice holds a pixel, which is how the
                // bounds of an empty box get exchanged. For bins 0..31 with pixels in 5 and 9
                // only, the loops give 5..9.
                int newLo = hi, newHi = lo;
                for (int v = lo; v <= hi; ++v)
                    if (h.slice (box, axis, v) > 0) { newLo = v; break; }
                for (int v = hi; v >= lo; --v)
                    if (h.slice (box, axis, v) > 0) { newHi = v; break; }
                box.lo[axis] = newLo;
                box.hi[axis] = newHi;
            }
        }

        // Bounds are inclusive, hence the 1: bins 5..9 are 5 long. Exchanged bounds give zero or
        // less, 7..3 for instance -3.
        juce::int64 extent (const ColourBox& box, int axis) noexcept    { return box.hi[axis] - box.lo[axis] + 1; }
        juce::int64 volumeOf (const ColourBox& box) noexcept            { return extent (box, 0) * extent (box, 1) * extent (box, 2); }

        // Where the two ends met, and the pixels each side had gathered by then. The meeting slice
        // itself is in neither sum.
        struct Sweep
        {
            int lo;
            juce::int64 lowSum = 0, highSum = 0;
        };

        /** The two-sided sweep along an axis: the side with fewer pixels takes the next slice. */
        Sweep sweep (const ColourBox& box, int axis, const Histogram& h)
        {
            Sweep s { box.lo[axis] };
            int hi = box.hi[axis];
            // Equal sums send the slice to the high side, so that side moves first. Slices of 10,
            // 1, 1, 1 pixels meet at the second, with 10 below and 2 above. A box one bin long, or
            // with exchanged bounds, returns its lo and zero sums.
            while (s.lo < hi)
            {
                if (s.lowSum < s.highSum)
                    s.lowSum += h.slice (box, axis, s.lo++);
                else
                    s.highSum += h.slice (box, axis, hi--);
            }
            return s;
        }
    }

    void medianCutPaletteColours (const XImage& image, juce::Array<juce::Colour>& colours, int count, bool byVolume)
    {
        Histogram h;
        juce::int64 total = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto* line = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // Fully transparent pixels have no visible colour and would otherwise put their
                // weight on one.
                if ((line[x] >> 24) == 0)
                    continue;
                const auto word = unpremultiplyARGB (line[x]);
                ++h.cells[(size_t) ((((word >> 16) & 255) / 8) * 1024 + (((word >> 8) & 255) / 8) * 32 + (word & 255) / 8)];
                ++total;
            }
        }

        std::vector<ColourBox> boxes;
        ColourBox first;
        for (int axis = 0; axis < 3; ++axis)
            first.hi[axis] = bins - 1;
        first.count = total;
        first.volume = (juce::int64) bins * bins * bins;
        // The first box is the only candidate in the first round, so its keys are not compared
        // with others; shrinking it matters because the split axis is chosen by extent.
        shrinkColourBox (first, h);
        boxes.push_back (first);

        // Each round replaces one box with two, so the number grows by exactly one. For a count of
        // 1 or less the first box stays whole and yields one colour.
        while ((int) boxes.size() < count)
        {
            size_t chosen = 0;
            for (size_t i = 1; i < boxes.size(); ++i)
            {
                const auto key = byVolume ? boxes[i].volume : boxes[i].count;
                // Strictly greater, so the earliest box wins a tie.
                if (key > (byVolume ? boxes[chosen].volume : boxes[chosen].count))
                    chosen = i;
            }
            // A copy, because the box is erased from the vector before the round ends.
            const auto box = boxes[chosen];

            const auto er = extent (box, 0), eg = extent (box, 1), eb = extent (box, 2);
            // The longest axis; on a tie green comes before red and red before blue. Extents 12,
            // 12, 5 split green, and 5, 4, 5 split red.
            const int axis = (eg >= er && eg >= eb) ? 1 : (er >= eb ? 0 : 2);

            int split = box.lo[axis];
            juce::int64 lowSum = 0, highSum = 0;
            // A box one bin long cannot be swept: the split stays at its first bin and both halves
            // get a count of 0.
            if (box.lo[axis] < box.hi[axis])
            {
                const auto s = sweep (box, axis, h);
                lowSum = s.lowSum;
                highSum = s.highSum;
                // The meeting slice goes to the half with fewer pixels. As the high side always
                // takes the first slice, the meeting point lies below box.hi, so the split does
                // not pass box.hi and the upper half keeps at least one slice.
                split = s.lowSum < s.highSum ? s.lo + 1 : s.lo;
            }

            ColourBox lower = box, upper = box;
            // `split` is the first bin of the upper half, so the inclusive bounds neither overlap
            // nor leave a gap.
            lower.hi[axis] = split - 1;
            upper.lo[axis] = split;
            shrinkColourBox (lower, h);
            shrinkColourBox (upper, h);
            lower.count = lowSum;
            upper.count = highSum;
            lower.volume = axis == 2 ? er * eg * (split - box.lo[2]) : volumeOf (lower);
            upper.volume = volumeOf (upper);

            // The halves go to the end, lower first. This order settles later ties and is also the
            // order of the colours in the palette.
            boxes.erase (boxes.begin() + (std::ptrdiff_t) chosen);
            boxes.push_back (lower);
            boxes.push_back (upper);
        }

        for (auto& box : boxes)
        {
            int channel[3];
            for (int axis = 0; axis < 3; ++axis)
            {
                // The same sweep as for splitting now finds a middle for each channel on its own.
                // With lo at 5, a sweep ending at bin 9 gives the centre of bin 8, which is 68;
                // one still at 5 gives 44.
                const int u = sweep (box, axis, h).lo;
                // A sweep that never left the first bin places the channel at that bin's centre.
                const int value = u == box.lo[axis] ? 8 * box.lo[axis] + 4 : 8 * (u - 1) + 4;
                // Boxes split past their pixels can have bounds outside the cube, and a value such
                // as 260 would wrap round in the cast to a byte.
                channel[axis] = juce::jlimit (0, 255, value);
            }
            colours.add (juce::Colour ((juce::uint8) channel[0], (juce::uint8) channel[1], (juce::uint8) channel[2]));
        }
    }

    //==============================================================================
    void extractPalette (RenderContext* context, const XImage& image, juce::Array<juce::Colour>& colours, int count, int method)
    {
        // The array is handed on as it is: methods 2 to 4 add to what it already holds, so a
        // caller that wants just the new colours clears it first.
        switch (method)
        {
            case octreePalette:       octreePaletteColours (image, colours, count, context); break;
            case medianCutByCount:    medianCutPaletteColours (image, colours, count, false); break;
            case medianCutByVolume:   medianCutPaletteColours (image, colours, count, true); break;
            default:                  learnPaletteColours (image, colours, count, context); break;
        }
    }

    //==============================================================================
    int mapToPalette (XImage* image, const XPalette* palette, int majorityRadius, bool majorityFlag, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        // `table` below points into this local list, which must outlive the row bands and stay
        // unchanged while they run.
        juce::Array<juce::Colour> colours;
        if (palette != nullptr)
            colours = palette->getColours();

        const auto extent = getKernelExtent (*image, context);
        const int n = colours.size();
        const auto* table = colours.getRawDataPointer();
        const bool banded = goesSideBySide (extent.columns, extent.rows);
        // The progress units of a row, less the margin the majority radius takes: with 100
        // columns, 50 rows and radius 3, rows 3 to 47 count 94 each and the others 0.
        const auto progressOfRow = [&] (int y) -> juce::int64
        {
            return y >= majorityRadius && y <= extent.rows - majorityRadius ? extent.columns - 2 * majorityRadius : 0;
        };

        // Each pixel is mapped on its own, so bands of rows can go side by side.
        const auto mapRows = [&] (int top, int bottom, RenderContext* context)
        {
            // The memory is local to a call, so bands running at the same time share nothing they
            // write. The flag is needed because 0 is a possible pixel word and cannot mean
            // "nothing yet".
            uint32_t lastIn = 0, lastOut = 0;   // neighbouring pixels are often alike
            bool haveLast = false;
            for (int y = top; y < bottom; ++y)
            {
                auto* line = image->getLine (y);
                for (int x = 0; x < extent.columns; ++x)
                {
                    // This `context` is the parameter of the lambda and hides the outer one, so
                    // the check follows whatever the row runner passes in.
                    if (x % 10 == 0 && RenderContext::isCancelled (context))
                        return false;

                    const uint32_t word = line[x];
                    // The whole premultiplied word is compared, alpha included, so an equal word
                    // must give an equal result and the palette search can be skipped.
                    if (haveLast && word == lastIn)
                    {
                        line[x] = lastOut;
                        continue;
                    }

                    const uint32_t a = word >> 24;
                    const int r = unpremultiplyChannel ((word >> 16) & 255, a);
                    const int g = unpremultiplyChannel ((word >> 8) & 255, a);
                    const int b = unpremultiplyChannel (word & 255, a);
                    uint32_t mapped = 0;
                    // An empty list has no entry to index, since nearestColour would still answer
                    // 0.
                    if (n > 0)
                    {
                        const auto c = table[nearestColour (r, g, b, table, n)];
                        mapped = packPremultiplied (a, c.getRed(), c.getGreen(), c.getBlue());
                    }
                    else
                        mapped = packPremultiplied (a, 0, 0, 0);

                    lastIn = word;
                    lastOut = mapped;
                    haveLast = true;
                    line[x] = mapped;
                }

                if (! banded)
                    RenderContext::reportProgress (context, progressOfRow (y));
            }
            return true;
        };

        // False means a cancel: the rows mapped so far stay mapped, and the majority step is left
        // out.
        if (! runRowsSideBySideWhenLarge (extent.columns, extent.rows, 1, context, mapRows))
            return KernelResult::ok;
        if (banded)
        {
            // Bands on other threads report their progress once all are done.
            juce::int64 units = 0;
            for (int y = 0; y < extent.rows; ++y)
                units += progressOfRow (y);
            RenderContext::reportProgress (context, units);
        }

        // Majority runs after the last band has finished, because it works on the mapped colours
        // rather than on the original ones.
        if (majorityRadius > 0 && ! RenderContext::isCancelled (context))
            return applyMajority (image, majorityRadius, majorityFlag, context);
        return KernelResult::ok;
    }

    //==============================================================================
    int mapThroughGradient (XImage* image, const std::vector<juce::Colour>& table, RenderContext* context)
    {
        if (image == nullptr || table.empty())
            return KernelResult::nullInput;

        // Table entries per brightness level: 2 for a table of 512, a quarter for one of 64, where
        // four levels share an entry.
        const double perLevel = (double) table.size() / 256.0;
        return forEachPixelColour (image, context, CancelCadence::everyTenthRowAndPixel, true,
                                   [&] (int& r, int& g, int& b, int)
                                   {
                                       // Dividing by 3.0 keeps the thirds: (100, 101, 101) reaches
                                       // entry 201 of 512, where a whole-number mean of 100 would
                                       // give 200.
                                       const double mean = (r + g + b) / 3.0;
                                       const auto index = juce::jlimit (0, (int) table.size() - 1, (int) (mean * perLevel));
                                       const auto c = table[(size_t) index];
                                       r = c.getRed();
                                       g = c.getGreen();
                                       b = c.getBlue();
                                   });
    }

    //==============================================================================
    std::vector<juce::Colour> gradientLookupTable (const std::vector<GradientStop>& stops, int entries)
    {
        std::vector<juce::Colour> table;
        if (stops.empty())
            return table;

        // A request for 0 or fewer entries becomes 1, so a table made from at least one stop is
        // not empty, which mapThroughGradient and fillGradient insist on.
        entries = juce::jmax (1, entries);
        table.reserve ((size_t) entries);
        size_t next = 0;
        for (int i = 0; i < entries; ++i)
        {
            // The ends are hit exactly: the first entry is at 0 and the last at 1. A single entry
            // sits at 0, which also avoids a division by zero.
            const double position = entries > 1 ? (double) i / (entries - 1) : 0.0;
            // `next` is the number of stops at or before the position. Positions rise with i, so
            // it moves forward only, which relies on the stops being in order. Of two stops at the
            // same position both are passed at once, giving a hard edge that continues with the
            // later colour.
            while (next < stops.size() && stops[next].position <= position)
                ++next;
            if (next == 0)
                table.push_back (stops.front().colour);
            else if (next == stops.size())
                table.push_back (stops.back().colour);
            else
            {
                const auto& a = stops[next - 1];
                const auto& b = stops[next];
                const double span = b.position - a.position;
                // The share of the way from a to b: between stops at 0.2 and 0.6, position 0.3
                // gives 0.25.
                const float f = span > 0.0 ? (float) ((position - a.position) / span) : 0.0f;
                table.push_back (a.colour.interpolatedWith (b.colour, f));
            }
        }
        return table;
    }

    int gradientTableSize (int numStops, double distance) noexcept
    {
        // For two stops the upper limit is 256: 50 pixels ask for 150 entries, 100 pixels ask for
        // 300 and get 256. A single stop leaves a limit of 1.
        return juce::jlimit (1, juce::jmax (1, (numStops - 1) << 8), (int) (3.0 * distance));
    }

    int fillGradient (XImage* image, juce::Point<int> origin, int width, int height, bool radial, float angleRadians,
                      const std::vector<juce::Colour>& table, RenderContext* context)
    {
        if (image == nullptr || table.empty())
            return KernelResult::nullInput;

        // Premultiplying once per entry leaves the pixel loop with a plain lookup.
        std::vector<uint32_t> words (table.size());
        for (size_t i = 0; i < table.size(); ++i)
            words[i] = premultiplyARGB (table[i].getARGB());

        const double cx = width / 2.0, cy = height / 2.0;
        const double c = std::cos ((double) angleRadians), s = std::sin ((double) angleRadians);
        const double last = (double) table.size() - 1.0;
        // Half the diagonal, so the corners of the picture reach the last entry: 150 and 200 from
        // the centre make 250.
        const double radius = std::sqrt (cx * cx + cy * cy);
        // Table entries per pixel of distance. A picture without size gets 0, and its pixels take
        // the first entry instead of the result of a division by zero.
        const double scale = radial ? (radius > 0.0 ? last / radius : 0.0) : (width > 0 ? last / width : 0.0);

        for (int y = 0; y < image->getHeight(); ++y)
        {
            // A cancel leaves the rows from here down with their former content.
            if (y % 10 == 0 && RenderContext::isCancelled (context))
                return KernelResult::ok;

            auto* line = image->getLine (y);
            const double qy = origin.y + y - cy;
            for (int x = 0; x < image->getWidth(); ++x)
            {
                const double qx = origin.x + x - cx;
                // The position in table entries. The angle is not used for radial gradients, as
                // turning about the centre does not change a distance. At angle 0 the linear form
                // reduces to the picture column times scale: column 20 of 100 with 256 entries
                // gives 51.
                double t;
                if (radial)
                    t = std::sqrt (qx * qx + qy * qy) * scale;
                else
                    t = (qx * c - qy * s + cx) * scale;   // the picture point this pixel shows, along the gradient
                // Adding 0.5 before the cut rounds to the nearest entry. The clamp is done on the
                // double, before the cast, so pixels beyond either end take the end colours.
                const int index = (int) juce::jlimit (0.0, last, t + 0.5);
                line[x] = words[(size_t) index];
            }
        }
        return KernelResult::ok;
    }
}

#include "kernels/EdgeKernels.h"
#include "kernels/KernelConventions.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/ImageRowTable.h"
#include "kernels/SideBySide.h"
#include "foundation/VectorDispatch.h"
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>
#if defined (__unix__)
 #include <sys/mman.h>
#endif

namespace quill
{
    namespace
    {
        constexpr int maxMajorityRadius = 20;

        struct Offset { int dy, dx; };

        /** The disc's cells in row order, and moving one column right the cells that enter
            (relative to the new centre) and leave (relative to the old one). */
        struct MajorityWindow
        {
            std::vector<Offset> cells, entering, leaving;
        };

        MajorityWindow majorityWindow (int r)
        {
            const int side = 2 * r + 1;
            const auto disc = drawnDisc (r);
            const auto inDisc = [&] (int dy, int dx)
            {
                return dy >= -r && dy <= r && dx >= -r && dx <= r && disc[(size_t) ((dy + r) * side + dx + r)];
            };

            MajorityWindow window;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (inDisc (dy, dx))
                    {
                        window.cells.push_back ({ dy, dx });
                        if (! inDisc (dy, dx + 1)) window.entering.push_back ({ dy, dx });
                        if (! inDisc (dy, dx - 1)) window.leaving.push_back ({ dy, dx });
                    }
            return window;
        }

        /** Counts of keys found by hash, with the number of keys at each count, so the largest
            count is followed as cells enter and leave. */
        class Histogram
        {
        public:
            explicit Histogram (size_t cells) : keysWithCount (cells + 2, 0)   { counts.reserve (cells * 2); }

            void clear()
            {
                counts.clear();
                std::fill (keysWithCount.begin(), keysWithCount.end(), 0);
                largest = 0;
            }

            void add (uint32_t key)
            {
                int& c = counts[key];
                if (c > 0)
                    --keysWithCount[(size_t) c];
                ++keysWithCount[(size_t) ++c];
                largest = std::max (largest, c);
            }

            void remove (uint32_t key)
            {
                auto it = counts.find (key);
                if (it == counts.end())
                    return;
                int& c = it->second;
                --keysWithCount[(size_t) c];
                if (--c == 0)
                    counts.erase (it);
                else
                    ++keysWithCount[(size_t) c];
                while (largest > 0 && keysWithCount[(size_t) largest] == 0)
                    --largest;
            }

            int largestCount() const noexcept       { return largest; }

            int countOf (uint32_t key) const
            {
                auto it = counts.find (key);
                return it == counts.end() ? 0 : it->second;
            }

        private:
            std::unordered_map<uint32_t, int> counts;
            std::vector<int> keysWithCount;
            int largest = 0;
        };

        /** The majority key packed into 23 bits (alpha, then the kept five bits of red, green and
            blue), so that counts sit in a plain table instead of a hash map. */
        constexpr uint32_t packedKey (uint32_t word) noexcept
        {
            return ((word >> 24) << 15) | (((word >> 19) & 31u) << 10) | (((word >> 11) & 31u) << 5) | ((word >> 3) & 31u);
        }

        constexpr uint32_t unpackedKey (uint32_t packed) noexcept
        {
            return ((packed >> 15) << 24) | (((packed >> 10) & 31u) << 19) | (((packed >> 5) & 31u) << 11) | ((packed & 31u) << 3);
        }

        static_assert (unpackedKey (packedKey (0x12345678u)) == majorityKey (0x12345678u));

        /** Counts of packed keys in a table of every key (zeroed pages of the system, of which a
            picture touches only those of its colours), with the number of keys at each count and
            the key that alone holds the largest count when that is known. */
        class PackedHistogram
        {
        public:
            /** The key of a cell outside the block: never counted. */
            static constexpr uint32_t outside = 1u << 23;

            explicit PackedHistogram (size_t cells)
                : counts (zeroedTable()),
                  keysWithCount (cells + 2, 0)
            {
                if (counts == nullptr)
                    throw std::bad_alloc();
            }

            ~PackedHistogram()
            {
               #if defined (__unix__)
                munmap (counts, tableBytes);
               #else
                std::free (counts);
               #endif
            }

            void add (uint32_t key) noexcept
            {
                if (key == outside)
                    return;
                int c = counts[key];
                if (c > 0)
                    --keysWithCount[(size_t) c];
                counts[key] = (uint16_t) ++c;
                ++keysWithCount[(size_t) c];

                // Without branches (which way they go follows the picture): above the largest
                // count the key leads alone; at it, a tie leaves the leader unknown.
                const bool above = c > largest;
                leaderKnown = above || (leaderKnown && c != largest);
                leader = above ? key : leader;
                largest = above ? c : largest;
            }

            void remove (uint32_t key) noexcept
            {
                int c = counts[key];
                if (c == 0)
                    return;   // also a cell outside the block
                --keysWithCount[(size_t) c];
                counts[key] = (uint16_t) --c;
                if (c > 0)
                    ++keysWithCount[(size_t) c];

                if (c + 1 != largest)
                    return;

                if (keysWithCount[(size_t) largest] > 0)
                {
                    leaderKnown = false;   // others keep the largest count: which of them is alone is not known
                    return;
                }

                while (largest > 0 && keysWithCount[(size_t) largest] == 0)
                    --largest;
                // The largest count is now this key's own: alone, it leads.
                leaderKnown = largest > 0 && largest == c && keysWithCount[(size_t) largest] == 1;
                leader = key;
            }

            int largestCount() const noexcept         { return largest; }
            int countOf (uint32_t key) const noexcept { return counts[key]; }
            bool hasOneLeader() const noexcept        { return keysWithCount[(size_t) largest] == 1; }

            /** The key that alone holds the largest count, when known. */
            bool knownLeader (uint32_t& key) const noexcept
            {
                if (! leaderKnown || ! hasOneLeader())
                    return false;
                key = leader;
                return true;
            }

            void setLeader (uint32_t key) noexcept    { leader = key; leaderKnown = true; }

        private:
            static constexpr size_t tableBytes = ((size_t) outside + 1) * sizeof (uint16_t);

            // The system's zero pages, mapped straight: the C library would serve a table freed
            // before from its heap and clear all 16 MB of it (a band a thread at once, that
            // clearing took longer than the counting), where a picture touches only the pages
            // of its colours.
            static uint16_t* zeroedTable() noexcept
            {
               #if defined (__unix__)
                auto* block = mmap (nullptr, tableBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                return block == MAP_FAILED ? nullptr : static_cast<uint16_t*> (block);
               #else
                return static_cast<uint16_t*> (std::calloc ((size_t) outside + 1, sizeof (uint16_t)));
               #endif
            }

            uint16_t* const counts;
            std::vector<int> keysWithCount;
            int largest = 0;
            uint32_t leader = 0;
            bool leaderKnown = false;

            JUCE_DECLARE_NON_COPYABLE (PackedHistogram)
        };

        int blurRegionBorders (XImage& image, KernelExtent extent, RenderContext* context)
        {
            auto copy = XImage::copy (&image, nullptr);
            if (copy == nullptr || ! copy->hasData())
                return KernelResult::failed;

            const int w = image.getWidth(), h = image.getHeight();
            for (int y = 0; y < extent.rows; ++y)
            {
                auto* line = image.getLine (y);
                for (int x = 0; x < extent.columns; ++x)
                {
                    if (y % 10 == 0 && x % 10 == 0 && RenderContext::isCancelled (context))
                        return KernelResult::ok;

                    const uint32_t centre = copy->getPixelWord (x, y);
                    bool differs = false;
                    for (int dy = -1; dy <= 1 && ! differs; ++dy)
                        for (int dx = -1; dx <= 1 && ! differs; ++dx)
                        {
                            const int nx = x + dx, ny = y + dy;
                            differs = (dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < w && ny < h
                                      && copy->getPixelWord (nx, ny) != centre;
                        }
                    if (! differs)
                        continue;

                    const int xa = juce::jmax (0, x - 1), ya = juce::jmax (0, y - 1);
                    const uint32_t p[4] = { copy->getPixelWord (xa, ya), copy->getPixelWord (x, ya),
                                            copy->getPixelWord (xa, y), copy->getPixelWord (x, y) };
                    uint32_t mean = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                    {
                        uint32_t sum = 0;
                        for (auto v : p)
                            sum += (v >> shift) & 255;
                        mean |= (sum >> 2) << shift;
                    }
                    line[x] = mean;
                }
            }
            return KernelResult::ok;
        }
    }

    namespace
    {
        /** Sets `bit` in masks[x] wherever gone[x] and come[x] differ, for x in [1, count): the
            steps of a row at which one disc row's leaving and entering keys differ. */
        QUILL_VECTOR_LOOP
        void markChangedSteps (const uint32_t* gone, const uint32_t* come, uint64_t* masks, int count, uint64_t bit) noexcept
        {
            for (int x = 1; x < count; ++x)
                masks[x] |= gone[x] != come[x] ? bit : 0;
        }

        /** The steps both majority forms share: the checks, the radius bound, the window, the
            edge blur after the pass and the answer to a failed allocation. `pass` (extent, r,
            window) -> an answer to return at once (a cancel, a failure), or none to go on. */
        template <typename Pass>
        int majorityFrame (XImage* image, int radius, bool blurEdges, RenderContext* context, Pass&& pass)
        {
            if (image == nullptr)
                return KernelResult::nullInput;
            const auto extent = getKernelExtent (*image, context);
            if (radius <= 0 || extent.columns <= 0 || extent.rows <= 0)
                return KernelResult::ok;

            try
            {
                const int r = juce::jmin (radius, maxMajorityRadius);
                if (const auto answer = pass (extent, r, majorityWindow (r)))
                    return *answer;
                return blurEdges ? blurRegionBorders (*image, extent, context) : KernelResult::ok;
            }
            catch (const std::bad_alloc&)
            {
                return KernelResult::failed;
            }
        }
    }

    int applyMajorityLiteral (XImage* image, int radius, bool blurEdges, RenderContext* context)
    {
        return majorityFrame (image, radius, blurEdges, context,
                              [&] (KernelExtent extent, int r, const MajorityWindow& window) -> std::optional<int>
        {
            const int cols = extent.columns, rows = extent.rows;
            const auto& cells = window.cells;
            const auto& entering = window.entering;
            const auto& leaving = window.leaving;
            juce::ignoreUnused (r);

            auto copy = XImage::copy (image, nullptr);
            if (copy == nullptr || ! copy->hasData())
                return KernelResult::failed;

            const auto keyAt = [&] (int x, int y, uint32_t& key)
            {
                if (x < 0 || y < 0 || x >= cols || y >= rows)
                    return false;
                key = majorityKey (copy->getPixelWord (x, y));
                return true;
            };

            Histogram histogram (cells.size());
            for (int y = 0; y < rows; ++y)
            {
                if (y % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                auto* line = image->getLine (y);
                histogram.clear();
                uint32_t key;
                for (const auto& c : cells)
                    if (keyAt (c.dx, y + c.dy, key))
                        histogram.add (key);

                for (int x = 0; x < cols; ++x)
                {
                    if (x > 0)
                    {
                        for (size_t i = 0; i < leaving.size(); ++i)
                        {
                            if (i % 10 == 0 && RenderContext::isCancelled (context))
                                return KernelResult::ok;
                            if (keyAt (x - 1 + leaving[i].dx, y + leaving[i].dy, key))
                                histogram.remove (key);
                        }
                        for (size_t i = 0; i < entering.size(); ++i)
                        {
                            if (i % 10 == 0 && RenderContext::isCancelled (context))
                                return KernelResult::ok;
                            if (keyAt (x + entering[i].dx, y + entering[i].dy, key))
                                histogram.add (key);
                        }
                    }

                    // Among keys of equal count the one met first in the disc's row order wins:
                    // the order a histogram built afresh at this pixel has, whatever the row's
                    // history, so every tile picks the same key.
                    const int largest = histogram.largestCount();
                    if (largest >= 2)
                        for (const auto& c : cells)
                            if (keyAt (x + c.dx, y + c.dy, key) && histogram.countOf (key) == largest)
                            {
                                line[x] = key;
                                break;
                            }
                }
                RenderContext::reportProgress (context, (juce::int64) (cols - 1) + cols);
            }

            return std::nullopt;
        });
    }

    int applyMajority (XImage* image, int radius, bool blurEdges, RenderContext* context)
    {
        return majorityFrame (image, radius, blurEdges, context,
                              [&] (KernelExtent extent, int r, const MajorityWindow& window) -> std::optional<int>
        {
            const int cols = extent.columns, rows = extent.rows;
            const auto& cells = window.cells;
            const auto& entering = window.entering;
            const auto& leaving = window.leaving;

            // The keys of the block, packed, inside a border of r cells outside the block that
            // count for nothing: no cell needs a bounds check, and the writes into the image
            // cannot change what later rows read.
            const int stride = cols + 2 * r;
            std::vector<uint32_t> packed ((size_t) stride * (size_t) (rows + 2 * r), PackedHistogram::outside);
            runRowsSideBySideWhenLarge (cols, rows, 16, nullptr, [&] (int top, int bottom, RenderContext*)
            {
                for (int y = top; y < bottom; ++y)
                {
                    const auto* from = image->getLine (y);
                    auto* to = packed.data() + (size_t) (y + r) * (size_t) stride + (size_t) r;
                    for (int x = 0; x < cols; ++x)
                        to[x] = packedKey (from[x]);
                }
                return true;
            });

            const auto offsetsOf = [stride] (const std::vector<Offset>& list)
            {
                std::vector<std::ptrdiff_t> offsets;
                for (const auto& c : list)
                    offsets.push_back ((std::ptrdiff_t) c.dy * stride + c.dx);
                return offsets;
            };
            const auto cellOffsets = offsetsOf (cells), enteringOffsets = offsetsOf (entering), leavingOffsets = offsetsOf (leaving);

            // Each row of a drawn disc is one run of cells: one leaves and one enters per row.
            bool paired = entering.size() == leaving.size();
            for (size_t i = 0; paired && i < entering.size(); ++i)
                paired = entering[i].dy == leaving[i].dy;

            // The literal form asks for a cancel at every tenth leaving and every tenth entering
            // cell; asking the same questions before the step gives the same pixels.
            const int questionsPerStep = ((int) leaving.size() + 9) / 10 + ((int) entering.size() + 9) / 10;

            // Each row starts its histogram afresh and reads only the packed copy, so bands of
            // rows can go side by side; false when cancelled.
            const bool banded = goesSideBySide (cols, rows);
            // With a bit for each disc row (the largest disc has 2 x 20 + 1), a row's steps are
            // first marked where a disc row's keys differ (in passes the vector units take), and
            // each step then moves only the marked ones, in the disc's order: a key that leaves a
            // disc row as it enters it changes nothing, and in flat regions no row moves at all.
            static_assert (2 * maxMajorityRadius + 1 <= 64);

            const auto majorityOfRows = [&] (int top, int bottom, RenderContext* context)
            {
                PackedHistogram histogram (cells.size());
                std::vector<uint64_t> changed (paired ? (size_t) cols : 0);
                for (int y = top; y < bottom; ++y)
                {
                    if (y % 10 == 0 && RenderContext::isCancelled (context))
                        return false;

                    auto* line = image->getLine (y);
                    const uint32_t* centre = packed.data() + (size_t) (y + r) * (size_t) stride + (size_t) r;
                    for (auto o : cellOffsets)
                        histogram.add (centre[o]);

                    if (paired)
                    {
                        std::fill (changed.begin(), changed.end(), 0);
                        for (size_t i = 0; i < leavingOffsets.size(); ++i)
                            markChangedSteps (centre + leavingOffsets[i] - 1, centre + enteringOffsets[i], changed.data(), cols, (uint64_t) 1 << i);
                    }

                    for (int x = 0; x < cols; ++x, ++centre)
                    {
                        if (x > 0)
                        {
                            if (context != nullptr)
                                for (int q = 0; q < questionsPerStep; ++q)
                                    if (RenderContext::isCancelled (context))
                                        return false;

                            if (paired)
                            {
                                for (uint64_t m = changed[(size_t) x]; m != 0; m &= m - 1)
                                {
                                    const auto i = (size_t) __builtin_ctzll (m);
                                    histogram.remove (centre[leavingOffsets[i] - 1]);
                                    histogram.add (centre[enteringOffsets[i]]);
                                }
                            }
                            else
                            {
                                for (auto o : leavingOffsets)
                                    histogram.remove (centre[o - 1]);
                                for (auto o : enteringOffsets)
                                    histogram.add (centre[o]);
                            }
                        }

                        // The key met first in the disc's row order among those of the largest count,
                        // as in the literal form; when one key alone has that count it is the one.
                        const int largest = histogram.largestCount();
                        if (largest < 2)
                            continue;

                        uint32_t key = 0;
                        if (! histogram.knownLeader (key))
                        {
                            for (auto o : cellOffsets)
                                if (histogram.countOf (key = centre[o]) == largest)
                                    break;
                            if (histogram.hasOneLeader())
                                histogram.setLeader (key);
                        }
                        line[x] = unpackedKey (key);
                    }

                    // Empties the table for the next row: the cells of the row's last window.
                    for (auto o : cellOffsets)
                        histogram.remove (centre[o - 1]);
                    if (! banded)
                        RenderContext::reportProgress (context, (juce::int64) (cols - 1) + cols);
                }
                return true;
            };

            // Bands on other threads report their progress once all are done. A band a thread:
            // each band's histogram is a large table.
            const int threads = getSideBySideThreads();
            if (! runRowsSideBySideWhenLarge (cols, rows, (rows + threads - 1) / threads, context, majorityOfRows))
                return KernelResult::ok;
            if (banded)
                RenderContext::reportProgress (context, ((juce::int64) (cols - 1) + cols) * rows);

            return std::nullopt;
        });
    }

    namespace
    {
        /** An n x n kernel of floats. */
        struct ConvolutionKernel
        {
            explicit ConvolutionKernel (int size) : n (juce::jmax (1, size)), cells ((size_t) (n * n), 0.0f) {}

            float& cell (int i, int j) noexcept    { return cells[(size_t) (i * n + j)]; }

            void fillGaussian (float sigma)
            {
                float sum = 0.0f;
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                    {
                        const int di = i - n / 2, dj = j - n / 2;
                        cell (i, j) = (float) std::exp (-(double) (di * di + dj * dj) / (2.0 * (double) sigma * (double) sigma));
                        sum += cell (i, j);
                    }
                const float f = 1.0f / sum;
                for (auto& c : cells)
                    c *= f;
            }

            /** The convolution of a copy of the target over the rectangle (clipped to it). */
            bool convolve (XImage& target, juce::Rectangle<int> rect, RenderContext* context) const
            {
                auto source = XImage::copy (&target, nullptr);
                if (source == nullptr)
                    return false;
                rect = rect.getIntersection (target.getBounds());
                const int w = target.getWidth(), h = target.getHeight();
                for (int y = rect.getY(); y < rect.getBottom(); ++y)
                {
                    if ((y - rect.getY()) % 10 == 0 && RenderContext::isCancelled (context))
                        return true;
                    auto* out = target.getLine (y);
                    for (int x = rect.getX(); x < rect.getRight(); ++x)
                    {
                        float sums[4] = {};
                        for (int i = 0; i < n; ++i)
                        {
                            const int sy = y + i - n / 2;
                            if (sy < 0 || sy >= h)
                                continue;
                            const auto* line = source->getLine (sy);
                            for (int j = 0; j < n; ++j)
                            {
                                const int sx = x + j - n / 2;
                                if (sx < 0 || sx >= w)
                                    continue;
                                const float k = cells[(size_t) (i * n + j)];
                                for (int c = 0; c < 4; ++c)
                                    sums[c] += k * (float) ((line[sx] >> (8 * c)) & 255);
                            }
                        }
                        uint32_t word = 0;
                        for (int c = 0; c < 4; ++c)
                        {
                            const long v = std::lrint (sums[c]);
                            // 255 and above saturate; below, the low 8 bits stay (-1 gives 255).
                            word |= (uint32_t) (v >= 255 ? 255 : (v & 255)) << (8 * c);
                        }
                        out[x] = word;
                    }
                }
                return true;
            }

            int n;
            std::vector<float> cells;
        };

        constexpr float fixedEdgeMask[7][7] = { {  0,  0, -1, -1, -1,  0,  0 },
                                                {  0, -2, -3, -3, -3, -2,  0 },
                                                { -1, -3,  5,  5,  5, -3, -1 },
                                                { -1, -3,  5, 16,  5, -3, -1 },
                                                { -1, -3,  5,  5,  5, -3, -1 },
                                                {  0, -2, -3, -3, -3, -2,  0 },
                                                {  0,  0, -1, -1, -1,  0,  0 } };
    }

    int detectEdges (XImage* image, float sigma, float ratio, bool fixedKernel, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        try
        {
            desaturate (*image);
            if (fixedKernel)
            {
                ConvolutionKernel k (7);
                for (int i = 0; i < 7; ++i)
                    for (int j = 0; j < 7; ++j)
                        k.cell (i, j) = fixedEdgeMask[i][j];
                const auto area = RenderContext::getArea (context);
                k.convolve (*image, area.has_value() ? *area : image->getBounds(), context);
            }
            else
            {
                const float m = sigma * ratio;
                const int n = (int) (2.0f * m + 0.5f) + 1;
                ConvolutionKernel a (n), b (n);
                a.fillGaussian (sigma);
                b.fillGaussian (m);
                for (size_t i = 0; i < a.cells.size(); ++i)
                    a.cells[i] -= b.cells[i];
                a.convolve (*image, image->getBounds(), context);
            }
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            makeOpaque (image, image->getBounds());
            auto table = ImageRowTable::build (*image);
            if (table == nullptr)
                return KernelResult::failed;
            table->threshold (254, context);
            table->fillGaps (2, context);
            table->invert (context);
            if (! RenderContext::isCancelled (context))
                table->writeToImage (*image);
            return KernelResult::ok;
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }
    }

    float edgeAngleAt (const ImageInterface& image, int x, int y)
    {
        return edgeAngleOf ([&image] (int px, int py) { return (uint32_t) image.getPixelAt (px, py).getARGB(); }, x, y);
    }
}

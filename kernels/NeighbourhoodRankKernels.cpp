// The neighbourhood kernels' rank and selection filter: the percentile filter over a disc.
#include "kernels/NeighbourhoodKernels.h"
#include <algorithm>
#include <array>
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
        constexpr int maxDrawnDiscSide = 2049;

        //==============================================================================
        /** A compare-exchange of a selection network: lane-wise, `a` takes the smaller value
            and `b` the larger; an output no later step reads is not computed. */
        struct Comparator { int a = 0, b = 0; bool keepMin = true, keepMax = true; };

        template <int N>
        struct SelectionNetwork
        {
            Comparator steps[N * N] = {};
            int count = 0;
        };

        /** Batcher's odd-even merge sort for N inputs (padded to a power of two with inputs above
            every value, whose comparators change nothing and are left out), keeping only the
            steps the output at `rank` depends on. */
        template <int N>
        constexpr SelectionNetwork<N> makeSelectionNetwork (int rank)
        {
            int size = 1;
            while (size < N)
                size *= 2;

            Comparator all[N * N] = {};
            int total = 0;
            for (int p = 1; p < size; p *= 2)
                for (int k = p; k >= 1; k /= 2)
                    for (int j = k % p; j <= size - 1 - k; j += 2 * k)
                        for (int i = 0; i <= (k - 1 < size - j - k - 1 ? k - 1 : size - j - k - 1); ++i)
                            if ((i + j) / (p * 2) == (i + j + k) / (p * 2) && i + j + k < N)
                                all[total++] = { i + j, i + j + k, true, true };

            bool needed[N] = {};
            needed[rank] = true;
            Comparator kept[N * N] = {};
            int count = 0;
            for (int t = total - 1; t >= 0; --t)
            {
                auto c = all[t];
                if (! needed[c.a] && ! needed[c.b])
                    continue;
                c.keepMin = needed[c.a];
                c.keepMax = needed[c.b];
                needed[c.a] = needed[c.b] = true;
                kept[count++] = c;
            }

            SelectionNetwork<N> network;
            for (int t = 0; t < count; ++t)
                network.steps[t] = kept[count - 1 - t];
            network.count = count;
            return network;
        }

        template <int N, int Rank>
        inline constexpr SelectionNetwork<N> selectionNetwork = makeSelectionNetwork<N> (Rank);

        template <Comparator c>
        __attribute__ ((target ("avx2"), always_inline)) inline
        void compareExchange (__m256i* v) noexcept
        {
            const __m256i lo = _mm256_min_epu8 (v[c.a], v[c.b]);
            if constexpr (c.keepMax)
                v[c.b] = _mm256_max_epu8 (v[c.a], v[c.b]);
            if constexpr (c.keepMin)
                v[c.a] = lo;
        }

        template <int N, int Rank, size_t... S>
        __attribute__ ((target ("avx2"), always_inline)) inline
        void runSelectionNetwork (__m256i* v, std::index_sequence<S...>) noexcept
        {
            (compareExchange<selectionNetwork<N, Rank>.steps[S]> (v), ...);
        }

        /** The byte at `Rank` among the N cells, lane by lane, for runs of eight pixels: cell c
            of the pixel at x is cells[c][x]. Writes `count` words (a multiple of 8) to out. */
        template <int N, int Rank>
        __attribute__ ((target ("avx2")))
        void selectRow (const uint32_t* const* cells, int count, uint32_t* out) noexcept
        {
            for (int x = 0; x < count; x += 8)
            {
                __m256i v[N];
                for (int c = 0; c < N; ++c)
                    v[c] = _mm256_loadu_si256 ((const __m256i*) (cells[c] + x));
                runSelectionNetwork<N, Rank> (v, std::make_index_sequence<(size_t) selectionNetwork<N, Rank>.count>());
                _mm256_storeu_si256 ((__m256i*) (out + x), v[Rank]);
            }
        }

        using SelectRowFunction = void (*) (const uint32_t* const*, int, uint32_t*) noexcept;

        template <int N, size_t... R>
        constexpr std::array<SelectRowFunction, N> makeSelectRowTable (std::index_sequence<R...>)
        {
            return { &selectRow<N, (int) R>... };
        }

        template <int N>
        inline constexpr auto selectRowTable = makeSelectRowTable<N> (std::make_index_sequence<N>());

        /** The premultiplied words of eight straight ones; opaque runs go through unchanged. */
        __attribute__ ((target ("avx2")))
        void premultiplyRun (const uint32_t* straight, uint32_t* out, int count) noexcept
        {
            const __m256i alpha = _mm256_set1_epi32 ((int) 0xff000000u);
            int x = 0;
            for (; x + 8 <= count; x += 8)
            {
                const __m256i v = _mm256_loadu_si256 ((const __m256i*) (straight + x));
                if (_mm256_movemask_epi8 (_mm256_cmpeq_epi32 (_mm256_and_si256 (v, alpha), alpha)) == -1)
                {
                    _mm256_storeu_si256 ((__m256i*) (out + x), v);
                    continue;
                }
                for (int i = 0; i < 8; ++i)
                    out[x + i] = premultiplyARGB (straight[x + i]);
            }
            for (; x < count; ++x)
                out[x] = premultiplyARGB (straight[x]);
        }

        /** Un-premultiplies a run of words; whether every one was opaque. */
        __attribute__ ((target ("avx2")))
        bool unpremultiplyRun (const uint32_t* words, uint32_t* out, int count) noexcept
        {
            const __m256i alpha = _mm256_set1_epi32 ((int) 0xff000000u);
            bool opaque = true;
            int x = 0;
            for (; x + 8 <= count; x += 8)
            {
                const __m256i v = _mm256_loadu_si256 ((const __m256i*) (words + x));
                _mm256_storeu_si256 ((__m256i*) (out + x), v);
                if (_mm256_movemask_epi8 (_mm256_cmpeq_epi32 (_mm256_and_si256 (v, alpha), alpha)) == -1)
                    continue;
                opaque = false;
                for (int i = 0; i < 8; ++i)
                    out[x + i] = unpremultiplyARGB (words[x + i]);
            }
            for (; x < count; ++x)
            {
                out[x] = unpremultiplyARGB (words[x]);
                opaque = opaque && (words[x] >> 24) == 255;
            }
            return opaque;
        }
    }


    namespace
    {
        struct DiscRun { int dy, first, last; };

        /** The percentile filter with selection networks for the pixels whose disc reaches past
            neither side of the region, and the same selection done directly, per channel, for
            the pixels near those sides. Disc cells above or below the region read levels of 255
            in every channel, which leaves the rank-th smallest of the cells inside where it is.
            The levels of the rows the disc spans are kept in a ring, made before the image row
            is written. Same cancel questions as the histogram form: one before each row and one
            before each pixel after the first. */
        template <typename Runs>
        int percentileByNetworks (XImage& image, int cols, int rows, int radius, int percentile,
                                  const Runs& runs, int discCells, RenderContext* context)
        {
            const int ringRows = 2 * radius + 1;
            std::vector<uint32_t> ring ((size_t) ringRows * (size_t) cols + 8);
            const std::vector<uint32_t> above ((size_t) cols + 8, 0xffffffffu);
            std::vector<uint32_t> straight ((size_t) cols + 8);
            std::vector<const uint32_t*> cells;
            const auto levelsRow = [&] (int sy) { return ring.data() + (size_t) (sy % ringRows) * (size_t) cols; };

            int nextLevels = 0;
            const auto prepareLevels = [&] (int upTo)
            {
                for (; nextLevels <= upTo && nextLevels < rows; ++nextLevels)
                    unpremultiplyRun (image.getLine (nextLevels), levelsRow (nextLevels), cols);
            };

            uint8_t values[4][21];
            // The cells inside the region, per channel: what the histograms give.
            const auto direct = [&] (int x, int y) -> uint32_t
            {
                int n = 0;
                for (const auto& run : runs)
                {
                    const int sy = y + run.dy;
                    if (sy < 0 || sy >= rows)
                        continue;
                    const auto* row = levelsRow (sy);
                    for (int sx = juce::jmax (0, x + run.first), end = juce::jmin (cols - 1, x + run.last); sx <= end; ++sx, ++n)
                        for (int c = 0; c < 4; ++c)
                            values[c][n] = (uint8_t) (row[sx] >> (8 * c));
                }
                const int target = juce::jmax (percentile * n / 100, 1);
                uint32_t word = 0;
                for (int c = 0; c < 4; ++c)
                {
                    std::nth_element (values[c], values[c] + (target - 1), values[c] + n);
                    word |= (uint32_t) values[c][target - 1] << (8 * c);
                }
                return word;
            };

            const bool asks = context != nullptr;
            for (int y = 0; y < rows; ++y)
            {
                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;

                prepareLevels (y + radius);

                // The columns whose disc stays inside the region across: all its rows inside give
                // the same count of cells for each of them.
                const int from = juce::jmin (radius, cols);
                const int span = juce::jmax (0, cols - radius - from) & ~7;
                cells.clear();
                int inside = 0;
                for (const auto& run : runs)
                {
                    const int sy = y + run.dy;
                    const bool in = sy >= 0 && sy < rows;
                    inside += in ? run.last - run.first + 1 : 0;
                    for (int dx = run.first; dx <= run.last; ++dx)
                        cells.push_back ((in ? levelsRow (sy) : above.data()) + from + dx);
                }
                const int rank = juce::jmax (percentile * inside / 100, 1) - 1;
                const SelectRowFunction select = discCells == 9 ? selectRowTable<9>[(size_t) rank]
                                                                : selectRowTable<21>[(size_t) rank];

                for (int x = 0; x < cols; ++x)
                {
                    if (x > 0 && asks && RenderContext::isCancelled (context))
                        return KernelResult::ok;

                    if (x == from && span > 0)
                    {
                        for (int i = 1; i < span && asks; ++i)
                            if (RenderContext::isCancelled (context))
                                return KernelResult::ok;
                        select (cells.data(), span, straight.data() + from);
                        x += span - 1;
                        continue;
                    }
                    straight[(size_t) x] = direct (x, y);
                }

                premultiplyRun (straight.data(), image.getLine (y), cols);
            }
            return KernelResult::ok;
        }
    }

    namespace
    {
        /** A cell's four straight levels in 16-bit fields (blue, green, red, alpha from the bottom),
            so that one 64-bit addition compares all of them with a level each. */
        inline uint64_t spreadLevels (uint32_t straight) noexcept
        {
            return (uint64_t) (straight & 0xffu)
                 | ((uint64_t) (straight & 0xff00u) << 8)
                 | ((uint64_t) (straight & 0xff0000u) << 16)
                 | ((uint64_t) (straight & 0xff000000u) << 24);
        }

        /** The level of field c of a spread cell, read as the byte it starts with. */
        inline int fieldOf (const uint64_t* cell, int c) noexcept
        {
            static_assert (std::endian::native == std::endian::little);
            return reinterpret_cast<const uint8_t*> (cell)[2 * c];
        }

        /** The percentile filter as a histogram per channel walked along each row: at every step
            right the first cell of each of the disc's row runs leaves and the cell after its
            last enters, and each channel's answer is found from the level it had one step
            before, with the number of window cells at or below that level kept up to date.
            The levels of the rows the disc spans are kept in a ring (made before the image row
            is written) in 16-bit fields, with a row stride that keeps the rows out of each
            other's cache sets (the disc reads 2r + 1 of them at the same column). In the
            columns where the whole disc is inside the region, one 64-bit addition a cell
            compares all its channels with the current levels. Rows whose disc meets only
            opaque rows keep no alpha histogram (alpha is 255 there). One cancel question
            before each row and one before each pixel after the first. */
        int percentileByHistograms (XImage& image, int cols, int rows, int radius, int percentile,
                                    const std::vector<DiscRun>& runs, RenderContext* context)
        {
            const int ringRows = juce::jmin (2 * radius + 1, rows);
            const size_t stride = ((size_t) cols + 7) / 8 * 8 + 8;
            std::vector<uint64_t> ring ((size_t) ringRows * stride);
            std::vector<int> translucentBefore ((size_t) rows + 1, 0);   // rows above y with a translucent pixel
            const auto levelsRow = [&] (int sy) { return ring.data() + (size_t) (sy % ringRows) * stride; };

            int nextLevels = 0;
            const auto prepareLevels = [&] (int upTo)
            {
                for (; nextLevels <= upTo && nextLevels < rows; ++nextLevels)
                {
                    const auto* src = image.getLine (nextLevels);
                    auto* row = levelsRow (nextLevels);
                    bool opaque = true;
                    for (int x = 0; x < cols; ++x)
                    {
                        row[x] = spreadLevels (unpremultiplyARGB (src[x]));
                        opaque = opaque && (src[x] >> 24) == 255;
                    }
                    translucentBefore[(size_t) nextLevels + 1] = translucentBefore[(size_t) nextLevels] + (opaque ? 0 : 1);
                }
            };

            // The window's count of a level is what arrived minus what departed, over two sets
            // that take the runs in turn: an update then seldom waits for the one before it
            // to reach the same counter.
            int arrived[2][4][256], departed[2][4][256];
            int level[4], atOrBelow[4];

            struct ActiveRun { const uint64_t* row; int first, last; };
            std::vector<ActiveRun> active;
            std::vector<ptrdiff_t> leaving, entering;   // where each run's leaving and entering cells are at x = 0
            active.reserve (runs.size());
            leaving.reserve (runs.size());
            entering.reserve (runs.size());

            // Columns where every run's leaving and entering cell lies inside the region.
            const int interiorFrom = 1 + radius, interiorTo = cols - radius;

            const auto filterRow = [&]<int channels> (int y) -> bool
            {
                std::memset (arrived, 0, sizeof (arrived));
                std::memset (departed, 0, sizeof (departed));
                for (int c = 0; c < 4; ++c) { level[c] = 0; atOrBelow[c] = 0; }
                int count = 0;

                const auto add = [&] (const uint64_t* cell)
                {
                    for (int c = 0; c < channels; ++c)
                    {
                        const int b = fieldOf (cell, c);
                        ++arrived[0][c][b];
                        atOrBelow[c] += (int) (b <= level[c]);
                    }
                    ++count;
                };

                const auto remove = [&] (const uint64_t* cell)
                {
                    for (int c = 0; c < channels; ++c)
                    {
                        const int b = fieldOf (cell, c);
                        ++departed[0][c][b];
                        atOrBelow[c] -= (int) (b <= level[c]);
                    }
                    --count;
                };

                active.clear();
                leaving.clear();
                entering.clear();
                for (const auto& run : runs)
                {
                    const int sy = y + run.dy;
                    if (sy < 0 || sy >= rows)
                        continue;
                    const auto* row = levelsRow (sy);
                    active.push_back ({ row, run.first, run.last });
                    leaving.push_back ((row - ring.data()) + run.first - 1);
                    entering.push_back ((row - ring.data()) + run.last);
                    for (int sx = juce::jmax (0, run.first), end = juce::jmin (cols - 1, run.last); sx <= end; ++sx)
                        add (row + sx);
                }
                const int activeRuns = (int) active.size();

                // Fields above `channels` are left out of the comparisons.
                constexpr uint64_t topBits = channels == 4 ? 0x0100010001000100ull : 0x0000010001000100ull;
                constexpr uint64_t ones = topBits >> 8;

                auto* out = image.getLine (y);

                for (int x = 0; x < cols; ++x)
                {
                    if (x > 0)
                    {
                        if (RenderContext::isCancelled (context))
                            return false;

                        if (x >= interiorFrom && x < interiorTo)
                        {
                            // Field c of (cell + k) has bit 8 set exactly when the cell's level
                            // lies above level[c]: 255 - level[c] is added to each field.
                            uint64_t k = 0;
                            for (int c = 0; c < channels; ++c)
                                k |= (uint64_t) (255 - level[c]) << (16 * c);

                            const uint64_t* cells = ring.data() + x;
                            int change[channels] = {};
                            for (int from = 0; from < activeRuns; )
                            {
                                // Up to 65535 runs a pass, so that no field count overflows.
                                const int to = juce::jmin (activeRuns, from + 65535);
                                uint64_t aboveLeaving = 0, aboveEntering = 0;
                                const auto exchange = [&] (int set, int i)
                                {
                                    const uint64_t* gone = cells + leaving[(size_t) i];
                                    const uint64_t* come = cells + entering[(size_t) i];
                                    aboveLeaving += ((*gone + k) >> 8) & ones;
                                    aboveEntering += ((*come + k) >> 8) & ones;
                                    for (int c = 0; c < channels; ++c)
                                    {
                                        ++departed[set][c][fieldOf (gone, c)];
                                        ++arrived[set][c][fieldOf (come, c)];
                                    }
                                };
                                int i = from;
                                for (; i + 1 < to; i += 2)
                                {
                                    exchange (0, i);
                                    exchange (1, i + 1);
                                }
                                if (i < to)
                                    exchange (0, i);
                                for (int c = 0; c < channels; ++c)
                                    change[c] += (int) ((aboveLeaving >> (16 * c)) & 0xffffu) - (int) ((aboveEntering >> (16 * c)) & 0xffffu);
                                from = to;
                            }
                            for (int c = 0; c < channels; ++c)
                                atOrBelow[c] += change[c];
                        }
                        else
                        {
                            for (const auto& run : active)
                            {
                                const int leavingX = x - 1 + run.first, enteringX = x + run.last;
                                if (leavingX >= 0 && leavingX < cols)
                                    remove (run.row + leavingX);
                                if (enteringX >= 0 && enteringX < cols)
                                    add (run.row + enteringX);
                            }
                        }
                    }

                    const int target = juce::jmax (percentile * count / 100, 1);
                    uint32_t result[4] = { 0, 0, 0, 255 };

                    for (int c = 0; c < channels; ++c)
                    {
                        const auto cellsAt = [&] (int b)
                        {
                            return arrived[0][c][b] + arrived[1][c][b] - departed[0][c][b] - departed[1][c][b];
                        };
                        int v = level[c], n = atOrBelow[c];
                        while (n < target && v < 255)              { ++v; n += cellsAt (v); }
                        while (v > 0 && n - cellsAt (v) >= target) { n -= cellsAt (v); --v; }
                        level[c] = v;
                        atOrBelow[c] = n;
                        result[c] = (uint32_t) v;
                    }

                    out[x] = packPremultiplied (result[3], result[2], result[1], result[0]);
                }
                return true;
            };

            for (int y = 0; y < rows; ++y)
            {
                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;

                prepareLevels (y + radius);
                const int top = juce::jmax (0, y - radius), bottom = juce::jmin (rows, y + radius + 1);
                const bool opaque = translucentBefore[(size_t) bottom] == translucentBefore[(size_t) top];
                const bool going = opaque ? filterRow.template operator()<3> (y) : filterRow.template operator()<4> (y);
                if (! going)
                    return KernelResult::ok;
            }
            return KernelResult::ok;
        }
    }

    //==============================================================================
    int percentileFilter (XImage* image, int radius, int percentile, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto extent = getKernelExtent (*image, context);
        const int cols = extent.columns, rows = extent.rows;
        if (radius < 0 || cols <= 0 || rows <= 0)
            return KernelResult::ok;

        percentile = juce::jlimit (0, 100, percentile);

        // Nothing beyond the region is read: a disc wider than the region's diagonal adds no cells.
        radius = juce::jmin (radius, cols + rows);
        const int side = 2 * radius + 1;

        try
        {
            // The disc as runs of cells per row: the cells a white ellipse over the whole scratch
            // square covers clearly. Discs too large for a scratch image take the cells whose
            // centres lie in the circle, which is what the drawn ellipse gives at that size.
            std::vector<DiscRun> runs;

            if (side <= maxDrawnDiscSide)
            {
                const auto disc = drawnDisc (radius);
                auto inside = [&] (int column, int row) { return disc[(size_t) row * (size_t) side + (size_t) column]; };
                for (int i = 0; i < side; ++i)
                {
                    for (int j = 0; j < side; ++j)
                    {
                        if (! inside (j, i))
                            continue;
                        int k = j;
                        while (k + 1 < side && inside (k + 1, i))
                            ++k;
                        runs.push_back ({ i - radius, j - radius, k - radius });
                        j = k;
                    }
                }
            }
            else
            {
                const double r2 = ((double) radius + 0.5) * ((double) radius + 0.5);
                for (int dy = -radius; dy <= radius; ++dy)
                {
                    const int half = (int) std::floor (std::sqrt (juce::jmax (0.0, r2 - (double) dy * dy)));
                    runs.push_back ({ dy, -juce::jmin (half, radius), juce::jmin (half, radius) });
                }
            }

            int discCells = 0;
            for (const auto& run : runs)
                discCells += run.last - run.first + 1;

            // The 3 x 3 and 21-cell discs of radius 1 and 2 go through selection networks where
            // the processor has AVX2, eight pixels at a time.
            const bool networks = (discCells == 9 || discCells == 21) && __builtin_cpu_supports ("avx2");

            if (networks)
                return percentileByNetworks (*image, cols, rows, radius, percentile, runs, discCells, context);

            return percentileByHistograms (*image, cols, rows, radius, percentile, runs, context);
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }

        return KernelResult::ok;
    }
}

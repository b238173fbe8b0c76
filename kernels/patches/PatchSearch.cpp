#include "kernels/patches/PatchSearch.h"
#include <algorithm>

namespace quill
{
    //==============================================================================
    PatchRegions PatchRegions::locate (uint8_t* buffer, int bufferWidth, int bufferHeight,
                                       int patchSize, int overlap, int x, int y) noexcept
    {
        const int inner = patchSize - 2 * overlap;
        int xr = x + patchSize - overlap;
        int yb = y + patchSize - overlap;
        if (xr >= bufferWidth)  xr = 0;
        if (yb >= bufferHeight) yb = 0;

        const size_t rowLength = 3 * (size_t) bufferWidth;
        auto at = [&] (int px, int py) { return buffer + (size_t) py * rowLength + 3 * (size_t) px; };

        const int xm = x + overlap, ym = y + overlap;
        PatchRegions r;
        r.region[0] = at (x, y);
        r.region[2] = at (xr, y);
        r.region[5] = at (x, yb);
        r.region[7] = at (xr, yb);

        if (inner > 0)
        {
            r.region[1] = at (xm, y);
            r.region[3] = at (x, ym);
            r.region[4] = at (xr, ym);
            r.region[6] = at (xm, yb);
            r.region[8] = at (xm, ym);
        }
        return r;
    }

    //==============================================================================
    void PatchGrid::build (uint8_t* newBuffer, int w, int h, int p, int o) noexcept
    {
        buffer = newBuffer;
        bufferWidth = w;
        bufferHeight = h;
        patchSize = p;
        overlap = o;
        inner = p - 2 * o;
        maxX = w - p;
        maxY = h - p;
        regionWidth  = { o, inner, o, o, o, o, inner, o, inner };
        regionHeight = { o, o, o, inner, inner, o, o, o, inner };
        valid = maxX > 0 && maxY > 0 && buffer != nullptr;
    }

    //==============================================================================
    uint64_t overlapError (const PatchGrid& grid, int mask, const PatchRegions& a, int rowLengthA,
                           const PatchRegions& b, int rowLengthB) noexcept
    {
        uint64_t total = 0;

        for (int k = 0; k < 8; ++k)
        {
            if ((mask & (1 << k)) == 0 || b[k] == nullptr || a[k] == nullptr)
                continue;

            const int bytes = 3 * grid.getRegionWidth (k);
            const int rows = grid.getRegionHeight (k);
            const uint8_t* pa = a[k];
            const uint8_t* pb = b[k];

            for (int row = 0; row < rows; ++row, pa += rowLengthA, pb += rowLengthB)
                for (int start = 0; start < bytes; start += 16384)   // 32-bit partial sums cannot wrap
                {
                    const int end = std::min (bytes, start + 16384);
                    uint32_t sum = 0;
                    for (int i = start; i < end; ++i)
                    {
                        const int d = (int) pa[i] - (int) pb[i];
                        sum += (uint32_t) (d * d);
                    }
                    total += sum;
                }
        }
        return total;
    }

    //==============================================================================
    PatchCandidateList::PatchCandidateList (int cap) : capacity (std::max (0, cap))
    {
        entries.reserve ((size_t) capacity);
    }

    void PatchCandidateList::offer (int x, int y, uint64_t error)
    {
        if (capacity == 0)
            return;

        size_t place = 0;
        for (; place < entries.size(); ++place)
        {
            const auto& e = entries[place];
            if (e.error < error)
                break;
            if (e.error == error && ! (e.x < x || (e.x == x && e.y < y)))
                break;
        }

        if (! isFull())
        {
            entries.insert (entries.begin() + (std::ptrdiff_t) place, { x, y, error });
            return;
        }

        if (place == 0)
            return;

        // Drop the worst and let the entries before the place move up by one.
        std::move (entries.begin() + 1, entries.begin() + (std::ptrdiff_t) place, entries.begin());
        entries[place - 1] = { x, y, error };
    }

    //==============================================================================
    PatchPyramid::~PatchPyramid() = default;

    int PatchPyramid::drawBelow (juce::Random& r, int n) noexcept
    {
        return n > 0 ? (int) ((uint32_t) (r.nextInt() & 0x7FFFFFFF) % (uint32_t) n) : 0;
    }

    void PatchPyramid::build (uint8_t* newBuffer, int w, int h, int numLevels, int newStep, int xOff, int yOff)
    {
        // A child's own buffer is handed in as newBuffer, so only the subtree is dropped here.
        for (auto& child : children)
            child.reset();

        buffer = newBuffer;
        width = std::max (0, w);
        height = std::max (0, h);
        levels = std::max (1, numLevels);
        step = newStep;
        xOffset = xOff;
        yOffset = yOff;
        invalid = false;
        grid = {};
        best = { 0, 0, std::numeric_limits<uint64_t>::max() };
        random.setSeed (juce::Time::currentTimeMillis());

        if (levels < 2)
            return;

        static constexpr int phases[4][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
        for (int i = 0; i < 4; ++i)
        {
            const int px = phases[i][0], py = phases[i][1];
            auto child = std::make_unique<PatchPyramid>();
            child->ownBuffer = downsample (px, py);
            child->build (child->ownBuffer.data(), std::max (0, (width - px) / 2), std::max (0, (height - py) / 2),
                          levels - 1, step * 2, xOffset + px * step, yOffset + py * step);
            children[(size_t) i] = std::move (child);
        }
    }

    std::vector<uint8_t> PatchPyramid::downsample (int px, int py) const
    {
        const int w = std::max (0, (width - px) / 2);
        const int h = std::max (0, (height - py) / 2);
        std::vector<uint8_t> result (3 * (size_t) w * (size_t) h);
        const size_t rowLength = 3 * (size_t) width;

        for (int j = 0; j < h; ++j)
        {
            const uint8_t* r0 = buffer + (size_t) (2 * j + py) * rowLength;
            const uint8_t* r1 = r0 + rowLength;
            uint8_t* out = result.data() + 3 * (size_t) j * (size_t) w;

            for (int i = 0; i < w; ++i)
            {
                const size_t c = 3 * (size_t) (2 * i + px);
                for (int ch = 0; ch < 3; ++ch)
                    out[3 * i + ch] = (uint8_t) (((unsigned) r0[c + ch] + r0[c + 3 + ch] + r1[c + ch] + r1[c + 3 + ch]) >> 2);
            }
        }
        return result;
    }

    void PatchPyramid::preparePatchSize (int& patchSize, int& overlap, int seed)
    {
        if (seed != 0)
            random.setSeed (seed);

        const long long unit = 1LL << (levels - 1);
        // Sizes beyond any source only need to stay sizes: clamp before rounding so it cannot wrap.
        long long p = std::clamp<long long> (patchSize, 0, 1 << 28);
        long long o = std::clamp<long long> (overlap, 0, 1 << 28);
        p = (p + unit - 1) / unit * unit;
        o = (o + unit - 1) / unit * unit;
        while (2 * o > p)
            o -= unit;

        patchSize = (int) p;
        overlap = (int) o;
        invalid = false;
        grid = {};

        if (step == 1 || levels == 1)
        {
            grid.build (buffer, width, height, patchSize, overlap);
            if (! grid.isValid())
            {
                invalid = true;
                return;
            }
        }

        if (levels > 1)
            for (auto& child : children)
            {
                int childPatch = patchSize / 2, childOverlap = overlap / 2;
                child->preparePatchSize (childPatch, childOverlap, 0);
            }
    }

    void PatchPyramid::collectCandidates (const PatchRegions& target, int targetRowLength, int mask,
                                          float threshold, PatchCandidateList& list)
    {
        if (levels > 1)
        {
            for (auto& child : children)
                child->collectCandidates (target, targetRowLength, mask, threshold, list);
            return;
        }

        if (! grid.isValid() || invalid)
            return;

        const int rowLength = getRowLength();

        if (step == 1)
        {
            // A one-level tree keeps the best of the rejected positions, so every error counts.
            for (int i = 0; i <= grid.getMaxY(); ++i)
                for (int j = 0; j <= grid.getMaxX(); ++j)
                {
                    const uint64_t e = overlapError (grid, mask, target, targetRowLength, grid.regionsAt (j, i), rowLength);

                    if ((float) e < threshold)
                        list.offer (j + xOffset, i + yOffset, e);
                    else if (e < best.error)
                        best = { j, i, e };
                }
            return;
        }

        // Every position is offered. The masked regions become runs of bytes that are contiguous
        // in both buffers, measured from the patch's corner, and a position stops being measured
        // once it is worse than the worst entry of a full list, which it could not enter.
        struct Span { const uint8_t* target; size_t sourceOffset; int bytes; };
        std::vector<Span> spans;
        const int o = grid.getOverlap(), p = grid.getPatchSize();
        const int columnOf[8] = { 0, o, p - o, 0, p - o, 0, o, p - o };
        const int rowOf[8]    = { 0, 0, 0, o, o, p - o, p - o, p - o };
        const auto origin = grid.regionsAt (0, 0);

        for (int k = 0; k < 8; ++k)
        {
            if ((mask & (1 << k)) == 0 || target[k] == nullptr || origin[k] == nullptr)
                continue;
            const int bytes = 3 * grid.getRegionWidth (k);
            if (bytes <= 0)
                continue;
            for (int r = 0; r < grid.getRegionHeight (k); ++r)
                spans.push_back ({ target[k] + (size_t) r * (size_t) targetRowLength,
                                   (size_t) (rowOf[k] + r) * (size_t) rowLength + 3 * (size_t) columnOf[k], bytes });
        }

        std::sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.target < b.target; });
        std::vector<Span> merged;
        for (auto& sp : spans)
        {
            if (! merged.empty() && merged.back().target + merged.back().bytes == sp.target
                  && merged.back().sourceOffset + (size_t) merged.back().bytes == sp.sourceOffset)
                merged.back().bytes += sp.bytes;
            else
                merged.push_back (sp);
        }

        for (int i = 0; i <= grid.getMaxY(); ++i)
        {
            const uint8_t* rowStart = buffer + (size_t) i * (size_t) rowLength;
            for (int j = 0; j <= grid.getMaxX(); ++j)
            {
                const uint8_t* corner = rowStart + 3 * (size_t) j;
                const uint64_t bound = list.isFull() ? list[0].error : std::numeric_limits<uint64_t>::max();
                uint64_t e = 0;

                for (auto& sp : merged)
                {
                    const uint8_t* a = sp.target;
                    const uint8_t* b = corner + sp.sourceOffset;
                    // Chunks of at most 16384 bytes keep each 32-bit partial sum from wrapping.
                    for (int start = 0; start < sp.bytes; start += 16384)
                    {
                        const int end = std::min (sp.bytes, start + 16384);
                        uint32_t sum = 0;
                        for (int n = start; n < end; ++n)
                        {
                            const int d = (int) a[n] - (int) b[n];
                            sum += (uint32_t) (d * d);
                        }
                        e += sum;
                    }
                    if (e > bound)
                        break;
                }

                if (e <= bound)
                    list.offer (j * step + xOffset, i * step + yOffset, e);
            }
        }
    }

    PatchCandidate PatchPyramid::bestFullResolutionPosition (const PatchRegions& target, int targetRowLength,
                                                             int mask) const
    {
        PatchCandidate result { 0, 0, std::numeric_limits<uint64_t>::max() };
        for (int y = 0; y <= grid.getMaxY(); ++y)
            for (int x = 0; x <= grid.getMaxX(); ++x)
            {
                const uint64_t e = overlapError (grid, mask, target, targetRowLength, grid.regionsAt (x, y), getRowLength());
                if (e < result.error)
                    result = { x, y, e };
            }
        return result;
    }

    PatchRegions PatchPyramid::findBestPatch (const PatchRegions& target, int targetRowLength, int mask,
                                              float threshold, int capacity)
    {
        PatchCandidateList list (capacity);

        if (! grid.isValid())
            return {};

        if (levels == 1)
        {
            best = { 0, 0, std::numeric_limits<uint64_t>::max() };
            collectCandidates (target, targetRowLength, mask, threshold, list);

            if (list.size() > 0)
                lastChoice = list[drawBelow (random, list.size())];
            else
                lastChoice = best.error == std::numeric_limits<uint64_t>::max() ? PatchCandidate {} : best;

            return grid.regionsAt (lastChoice.x, lastChoice.y);
        }

        // The target at the leaf scale: every d x d block of each region that takes part averaged.
        const int d = 1 << (levels - 1);
        const int smallPatch = grid.getPatchSize() / d;
        const int smallOverlap = grid.getOverlap() / d;
        const int smallRowLength = 3 * smallPatch;
        std::vector<uint8_t> reduced (3 * (size_t) smallPatch * (size_t) smallPatch, 0);
        const auto smallRegions = PatchRegions::locate (reduced.data(), smallPatch, smallPatch,
                                                        smallPatch, smallOverlap, 0, 0);

        for (int k = 0; k < 8; ++k)
        {
            if ((mask & (1 << k)) == 0 || target[k] == nullptr || smallRegions[k] == nullptr)
                continue;

            const int w = grid.getRegionWidth (k) / d;
            const int h = grid.getRegionHeight (k) / d;
            for (int by = 0; by < h; ++by)
                for (int bx = 0; bx < w; ++bx)
                {
                    unsigned sum[3] = { 0, 0, 0 };
                    for (int yy = 0; yy < d; ++yy)
                    {
                        const uint8_t* src = target[k] + (size_t) (by * d + yy) * (size_t) targetRowLength + 3 * (size_t) (bx * d);
                        for (int xx = 0; xx < d; ++xx)
                            for (int ch = 0; ch < 3; ++ch)
                                sum[ch] += src[3 * xx + ch];
                    }
                    uint8_t* out = smallRegions[k] + (size_t) by * (size_t) smallRowLength + 3 * (size_t) bx;
                    for (int ch = 0; ch < 3; ++ch)
                        out[ch] = (uint8_t) (sum[ch] / (unsigned) d / (unsigned) d);
                }
        }

        collectCandidates (smallRegions, smallRowLength, mask, threshold, list);

        if (list.size() == 0)
        {
            // No leaf had room for the reduced patch (a source barely larger than the patch):
            // the best position measured at full resolution still gives a sound patch.
            lastChoice = bestFullResolutionPosition (target, targetRowLength, mask);
            return grid.regionsAt (lastChoice.x, lastChoice.y);
        }

        std::vector<PatchCandidate> acceptable;
        PatchCandidate bestRejected { 0, 0, std::numeric_limits<uint64_t>::max() };
        bool anyRejected = false;

        for (auto c : list.getEntries())
        {
            c.error = overlapError (grid, mask, target, targetRowLength, grid.regionsAt (c.x, c.y), getRowLength());
            if ((float) c.error < threshold)
                acceptable.push_back (c);
            else if (! anyRejected || c.error < bestRejected.error)
            {
                bestRejected = c;
                anyRejected = true;
            }
        }

        lastChoice = acceptable.empty() ? bestRejected
                                        : acceptable[(size_t) drawBelow (random, (int) acceptable.size())];
        return grid.regionsAt (lastChoice.x, lastChoice.y);
    }

    void PatchPyramid::destroy()
    {
        for (auto& child : children)
            if (child != nullptr)
            {
                child->destroy();
                child.reset();
            }

        grid = {};
        ownBuffer.clear();
        ownBuffer.shrink_to_fit();
    }
}

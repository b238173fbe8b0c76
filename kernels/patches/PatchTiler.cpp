/*
 * Builds a larger texture from a source image by laying overlapping square patches on a grid and
 * feathering each into those already there. The quilter holds the source pixels, the pyramid that
 * picks patches and the blend weights, while createTiledImage owns the RGB output buffer and
 * drives them. buildFromImage has to come first, since an empty source yields null. Within a run,
 * the patch size is settled before the grid, and the ramps and output row length before the first
 * paste.
 */
#include "kernels/patches/PatchTiler.h"
#include "foundation/RenderContext.h"
#include "core/Log.h"

namespace quill
{
    void PatchTiler::buildFromImage (const ImageInterface& image, int levels)
    {
        quilter.init (image, std::max (1, levels));
    }

    // Resets the source size to 0, so createTiledImage returns null until the next build; the
    // placements of the last run stay readable.
    void PatchTiler::release()
    {
        quilter.release();
    }

    std::unique_ptr<XImage> PatchTiler::createTiledImage (int width, int height, int patchSize, int overlap,
                                                          float tolerance, int candidateCount, int seed,
                                                          RenderContext* context)
    {
        placements.clear();
        lastColumns = lastRows = 0;

        PatchPyramid& root = quilter.getRoot();
        const int sourceWidth = quilter.getSourceWidth();
        const int sourceHeight = quilter.getSourceHeight();

        if (width <= 0 || height <= 0 || patchSize <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
            return nullptr;

        // Without a coarse candidate every patch would be searched at full resolution.
        candidateCount = std::max (1, candidateCount);

        int P = patchSize, O = overlap;
        // P and O come back rounded, so the cell geometry is derived only after this call.
        root.preparePatchSize (P, O, seed);

        if (root.isInvalid() || P <= 0)
            return nullptr;

        const int I = P - 2 * O;
        const int S = P - O;

        // The fewest cells whose extent reaches the requested size; a size within the overlap
        // still gets one cell (which is larger than it).
        const long long columns = std::max (1LL, ((long long) width + I - 1) / S);
        const long long rows = std::max (1LL, ((long long) height + I - 1) / S);
        const long long outWidth = columns * S + O;
        const long long outHeight = rows * S + O;

        // Tested in 64 bits, before the sizes are narrowed to int and the buffers allocated.
        if (outWidth > maxOutputSide || outHeight > maxOutputSide)
        {
            writeToLog ("PatchTiler: refused a tiled image of " + juce::String (outWidth) + " x "
                        + juce::String (outHeight) + " pixels");
            return nullptr;
        }

        const int C = (int) columns, R = (int) rows;
        const int Wo = (int) outWidth, Ho = (int) outHeight;
        lastColumns = C;
        lastRows = R;

        quilter.buildBlendRamps (O);
        quilter.setOutputRowLength (3 * Wo);

        // Zeroed, so that the cells a cancelled run leaves out are black, not undefined.
        std::vector<uint8_t> output (3 * (size_t) Wo * (size_t) Ho, 0);
        std::vector<uint8_t> reference (3 * (size_t) P * (size_t) P, 0);
        const auto referenceRegions = PatchRegions::locate (reference.data(), P, P, P, O, 0, 0);
        std::vector<uint8_t> placed ((size_t) C * (size_t) R, 0);
        auto isPlaced = [&] (int c, int r) { return placed[(size_t) r * (size_t) C + (size_t) c] != 0; };

        auto outputRegionsAt = [&] (int c, int r)
        {
            return PatchRegions::locate (output.data(), Wo, Ho, P, O, c * S, r * S);
        };

        // The first patch: a random source position, copied unchanged into the start cell.
        int c = (C - 1) / 2, r = (R - 1) / 2;
        {
            // The + 1 counts the positions where a whole patch fits: 100 rows and P = 32 leave 69.
            // Drawing y before x is part of what a seed reproduces.
            const int sy = PatchPyramid::drawBelow (root.getRandom(), sourceHeight - P + 1);
            const int sx = PatchPyramid::drawBelow (root.getRandom(), sourceWidth - P + 1);
            const auto src = root.getGrid().regionsAt (sx, sy);
            const auto out = outputRegionsAt (c, r);
            quilter.pastePatch (0, O, I, src, out);
            placed[(size_t) r * (size_t) C + (size_t) c] = 1;
            placements.push_back ({ c, r, 0 });
        }

        long long remaining = (long long) C * R - 1;

        // Fills one cell. The mask gathers the direct neighbours already placed, and the search
        // has to read the output before the paste changes it.
        auto placeAt = [&] (int cc, int rr)
        {
            int mask = 0;
            if (cc > 0 && isPlaced (cc - 1, rr))      mask |= PatchMask::left;
            if (cc < C - 1 && isPlaced (cc + 1, rr))  mask |= PatchMask::right;
            if (rr > 0 && isPlaced (cc, rr - 1))      mask |= PatchMask::above;
            if (rr < R - 1 && isPlaced (cc, rr + 1))  mask |= PatchMask::below;

            const auto out = outputRegionsAt (cc, rr);
            // The reference is all zero, so the error against it is the energy of the overlap
            // itself. An energy of 200000 with tolerance 0.1 gives a threshold of 20000.
            const uint64_t energy = overlapError (root.getGrid(), mask, referenceRegions, 3 * P, out, 3 * Wo);
            const float threshold = (float) energy * tolerance;
            const auto src = root.findBestPatch (out, 3 * Wo, mask, threshold, candidateCount);
            quilter.pastePatch (mask, O, I, src, out);

            placed[(size_t) rr * (size_t) C + (size_t) cc] = 1;
            placements.push_back ({ cc, rr, mask });
        };

        static constexpr int dc[4] = { 1, 0, -1, 0 };   // right, down, left, up
        static constexpr int dr[4] = { 0, 1, 0, -1 };
        int direction = 0;
        int runLength = 1;
        bool cancelled = false;

        // Two runs share each length before it grows: 1 right, 1 down, 2 left, 2 up, 3 right and
        // so on. Steps outside the grid move the position but place nothing. In a 4 x 1 grid the
        // walk starts at column 1, places 2, then 0, and reaches 3 only when it comes back down
        // from above the grid.
        while (remaining > 0 && ! cancelled)
        {
            if (RenderContext::isCancelled (context))
                break;

            for (int run = 0; run < 2; ++run)
            {
                if (remaining == 0 || (cancelled = RenderContext::isCancelled (context)))
                    break;

                for (int k = 0; k < runLength; ++k)
                {
                    if (remaining == 0 || (cancelled = RenderContext::isCancelled (context)))
                        break;

                    c += dc[direction];
                    r += dr[direction];
                    if (c >= 0 && c < C && r >= 0 && r < R)
                    {
                        placeAt (c, r);
                        --remaining;
                        // The start cell is not reported, so a full 3 x 3 run reports 8.
                        RenderContext::reportProgress (context, 1);
                    }
                }
                direction = (direction + 1) % 4;
            }
            ++runLength;
        }

        quilter.releaseBlendRamps();

        // Cleared for the same reason: a cancelled transfer leaves the rest transparent.
        auto image = std::make_unique<XImage> (Wo, Ho, true);
        bool stop = false;
        for (int y = 0; y < Ho; ++y)
        {
            auto* line = image->getLine (y);
            const uint8_t* p = output.data() + 3 * (size_t) y * (size_t) Wo;
            for (int x = 0; x < Wo && ! stop; ++x, p += 3)
            {
                if (RenderContext::isCancelled (context))
                {
                    stop = true;
                    break;
                }
                // Packs opaque ARGB: bytes 10, 20, 30 become 0xFF0A141E.
                line[x] = 0xFF000000u | ((uint32_t) p[0] << 16) | ((uint32_t) p[1] << 8) | p[2];
            }
            if (stop)
                break;
        }

        return image;
    }
}

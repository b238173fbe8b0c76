/*
 * Checks texture quilting from its region geometry up to pasting a patch. A patch is cut into nine
 * regions, numbered 0 to 7 row by row round the border and 8 for the centre, and bit k of a mask
 * selects border region k. Error sums over those regions feed a bounded candidate list, the
 * pyramid's leaves fill that list from reduced pictures, and the quilter blends the chosen patch
 * into the output. Order matters in the calls: init builds the pyramid, preparePatchSize comes
 * before a search, and buildBlendRamps and setOutputRowLength come before blending. Pixels are
 * packed RGB bytes, and row lengths count bytes, not pixels.
 */
#include "kernels/patches/PatchSearch.h"
#include "tests/kit/TestImages.h"
#include "kernels/patches/TextureQuilter.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <cmath>
#include <set>

using namespace quill;
using namespace quill::test;

namespace
{
    std::unique_ptr<XImage> makeUniform (int w, int h, uint8_t grey)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        fillImage (*image, juce::Colour (grey, grey, grey), nullptr);
        return image;
    }

    // Rows follow each other without padding, so a buffer made here has a row length of exactly 3
    // * w bytes. The tests pass that figure by hand, for example 48 for 16 pixels and 18 for 6.
    std::vector<uint8_t> rgbBuffer (int w, int h, std::function<uint8_t (int x, int y, int ch)> fn)
    {
        std::vector<uint8_t> b (3 * (size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    b[3 * ((size_t) y * (size_t) w + (size_t) x) + (size_t) ch] = fn (x, y, ch);
        return b;
    }
}

TEST (PatchRegions, LocateTheNinePiecesAndWrapStripsOutsideTheBuffer)
{
    std::vector<uint8_t> buf (3 * 20 * 20);
    uint8_t* base = buf.data();
    auto at = [&] (int x, int y) { return base + 3 * (y * 20 + x); };

    // Patch 10 with overlap 3 at (2, 4): the middle strip starts 3 pixels in and is 10 - 2 * 3 = 4
    // long, the far strip starts 7 in. That gives columns 2, 5, 9 and rows 4, 7, 11.
    const auto r = PatchRegions::locate (base, 20, 20, 10, 3, 2, 4);
    const uint8_t* expected[9] = { at (2, 4), at (5, 4), at (9, 4), at (2, 7), at (9, 7),
                                   at (2, 11), at (5, 11), at (9, 11), at (5, 7) };
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ (r[k], expected[k]) << "region " << k;

    // Overlap of half the patch: only the corners exist.
    const auto corners = PatchRegions::locate (base, 20, 20, 8, 4, 0, 0);
    // The middle strip is 8 - 2 * 4 = 0 pixels long, so the four edges and the centre come back as
    // null and callers must not read through them.
    for (int k : { 1, 3, 4, 6, 8 })
        EXPECT_EQ (corners[k], nullptr);
    EXPECT_EQ (corners[7], at (4, 4));

    // With no overlap the right and bottom strips would start on the buffer's edge: they wrap.
    const auto flush = PatchRegions::locate (base, 20, 20, 10, 0, 10, 10);
    // The far strips start at 10 + 10 - 0 = 20, one past the last column or row. Region 2 would be
    // at (20, 10) and becomes (0, 10), and region 7 wraps on both axes.
    EXPECT_EQ (flush[2], at (0, 10));
    EXPECT_EQ (flush[5], at (10, 0));
    EXPECT_EQ (flush[7], at (0, 0));
}

TEST (PatchGrid, PositionsAndRegionSizes)
{
    std::vector<uint8_t> buf (3 * 40 * 30);
    PatchGrid grid;
    grid.build (buf.data(), 40, 30, 16, 4);
    ASSERT_TRUE (grid.isValid());
    // The largest position is the buffer size less the patch size, 40 - 16 = 24 and 30 - 16 = 14.
    // Both ends count, hence the + 1 on each axis in the number of positions.
    EXPECT_EQ (grid.getMaxX(), 24);
    EXPECT_EQ (grid.getMaxY(), 14);
    EXPECT_EQ (grid.getPositionCount(), 25 * 15);
    // Corners are overlap by overlap. Edges and centre have 16 - 2 * 4 = 8 pixels along the middle
    // strip.
    const int widths[9]  = { 4, 8, 4, 4, 4, 4, 8, 4, 8 };
    const int heights[9] = { 4, 4, 4, 8, 8, 4, 4, 4, 8 };
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ (grid.getRegionWidth (k), widths[k]);
        EXPECT_EQ (grid.getRegionHeight (k), heights[k]);
    }

    // The buffer must be larger than the patch on both axes. A side of exactly 16 is refused too,
    // although one position would fit, and a refused grid reports no positions.
    for (auto [w, h] : { std::pair { 16, 30 }, { 40, 16 }, { 10, 10 } })
    {
        PatchGrid g;
        g.build (buf.data(), w, h, 16, 4);
        EXPECT_FALSE (g.isValid());
        EXPECT_EQ (g.getPositionCount(), 0);
    }
}

TEST (PatchSearch, OverlapErrorSumsMaskedRegionsOnly)
{
    // A: all zero; B: value 2 in red and 1 in blue everywhere, so each pixel adds 5.
    auto a = rgbBuffer (16, 16, [] (int, int, int) { return (uint8_t) 0; });
    auto b = rgbBuffer (16, 16, [] (int, int, int ch) { return (uint8_t) (ch == 0 ? 2 : ch == 2 ? 1 : 0); });
    PatchGrid grid;
    grid.build (b.data(), 16, 16, 12, 3);   // regions: corners 3x3, edges 6x3 / 3x6, centre 6x6
    const auto ra = PatchRegions::locate (a.data(), 16, 16, 12, 3, 0, 0);
    // B has the same colour everywhere, so the position chosen here does not affect the sums.
    const auto rb = grid.regionsAt (2, 1);

    struct Case { int mask; uint64_t pixels; };
    // Each region counts once even when two sides share it: above and left together select regions
    // 0, 1, 2, 3 and 5, with corner 0 in both, which is 63 pixels and an error of 315.
    const Case cases[] = {
        { 0, 0 },
        { 0x01, 9 },
        { 0x02, 18 },
        { PatchMask::left, 9 + 18 + 9 },
        { PatchMask::above | PatchMask::left, 9 + 18 + 9 + 18 + 9 },
        { 0xFF, 4 * 9 + 4 * 18 },
        { 0x100, 0 },          // no bit for the centre
    };
    for (auto& c : cases)
        EXPECT_EQ (overlapError (grid, c.mask, ra, 48, rb, 48), c.pixels * 5) << "mask " << c.mask;

    // Regions that have no pixels select nothing.
    PatchGrid cornersOnly;
    cornersOnly.build (b.data(), 16, 16, 8, 4);
    const auto ca = PatchRegions::locate (a.data(), 16, 16, 8, 4, 0, 0);
    // 0x5A sets bits 1, 3, 4 and 6, the four edges, whose pointers in the target are null here.
    // The sum must come out as 0 without reading them.
    EXPECT_EQ (overlapError (cornersOnly, 0x5A, ca, 48, cornersOnly.regionsAt (1, 1), 48), 0u);
    EXPECT_EQ (overlapError (cornersOnly, 0x01, ca, 48, cornersOnly.regionsAt (1, 1), 48), 16u * 5);
}

TEST (PatchSearch, OverlapErrorOfLargePatchesDoesNotWrap)
{
    // 1024 x 1024 patch, overlap 512: four corners of 512 x 512 pixels each differing by 255 in
    // every channel sum to far more than 32 bits hold.
    const int P = 1024, o = 512;
    std::vector<uint8_t> a (3 * (size_t) P * P, 0), b (3 * (size_t) P * P, 255);
    PatchGrid grid;
    grid.build (b.data(), P + 1, P, P, o);    // geometry only; the buffer is read as P wide below
    const auto ra = PatchRegions::locate (a.data(), P, P, P, o, 0, 0);
    const auto rb = PatchRegions::locate (b.data(), P, P, P, o, 0, 0);
    // The ull on the first factor makes the whole product 64 bits wide. It comes to
    // 204,550,963,200, about 47 times what 32 bits hold.
    const uint64_t expected = 4ull * 512 * 512 * 3 * 255 * 255;
    EXPECT_GT (expected, 0xFFFFFFFFull);
    EXPECT_EQ (overlapError (grid, 0xFF, ra, 3 * P, rb, 3 * P), expected);
}

TEST (PatchCandidateList, KeepsTheBestInOrder)
{
    PatchCandidateList list (4);
    // Offers arrive out of order on purpose. The front holds the worst entry, the one a full list
    // gives up first, and the back holds the best.
    list.offer (5, 5, 50);
    list.offer (1, 1, 80);
    list.offer (9, 0, 50);
    list.offer (2, 7, 50);
    ASSERT_EQ (list.size(), 4);
    // Largest error first; equal errors by ascending x, then y.
    const std::vector<PatchCandidate> expected { { 1, 1, 80 }, { 2, 7, 50 }, { 5, 5, 50 }, { 9, 0, 50 } };
    EXPECT_EQ (list.getEntries(), expected);

    // Worse than all entries of a full list: dropped, nothing changes.
    list.offer (0, 0, 90);
    EXPECT_EQ (list.getEntries(), expected);

    // Equal to the worst but with a larger position: goes after it, the worst drops out.
    list.offer (3, 0, 80);
    // With equal errors the position decides, not the time of arrival: x = 3 ranks after x = 1, so
    // (1, 1) is at the front and is the one dropped.
    const std::vector<PatchCandidate> afterEqual { { 3, 0, 80 }, { 2, 7, 50 }, { 5, 5, 50 }, { 9, 0, 50 } };
    EXPECT_EQ (list.getEntries(), afterEqual);

    // A new best goes to the end.
    list.offer (4, 4, 10);
    const std::vector<PatchCandidate> afterBest { { 2, 7, 50 }, { 5, 5, 50 }, { 9, 0, 50 }, { 4, 4, 10 } };
    EXPECT_EQ (list.getEntries(), afterBest);

    // Equal error, same x, smaller y: before the equal entry.
    list.offer (5, 2, 50);
    // (5, 2) sorts after (2, 7) and before (5, 5). The list is then one too long, so (2, 7) leaves
    // from the front although its error is the same.
    const std::vector<PatchCandidate> afterTie { { 5, 2, 50 }, { 5, 5, 50 }, { 9, 0, 50 }, { 4, 4, 10 } };
    EXPECT_EQ (list.getEntries(), afterTie);

    // A list without capacity has no worst entry to compare with, so an offer must leave it empty.
    PatchCandidateList none (0);
    none.offer (1, 1, 1);
    EXPECT_EQ (none.size(), 0);
}

TEST (PatchPyramid, DownsampleSumsBlocksPerPhase)
{
    // 5 x 4 pixels, red = x + 10 y, green = 4 (x + y), blue = 255.
    auto buf = rgbBuffer (5, 4, [] (int x, int y, int ch) { return (uint8_t) (ch == 0 ? x + 10 * y : ch == 1 ? 4 * (x + y) : 255); });
    PatchPyramid node;
    node.build (buf.data(), 5, 4, 1, 1, 0, 0);

    struct Case { int px, py, w, h; };
    // The phase shifts where the 2 x 2 blocks start, and pixels that fill no whole block are left
    // out. Width 5 gives 2 blocks at either phase, but height 4 at phase 1 gives (4 - 1) / 2 = 1,
    // leaving out rows 0 and 3.
    for (auto c : { Case { 0, 0, 2, 2 }, Case { 1, 0, 2, 2 }, Case { 0, 1, 2, 1 }, Case { 1, 1, 2, 1 } })
    {
        const auto half = node.downsample (c.px, c.py);
        ASSERT_EQ (half.size(), 3u * (size_t) (c.w * c.h));
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i)
            {
                int sum[3] = { 0, 0, 0 };
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        for (int ch = 0; ch < 3; ++ch)
                            sum[ch] += buf[3 * (size_t) ((c.py + 2 * j + dy) * 5 + c.px + 2 * i + dx) + (size_t) ch];
                // The mean is cut off, not rounded: the first red block sums 0 + 1 + 10 + 11 = 22
                // and gives 5. Blue sums to 1020, so the sum needs more than 8 bits before the
                // shift.
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_EQ (half[3 * (size_t) (j * c.w + i) + (size_t) ch], sum[ch] >> 2);
            }
    }
}

// Each level halves the picture at four phases, so four levels end in 4 * 4 * 4 = 64 leaves with a
// step of 8. The shifts add up as 1, 2 and 4 source pixels: children 3, 0, 2 lead to x = 1 + 0 + 4
// = 5 and y = 1. The set drops duplicates, so 64 entries mean that no two leaves share an offset.
TEST (PatchPyramid, FourLevelsReachEveryOffsetOnce)
{
    auto source = makeSmoothImage (100, 90);
    TextureQuilter quilter;
    quilter.init (*source, 4);

    std::set<std::pair<int, int>> offsets;
    std::function<void (PatchPyramid&)> visit = [&] (PatchPyramid& node)
    {
        if (node.getLevels() == 1)
        {
            EXPECT_EQ (node.getStep(), 8);
            offsets.insert ({ node.getXOffset(), node.getYOffset() });
            return;
        }
        for (int i = 0; i < 4; ++i)
        {
            auto* child = node.getChild (i);
            // A failed ASSERT inside the lambda leaves only this call of it. The walk goes on
            // elsewhere, and the count of offsets below then falls short.
            ASSERT_NE (child, nullptr);
            // Children 2 and 3 start one pixel to the right, children 1 and 3 one pixel down. The
            // lost pixel comes off before halving.
            EXPECT_EQ (child->getWidth(), (node.getWidth() - (i >= 2 ? 1 : 0)) / 2);
            EXPECT_EQ (child->getHeight(), (node.getHeight() - (i % 2)) / 2);
            visit (*child);
        }
    };
    visit (quilter.getRoot());
    EXPECT_EQ (offsets.size(), 64u);
    EXPECT_EQ (*offsets.begin(), std::make_pair (0, 0));
    EXPECT_EQ (*offsets.rbegin(), std::make_pair (7, 7));
}

TEST (PatchPyramid, PreparePatchSizeRounds)
{
    auto source = makeSmoothImage (200, 200);
    TextureQuilter quilter;
    quilter.init (*source, 4);

    struct Case { int patch, overlap, roundedPatch, roundedOverlap; };
    // Both results are multiples of the leaf step 8, so that leaves get whole sizes. The overlap
    // must also satisfy 2 * overlap <= patch: for patch 8 even an overlap of 8 is too much and
    // only 0 remains.
    const Case cases[] = {
        { 70, 20, 72, 24 },
        { 64, 4, 64, 8 },      // the tile filter's overlap 4 works as 8
        { 8, 4, 8, 0 },        // and as 0 for the smallest patch
        { 16, 12, 16, 8 },     // overlap lowered until twice it fits
        { 32, -5, 32, 0 },
    };
    for (auto& c : cases)
    {
        // preparePatchSize writes the rounded sizes back into its arguments, so each case works on
        // copies. One pyramid serves all the cases, which shows that sizes can change without
        // another init.
        int p = c.patch, o = c.overlap;
        quilter.getRoot().preparePatchSize (p, o, 1);
        EXPECT_EQ (p, c.roundedPatch) << c.patch << "/" << c.overlap;
        EXPECT_EQ (o, c.roundedOverlap) << c.patch << "/" << c.overlap;
        EXPECT_FALSE (quilter.getRoot().isInvalid());
        // Leaves work at an eighth of the size.
        EXPECT_EQ (quilter.getRoot().getChild (3)->getChild (3)->getChild (3)->getGrid().getPatchSize(), p / 8);
    }

    // A patch as large as the 200 pixel source leaves the root's grid without positions. The state
    // is not final: the next size that fits makes the same root valid again.
    int p = 200, o = 8;
    quilter.getRoot().preparePatchSize (p, o, 1);
    EXPECT_TRUE (quilter.getRoot().isInvalid());
    p = 64;
    quilter.getRoot().preparePatchSize (p, o, 1);
    EXPECT_FALSE (quilter.getRoot().isInvalid());
}

TEST (PatchPyramid, FindBestPatchFindsAnExactCopy)
{
    auto source = makeSmoothImage (160, 140);
    TextureQuilter quilter;
    quilter.init (*source, 4);
    int P = 32, O = 8;
    quilter.getRoot().preparePatchSize (P, O, 7);

    const int sourceRow = quilter.getSourceRowLength();
    // (128, 108) is the last position on both axes, 160 - 32 and 140 - 32. (37, 21) is off the
    // grid of 8 by 5 on each axis, so only the leaf with offset (5, 5) can propose it.
    for (auto [x0, y0] : { std::pair { 37, 21 }, { 0, 0 }, { 128, 108 }, { 91, 3 } })
    {
        // A target holding the source's own pixels at (x0, y0): with a threshold of 1 only a
        // perfect match is acceptable.
        const auto target = quilter.getRoot().getGrid().regionsAt (x0, y0);
        // With the left mask only a strip 8 pixels wide is compared. The test therefore relies on
        // a picture in which no other strip equals it.
        for (int mask : { (int) PatchMask::left, PatchMask::above | PatchMask::right, 0xFF })
        {
            const auto chosen = quilter.getRoot().findBestPatch (target, sourceRow, mask, 1.0f, 4);
            EXPECT_EQ (quilter.getRoot().getLastChoice().x, x0);
            EXPECT_EQ (quilter.getRoot().getLastChoice().y, y0);
            EXPECT_EQ (quilter.getRoot().getLastChoice().error, 0u);
            // Compares addresses, not pixels: the result must point into the full-size source at
            // the position found.
            EXPECT_EQ (chosen[0], target[0]);
        }
    }
}

TEST (PatchPyramid, LeafScanMatchesAPlainScanOfEveryLeaf)
{
    // The scan skips positions that cannot enter a full list; the list must come out as a plain
    // measurement of every position of every leaf would leave it.
    auto source = makeSmoothImage (150, 130);
    TextureQuilter quilter;
    quilter.init (*source, 4);
    // At the leaves these sizes become 48 / 8 = 6 and 16 / 8 = 2, which the hand-made target below
    // has to match.
    int P = 48, O = 16;
    quilter.getRoot().preparePatchSize (P, O, 1);

    // A reduced target of 6 x 6 pixels (overlap 2) with varied content.
    auto target = rgbBuffer (6, 6, [] (int x, int y, int ch) { return (uint8_t) (37 * x + 91 * y + 53 * ch); });
    const auto targetRegions = PatchRegions::locate (target.data(), 6, 6, 6, 2, 0, 0);

    std::vector<PatchPyramid*> leaves;
    std::function<void (PatchPyramid&)> gather = [&] (PatchPyramid& n)
    {
        if (n.getLevels() == 1) { leaves.push_back (&n); return; }
        for (int i = 0; i < 4; ++i) gather (*n.getChild (i));
    };
    gather (quilter.getRoot());
    ASSERT_EQ (leaves.size(), 64u);

    // The masks are the left side, the top, top with right, the whole border, bottom with right,
    // and a single corner. The small capacity fills at once and skips most readily, while 9 keeps
    // more ties in play.
    for (int mask : { 0x29, 0x07, 0x97, 0xFF, 0xE0 | 0x94, 0x01 })
        for (int capacity : { 1, 4, 9 })
        {
            PatchCandidateList fast (capacity);
            quilter.getRoot().collectCandidates (targetRegions, 18, mask, 0.0f, fast);

            // Ties are settled by position, so the final list does not depend on the order in
            // which leaves are visited. That is what allows an exact comparison with a scan in
            // another order.
            PatchCandidateList plain (capacity);
            for (auto* leaf : leaves)
            {
                // Leaf position (j, i) stands for source position (8 j + x offset, 8 i + y
                // offset), so j = 3 in a leaf with x offset 5 is column 29. The list holds source
                // positions, while the error is measured on the leaf's reduced pixels.
                const auto& grid = leaf->getGrid();
                for (int i = 0; i <= grid.getMaxY(); ++i)
                    for (int j = 0; j <= grid.getMaxX(); ++j)
                        plain.offer (j * 8 + leaf->getXOffset(), i * 8 + leaf->getYOffset(),
                                     overlapError (grid, mask, targetRegions, 18, grid.regionsAt (j, i), leaf->getRowLength()));
            }
            EXPECT_EQ (fast.getEntries(), plain.getEntries()) << "mask " << mask << " capacity " << capacity;
        }
}

TEST (PatchPyramid, FindBestPatchFallsBackWhenNoLeafHasRoom)
{
    // 36 pixels: the root has positions for a 32 patch, the leaves (4 pixels for a 4 patch) none.
    auto source = makeSmoothImage (36, 36);
    TextureQuilter quilter;
    quilter.init (*source, 4);
    int P = 32, O = 8;
    quilter.getRoot().preparePatchSize (P, O, 3);
    ASSERT_FALSE (quilter.getRoot().isInvalid());

    // The root allows positions 0 to 36 - 32 = 4 on each axis, so (3, 2) is a real one. Since the
    // leaves offer no candidates, the search has to find it at full size.
    const auto target = quilter.getRoot().getGrid().regionsAt (3, 2);
    const auto chosen = quilter.getRoot().findBestPatch (target, quilter.getSourceRowLength(), PatchMask::left, 0.0f, 4);
    EXPECT_EQ (chosen[0], target[0]);
    EXPECT_EQ (quilter.getRoot().getLastChoice().error, 0u);
}

TEST (TextureQuilter, BlendRampsAndCornerTable)
{
    TextureQuilter q;
    for (int o : { 1, 2, 5, 8, 24 })
    {
        q.buildBlendRamps (o);
        const auto& ramp = q.getEdgeRamp();
        const auto& m = q.getCornerTable();
        ASSERT_EQ ((int) ramp.size(), o);
        ASSERT_EQ ((int) m.size(), o * o);
        // Weights run strictly between 0 and 1: overlap 5 gives 1/6 to 5/6, so both pictures
        // contribute to every pixel of the strip.
        for (int k = 0; k < o; ++k)
            EXPECT_NEAR (ramp[(size_t) k], (k + 1.0) / (o + 1.0), 1e-6);

        for (int r = 0; r < o; ++r)
            for (int c = 0; c < o; ++c)
            {
                // d1 is measured from the point just outside the near corner and d2 from the one
                // just outside the far corner. For o = 2 the first cell has d1 = 1.414 and d2 =
                // 2.828, a weight of 1/3, and the cells off the diagonal get 1/2.
                const double d1 = std::sqrt ((r + 1.0) * (r + 1) + (c + 1.0) * (c + 1));
                const double d2 = std::sqrt ((double) (o - r) * (o - r) + (double) (o - c) * (o - c));
                const float v = m[(size_t) (r * o + c)];
                EXPECT_NEAR (v, d1 / (d1 + d2), 1e-6) << o << ": " << r << "," << c;
                EXPECT_EQ (v, m[(size_t) (c * o + r)]);
                // Tested for exact equality, unlike the values above: opposite cells must add up
                // to 1 with no rounding left over.
                EXPECT_EQ (v + m[(size_t) ((o - 1 - r) * o + (o - 1 - c))], 1.0f);
            }
    }
    // An overlap of 0 must clear the ramp left by the pass with 24.
    q.buildBlendRamps (0);
    EXPECT_TRUE (q.getEdgeRamp().empty());
}

TEST (TextureQuilter, BlendBlockFeathersFromTheNeighbourSide)
{
    // o = 2: ramp 1/3, 2/3. Existing 0, new 255: 85 at the neighbour's edge, 170 further in.
    TextureQuilter q;
    q.init (*makeUniform (2, 2, 255), 1);
    q.buildBlendRamps (2);
    q.setOutputRowLength (6);
    const uint8_t* src = q.getSourcePixels().data();
    // h is 1 for a neighbour on the left and -1 on the right, v is 1 above and -1 below. The
    // corner table is stored for left and above, so other corners read it mirrored: with right and
    // above, the top right pixel takes entry 0.
    struct Case { int h, v; uint8_t expected[2][2]; };
    const float m0 = q.getCornerTable()[0], m1 = q.getCornerTable()[1], m3 = q.getCornerTable()[3];
    // The existing pixels are 0, so only the new share remains, rounded to the nearest value:
    // weights 1/3, 1/2 and 2/3 give 85, 128 and 170.
    auto mixNew = [] (float w) { return (uint8_t) (int) (255.0f * w + 0.5f); };
    const Case cases[] = {
        { 0, 1,   { { 85, 85 }, { 170, 170 } } },        // neighbour above
        { 0, -1,  { { 170, 170 }, { 85, 85 } } },        // below
        { 1, 0,   { { 85, 170 }, { 85, 170 } } },        // left
        { -1, 0,  { { 170, 85 }, { 170, 85 } } },        // right
        { 1, 1,   { { mixNew (m0), mixNew (m1) }, { mixNew (m1), mixNew (m3) } } },
        { -1, -1, { { mixNew (m3), mixNew (m1) }, { mixNew (m1), mixNew (m0) } } },
        { -1, 1,  { { mixNew (m1), mixNew (m0) }, { mixNew (m3), mixNew (m1) } } },
        { 0, 0,   { { 255, 255 }, { 255, 255 } } },      // no side: copied
    };
    for (auto& c : cases)
    {
        // Blending reads what the output already holds, so each case needs a fresh block of zeros.
        std::vector<uint8_t> out (12, 0);
        q.blendBlock (2, 2, src, out.data(), c.h, c.v);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_EQ (out[(size_t) (r * 6 + col * 3 + ch)], c.expected[r][col])
                        << "h " << c.h << " v " << c.v << " at " << col << "," << r;
    }
}

TEST (TextureQuilter, PastePatchBlendsMaskedRegionsAndCopiesTheRest)
{
    // A 12 x 12 patch, overlap 4: output all 0, source all 240.
    TextureQuilter q;
    // The source is one pixel larger than the patch because a grid needs spare room. With a single
    // level the step is 1, so 12 and 4 stay as they are instead of becoming multiples of 8.
    q.init (*makeUniform (13, 13, 240), 1);
    int P = 12, O = 4;
    q.getRoot().preparePatchSize (P, O, 1);
    ASSERT_EQ (q.getSourceRowLength(), 3 * 13);
    q.buildBlendRamps (4);
    // Source rows are 39 bytes and output rows 36, so the paste must step through the two buffers
    // separately.
    q.setOutputRowLength (3 * 12);

    const auto srcRegions = q.getRoot().getGrid().regionsAt (0, 0);
    auto pixel = [] (const std::vector<uint8_t>& b, int x, int y) { return b[3 * (size_t) (y * 12 + x)]; };

    struct Case { int mask; std::vector<int> blended; };
    const Case cases[] = {
        { 0x97, { 0, 1, 2, 4, 7 } },
        { PatchMask::left, { 0, 3, 5 } },
        { 0xFF, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { 0, {} },
    };
    // Patch 12 with overlap 4 splits each axis into 4 + 4 + 4. All nine regions are therefore 4 x
    // 4, and one pair of loops covers any of them.
    static const int originX[9] = { 0, 4, 8, 0, 8, 0, 4, 8, 4 };
    static const int originY[9] = { 0, 0, 0, 4, 4, 8, 8, 8, 4 };

    for (auto& c : cases)
    {
        std::vector<uint8_t> out (3 * 12 * 12, 0);
        const auto outRegions = PatchRegions::locate (out.data(), 12, 12, 12, 4, 0, 0);
        q.pastePatch (c.mask, 4, 4, srcRegions, outRegions);

        for (int k = 0; k < 9; ++k)
        {
            const bool blended = std::find (c.blended.begin(), c.blended.end(), k) != c.blended.end();
            // Every pixel of a blended region mixes with the 0 already there, so it stays below 240.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const auto v = pixel (out, originX[k] + x, originY[k] + y);
                    // The largest weight is 4/5, both at the end of the ramp and in the last cell
                    // of the corner table, so a blended pixel reaches 192 at most.
                    if (blended)
                        EXPECT_LT (v, 240) << "mask " << c.mask << " region " << k;
                    else
                        EXPECT_EQ (v, 240) << "mask " << c.mask << " region " << k;
                }
        }
    }

    // Mask 0x97: the top-right corner has neighbours on the right and above and reads the corner
    // table; the top edge feathers down its rows only.
    std::vector<uint8_t> out (3 * 12 * 12, 0);
    q.pastePatch (0x97, 4, 4, srcRegions, PatchRegions::locate (out.data(), 12, 12, 12, 4, 0, 0));
    const auto& ramp = q.getEdgeRamp();
    const auto& m = q.getCornerTable();
    for (int y = 0; y < 4; ++y)
    {
        // Down the top edge the weights 1/5 to 4/5 give 48, 96, 144 and 192.
        EXPECT_EQ (pixel (out, 5, y), (uint8_t) (int) (240.0f * ramp[(size_t) y] + 0.5f));
        // The column is mirrored as 3 - x because the neighbour is on the right. The outer pixel
        // (11, 0) reads entry 0, weight 1/5, and becomes 48, while (8, 0) reads entry 3, weight
        // 1/2, and becomes 120.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (pixel (out, 8 + x, y), (uint8_t) (int) (240.0f * m[(size_t) (y * 4 + (3 - x))] + 0.5f));
    }
}

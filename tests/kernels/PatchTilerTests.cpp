/*
 * Checks PatchTiler by its results: output sizes, placement order, neighbour masks, seeding,
 * refusals and cancellation. The tests build a tiler from a smooth source image, call
 * createTiledImage, then inspect the returned image together with what the tiler keeps from that
 * call, such as its placements, grid size and generator. Where progress or cancelling matters, a
 * CountingTarget is attached through a RenderContext; elsewhere the context is nullptr. The
 * helpers compare pixels byte for byte, so a test can trace a tiled block back to its place in the
 * source.
 */
#include "kernels/patches/PatchTiler.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/TestImages.h"
#include "foundation/RenderContext.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace quill;
using namespace quill::test;

namespace
{
    // Sizes are compared first, so the line loop stays inside both images. Each line is compared
    // separately over its visible pixels, four bytes each, so the result does not depend on how
    // lines are spaced in memory.
    bool sameImage (const XImage& a, const XImage& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (a.getLine (y), b.getLine (y), 4 * (size_t) a.getWidth()) != 0)
                return false;
        return true;
    }

    /** True when the block w x h of `image` at (x, y) equals the source block at (sx, sy). */
    bool blockEquals (const XImage& image, int x, int y, const XImage& source, int sx, int sy, int w, int h)
    {
        // Neither block is checked against the edges of its image, so callers must pass positions
        // where the whole block fits.
        for (int j = 0; j < h; ++j)
            if (std::memcmp (image.getLine (y + j) + x, source.getLine (sy + j) + sx, 4 * (size_t) w) != 0)
                return false;
        return true;
    }

    // Tries each source position that can hold the whole block, in steps of one pixel, because a
    // patch may start anywhere. The limits are inclusive: an 8 wide block in a 48 wide source is
    // tried at sx 0 to 40. A block larger than the source has no position and gives false.
    bool blockOccursInSource (const XImage& image, int x, int y, const XImage& source, int w, int h)
    {
        for (int sy = 0; sy + h <= source.getHeight(); ++sy)
            for (int sx = 0; sx + w <= source.getWidth(); ++sx)
                if (blockEquals (image, x, y, source, sx, sy, w, h))
                    return true;
        return false;
    }
}

TEST (PatchTiler, GridSpiralAndMasks)
{
    auto source = makeSmoothImage (96, 96);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);

    CountingTarget target;
    RenderContext context (&target);
    auto image = tiler.createTiledImage (100, 60, 32, 8, 0.5f, 4, 11, &context);
    ASSERT_NE (image, nullptr);
    // Patches of 32 overlapping by 8 advance 24 pixels. Width 100 needs 4 columns, 4 * 24 + 8 =
    // 104, and height 60 needs 3 rows, 3 * 24 + 8 = 80. The image keeps whole cells and is not
    // cropped to the request.
    EXPECT_EQ (image->getWidth(), 104);
    EXPECT_EQ (image->getHeight(), 80);
    EXPECT_EQ (tiler.getLastColumns(), 4);
    EXPECT_EQ (tiler.getLastRows(), 3);

    // Pairs are column, then row. The walk starts at (1, 1) and winds right, down, left and up
    // around the cells already placed, so each later patch touches at least one earlier patch.
    const std::vector<std::pair<int, int>> order { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 1, 2 }, { 0, 2 }, { 0, 1 },
                                                   { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 3, 1 }, { 3, 2 } };
    const auto& placed = tiler.getLastPlacements();
    ASSERT_EQ (placed.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ (placed[i].column, order[i].first) << i;
        EXPECT_EQ (placed[i].row, order[i].second) << i;
    }
    // Masks depend on which neighbours were placed earlier, so they follow from the order above.
    // Cell (2, 1) has only its left neighbour, (1, 1). Cell (2, 2) has the one above and the one
    // above left. Cell (1, 2) has those above, above right and right.
    EXPECT_EQ (placed[1].mask, 0x29);
    EXPECT_EQ (placed[2].mask, 0x07);
    EXPECT_EQ (placed[3].mask, 0x97);
    EXPECT_EQ (placed[6].mask, (int) PatchMask::below);                 // (0, 0): only (0, 1) is there
    EXPECT_EQ (placed[7].mask, PatchMask::left | PatchMask::below);     // (1, 0)
    EXPECT_EQ (target.units, 11);    // one unit per patch after the first

    // Every pixel is opaque.
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x)
            ASSERT_EQ (image->getPixelWord (x, y) >> 24, 0xFFu);
}

TEST (PatchTiler, OutputSizes)
{
    auto source = makeSmoothImage (80, 70);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);

    struct Case { int width, height, patch, overlap, outWidth, outHeight; };
    // The patch and overlap are requests that the tiler adjusts: 30 with 4 is laid out as 32 with
    // 8, while 8 with 4 ends up with no overlap. At 33 pixels one cell of 32 is a pixel short, so
    // a second is added and the side becomes 24 + 32 = 56.
    const Case cases[] = {
        { 100, 60, 32, 8, 104, 80 },
        { 32, 32, 32, 8, 32, 32 },      // one cell
        { 33, 33, 32, 8, 56, 56 },      // 2 x 2
        { 64, 40, 8, 4, 64, 40 },       // overlap 0: side by side
        { 50, 50, 30, 4, 56, 56 },      // 32 / 8: S = 24, 2 x 2 cells
        { 5, 3, 32, 8, 32, 32 },        // within the overlap: still one cell
    };
    for (auto& c : cases)
    {
        auto image = tiler.createTiledImage (c.width, c.height, c.patch, c.overlap, 0.3f, 4, 5, nullptr);
        ASSERT_NE (image, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ (image->getWidth(), c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ (image->getHeight(), c.outHeight) << c.width << "x" << c.height;
        EXPECT_GE (image->getWidth(), c.width);
        EXPECT_GE (image->getHeight(), c.height);
    }
}

TEST (PatchTiler, OneCellIsTheFirstRandomPatch)
{
    auto source = makeSmoothImage (70, 50);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);

    CountingTarget target;
    RenderContext context (&target);
    auto image = tiler.createTiledImage (32, 32, 32, 8, 0.5f, 4, 1234, &context);
    ASSERT_NE (image, nullptr);
    // Units are counted from the second patch on, so a single cell reports none.
    EXPECT_EQ (target.units, 0);

    // The row is drawn first, then the column, as (next AND 0x7FFFFFFF) mod n.
    juce::Random r (1234);
    // Clearing the sign bit keeps the remainder in range when nextInt is negative. A 32 pixel
    // patch has 50 - 32 + 1 = 19 possible rows and 39 possible columns. As these ranges differ,
    // the order of the two draws matters.
    const int sy = (int) ((uint32_t) (r.nextInt() & 0x7FFFFFFF) % (uint32_t) (50 - 32 + 1));
    const int sx = (int) ((uint32_t) (r.nextInt() & 0x7FFFFFFF) % (uint32_t) (70 - 32 + 1));
    EXPECT_TRUE (blockEquals (*image, 0, 0, *source, sx, sy, 32, 32));
}

TEST (PatchTiler, NoOverlapPlacesWholeSourcePatches)
{
    auto source = makeSmoothImage (48, 40);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);
    auto image = tiler.createTiledImage (40, 24, 8, 4, 0.2f, 4, 9, nullptr);
    ASSERT_NE (image, nullptr);
    ASSERT_EQ (image->getWidth(), 40);
    ASSERT_EQ (image->getHeight(), 24);

    // Without overlap there is nothing to blend, so each of the 5 x 3 cells must be an unchanged
    // copy of some source block.
    for (int y = 0; y < 24; y += 8)
        for (int x = 0; x < 40; x += 8)
            EXPECT_TRUE (blockOccursInSource (*image, x, y, *source, 8, 8)) << x << "," << y;
}

TEST (PatchTiler, SameSeedSameImage)
{
    auto source = makeSmoothImage (128, 112);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);

    auto a = tiler.createTiledImage (150, 130, 40, 4, 0.4f, 4, 77, nullptr);
    // Repeating the call on the same tiler shows that the seed restarts the generator and that
    // nothing left from the first call changes the second.
    auto b = tiler.createTiledImage (150, 130, 40, 4, 0.4f, 4, 77, nullptr);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_TRUE (sameImage (*a, *b));

    // A second tiler built from the same source repeats it too.
    PatchTiler other;
    other.buildFromImage (*source, 4);
    auto c = other.createTiledImage (150, 130, 40, 4, 0.4f, 4, 77, nullptr);
    ASSERT_NE (c, nullptr);
    EXPECT_TRUE (sameImage (*a, *c));

    // The neighbouring seed must give another image, otherwise the equalities above would also
    // hold for a tiler that ignores its seed.
    auto d = tiler.createTiledImage (150, 130, 40, 4, 0.4f, 4, 78, nullptr);
    ASSERT_NE (d, nullptr);
    EXPECT_FALSE (sameImage (*a, *d));
}

TEST (PatchTiler, ToleranceZeroDrawsOnlyTheFirstPosition)
{
    auto source = makeSmoothImage (120, 100);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);
    auto image = tiler.createTiledImage (120, 120, 32, 8, 0.0f, 4, 4321, nullptr);
    ASSERT_NE (image, nullptr);
    // With a single patch the check below would prove nothing about the later ones, so more than
    // one placement is required.
    ASSERT_GT (tiler.getLastPlacements().size(), 1u);

    // Only the two draws of the first patch came from the generator.
    juce::Random expected (4321);
    expected.nextInt();
    expected.nextInt();
    // The generator has no draw counter to compare, so its next value is compared with that of a
    // fresh one advanced by two draws. An extra draw for any later patch would shift the sequence.
    EXPECT_EQ (tiler.getQuilter().getRoot().getRandom().nextInt(), expected.nextInt());
}

TEST (PatchTiler, RefusesWhatCannotBeTiled)
{
    auto source = makeSmoothImage (64, 48);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);

    struct Case { const char* what; int width, height, patch, overlap; };
    // The source is 64 x 48 and must exceed the patch on both sides, so equality is refused too.
    // Patch 60 fits the width as given but is refused after rounding up. The extreme int values
    // check that size arithmetic ends in a refusal as well.
    const Case cases[] = {
        { "source exactly as wide as the patch", 100, 100, 64, 8 },
        { "source not taller than the patch",    100, 100, 48, 8 },
        { "patch rounds up beyond the source",   100, 100, 60, 8 },
        { "patch size 0",                        100, 100, 0, 0 },
        { "negative patch size",                 100, 100, -16, 4 },
        { "huge patch size",                     100, 100, std::numeric_limits<int>::max(), 8 },
        { "zero width",                          0, 100, 32, 8 },
        { "output wider than an image side",     std::numeric_limits<int>::max(), 40, 32, 8 },
        { "output taller than an image side",    40, 70000, 16, 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ (tiler.createTiledImage (c.width, c.height, c.patch, c.overlap, 0.5f, 4, 1, nullptr), nullptr) << c.what;

    // A tiler that was never given a source returns nullptr, even for sizes that are otherwise
    // fine.
    PatchTiler empty;
    EXPECT_EQ (empty.createTiledImage (64, 64, 32, 8, 0.5f, 4, 1, nullptr), nullptr);
}

TEST (PatchTiler, SourceBarelyLargerThanThePatchStillTiles)
{
    // Too small for any coarse level to hold the patch: the full-resolution best serves.
    auto source = makeSmoothImage (37, 36);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);
    auto a = tiler.createTiledImage (80, 80, 32, 8, 0.5f, 4, 2, nullptr);
    auto b = tiler.createTiledImage (80, 80, 32, 8, 0.5f, 4, 2, nullptr);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (a->getWidth(), 80);
    EXPECT_TRUE (sameImage (*a, *b));
}

TEST (PatchTiler, CancellationStopsPlacingAndStillReturnsTheImage)
{
    auto source = makeSmoothImage (96, 96);
    PatchTiler tiler;
    tiler.buildFromImage (*source, 4);

    CountingTarget target;
    target.cancelAfterUnits = 3;
    RenderContext context (&target);
    auto image = tiler.createTiledImage (200, 200, 32, 8, 0.5f, 4, 5, &context);
    ASSERT_NE (image, nullptr);
    // The first patch reports no unit, so the third unit comes with the fourth patch, and placing
    // ends there out of 8 x 8 cells.
    EXPECT_EQ (tiler.getLastPlacements().size(), 4u);
    EXPECT_EQ (target.units, 3);
    EXPECT_EQ (image->getWidth(), 200);      // 8 cells of 24 and the overlap
    // The transfer stops too: the image stays transparent.
    EXPECT_EQ (image->getPixelWord (0, 0), 0u);
}

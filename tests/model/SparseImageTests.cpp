/*
 * Reads pixels through a tiled view of a filter's output pin and checks which areas the filter was
 * made to compute. The grid is fixed when createForSource() runs, from the current render target
 * or from sizes given with the call; after that a read computes the tile holding its pixel unless
 * it is there already. The source must have been invalidated before, since that is what gives its
 * pin an area.
 */
#include "model/SparseImage.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/RenderTargets.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    struct Source
    {
        Source (int w, int h) : gen (new TestGenerator (w, h)) { gen->invalidate(); }

        TestGenerator& g()   { return *static_cast<TestGenerator*> (gen.get()); }
        OutputPin* pin()     { return gen->getOutputPin (0); }

        GenericFilter::Ptr gen;
    };
}

TEST (SparseImage, NeedsASourceWithArea)
{
    EXPECT_EQ (SparseImage::createForSource (nullptr), nullptr);

    GenericFilter::Ptr gen (new TestGenerator (10, 10));   // never invalidated: no area
    EXPECT_EQ (SparseImage::createForSource (gen->getOutputPin (0)), nullptr);
}

TEST (SparseImage, TilesOfTheTargetSize)
{
    // Must exist before the image is made, which takes its tile size from this 64 x 64 target.
    TestRenderEnvironment env (64, 64, false, false);
    Source source (100, 70);
    auto image = SparseImage::createForSource (source.pin());
    ASSERT_NE (image, nullptr);

    EXPECT_EQ (image->getWidth(), 100);
    EXPECT_EQ (image->getHeight(), 70);
    ASSERT_EQ (image->getNumTiles(), 4);
    EXPECT_EQ (*image->getTileRect (0), Rect (0, 0, 64, 64));
    // 100 = 64 + 36 and 70 = 64 + 6: edge tiles are cut to the source, and the index runs row by
    // row.
    EXPECT_EQ (*image->getTileRect (1), Rect (64, 0, 36, 64));
    EXPECT_EQ (*image->getTileRect (2), Rect (0, 64, 64, 6));
    EXPECT_EQ (*image->getTileRect (3), Rect (64, 64, 36, 6));
    EXPECT_FALSE (image->getTileRect (4).has_value());
    EXPECT_FALSE (image->getTileRect (-1).has_value());
    EXPECT_EQ (source.g().getProcessCount(), 0);
}

TEST (SparseImage, ALargeTargetGivesTilesOfTheLongestSideAtMost)
{
    // A full-size render's target is the whole picture: one tile would be the whole source.
    const int side = SparseImage::largestTileSide;
    TestRenderEnvironment env (6000, 4000, false, false);
    // Three columns and two rows, six tiles: index 2 ends the first row and index 4 is the middle
    // of the second, where the pixel read below falls.
    Source source (2 * side + 100, side + 30);
    auto image = SparseImage::createForSource (source.pin());
    ASSERT_NE (image, nullptr);
    ASSERT_EQ (image->getNumTiles(), 6);
    EXPECT_EQ (*image->getTileRect (2), Rect (2 * side, 0, 100, side));
    EXPECT_EQ (*image->getTileRect (4), Rect (side, side, side, 30));

    EXPECT_EQ (image->getPixelAt (side + 7, side + 3).getARGB(), generatorPixel (side + 7, side + 3));
    EXPECT_EQ (source.g().getProcessedAreas(), juce::Array<Rect> ({ Rect (side, side, side, 30) }));
}

TEST (SparseImage, ReadsComputeEachTileOnce)
{
    TestRenderEnvironment env (64, 64, false, false);
    Source source (100, 70);
    auto image = SparseImage::createForSource (source.pin());
    ASSERT_NE (image, nullptr);

    // The target changing size later does not move the grid under the tiles already computed.
    env.target.width = env.target.height = 32;

    struct Read { int x, y; };
    // The first three points lie in tile 1 and the last two in tile 2, so five reads make two
    // computations.
    for (auto r : { Read { 70, 10 }, Read { 99, 63 }, Read { 64, 0 }, Read { 5, 69 }, Read { 63, 64 } })
        EXPECT_EQ (image->getPixelAt (r.x, r.y).getARGB(), generatorPixel (r.x, r.y)) << r.x << ", " << r.y;

    // Checked before the clamped reads, because (0, 5) lies in tile 0 and would add a third area.
    EXPECT_EQ (source.g().getProcessedAreas(), juce::Array<Rect> ({ Rect (64, 0, 36, 64), Rect (0, 64, 64, 6) }));

    // outside: transparent; clamped: the nearest edge pixel
    EXPECT_EQ (image->getPixelAt (-1, 5).getARGB(), 0u);
    EXPECT_EQ (image->getPixelAt (100, 5).getARGB(), 0u);
    EXPECT_EQ (image->getPixelAt (5, 70).getARGB(), 0u);
    EXPECT_EQ (image->getPixelAtClamped (-1, 5).getARGB(), generatorPixel (0, 5));
    EXPECT_EQ (image->getPixelAtClamped (100, 5).getARGB(), generatorPixel (99, 5));
    EXPECT_EQ (image->getPixelAtClamped (500, 500).getARGB(), generatorPixel (99, 69));
}

TEST (SparseImage, PixelsComeBackPremultiplied)
{
    // A filter whose output is one semi-transparent grey: stored as (64, 64, 64, 128).
    GenericFilter::Ptr grey (new ColourFilter (0x80404040u, 50, 50, GenericFilter::filterKind, "Grey"));
    grey->invalidate();
    auto image = SparseImage::createForSource (grey->getOutputPin (0), 32, 32);
    ASSERT_NE (image, nullptr);
    // With the alpha divided out, the channels would read about 0x80 (64 x 255 / 128 = 127.5)
    // instead of 0x40. The two points fall in different tiles.
    EXPECT_EQ (image->getPixelAt (40, 40).getARGB(), 0x80404040u);
    EXPECT_EQ (image->getPixelAt (10, 10).getARGB(), 0x80404040u);
}

TEST (SparseImage, ATileThatCouldNotBeComputedIsAskedAgain)
{
    Source source (100, 70);
    auto image = SparseImage::createForSource (source.pin(), 64, 64);
    ASSERT_NE (image, nullptr);

    // A failed tile reads as transparent and is not kept as computed: the same pixel makes a
    // second attempt below, after which its neighbour (4, 3) uses the stored tile and the count
    // stays at 2.
    source.g().failWith = 1;
    EXPECT_EQ (image->getPixelAt (3, 3).getARGB(), 0u);
    EXPECT_EQ (source.g().getProcessCount(), 1);

    source.g().failWith = 0;
    EXPECT_EQ (image->getPixelAt (3, 3).getARGB(), generatorPixel (3, 3));
    EXPECT_EQ (image->getPixelAt (4, 3).getARGB(), generatorPixel (4, 3));
    EXPECT_EQ (source.g().getProcessCount(), 2);

    // Without a render target the whole area is one tile.
    Source whole (100, 70);
    auto single = SparseImage::createForSource (whole.pin());
    ASSERT_NE (single, nullptr);
    EXPECT_EQ (single->getNumTiles(), 1);
    EXPECT_EQ (single->getPixelAt (99, 69).getARGB(), generatorPixel (99, 69));
}

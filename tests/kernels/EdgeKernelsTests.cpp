// The edge-map kernels: thinning, Sobel maps, stroke tracing, the largest gradient in bands, the
// edge angle, the Gaussian edge detector and the sketch lines, on small maps whose answers are known.
#include "tests/kit/KernelTestSupport.h"
#include "kernels/EdgeKernels.h"
#include "kernels/ImageRowTable.h"
#include "kernels/SideBySide.h"
#include "kernels/SketchKernels.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A white map with black rectangles. */
    ImageRowTable mapWith (int w, int h, std::initializer_list<juce::Rectangle<int>> black)
    {
        ImageRowTable map (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                bool inside = false;
                for (auto& r : black)
                    inside = inside || r.contains (x, y);
                map.row (y)[x] = inside ? 0 : 255;
            }
        return map;
    }

    int blackCount (const ImageRowTable& map, int column)
    {
        int n = 0;
        for (int y = 0; y < map.getHeight(); ++y)
            n += map.at (column, y) == 0 ? 1 : 0;
        return n;
    }
}

TEST (EdgeKernels, ThinningLeavesOnePixelLinesAndIsolatedDots)
{
    for (int thickness : { 2, 3, 4 })
    {
        auto map = mapWith (30, 12, { { 3, 4, 24, thickness }, { 28, 10, 1, 1 } });
        map.thin (nullptr);
        for (int x = 6; x < 24; ++x)
            EXPECT_EQ (1, blackCount (map, x)) << x << " of a line " << thickness;
        EXPECT_EQ (0, map.at (28, 10));
    }
}

TEST (EdgeKernels, SobelMapsAndTheirThresholds)
{
    struct Case { uint8_t left, right; int level; bool edge; };
    for (auto c : { Case { 90, 90, 2, false }, Case { 0, 100, 2, true }, Case { 0, 100, 255, false }, Case { 0, 255, 255, true } })
    {
        ImageRowTable map (12, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                map.row (y)[x] = x < 6 ? c.left : c.right;
        map.sobelEdges (c.level, false, nullptr);
        EXPECT_EQ (c.edge ? 0 : 255, map.at (6, 4)) << (int) c.left << " " << (int) c.right << " " << c.level;
        EXPECT_EQ (255, map.at (2, 4));
        if (c.left == c.right)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ (255, map.at (x, y)) << "a flat map is white, border too";
    }
}

// A picture large enough to go in bands (bands of 55 rows on three threads): dark above row r,
// light below and halfway on it, so that row r alone holds the largest gradient; a band that left
// out its first or last row, or read past its neighbours' rows, gives another value.
TEST (EdgeKernels, TheLargestGradientInBandsIsTheWholeMapsOnAnyNumberOfThreads)
{
    struct Case { int row; uint32_t alpha; };
    for (auto c : { Case { 1, 255 }, Case { 54, 255 }, Case { 55, 255 }, Case { 110, 128 }, Case { 498, 255 }, Case { 250, 128 } })
    {
        SCOPED_TRACE (juce::String (c.row) + " alpha " + juce::String (c.alpha));
        auto image = std::make_unique<XImage> (600, 500, false);
        for (int y = 0; y < image->getHeight(); ++y)
        {
            const uint32_t colour = y < c.row ? 0x00102030u : (y == c.row ? 0x00808080u : 0x00ffc864u);
            for (int x = 0; x < image->getWidth(); ++x)
                image->setPixelWord (x, y, premultipliedFrom ((c.alpha << 24) | colour));
        }

        const float whole = ImageRowTable::build (*image)->largestGradient();
        EXPECT_GT (whole, 250.0f);
        const int before = getSideBySideThreads();
        for (int threads : { 1, 3 })
        {
            setSideBySideThreads (threads);
            EXPECT_EQ (whole, ImageRowTable::largestGradientOfGrey (*image)) << threads << " threads";
        }
        setSideBySideThreads (before);
    }
}

TEST (EdgeKernels, StrokesShorterThanTheMinimumAreDropped)
{
    auto map = mapWith (30, 10, { { 2, 2, 9, 1 }, { 2, 6, 10, 1 } });
    Strokes strokes;
    map.extractStrokes (10, 500, strokes, nullptr);
    ASSERT_EQ (1, strokes.size());
    EXPECT_EQ (6.0f, strokes.getStroke (0).getPoint (0).y);

    // A line longer than the maximum ends up as several strokes.
    auto longLine = mapWith (60, 5, { { 1, 2, 58, 1 } });
    longLine.extractStrokes (5, 20, strokes, nullptr);
    EXPECT_GE (strokes.size(), 2);
}

TEST (EdgeKernels, EdgeAngleOfAFlatImageAndOfAnEdge)
{
    auto flat = makeFilledImage (9, 9, 0xff808080u);
    EXPECT_FLOAT_EQ (0.785f + 1.57f, edgeAngleAt (*flat, 4, 4));

    auto vertical = makeFilledImage (9, 9, 0xffffffffu);     // black left of column 4: the vertical pair matches
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 4; ++x)
            vertical->setPixelWord (x, y, 0xff000000u);
    EXPECT_FLOAT_EQ (1.57f + 1.57f, edgeAngleAt (*vertical, 4, 4));
}

TEST (EdgeKernels, GaussianEdgesMarkAStepAndLeaveFlatWhite)
{
    auto image = makeFilledImage (40, 30, 0xffffffffu);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            image->setPixelWord (x, y, 0xff000000u);
    auto flat = makeFilledImage (40, 30, 0xff777777u);

    for (bool fixed : { false, true })
    {
        auto edges = copyOf (*image), plain = copyOf (*flat);
        ASSERT_EQ (0, detectEdges (edges.get(), 2.0f, 1.2f, fixed, nullptr));
        ASSERT_EQ (0, detectEdges (plain.get(), 2.0f, 1.2f, fixed, nullptr));
        int dark = 0;
        for (int y = 5; y < 25; ++y)
            for (int x = 15; x < 25; ++x)
                dark += edges->getPixelWord (x, y) == 0xff000000u ? 1 : 0;
        EXPECT_GT (dark, 10) << fixed;
        EXPECT_EQ (0xffffffffu, edges->getPixelWord (3, 15)) << fixed;
        EXPECT_EQ (0xffffffffu, plain->getPixelWord (20, 15)) << fixed;
    }
}

TEST (EdgeKernels, SketchLinesOfAFlatImageAreWhiteAndKeepItsTransparentPixels)
{
    auto image = makeFilledImage (24, 20, 0xff608090u);
    for (int x = 0; x < 24; ++x)
        image->setPixelWord (x, 0, 0);
    ASSERT_EQ (0, extractSketchLines (image.get(), 3, 4, true, 2.0f, nullptr));
    EXPECT_EQ (0xffffffffu, image->getPixelWord (10, 10));
    EXPECT_EQ (0u, image->getPixelWord (10, 0) >> 24);
}

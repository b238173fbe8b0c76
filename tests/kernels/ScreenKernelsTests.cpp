// The screen, hatching and manga kernels on small pictures whose answers are known: dot rows and
// sizes, the checkerboard and the hatch phases on the canvas, the balanced histogram split, the
// manga dot and line widths, and the hatch strokes of white and dark pictures.
#include "tests/kit/KernelTestSupport.h"
#include "tests/kit/TestImages.h"
#include "kernels/HalftoneKernels.h"
#include "kernels/HatchingKernels.h"
#include "kernels/MangaKernels.h"
#include <cmath>

using namespace quill;
using namespace quill::test;

namespace
{
    constexpr uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;

    /** Mean of (255 - red) / 255 over a rectangle. */
    double darkness (const XImage& image, juce::Rectangle<int> r)
    {
        double sum = 0.0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                sum += (255.0 - (double) ((image.getPixelWord (x, y) >> 16) & 0xff)) / 255.0;
        return sum / (double) (r.getWidth() * r.getHeight());
    }

    std::unique_ptr<XImage> grey (int w, int h, int level)
    {
        return makeFilledImage (w, h, 0xFF000000u | (uint32_t) level * 0x010101u);
    }
}

TEST (ScreenKernels, DotRowsStartHalfACellInThenAtZeroAndDotsFollowTheTone)
{
    // Mid grey, cell 12: dots of about 8.5 pixels at (6, 0), (18, 0) on the first row and at
    // (0, 6), (12, 6) on the next; between them the paper shows.
    auto mid = grey (36, 24, 128);
    ASSERT_EQ (0, dotHalftone (mid.get(), 12.0f, juce::Colours::black, nullptr));
    struct Probe { int x, y; bool dark; };
    for (auto p : { Probe { 6, 0, true }, Probe { 18, 0, true }, Probe { 0, 6, true }, Probe { 12, 6, true },
                    Probe { 0, 0, false }, Probe { 6, 6, false }, Probe { 12, 0, false } })
        EXPECT_EQ (p.dark, mid->getPixelWord (p.x, p.y) == black) << p.x << "," << p.y;

    // Dot area follows the tone: diameter (255 - 128) / 255 x sqrt (2) x c, two dots per c².
    const double expected = 2.0 * 3.14159265 / 4.0 * std::pow ((255.0 - 128.0) / 255.0 * std::sqrt (2.0), 2.0);
    auto field = grey (120, 120, 128);
    dotHalftone (field.get(), 12.0f, juce::Colours::black, nullptr);
    EXPECT_NEAR (expected, darkness (*field, { 12, 12, 96, 96 }), 0.02);

    auto paper = grey (40, 30, 255);
    dotHalftone (paper.get(), 6.0f, juce::Colours::black, nullptr);
    EXPECT_TRUE (imagesEqual (*paper, *makeFilledImage (40, 30, white)));
}

TEST (ScreenKernels, ABlackWindowGivesADotOfTheCellTimesRootTwoAndEmptyWindowsGrowTheCell)
{
    // Only the window of the first centre (6, 0) lies inside the limit of 1 x 1: a black dot of
    // diameter 12 x sqrt (2); the empty windows after it grow the cell, so the next row starts
    // below the 6-pixel image.
    auto image = grey (40, 6, 0);
    ASSERT_EQ (0, dotHalftone (image.get(), 12.0f, juce::Colours::black, nullptr, juce::Point<int> (1, 1)));
    const float radius = 6.0f * std::sqrt (2.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const float d = std::hypot ((float) x + 0.5f - 6.0f, (float) y + 0.5f - 0.0f);
            if (d < radius - 0.6f)
                ASSERT_EQ (black, image->getPixelWord (x, y)) << x << "," << y;
            else if (d > radius + 0.6f)
                ASSERT_EQ (white, image->getPixelWord (x, y)) << x << "," << y;
        }
}

TEST (ScreenKernels, RasterCheckerboardLiesOnTheCanvas)
{
    auto image = makeSmoothImage (24, 16);
    auto full = copyOf (*image);
    ASSERT_EQ (0, rasterThreshold (full.get(), 255, nullptr));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ ((x + y) % 2 == 0 ? black : white, full->getPixelWord (x, y));

    // Threshold 0: only pure black on even squares.
    auto mixed = grey (4, 1, 0);
    mixed->setPixelWord (2, 0, 0xFF010101u);
    rasterThreshold (mixed.get(), 0, nullptr);
    EXPECT_EQ (black, mixed->getPixelWord (0, 0));
    EXPECT_EQ (white, mixed->getPixelWord (1, 0));
    EXPECT_EQ (white, mixed->getPixelWord (2, 0));

    // A tile at an odd origin is the same part of the whole board.
    for (auto tile : { juce::Rectangle<int> (3, 0, 9, 7), juce::Rectangle<int> (5, 8, 10, 8) })
    {
        auto part = cropOf (*image, tile);
        RenderContext context (nullptr, tile);
        rasterThreshold (part.get(), 255, &context);
        EXPECT_TRUE (imagesEqual (*part, *cropOf (*full, tile))) << tile.toString();
    }

    EXPECT_EQ (2, rasterThreshold (nullptr, 128, nullptr));
}

TEST (ScreenKernels, HatchLinePeriodsAndTheirPhaseOnTheCanvas)
{
    struct Case { int width, threshold, level, mode; std::vector<bool> blackRows; };   // rows 0.. of one column
    const std::vector<Case> cases {
        { 1, 255, 200, 0, { false, true, true, false, true, true } },        // period 3
        { 2, 128, 100, 0, { false, false, true, true, true, false, false, true } },
        { 2, 128, 129, 0, { false, false, false, false, false, false } },    // lighter than the threshold
        { 1, 0, 0, 0, { false, true, true, false } },                         // pure black at threshold 0
        { 0, 100, 100, 0, { true, true, true, true } },                       // period 1: a plain threshold
    };
    for (auto& c : cases)
    {
        auto image = grey (6, (int) c.blackRows.size(), c.level);
        ASSERT_EQ (0, hatchLines (image.get(), c.mode, c.threshold, c.width, false, nullptr));
        for (size_t y = 0; y < c.blackRows.size(); ++y)
            EXPECT_EQ (c.blackRows[y] ? black : white, image->getPixelWord (3, (int) y))
                << "width " << c.width << " row " << y;
    }

    // Diagonal tiles continue the lines of the whole picture; restore alpha keeps 128.
    auto whole = makeSmoothImage (30, 20);
    auto expected = copyOf (*whole);
    hatchLines (expected.get(), 1, 200, 2, false, nullptr);
    for (auto tile : { juce::Rectangle<int> (7, 3, 11, 9), juce::Rectangle<int> (16, 11, 14, 9) })
    {
        auto part = cropOf (*whole, tile);
        RenderContext context (nullptr, tile);
        hatchLines (part.get(), 1, 200, 2, false, &context);
        EXPECT_TRUE (imagesEqual (*part, *cropOf (*expected, tile))) << tile.toString();
    }

    auto translucent = makeFilledImage (4, 4, premultipliedFrom (0x80202020u));
    hatchLines (translucent.get(), 0, 128, 1, true, nullptr);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ (0x80u, translucent->getPixelWord (0, y) >> 24);
}

TEST (ScreenKernels, BalancedHistogramSplits)
{
    struct Case { const char* what; std::function<juce::int64 (int)> bin; int low, high; };
    const std::vector<Case> cases {
        { "one level 128", [] (int i) { return i == 128 ? 1000 : 0; }, 129, 128 },
        { "one level 0", [] (int i) { return i == 0 ? 50 : 0; }, 1, 0 },
        { "white", [] (int i) { return i == 255 ? 50 : 0; }, 256, 254 },
        { "flat", [] (int) { return 7; }, 86, 170 },
        { "black and white halves", [] (int i) { return i == 0 || i == 255 ? 500 : 0; }, 1, 254 },
    };
    for (auto& c : cases)
    {
        juce::int64 histogram[256];
        for (int i = 0; i < 256; ++i)
            histogram[i] = c.bin (i);
        int low = -1, high = -1;
        ASSERT_TRUE (balancedHistogramSplit (histogram, low, high, nullptr)) << c.what;
        EXPECT_EQ (c.low, low) << c.what;
        EXPECT_EQ (c.high, high) << c.what;
    }

    // An empty histogram has no split (the search would never end); the values stay.
    juce::int64 empty[256] = {};
    int low = 84, high = 168;
    EXPECT_FALSE (balancedHistogramSplit (empty, low, high, nullptr));
    EXPECT_EQ (84, low);
    EXPECT_EQ (168, high);
}

TEST (ScreenKernels, HatchStrokesOnWhiteAndDarkPicturesAndACancelKeepsTheList)
{
    auto paper = grey (60, 40, 255);
    Strokes none;
    ASSERT_EQ (0, extractHatchStrokes (paper.get(), none, false, 84, 3, 1, 20, 0.8f, 0.0f, false, nullptr));
    EXPECT_EQ (0, none.size());

    auto dark = makeSmoothImage (60, 40);
    Strokes strokes;
    ASSERT_EQ (0, extractHatchStrokes (dark.get(), strokes, true, 84, 3, 2, 20, 0.8f, 0.0f, false, nullptr));
    ASSERT_GT (strokes.size(), 0);
    EXPECT_EQ (60, strokes.getReferenceWidth());
    for (int i = 0; i < strokes.size(); ++i)
    {
        const auto& s = strokes.getStroke (i);
        ASSERT_GE (s.getNumPoints(), 2);
        EXPECT_EQ (Stroke::polyline, s.getDrawType());
        EXPECT_EQ (2.0f, s.getPoint (0).width);
    }

    // The angle and the wobble steer nothing.
    Strokes turned;
    extractHatchStrokes (dark.get(), turned, true, 84, 3, 2, 20, 2.5f, 0.9f, false, nullptr);
    ASSERT_EQ (strokes.size(), turned.size());
    for (int i = 0; i < strokes.size(); ++i)
        EXPECT_EQ (strokes.getStroke (i).getNumPoints(), turned.getStroke (i).getNumPoints());

    RenderContext cancelled (nullptr, {}, true);
    const int before = strokes.size();
    EXPECT_EQ (0, extractHatchStrokes (dark.get(), strokes, true, 84, 3, 2, 20, 0.8f, 0.0f, false, &cancelled));
    EXPECT_EQ (before, strokes.size());
    EXPECT_EQ (2, extractHatchStrokes (nullptr, strokes, false, 84, 3, 1, 20, 0.0f, 0.0f, false, nullptr));
}

TEST (ScreenKernels, CrossHatchLayersFollowTheirThresholds)
{
    // Grey 100 between the thresholds: only the first layer (threshold 150) hatches it.
    auto image = grey (60, 60, 100);
    auto layers = traceCrossHatch (*image, image->getBounds(), 150, 50, 4, 1, 20, 0.0f, 1.0f, 0.0f, 1, nullptr);
    ASSERT_NE (layers.first, nullptr);
    EXPECT_GT (layers.first->size(), 0);
    EXPECT_EQ (0, layers.second->size());

    auto both = traceCrossHatch (*image, image->getBounds(), 0, 0, 4, 1, 20, 0.0f, 1.0f, 0.0f, 1, nullptr);
    EXPECT_EQ (0, both.first->size() + both.second->size());

    // Drawn at an origin, a tile shows the same strokes as the whole drawing there.
    XImage all (60, 60, false), tile (20, 25, false);
    drawCrossHatch (all, layers, {}, nullptr);
    drawCrossHatch (tile, layers, { 30, 20 }, nullptr);
    EXPECT_LT (darkness (all, all.getBounds()), 0.9);
    EXPECT_GT (darkness (all, all.getBounds()), 0.05);
    EXPECT_TRUE (imagesEqual (tile, *cropOf (all, { 30, 20, 20, 25 })));
}

TEST (ScreenKernels, MangaDotAndLineSizes)
{
    // Cell 5, density 0.25, aspect 1, mid grey: dots of radius sqrt (25 x 0.25 / pi) = 1.41,
    // a quarter of every cell.
    auto density = grey (80, 60, 128);
    XImage dots (80, 60, true);
    ASSERT_EQ (0, mangaDotsFromDensity (&dots, density.get(), nullptr, 0, 0, 1.0f, 0, 5, 0.25f, 0.0f, 0.0f, 0, false, nullptr));
    EXPECT_NEAR (0.25 * (1.0 - (128.0 / 255.0 - 0.5) * 2.0), darkness (dots, { 10, 10, 60, 40 }), 0.03);
    EXPECT_EQ (0xFFu, dots.getPixelWord (40, 30) >> 24);

    // Uniform lines 4 apart at density 0.25: one pixel wide (straddling two rows), three on black.
    XImage lines (40, 40, true), onBlack (40, 40, true);
    ASSERT_EQ (0, mangaLinesUniform (&lines, nullptr, 4, 0.25f, 0.0f, 0, false, nullptr));
    ASSERT_EQ (0, mangaLinesUniform (&onBlack, nullptr, 4, 0.25f, 0.0f, 0, true, nullptr));
    EXPECT_NEAR (0.25, darkness (lines, { 0, 4, 40, 32 }), 0.02);
    EXPECT_NEAR (0.25, darkness (onBlack, { 0, 4, 40, 32 }), 0.02);
    for (int y = 4; y < 36; y += 4)
    {
        EXPECT_EQ (0.0, darkness (lines, { 0, y + 1, 40, 2 })) << y;        // white between thin black lines
        EXPECT_EQ (0.0, darkness (onBlack, { 0, y - 1, 40, 2 })) << y;      // white lines on black
    }

    // Turned at any angle the screen still covers the whole output.
    XImage turned (50, 30, true);
    mangaLinesUniform (&turned, nullptr, 6, 0.5f, 0.0f, 30, false, nullptr);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ (0xFFu, turned.getPixelWord (x, y) >> 24) << x << "," << y;
}

TEST (ScreenKernels, MangaDensityTransparencyAndTheBoundedDotGrowth)
{
    // Where the density image is transparent the output is too.
    auto density = grey (40, 40, 60);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            density->setPixelWord (x, y, 0);
    XImage dots (40, 40, true), lines (40, 40, true);
    mangaDotsFromDensity (&dots, density.get(), nullptr, 1, 50, 0.5f, 30, 6, 0.3f, 0.0f, 0.0f, 45, false, nullptr);
    mangaLinesFromDensity (&lines, density.get(), nullptr, 6, 0.0f, 0.0f, 45, false, nullptr);
    for (auto* image : { &dots, &lines })
    {
        EXPECT_EQ (0u, image->getPixelWord (30, 20) >> 24);
        EXPECT_EQ (0xFFu, image->getPixelWord (10, 20) >> 24);
        EXPECT_GT (darkness (*image, { 0, 0, 18, 40 }), 0.1);
    }

    // Density 1 on a flat ellipse: the growth ends (the grown dot keeps its corner, so the
    // drawn screen covers less than the measured lattice).
    XImage full (30, 30, true);
    ASSERT_EQ (0, mangaDotsUniform (&full, nullptr, 0, 0, 0.1f, 0, 8, 1.0f, 0.0f, 0.0f, 0, false, nullptr));
    EXPECT_GT (darkness (full, full.getBounds()), 0.8);

    EXPECT_NEAR (1.0f, measureDotCoverage (6, 9.0f, 9.0f, 0.0f), 1.0e-6f);
    EXPECT_NEAR (0.0f, measureDotCoverage (6, 0.0f, 0.0f, 0.0f), 1.0e-6f);
}

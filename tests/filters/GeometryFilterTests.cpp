// Mirror, flip, resize, offset, tile, frame and mosaic through graphs: where each reads its
// input, the sizes it makes, and tiles that agree with the whole picture.
#include "tests/filters/StyleFixtures.h"
#include "filters/colour/FrameMosaicFilters.h"
#include "filters/colour/MirrorFlipResizeFilters.h"
#include "filters/colour/OffsetFilter.h"
#include "filters/colour/TileFilter.h"
#include "kernels/GeometricKernels.h"
#include "kernels/NeighbourhoodKernels.h"

using namespace quill;
using test::FilterHarness;

namespace
{
    /** The filter's own output over a rectangle. */
    std::unique_ptr<XImage> outputOver (GenericFilter& filter, juce::Rectangle<int> r)
    {
        return filter.getOutputPin (0)->getResult (r);
    }

    std::unique_ptr<XImage> wholeOutput (GenericFilter& filter)
    {
        const auto area = filter.getOutputPin (0)->getOutputArea();
        return area.has_value() ? outputOver (filter, *area) : nullptr;
    }

    int intRangeMaximum (GenericFilter& filter, int index)  { return filter.getProperty (index)->asIntProperty()->getMaximum(); }
    int intRangeMinimum (GenericFilter& filter, int index)  { return filter.getProperty (index)->asIntProperty()->getMinimum(); }
}

TEST_F (FilterTest, MirrorAndFlipReadTheReflectedRectangle)
{
    const auto photo = test::writeFilterPhoto ("square.png", 1000, 1000);
    FilterHarness mirror ({ 57 }, photo), flip ({ 58 }, photo);
    auto source = mirror.sourcePicture();

    // The first tile of the mirror is the input's last 256 columns, reversed.
    auto left = outputOver (*mirror.filterOfType (57), { 0, 0, 256, 256 });
    ASSERT_NE (left, nullptr);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ (source->getPixelWord (999 - x, y), left->getPixelWord (x, y)) << x << "," << y;

    // A strip at the top of the flip is the input's last 100 rows, upside down.
    auto top = outputOver (*flip.filterOfType (58), { 0, 0, 256, 100 });
    ASSERT_NE (top, nullptr);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ (source->getPixelWord (x, 999 - y), top->getPixelWord (x, y)) << x << "," << y;

    // A changed part of the input is a change of its reflection.
    auto* mirrorInput = mirror.filterOfType (57)->getInputPin (0);
    EXPECT_EQ (juce::Rectangle<int> (890, 5, 100, 20), *mirror.filterOfType (57)->getInputAreaForOutputArea (juce::Rectangle<int> (10, 5, 100, 20), mirrorInput));
    auto* flipInput = flip.filterOfType (58)->getInputPin (0);
    EXPECT_EQ (juce::Rectangle<int> (10, 875, 100, 20), *flip.filterOfType (58)->getInputAreaForOutputArea (juce::Rectangle<int> (10, 105, 100, 20), flipInput));

    // Ten runs of the calibration.
    auto test = BuiltInFilter::createCalibrationImage();
    EXPECT_EQ (10, dynamic_cast<BuiltInFilter&> (*mirror.filterOfType (57)).runOnTestImage (*test));
}

TEST_F (FilterTest, GeometricFiltersGiveTheWholePictureTileByTileAtBothScales)
{
    struct Case
    {
        const char* name;
        int typeIndex;
        std::function<void (GenericFilter&)> setUp;
    };
    const Case cases[] = {
        { "mirror", 57, [] (GenericFilter&) {} },
        { "flip", 58, [] (GenericFilter&) {} },
        { "resize 50 %", 59, [] (GenericFilter& f) { FilterHarness::setValue (f, 2, 50); } },
        { "offset wrap", 4, [] (GenericFilter& f) { FilterHarness::setValue (f, 1, -35); FilterHarness::setValue (f, 2, 20); FilterHarness::setValue (f, 5, 2); } },
        { "offset unchanged", 4, [] (GenericFilter& f) { FilterHarness::setValue (f, 1, 45); FilterHarness::setValue (f, 2, -10); } },
        { "tile", 83, [] (GenericFilter& f) { FilterHarness::setValue (f, 6, 30); } },
        { "frame", 73, [] (GenericFilter& f) { FilterHarness::setValue (f, 0, 30); } },
        { "rounded frame", 73, [] (GenericFilter& f) { FilterHarness::setValue (f, 1, 1); FilterHarness::setValue (f, 2, 40); } },
        { "mosaic", 69, [] (GenericFilter& f) { FilterHarness::setValue (f, 0, 14); } },
    };

    const auto photo = test::writeFilterPhoto ("tiles.png", 600, 400);
    for (const auto& c : cases)
        for (float scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            FilterHarness whole ({ c.typeIndex }, photo, scale), tiled ({ c.typeIndex }, photo, scale);
            c.setUp (*whole.filterOfType (c.typeIndex));
            c.setUp (*tiled.filterOfType (c.typeIndex));
            auto a = whole.render();
            auto b = tiled.render (256, 4);
            ASSERT_NE (a, nullptr);
            ASSERT_NE (b, nullptr);
            EXPECT_EQ (0, test::maxChannelDifference (*a, *b));
            EXPECT_TRUE (whole.messages().joinIntoString ("\n").indexOf ("message") < 0) << whole.messages().joinIntoString ("\n");
        }
}

TEST_F (FilterTest, ResizeSizesItsOutputByModeAndNeverShrinksIt)
{
    const auto photo = test::writeFilterPhoto ("resize.png", 400, 300);
    FilterHarness h ({ 59 }, photo);
    auto& resize = *h.filterOfType (59);
    auto source = h.sourcePicture();

    // 50 % of the longer side: 200 x 150 at the top left of a transparent 400 x 300.
    FilterHarness::setValue (resize, 2, 50);
    EXPECT_EQ (juce::Rectangle<int> (400, 300), *resize.getOutputPin (0)->getOutputArea());
    auto half = wholeOutput (resize);
    ASSERT_NE (half, nullptr);
    std::unique_ptr<XImage> expected;
    ASSERT_EQ (0, createThumbnail (source.get(), 200, expected, nullptr));
    ASSERT_EQ (200, expected->getWidth());
    ASSERT_EQ (150, expected->getHeight());
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ (x < 200 && y < 150 ? expected->getPixelWord (x, y) : 0u, half->getPixelWord (x, y)) << x << "," << y;

    // "Pixels" 1000: the output area grows to 1000 x 750.
    FilterHarness::setValue (resize, 0, ResizeTF::pixelsConstrained);
    FilterHarness::setValue (resize, 1, 1000);
    EXPECT_EQ (juce::Rectangle<int> (1000, 750), *resize.getOutputPin (0)->getOutputArea());
    auto grown = wholeOutput (resize);
    ASSERT_NE (grown, nullptr);
    EXPECT_EQ (1000, grown->getWidth());

    // "Percent - Free" at 100 % and 100 % keeps the picture.
    FilterHarness::setValue (resize, 0, ResizeTF::percentFree);
    auto same = wholeOutput (resize);
    ASSERT_NE (same, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*source, *same));

    // A size of 0 from a file is taken as 1: the copy is never empty.
    FilterHarness::setValue (resize, 0, ResizeTF::pixelsFree);
    FilterHarness::setValue (resize, 3, 0);
    FilterHarness::setValue (resize, 4, 0);
    int w = 0, hh = 0;
    ASSERT_TRUE (dynamic_cast<ResizeTF&> (resize).computeResizedSize (400, 300, w, hh));
    EXPECT_EQ (1, w);
    EXPECT_EQ (1, hh);
    auto tiny = wholeOutput (resize);
    ASSERT_NE (tiny, nullptr);
    EXPECT_NE (0u, tiny->getPixelWord (0, 0));   // the mean of the picture
    EXPECT_EQ (0u, tiny->getPixelWord (1, 0));
}

TEST_F (FilterTest, ResizeShowsTheValuesOfItsModeWithRangesFromTheInput)
{
    const auto photo = test::writeFilterPhoto ("narrow.png", 333, 120);
    FilterHarness h ({ 59 }, photo);
    auto& resize = *h.filterOfType (59);

    struct Case { int mode; std::vector<int> shown; };
    const Case cases[] = {
        { ResizeTF::percentConstrained, { 2 } },
        { ResizeTF::pixelsConstrained, { 1 } },
        { ResizeTF::percentFree, { 5, 6 } },
        { ResizeTF::pixelsFree, { 3, 4 } },
        { ResizeTF::toObject, {} },
    };
    for (const auto& c : cases)
    {
        FilterHarness::setValue (resize, 0, c.mode);
        EXPECT_TRUE (resize.getProperty (0)->isListed());
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ (std::find (c.shown.begin(), c.shown.end(), i) != c.shown.end(), resize.getProperty (i)->isListed()) << c.mode << " " << i;
    }

    // Five times the input's sides, down to hundreds; the longer side for "Pixels".
    EXPECT_EQ (1600, intRangeMaximum (resize, 3));
    EXPECT_EQ (3, intRangeMinimum (resize, 3));
    EXPECT_EQ (600, intRangeMaximum (resize, 4));
    EXPECT_EQ (1665, intRangeMaximum (resize, 1));
}

TEST_F (FilterTest, ResizeToTheObjectNeedsTheGraphsSource)
{
    const auto photo = test::writeFilterPhoto ("object.png", 300, 200);
    FilterHarness h ({ 59 }, photo);
    auto& resize = *h.filterOfType (59);
    FilterHarness::setValue (resize, 0, ResizeTF::toObject);
    EXPECT_EQ (juce::Rectangle<int> (300, 200), *resize.getOutputPin (0)->getOutputArea());

    // The picture comes from a filter that is not the graph's source: there is no object.
    h.filterOfType (0)->setKind (GenericFilter::generatorKind);
    resize.invalidate();
    EXPECT_FALSE (resize.getInputAreaForOutputArea ({}, nullptr).has_value());
    EXPECT_EQ (2, resize.calculate (juce::Rectangle<int> (300, 200)));
}

TEST_F (FilterTest, OffsetShiftsTheImageAndFillsWhatItUncoversByItsBorderMode)
{
    const auto photo = test::writeFilterPhoto ("offset.png", 300, 200);

    struct Case { int border, pixelMode, x, y; };
    const Case cases[] = {
        { OffsetTransFilter::wrapAround, 0, 30, -25 },        // percent: 90 right, 50 up
        { OffsetTransFilter::wrapAround, 1, -170, 45 },
        { OffsetTransFilter::wrapAround, 1, 300, -200 },      // a whole turn: the picture itself
        { OffsetTransFilter::leaveUnchanged, 1, 41, 13 },
        { OffsetTransFilter::leaveUnchanged, 0, -50, 100 },   // beyond the picture: unchanged
        { OffsetTransFilter::leaveTransparent, 1, -77, -9 },
        { OffsetTransFilter::leaveTransparent, 1, 0, 0 },     // the picture itself
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.border) + " " + juce::String (c.pixelMode) + " " + juce::String (c.x) + "," + juce::String (c.y));
        FilterHarness h ({ 4 }, photo);
        auto& offset = dynamic_cast<OffsetTransFilter&> (*h.filterOfType (4));
        FilterHarness::setValue (offset, 0, c.pixelMode);
        FilterHarness::setValue (offset, 5, c.border);
        FilterHarness::setValue (offset, c.pixelMode == 0 ? 1 : 3, c.x);
        FilterHarness::setValue (offset, c.pixelMode == 0 ? 2 : 4, c.y);

        const auto d = offset.computeOffset (300, 200);
        auto source = h.sourcePicture();
        auto result = h.render (128, 4);
        ASSERT_NE (result, nullptr);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
            {
                int sx = x - d.x, sy = y - d.y;
                juce::uint32 expected = 0;
                if (c.border == OffsetTransFilter::wrapAround)
                    expected = source->getPixelWord ((sx % 300 + 300) % 300, (sy % 200 + 200) % 200);
                else if (juce::isPositiveAndBelow (sx, 300) && juce::isPositiveAndBelow (sy, 200))
                    expected = source->getPixelWord (sx, sy);
                else if (c.border == OffsetTransFilter::leaveUnchanged)
                    expected = source->getPixelWord (x, y);
                ASSERT_EQ (expected, result->getPixelWord (x, y)) << x << "," << y;
            }
    }
}

TEST_F (FilterTest, OffsetRoundsPercentagesToEvenAndKeepsItsDistanceRangesOffTheWorkers)
{
    GenericFilter::Ptr filter;
    ASSERT_EQ (0, createFilter (4, &filter));
    auto& offset = dynamic_cast<OffsetTransFilter&> (*filter);

    struct Case { int percent, size, expected; };
    for (const auto& c : { Case { 50, 1001, 500 }, Case { 30, 1005, 302 }, Case { -50, 1001, -500 }, Case { 100, 7, 7 } })
    {
        offset.getProperty (1)->asIntProperty()->setValue (c.percent);
        EXPECT_EQ (c.expected, offset.computeOffset (c.size, 10).x) << c.percent << " of " << c.size;
    }

    // The distances' ranges follow the input when properties are validated, and rendering
    // leaves them alone.
    const auto photo = test::writeFilterPhoto ("ranges.png", 300, 200);
    FilterHarness h ({ 4 }, photo);
    auto& connected = *h.filterOfType (4);
    FilterHarness::setValue (connected, 0, 1);
    EXPECT_EQ (-300, intRangeMinimum (connected, 3));
    EXPECT_EQ (200, intRangeMaximum (connected, 4));
    EXPECT_TRUE (connected.getProperty (3)->isListed());
    EXPECT_FALSE (connected.getProperty (1)->isListed());
    connected.getProperty (3)->asIntProperty()->setRange (-5, 5);
    ASSERT_NE (h.render (128, 4), nullptr);
    EXPECT_EQ (5, intRangeMaximum (connected, 3));

    auto test = BuiltInFilter::createCalibrationImage();
    EXPECT_EQ (1, offset.runOnTestImage (*test));
}

TEST_F (FilterTest, SimpleTilingRepeatsTheRescaledInputOverTheCanvas)
{
    const auto photo = test::writeFilterPhoto ("tile.png", 300, 200);
    FilterHarness h ({ 83 }, photo);
    h.env.target.width = h.env.target.height = 1000;
    auto& tile = *h.filterOfType (83);
    FilterHarness::setValue (tile, 0, TileTF::canvasSize);
    FilterHarness::setValue (tile, 6, 50);
    EXPECT_EQ (juce::Rectangle<int> (1000, 1000), *tile.getOutputPin (0)->getOutputArea());
    EXPECT_EQ (4 * 5, tile.getWorkPixelCount (juce::Rectangle<int> (1, 1)));   // copies of the 300 x 200 input

    auto source = h.sourcePicture();
    std::unique_ptr<XImage> copy;
    ASSERT_EQ (0, resizeToSize (source.get(), 150, 100, copy, nullptr));
    auto result = wholeOutput (tile);
    ASSERT_NE (result, nullptr);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
            ASSERT_EQ (copy->getPixelWord (x % 150, y % 100), result->getPixelWord (x, y)) << x << "," << y;

    // 10 % of a 5-pixel input is still one pixel: the output is one colour.
    FilterHarness small ({ 83 }, test::writeFilterPhoto ("five.png", 5, 5));
    auto& smallTile = *small.filterOfType (83);
    FilterHarness::setValue (smallTile, 6, 10);
    auto flat = wholeOutput (smallTile);
    ASSERT_NE (flat, nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (flat->getPixelWord (0, 0), flat->getPixelWord (x, y));
    EXPECT_EQ (1, smallTile.getWorkPixelCount (juce::Rectangle<int> (1, 1)));
}

TEST_F (FilterTest, SmartTilingBoundsItsPatchAndFeatureSize)
{
    const auto photo = test::writeFilterPhoto ("smart.png", 300, 200);
    FilterHarness h ({ 83 }, photo);
    auto& tile = dynamic_cast<TileTF&> (*h.filterOfType (83));
    FilterHarness::setValue (tile, 1, TileTF::smartTiling);

    // A 300 x 200 input limits "Feature size" to [50, 100]; 35 was raised to 50.
    EXPECT_EQ (50, intRangeMinimum (tile, 3));
    EXPECT_EQ (100, intRangeMaximum (tile, 3));
    EXPECT_EQ (50, tile.getProperty (3)->asIntProperty()->getValue());
    for (int i : { 3, 4, 5 })
        EXPECT_TRUE (tile.getProperty (i)->isListed()) << i;
    EXPECT_FALSE (tile.getProperty (2)->isListed());

    // Patches: the feature size down to a multiple of 8, never below 8.
    tile.getProperty (3)->asIntProperty()->setValue (35);
    struct Case { int width, height, patch; };
    for (const auto& c : { Case { 400, 400, 32 }, Case { 20, 400, 16 }, Case { 5, 5, 8 } })
        EXPECT_EQ (c.patch, tile.patchSizeFor (c.width, c.height)) << c.width << "x" << c.height;

    // The random part: a quarter of each side up to 256, the same for the same seed.
    EXPECT_EQ (juce::Rectangle<int> (256, 256), tile.randomPart (2000, 1600).withZeroOrigin());
    EXPECT_EQ (juce::Rectangle<int> (100, 75), tile.randomPart (400, 300).withZeroOrigin());
    EXPECT_EQ (tile.randomPart (2000, 1600), tile.randomPart (2000, 1600));
    EXPECT_TRUE (juce::Rectangle<int> (2000, 1600).contains (tile.randomPart (2000, 1600)));

    // An output of no size has no patches (the patch count would divide by nothing).
    FilterHarness::setValue (tile, 0, -1);
    EXPECT_EQ (0, tile.getWorkPixelCount (juce::Rectangle<int> (1, 1)));

    // The synthesised texture covers the object's size.
    FilterHarness::setValue (tile, 0, TileTF::sourceImageSize);
    FilterHarness::setValue (tile, 3, 50);
    auto result = wholeOutput (tile);
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (300, result->getWidth());
    EXPECT_EQ (0xffu, result->getPixelWord (150, 100) >> 24);
}

TEST_F (FilterTest, FrameDrawsItsBorderInCanvasPixels)
{
    const auto photo = test::writeFilterPhoto ("frame.png", 200, 100);
    for (float scale : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (scale);
        FilterHarness h ({ 73 }, photo, scale);
        auto& frame = *h.filterOfType (73);
        const int t = scale == 1.0f ? 10 : 5, W = (int) (200 * scale), H = (int) (100 * scale);

        // A tile reaching past the output gets its part of the frame.
        const auto tileArea = juce::Rectangle<int> (W * 64 / 100, 0, W * 64 / 100, H);
        auto tile = outputOver (frame, tileArea);
        ASSERT_NE (tile, nullptr);
        for (int y = 0; y < H; ++y)
            for (int x = tileArea.getX(); x < W; ++x)
            {
                const bool inside = x >= t && x < W - t && y >= t && y < H - t;
                ASSERT_EQ (inside ? 0xff000000u : 0xffffffffu, tile->getPixelWord (x - tileArea.getX(), y)) << x << "," << y;
            }

        // "Rounded" with "Radius" 0 keeps square corners; a radius shows once rounded.
        auto square = wholeOutput (frame);
        FilterHarness::setValue (frame, 1, 1);
        EXPECT_TRUE (frame.getProperty (2)->isListed());
        FilterHarness::setValue (frame, 2, 0);
        auto roundedZero = wholeOutput (frame);
        ASSERT_NE (roundedZero, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*square, *roundedZero));
        FilterHarness::setValue (frame, 2, 20);
        auto rounded = wholeOutput (frame);
        EXPECT_NE (0xff000000u, rounded->getPixelWord (t, t));
    }

    // The thickness's range follows the input once the properties are validated.
    FilterHarness h ({ 73 }, photo);
    FilterHarness::setValue (*h.filterOfType (73), 1, 0);
    EXPECT_EQ (49, intRangeMaximum (*h.filterOfType (73), 0));
}

TEST_F (FilterTest, MosaicCellsTakeTheMeanOfTheirOpaquePixelsOnMortar)
{
    const auto photo = test::writeFilterPhoto ("mosaic.png", 300, 200);
    const juce::uint32 mortarColour = 0xffd3d3d3u;

    // Mortar 0: the cells touch, each one colour; a fully transparent corner's cells leave the
    // mortar-coloured ground.
    FilterHarness h ({ 69 }, photo);
    auto& mosaicFilter = *h.filterOfType (69);
    FilterHarness::setValue (mosaicFilter, 0, 10);
    FilterHarness::setValue (mosaicFilter, 1, 0);
    auto touching = h.render (64, 4);
    ASSERT_NE (touching, nullptr);
    auto expected = h.sourcePicture();
    ASSERT_EQ (0, mosaic (expected.get(), 10, 0.0f, juce::Colour (mortarColour), nullptr));
    EXPECT_EQ (0, test::maxChannelDifference (*expected, *touching));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ (touching->getPixelWord (x + 50, y + 50), touching->getPixelWord (50, 50));
    EXPECT_EQ (mortarColour, touching->getPixelWord (5, 5));
    EXPECT_EQ (12 * 30 * 20, mosaicFilter.getWorkPixelCount (juce::Rectangle<int> (0, 0, 300, 200)) * 12);

    // A request reaching past the corner: the picture's pixels inside, transparent beyond.
    FilterHarness corner ({ 69 }, photo);
    FilterHarness::setValue (*corner.filterOfType (69), 0, 10);
    FilterHarness::setValue (*corner.filterOfType (69), 1, 0);
    auto past = outputOver (*corner.filterOfType (69), { 275, 185, 40, 30 });
    ASSERT_NE (past, nullptr);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (275 + x < 300 && 185 + y < 200 ? touching->getPixelWord (275 + x, 185 + y) : 0u, past->getPixelWord (x, y)) << x << "," << y;

    // Mortar 50: a cell covers the top-left quarter of its square; 99 leaves almost only mortar.
    FilterHarness::setValue (mosaicFilter, 1, 50);
    auto half = h.render (64, 4);
    EXPECT_EQ (touching->getPixelWord (52, 52), half->getPixelWord (52, 52));
    EXPECT_EQ (mortarColour, half->getPixelWord (57, 57));
    FilterHarness::setValue (mosaicFilter, 1, 99);
    auto mortar = h.render (64, 4);
    int mortarPixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            mortarPixels += mortar->getPixelWord (x, y) == mortarColour ? 1 : 0;
    EXPECT_GT (mortarPixels, 300 * 200 * 9 / 10);

    // At a preview scale of 0.05 a size of 20 is one pixel: every pixel its own cell.
    FilterHarness preview ({ 69 }, photo, 0.05f);
    auto& small = dynamic_cast<MosaicTF&> (*preview.filterOfType (69));
    EXPECT_EQ (1, small.cellSize());
    EXPECT_EQ (15 * 10, small.getWorkPixelCount (juce::Rectangle<int> (15, 10)));
}

TEST_F (FilterTest, MosaicTilesSharingTheirCellsMeansGiveTheWholePicturesBytesInAnyOrder)
{
    // A picture no multiple of a cell or a tile, transparent in a corner and half so along the
    // bottom; tiles on 1, 2, 3 and 8 threads in both orders, of two sizes.
    const int width = 301, height = 197;
    const auto photo = test::writeFilterPhoto ("mosaic-shared.png", width, height);
    const juce::uint32 mortarColour = 0xffd3d3d3u;
    struct Case { int size, mortar; };
    for (const auto& c : { Case { 6, 10 }, Case { 10, 0 }, Case { 14, 10 }, Case { 37, 25 }, Case { 100, 10 } })
    {
        auto expected = FilterHarness ({ 69 }, photo).sourcePicture();
        ASSERT_EQ (0, mosaic (expected.get(), c.size, (float) c.mortar, juce::Colour (mortarColour), nullptr));
        for (int threads : { 1, 2, 3, 8 })
            for (int tile : { 64, 100 })
                for (bool reverse : { false, true })
                {
                    SCOPED_TRACE (juce::String::formatted ("cell %d, mortar %d, %d threads, tiles of %d%s", c.size, c.mortar,
                                                           threads, tile, reverse ? ", reversed" : ""));
                    FilterHarness h ({ 69 }, photo);
                    auto& filter = dynamic_cast<MosaicTF&> (*h.filterOfType (69));
                    FilterHarness::setValue (filter, 0, c.size);
                    FilterHarness::setValue (filter, 1, c.mortar);
                    auto* pin = h.graph->getResultFilter()->getOutputPin (0);
                    auto tiled = test::renderInTiles (*pin, juce::Rectangle<int> (width, height), tile, threads, reverse);
                    ASSERT_NE (tiled, nullptr);
                    ASSERT_EQ (0, test::maxChannelDifference (*expected, *tiled));
                    // Shared means: each cell pulled once by one of the tiles that meet it.
                    if (c.size >= MosaicTF::sharedMeansFromSide)
                        EXPECT_EQ ((int64_t) width * height, filter.getPixelsPulled());
                    else
                        EXPECT_GT (filter.getPixelsPulled(), (int64_t) width * height);
                }
    }
}

TEST_F (FilterTest, AMosaicTileCancelledWhileSummingGivesItsCellsBackToTheNextRender)
{
    // The tile claims its cells, is cancelled in the sums and stores nothing; the render after it
    // (the same table: nothing was invalidated) sums those cells itself instead of waiting for them.
    const int width = 301, height = 197;
    const auto photo = test::writeFilterPhoto ("mosaic-cancel.png", width, height);
    FilterHarness h ({ 69 }, photo);
    auto& filter = dynamic_cast<MosaicTF&> (*h.filterOfType (69));
    FilterHarness::setValue (filter, 0, 14);
    ASSERT_NE (h.render (64, 2), nullptr);   // the output gets its area
    filter.invalidate();

    RenderContext cancelled (nullptr, juce::Rectangle<int> (64, 0, 64, 64), true);
    EXPECT_EQ (0, filter.process (&cancelled));
    auto after = h.render (64, 3);
    ASSERT_NE (after, nullptr);
    auto expected = h.sourcePicture();
    ASSERT_EQ (0, mosaic (expected.get(), 14, 10.0f, juce::Colour (0xffd3d3d3u), nullptr));
    EXPECT_EQ (0, test::maxChannelDifference (*expected, *after));
}

TEST_F (FilterTest, MosaicNeverPaintsWithTheMeansOfAnEarlierInputOrCellSize)
{
    // Offset (wrapping) before the mosaic: moving the picture changes every cell's mean without
    // changing the mosaic's own settings.
    const int width = 301, height = 197;
    const auto photo = test::writeFilterPhoto ("mosaic-changes.png", width, height);
    const auto setUp = [] (FilterHarness& h, int offsetX, int size)
    {
        auto& offset = *h.filterOfType (4);
        FilterHarness::setValue (offset, 5, 2);
        FilterHarness::setValue (offset, 1, offsetX);
        FilterHarness::setValue (*h.filterOfType (69), 0, size);
    };

    FilterHarness h ({ 4, 69 }, photo);
    setUp (h, 0, 14);
    struct Step { int offsetX, size; };
    for (const auto& step : { Step { 0, 14 }, Step { 30, 14 }, Step { 30, 20 }, Step { -45, 20 }, Step { -45, 14 } })
    {
        SCOPED_TRACE (juce::String::formatted ("offset %d, cell %d", step.offsetX, step.size));
        setUp (h, step.offsetX, step.size);
        auto changed = h.render (64, 3);
        FilterHarness fresh ({ 4, 69 }, photo);
        setUp (fresh, step.offsetX, step.size);
        auto expected = fresh.render();
        ASSERT_NE (changed, nullptr);
        ASSERT_NE (expected, nullptr);
        ASSERT_EQ (0, test::maxChannelDifference (*expected, *changed));
    }
}

TEST_F (FilterTest, GeometricFiltersAnswerTheirCodesWithoutAnInput)
{
    // In a graph, input unconnected: what process answers for a 10 x 10 request.
    struct Case { int typeIndex, code; };
    for (const auto& c : { Case { 57, 2 }, Case { 58, 2 }, Case { 59, 1 }, Case { 4, 2 }, Case { 83, 9 }, Case { 73, 1 }, Case { 69, 1 } })
    {
        FilterHarness h ({}, test::writeFilterPhoto ("codes.png", 20, 20));
        GenericFilter::Ptr filter;
        ASSERT_EQ (0, createFilter (c.typeIndex, &filter));
        h.graph->addFilter (filter.get());
        RenderContext context (filter.get(), juce::Rectangle<int> (10, 10));
        EXPECT_EQ (c.code, filter->process (&context)) << c.typeIndex;
    }
}

/*
 * Pins down the exact pixels written by the tinting, framing, averaging, sampling and turning
 * kernels, mostly on images small enough to work out by hand. Expected values are whole stored
 * words, so alpha, premultiplication and the direction of rounding all count, and a change from
 * truncating to rounding fails here. Where a kernel takes a RenderContext, it supplies the area of
 * the canvas being drawn, the progress count and the cancel signal, and the tests pass null where
 * none of these matter. Each test builds its own images, so the tests can run in any order.
 */
#include "kernels/ColouringKernels.h"
#include "colourmath/ColourConversions.h"
#include "tests/kit/KernelTestSupport.h"
#include <cmath>

using namespace quill;
using namespace quill::test;

namespace
{
    // The channels are not masked, so each must be 0 to 255 or it spills into its neighbour. With
    // alpha 255 the premultiplied and plain words are equal, so the result serves both as a stored
    // pixel and as an expected colour.
    uint32_t opaque (int r, int g, int b) { return 0xff000000u | ((uint32_t) r << 16) | ((uint32_t) g << 8) | (uint32_t) b; }
}

//==============================================================================
TEST (ColorizeImage, CoverageAndMixModes)
{
    struct Case { uint32_t in; uint32_t colour; int mode; uint32_t out; };
    // The products are shifted by 8, not divided by 255, so full strength loses one step: in mode
    // 0 a white source gives 0x30 * 255 >> 8 = 47, not 48. In mode 2, grey 100 under pure red
    // gives 65180 >> 8 = 254 for red and 155 for green and blue, the 155 being 255 - 100.
    const Case cases[] = {
        { 0xff000000u, 0xff3080c0u, 1, 0u },                        // black source: no coverage
        { 0xffffffffu, 0xff3080c0u, 1, premultiplyARGB (0xfe3080c0u) },   // 255 x 255 >> 8 = 254
        { opaque (128, 0, 0), 0xff3080c0u, 1, premultiplyARGB (0x7f3080c0u) },
        { 0xff000000u, 0xff3080c0u, 0, 0xffffffffu },               // black turns white whatever the colour
        { 0xff000000u, 0xff000000u, 0, 0xffffffffu },
        { 0xffffffffu, 0xff3080c0u, 0, opaque (0x30 * 255 >> 8, 0x80 * 255 >> 8, 0xc0 * 255 >> 8) },
        { 0x00000000u, 0x803080c0u, 0, premultiplyARGB (0x80ffffffu) },   // transparent source takes the colour's alpha
        { opaque (100, 100, 100), 0xffff0000u, 2, opaque ((100 * 255 + 155 * 256) >> 8, (155 * 256) >> 8, (155 * 256) >> 8) },
    };

    for (const auto& c : cases)
    {
        XImage image (1, 1, false);
        image.setPixelWord (0, 0, c.in);
        colorizeImage (&image, juce::Colour (c.colour), c.mode, nullptr);
        EXPECT_EQ (image.getPixelWord (0, 0), c.out) << juce::String::toHexString ((int) c.in) << " mode " << c.mode;
    }

    colorizeImage (nullptr, juce::Colours::red, 1, nullptr);   // no image: nothing happens
}

TEST (ColorizeImage, CancelLeavesItPartlyTinted)
{
    // A white source with a dark colour makes the two states easy to tell apart: a tinted pixel
    // becomes (15, 31, 47), which can't be mistaken for the untouched white.
    const auto source = makeFilledImage (30, 30, 0xffffffffu);
    auto image = copyOf (*source);
    CountingTarget target (3);   // checks at (0, 0), (10, 0), (20, 0), then row 10 cancels
    RenderContext context (&target);
    colorizeImage (image.get(), juce::Colour (0xff102030u), 0, &context);

    // Pixel (29, 9) is the last one before the check at row 10 and (0, 10) the first one after it,
    // so this pair places the stop exactly. Cancelling leaves the finished rows tinted and does
    // not restore them.
    EXPECT_NE (image->getPixelWord (29, 9), 0xffffffffu);
    EXPECT_EQ (image->getPixelWord (0, 10), 0xffffffffu);
    EXPECT_EQ (image->getPixelWord (29, 29), 0xffffffffu);
}

TEST (ColorizeStamp, CoverageReadsTheRedByteAndTintKeepsHueAndSaturation)
{
    // An alpha below 255 shows that the colour's own alpha is scaled by the coverage: 0xc0 * 255
    // >> 8 = 191, and half coverage gives 0xc0 * 0x80 >> 8 = 96.
    const auto colour = juce::Colour (0xc0ff8000u);

    // Mode 1: a pure green stamp gives no coverage; the red byte indexes the table.
    struct Case { uint32_t stamp, out; };
    // The third stamp tells two readings apart. Its stored red is 0x80 under alpha 0x80, which
    // would be 255 once un-premultiplied and give alpha 191 instead of the expected 96.
    const Case coverage[] = {
        { 0xff00ff00u, 0u },
        { 0xffff0000u, packPremultiplied ((0xc0 * 255) >> 8, 0xff, 0x80, 0x00) },
        { 0x80800000u, packPremultiplied ((0xc0 * 0x80) >> 8, 0xff, 0x80, 0x00) },   // stored byte, not un-premultiplied
    };
    for (const auto& c : coverage)
    {
        XImage destination (1, 1, true);
        const auto stamp = makeFilledImage (1, 1, c.stamp);
        colorizeStamp (&destination, colour, stamp.get(), 1);
        EXPECT_EQ (destination.getPixelWord (0, 0), c.out) << juce::String::toHexString ((int) c.stamp);
    }

    // HSL tint: grey 90 with the colour's lightness L gives lightness (90 + L) / 2.
    int h, s, l;
    // The expected colour goes through the HSL helpers itself, so this part checks how lightness
    // and alpha are combined, not the conversions. Hue and saturation pass through unchanged from
    // the colour.
    rgbToHslBytes (0xff, 0x80, 0x00, h, s, l);
    int r, g, b;
    hslToRgbBytes (h, s, (90 + l) / 2, r, g, b);
    XImage destination (2, 1, true);
    const auto stamp = makeFilledImage (3, 3, 0xff5a5a5au);   // larger than the destination
    colorizeStamp (&destination, colour, stamp.get(), 0);
    // Looks at the second pixel, so a loop that stops after the first one fails. The stamp's alpha
    // of 0xff scales the colour's 0xc0 to 191.
    EXPECT_EQ (destination.getPixelWord (1, 0), packPremultiplied ((0xc0 * 0xff) >> 8, (uint32_t) r, (uint32_t) g, (uint32_t) b));

    // A source smaller than the destination tints only the overlap.
    XImage wide (4, 1, true);
    const auto small = makeFilledImage (2, 1, 0xffffffffu);
    colorizeStamp (&wide, colour, small.get(), 1);
    EXPECT_NE (wide.getPixelWord (1, 0), 0u);
    EXPECT_EQ (wide.getPixelWord (3, 0), 0u);
    // A null stamp has no result to compare; the call just has to return.
    colorizeStamp (&wide, colour, nullptr, 1);
}

//==============================================================================
TEST (DrawFrame, WhiteBorderAroundTheCanvasWithABlackInside)
{
    XImage image (10, 8, true);
    CountingTarget target;
    RenderContext context (&target);
    // Without a canvas size the image itself is the canvas, so all four borders fall inside it. A
    // return of 0 means the frame was drawn.
    ASSERT_EQ (drawFrame (&image, std::nullopt, 2, false, 0, &context), 0);

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // With a border of 2 on 10 x 8, black covers x from 2 to 7 and y from 2 to 5, since 10
            // - 2 = 8 and 8 - 2 = 6 are the first white column and row on the far sides.
            const bool border = x < 2 || y < 2 || x >= 8 || y >= 6;
            EXPECT_EQ (image.getPixelWord (x, y), border ? 0xffffffffu : 0xff000000u) << x << ", " << y;
        }
    // Progress is counted per pixel, border included: 10 x 8 = 80.
    EXPECT_EQ (target.units, 80);
}

TEST (DrawFrame, WidthZeroIsAllBlackAndAnInnerAreaIsAllBlack)
{
    XImage image (6, 6, true);
    ASSERT_EQ (drawFrame (&image, std::nullopt, 0, false, 0, nullptr), 0);
    EXPECT_TRUE (imagesEqual (image, *makeFilledImage (6, 6, 0xff000000u)));

    // An area in the middle of a 100 x 100 canvas with a frame of 10.
    XImage tile (20, 20, true);
    // The context's rectangle gives the tile's place on the canvas. It spans 40 to 59 while the
    // black area spans 10 to 89, so neither the border nor the rounded corners reach it.
    RenderContext middle (nullptr, juce::Rectangle<int> (40, 40, 20, 20));
    ASSERT_EQ (drawFrame (&tile, juce::Point<int> (100, 100), 10, true, 8, &middle), 0);
    EXPECT_TRUE (imagesEqual (tile, *makeFilledImage (20, 20, 0xff000000u)));

    // An area at the canvas's bottom right corner: the border runs along its right and bottom.
    XImage corner (20, 20, true);
    // The tile starts at 80 and the last black column and row are 89, so local 9 is still black
    // and local 10 is the first white. Mixing up local and canvas coordinates would move this
    // edge.
    RenderContext edge (nullptr, juce::Rectangle<int> (80, 80, 20, 20));
    ASSERT_EQ (drawFrame (&corner, juce::Point<int> (100, 100), 10, false, 0, &edge), 0);
    EXPECT_EQ (corner.getPixelWord (9, 9), 0xff000000u);
    EXPECT_EQ (corner.getPixelWord (10, 9), 0xffffffffu);
    EXPECT_EQ (corner.getPixelWord (9, 10), 0xffffffffu);

    // Rounded corners stay white in the very corner of the inner rectangle.
    XImage rounded (40, 40, true);
    // With a border of 4, (4, 4) is the first pixel inside the inner rectangle. It would be black
    // with square corners, so it shows that the rounding took effect.
    ASSERT_EQ (drawFrame (&rounded, std::nullopt, 4, true, 12, nullptr), 0);
    EXPECT_EQ (rounded.getPixelWord (4, 4), 0xffffffffu);
    EXPECT_EQ (rounded.getPixelWord (20, 20), 0xff000000u);

    // A frame wider than half the canvas leaves it white.
    XImage narrow (6, 6, true);
    // Two borders of 4 need 8 pixels and only 6 exist, so the inner rectangle has a negative size.
    // That must count as no black area and still return 0, unlike the null image below, which
    // returns 2.
    ASSERT_EQ (drawFrame (&narrow, std::nullopt, 4, false, 0, nullptr), 0);
    EXPECT_TRUE (imagesEqual (narrow, *makeFilledImage (6, 6, 0xffffffffu)));
    EXPECT_EQ (drawFrame (nullptr, std::nullopt, 1, false, 0, nullptr), 2);
}

//==============================================================================
TEST (RegionMeanAndContrast, MeansAndTheOpaqueOnlyContrast)
{
    XImage image (3, 2, false);
    image.setPixelWord (0, 0, opaque (30, 60, 90));      // grey 60
    image.setPixelWord (1, 0, opaque (210, 210, 210));   // grey 210
    image.setPixelWord (2, 0, 0x80404040u);              // partly transparent
    image.setPixelWord (0, 1, opaque (0, 0, 0));
    image.setPixelWord (1, 1, opaque (90, 90, 90));
    image.setPixelWord (2, 1, opaque (255, 255, 255));

    juce::Colour mean;
    // Starts at a value no contrast can have, so the 0 expected after the first call must have
    // been written by it.
    int contrast = -1;

    // The four numbers are left, top, right and bottom, with both ends included, so equal ends
    // select one pixel.
    regionMeanAndContrast (image, 1, 0, 1, 0, mean, contrast);   // one opaque pixel
    EXPECT_EQ (mean.getARGB(), opaque (210, 210, 210));
    EXPECT_EQ (contrast, 0);

    // Column by column: (0, 0), (0, 1), (1, 0), (1, 1): largest 210, smallest 0.
    regionMeanAndContrast (image, 0, 0, 1, 1, mean, contrast);
    // Each channel is averaged separately and truncated: 330 / 4 gives 82, 360 / 4 gives 90 and
    // 390 / 4 gives 97.
    EXPECT_EQ (mean.getARGB(), juce::Colour ((juce::uint8) ((30 + 210 + 0 + 90) / 4), (juce::uint8) ((60 + 210 + 0 + 90) / 4),
                                             (juce::uint8) ((90 + 210 + 0 + 90) / 4), (juce::uint8) 255).getARGB());
    EXPECT_EQ (contrast, 210);

    // The rectangle ends on the partly transparent pixel: both running values are zeroed.
    regionMeanAndContrast (image, 0, 0, 2, 0, mean, contrast);
    EXPECT_EQ (contrast, 0);

    // Outside the image pixels read as transparent black; an empty rectangle gives nothing.
    regionMeanAndContrast (image, 5, 5, 6, 6, mean, contrast);
    EXPECT_EQ (mean.getARGB(), 0u);
    // Left is greater than right, so no pixel is visited and the mean has no count to divide by.
    regionMeanAndContrast (image, 2, 0, 1, 0, mean, contrast);
    EXPECT_EQ (mean.getARGB(), 0u);
    EXPECT_EQ (contrast, 0);
}

TEST (PlasmaMidColour, MeanJitteredByRoughness)
{
    // The channel means are 75, 0 and 150, which the expected values below build on.
    const auto a = juce::Colour (opaque (100, 0, 201)), b = juce::Colour (opaque (50, 0, 99));

    // The flag overrides everything else: the result is white whatever the two colours, the
    // roughness or the random value. With roughness 0 on the next line, the random value drops out
    // and the plain mean remains.
    EXPECT_EQ (plasmaMidColour (a, b, 50.0f, true, 0.3f).getARGB(), 0xffffffffu);
    EXPECT_EQ (plasmaMidColour (a, b, 0.0f, false, 0.9f).getARGB(), opaque (75, 0, 150));

    // v = 75: (75 x 0.9 - 37) x 0.5 + 75 = 90.25; v = 150: (135 - 75) x 0.5 + 150 = 180; zero stays.
    EXPECT_EQ (plasmaMidColour (a, b, 50.0f, false, 0.9f).getARGB(), opaque (90, 0, 180));
    // Capped at 255 and, for rough values beyond the slider, at 0.
    EXPECT_EQ (plasmaMidColour (a, b, 1000.0f, false, 0.99f).getARGB(), opaque (255, 0, 255));
    // For v = 75 this is (0 - 37) x 10 + 75 = -295, which has to be clamped before it is stored in
    // a byte, or it would wrap round to some other shade.
    EXPECT_EQ (plasmaMidColour (a, b, 1000.0f, false, 0.0f).getARGB(), opaque (0, 0, 0));
    // The alphas of the two inputs are ignored; the result is opaque.
    EXPECT_EQ (plasmaMidColour (juce::Colour (0x10000000u), juce::Colour (0x20000000u), 0.0f, false, 0.5f).getAlpha(), 255);
}

TEST (SampleBilinear, IntegerPositionsEdgesAndMixing)
{
    XImage image (3, 2, false);
    image.setPixelWord (0, 0, opaque (0, 0, 0));
    image.setPixelWord (1, 0, opaque (100, 200, 50));
    image.setPixelWord (2, 0, opaque (255, 255, 255));
    image.setPixelWord (0, 1, opaque (40, 40, 40));
    image.setPixelWord (1, 1, opaque (0, 0, 0));
    image.setPixelWord (2, 1, 0x80402010u);

    // At whole positions the neighbours have no weight, so every pixel comes back exactly, the
    // partly transparent one included.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (sampleBilinear (image, x, y).getARGB(), image.getPixelAt (x, y).getARGB());

    // Beyond the last column and row the edge repeats.
    EXPECT_EQ (sampleBilinear (image, 2.6, 0.0).getARGB(), image.getPixelAt (2, 0).getARGB());
    // Each axis is clamped on its own, so a point far outside both ends lands on the corner pixel
    // (2, 1).
    EXPECT_EQ (sampleBilinear (image, 7.0, 5.0).getARGB(), image.getPixelAt (2, 1).getARGB());

    // Halfway between (0, 0) and (1, 0): trunc of each mix.
    EXPECT_EQ (sampleBilinear (image, 0.5, 0.0).getARGB(), opaque (50, 100, 25));
    // And down to row 1: (50, 100, 25) with (20, 20, 20) at 0.25.
    EXPECT_EQ (sampleBilinear (image, 0.5, 0.25).getARGB(), opaque ((int) (50 * 0.75 + 20 * 0.25), (int) (100 * 0.75 + 20 * 0.25), (int) (25 * 0.75 + 20 * 0.25)));

    XImage empty (0, 0, true);
    EXPECT_EQ (sampleBilinear (empty, 0.0, 0.0).getARGB(), 0u);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before it becomes a
    // pixel index. The answer is transparent black, as for the empty image.
    EXPECT_EQ (sampleBilinear (image, std::nan (""), 0.0).getARGB(), 0u);
}

//==============================================================================
TEST (TransformImage, SizesAndIdentity)
{
    const auto image = makeRandomImage (7, 4, 3, 2);

    // Null here means there is nothing to do, not that something failed; a caller keeps using its
    // own image.
    EXPECT_EQ (transformImage (*image, juce::AffineTransform()), nullptr);

    // The float angle is not exactly a quarter turn, so its cosine is tiny but not zero. The size
    // must still come out as exactly 4 x 7, with no extra row or column.
    auto quarter = transformImage (*image, juce::AffineTransform::rotation (3.1415927f / 2.0f));
    ASSERT_NE (quarter, nullptr);
    EXPECT_EQ (quarter->getWidth(), 4);
    EXPECT_EQ (quarter->getHeight(), 7);

    auto scaled = transformImage (*image, juce::AffineTransform::scale (2.0f, 0.5f));
    ASSERT_NE (scaled, nullptr);
    EXPECT_EQ (scaled->getWidth(), 14);
    EXPECT_EQ (scaled->getHeight(), 2);

    auto turned = rotateImage (*image, 0.3f);
    ASSERT_NE (turned, nullptr);
    // The width of the turned bounds is truncated: 6.69 + 1.18 = 7.87 gives 7.
    EXPECT_EQ (turned->getWidth(), (int) (7 * std::cos (0.3) + 4 * std::sin (0.3)));

    // Unlike transformImage with an identity transform, a zero rotation returns an image, equal to
    // the source.
    auto same = rotateImage (*image, 0.0f);
    ASSERT_NE (same, nullptr);
    EXPECT_TRUE (imagesEqual (*same, *image));
}

TEST (TransformImage, QuarterTurnsAndMirrorsMovePixelsExactly)
{
    const auto image = makeRandomImage (5, 3, 8, 2);
    const float pi = 3.1415927f;

    // The function maps a source pixel to its place in the result. With y running down, a positive
    // angle turns clockwise: under rotation (pi / 2) source (0, 0) goes to (2, 0) and (4, 2) to
    // (0, 4).
    struct Case { juce::AffineTransform t; int w, h; std::function<juce::Point<int> (int, int)> to; };
    // Results are placed on their own bounds, which is why the translation changes no pixel
    // position and the mirror needs no offset to stay visible. It still returns an image, because
    // it is not the identity.
    const Case cases[] = {
        { juce::AffineTransform::rotation (pi / 2),     3, 5, [] (int x, int y) { return juce::Point<int> (2 - y, x); } },
        { juce::AffineTransform::rotation (pi),         5, 3, [] (int x, int y) { return juce::Point<int> (4 - x, 2 - y); } },
        { juce::AffineTransform::rotation (3 * pi / 2), 3, 5, [] (int x, int y) { return juce::Point<int> (y, 4 - x); } },
        { juce::AffineTransform::rotation (-pi / 2),    3, 5, [] (int x, int y) { return juce::Point<int> (y, 4 - x); } },
        { juce::AffineTransform::scale (-1.0f, 1.0f),   5, 3, [] (int x, int y) { return juce::Point<int> (4 - x, y); } },
        { juce::AffineTransform::translation (3.0f, -2.0f), 5, 3, [] (int x, int y) { return juce::Point<int> (x, y); } },
    };

    for (const auto& c : cases)
    {
        auto result = transformImage (*image, c.t);
        ASSERT_NE (result, nullptr);
        ASSERT_EQ (result->getWidth(), c.w);
        ASSERT_EQ (result->getHeight(), c.h);
        // Each mapping is one to one and the sizes are already checked, so walking the 15 source
        // pixels also covers the whole result.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const auto p = c.to (x, y);
                EXPECT_EQ (result->getPixelWord (p.x, p.y), image->getPixelWord (x, y));
            }
    }
}

TEST (ApplyExifOrientation, AllEightValuesTurnTheImageUpright)
{
    // A 4 x 3 image whose pixel words are unique; "upright" mappings from the Exif standard.
    XImage source (4, 3, false);
    // The multiplier runs from 1 to 12, and even 12 * 0x0c = 144 fits in a byte, so no channel
    // carries into the next and every pixel gets its own opaque word.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixelWord (x, y, 0xff000000u | (uint32_t) (y * 4 + x + 1) * 0x0a0b0cu);

    struct Case { int orientation; int w, h; std::function<juce::Point<int> (int, int)> to; };
    // Values 5 to 8 swap width and height. For orientation 6, source (0, 0) goes to (2, 0) and (3,
    // 2) to (0, 3). The values 0 and 9 lie outside the range 1 to 8 and are treated like 1.
    const Case cases[] = {
        { 1, 4, 3, [] (int x, int y) { return juce::Point<int> (x, y); } },
        { 2, 4, 3, [] (int x, int y) { return juce::Point<int> (3 - x, y); } },          // mirrored
        { 3, 4, 3, [] (int x, int y) { return juce::Point<int> (3 - x, 2 - y); } },      // half turn
        { 4, 4, 3, [] (int x, int y) { return juce::Point<int> (x, 2 - y); } },          // flipped
        { 5, 3, 4, [] (int x, int y) { return juce::Point<int> (y, x); } },              // transposed
        { 6, 3, 4, [] (int x, int y) { return juce::Point<int> (2 - y, x); } },          // quarter turn clockwise
        { 7, 3, 4, [] (int x, int y) { return juce::Point<int> (2 - y, 3 - x); } },      // transverse
        { 8, 3, 4, [] (int x, int y) { return juce::Point<int> (y, 3 - x); } },          // three quarter turns
        { 0, 4, 3, [] (int x, int y) { return juce::Point<int> (x, y); } },
        { 9, 4, 3, [] (int x, int y) { return juce::Point<int> (x, y); } },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<XImage> image = copyOf (source);
        // Kept only to compare addresses. The call may replace the image its unique_ptr owns, so
        // this pointer must not be dereferenced afterwards.
        const auto* before = image.get();
        ASSERT_EQ (applyExifOrientation (image, c.orientation), 0) << c.orientation;
        ASSERT_EQ (image->getWidth(), c.w) << c.orientation;
        ASSERT_EQ (image->getHeight(), c.h) << c.orientation;
        if (c.orientation == 1 || c.orientation == 0 || c.orientation == 9)
            EXPECT_EQ (image.get(), before);   // untouched

        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const auto p = c.to (x, y);
                EXPECT_EQ (image->getPixelWord (p.x, p.y), source.getPixelWord (x, y))
                    << "orientation " << c.orientation << " pixel " << x << ", " << y;
            }
    }

    std::unique_ptr<XImage> none;
    // Orientation 1 needs no work, so even a missing image succeeds; only a value that has to move
    // pixels reports 2 for it.
    EXPECT_EQ (applyExifOrientation (none, 1), 0);
    EXPECT_EQ (applyExifOrientation (none, 6), 2);
}

TEST (DrawFrame, TilesJoinWithoutSeams)
{
    // Neither 16 nor 25 divides 61 or 47, so the last tiles are cut short. Tile edges at x = 48
    // and x = 50 also fall within ten pixels of the inner right edge at 55, where the rounded
    // corners are drawn.
    const auto canvas = makeFilledImage (61, 47, 0);
    for (bool rounded : { false, true })
        for (int tile : { 16, 25 })
            EXPECT_TRUE (tiledEqualsWhole (*canvas, tile, 0, [rounded] (XImage& i, RenderContext* c)
                                           {
                                               // The full canvas size has to be passed, because
                                               // without it each tile would count as its own canvas
                                               // and get a complete frame.
                                               drawFrame (&i, juce::Point<int> (61, 47), 6, rounded, 10, c);
                                           }))
                << (rounded ? "rounded" : "square") << ", tiles of " << tile;
}

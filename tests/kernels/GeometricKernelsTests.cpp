/*
 * Runs the resizing, mirroring, turning, shifting, blending and checkerboard kernels on small
 * images and compares sizes and pixels with values worked out beside each call. The resizing
 * kernels hand their result back through a unique_ptr, while mirroring and flipping change the
 * image in place, so those tests keep the source and work on copies. Where a kernel returns a
 * code, 0 is success, 2 a missing image and 1 an unusable size. A RenderContext carries the area
 * to draw and the target that counts progress and can cancel.
 */
#include "kernels/GeometricKernels.h"
#include "tests/kit/KernelTestSupport.h"

using namespace quill;
using namespace quill::test;

//==============================================================================
TEST (ResizeKeepingAspect, SizesFollowTheAspectMode)
{
    // In the two derived modes the request for the other side is 0 and plays no part: 200 x 100
    // with width 50 gives height 50 * 100 / 200 = 25.
    struct Case { int w, h, requestW, requestH; AspectMode mode; int expectW, expectH; };
    const Case cases[] = {
        { 200, 100,  50,   0, AspectMode::heightFromWidth,  50,  25 },
        { 200, 100,   0,  50, AspectMode::widthFromHeight, 100,  50 },
        { 200, 100,  30,  70, AspectMode::asGiven,          30,  70 },
        {  30,  70,  10,   0, AspectMode::heightFromWidth,  10,  23 },   // 23.33 truncated
        {  70,  30,   0,  10, AspectMode::widthFromHeight,  23,  10 },
    };

    for (const auto& c : cases)
    {
        auto image = makeFilledImage (c.w, c.h, 0xff336699u);
        std::unique_ptr<XImage> result;
        ASSERT_EQ (resizeKeepingAspect (image.get(), c.requestW, c.requestH, c.mode, result,
                                        juce::Graphics::mediumResamplingQuality), 0);
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->getWidth(), c.expectW);
        EXPECT_EQ (result->getHeight(), c.expectH);
        // A flat colour must survive resampling unchanged, so the centre can be compared exactly
        // whatever the filter does.
        EXPECT_EQ (result->getPixelWord (c.expectW / 2, c.expectH / 2), 0xff336699u);
    }
}

TEST (ResizeKeepingAspect, BadInputsGiveTheirCodesAndNoImage)
{
    auto image = makeFilledImage (20, 10, 0xffffffffu);
    // Starts out holding an image, so that the null check after the first call proves a failing
    // call empties the holder rather than leaving an old result in it.
    std::unique_ptr<XImage> result = makeFilledImage (1, 1, 0);

    EXPECT_EQ (resizeKeepingAspect (nullptr, 10, 10, AspectMode::asGiven, result, juce::Graphics::mediumResamplingQuality), 2);
    EXPECT_EQ (result, nullptr);
    EXPECT_EQ (resizeKeepingAspect (image.get(), 0, 10, AspectMode::asGiven, result, juce::Graphics::mediumResamplingQuality), 1);
    EXPECT_EQ (resizeKeepingAspect (image.get(), -4, -4, AspectMode::asGiven, result, juce::Graphics::mediumResamplingQuality), 1);
    EXPECT_EQ (resizeKeepingAspect (image.get(), 1, 0, AspectMode::heightFromWidth, result, juce::Graphics::mediumResamplingQuality), 1);  // height 0.5 truncates to 0
    // A source of width 0 has no height-to-width ratio to derive a height from, so it must be
    // turned down with 1 like a bad request.
    XImage empty (0, 5, true);
    EXPECT_EQ (resizeKeepingAspect (&empty, 10, 0, AspectMode::heightFromWidth, result, juce::Graphics::mediumResamplingQuality), 1);
    EXPECT_EQ (result, nullptr);
}

TEST (CreateThumbnail, LongerSideBecomesTheSize)
{
    // The shorter side is scaled by size / longer side and truncated: 100 x 300 at 60 gives 100 *
    // 60 / 300 = 20, and 7 x 3 at 50 gives 3 * 50 / 7 = 21.4, so 21.
    struct Case { int w, h, size, expectW, expectH; };
    const Case cases[] = {
        {  80,  80, 40, 40, 40 },
        { 100, 300, 60, 20, 60 },
        { 300, 100, 60, 60, 20 },
        {   7,   3, 50, 50, 21 },     // upscaling too
    };

    for (const auto& c : cases)
    {
        auto image = makeFilledImage (c.w, c.h, 0xff808080u);
        CountingTarget target;
        RenderContext context (&target);
        std::unique_ptr<XImage> thumbnail;
        ASSERT_EQ (createThumbnail (image.get(), c.size, thumbnail, &context), 0);
        ASSERT_NE (thumbnail, nullptr);
        EXPECT_EQ (thumbnail->getWidth(), c.expectW);
        EXPECT_EQ (thumbnail->getHeight(), c.expectH);
        // A thumbnail counts as one unit of progress whatever its size, unlike the mirror and flip
        // kernels, which count pixels.
        EXPECT_EQ (target.units, 1);
    }

    std::unique_ptr<XImage> thumbnail;
    auto image = makeFilledImage (10, 10, 0);
    EXPECT_EQ (createThumbnail (nullptr, 10, thumbnail, nullptr), 2);
    EXPECT_EQ (createThumbnail (image.get(), 0, thumbnail, nullptr), 1);
    EXPECT_EQ (createThumbnail (image.get(), -3, thumbnail, nullptr), 1);
    EXPECT_EQ (thumbnail, nullptr);
}

TEST (ResizeToSize, GivesExactlyTheSizeAndKeepsFlatColour)
{
    // The aspect is not kept here: 32 x 32 becomes 64 times as wide and half as high in the first
    // case, shrinks unevenly in the second and doubles in the third.
    for (auto [w, h] : { std::pair { 2048, 16 }, std::pair { 3, 5 }, std::pair { 64, 64 } })
    {
        auto image = makeFilledImage (32, 32, 0xff204080u);
        std::unique_ptr<XImage> result;
        CountingTarget target;
        RenderContext context (&target);
        ASSERT_EQ (resizeToSize (image.get(), w, h, result, &context), 0);
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->getWidth(), w);
        EXPECT_EQ (result->getHeight(), h);
        EXPECT_EQ (result->getPixelWord (w / 2, h / 2), 0xff204080u);
        EXPECT_EQ (target.units, 1);
    }

    std::unique_ptr<XImage> result;
    auto image = makeFilledImage (4, 4, 0);
    EXPECT_EQ (resizeToSize (image.get(), 0, 4, result, nullptr), 1);
    EXPECT_EQ (resizeToSize (nullptr, 4, 4, result, nullptr), 2);
}

//==============================================================================
TEST (MirrorAndFlip, TwiceIsTheIdentityAndOnceReversesExactly)
{
    // The odd sizes have a middle line that must map to itself: column 3 of width 7 (7 - 1 - 3 =
    // 3) and row 4 of height 9.
    for (auto [w, h] : { std::pair { 1, 1 }, std::pair { 7, 4 }, std::pair { 16, 9 } })
    {
        auto source = makeRandomImage (w, h, (uint32_t) (w * h));

        auto mirrored = copyOf (*source);
        ASSERT_EQ (mirrorHorizontal (mirrored.get(), nullptr), 0);
        auto flipped = copyOf (*source);
        ASSERT_EQ (flipVertical (flipped.get(), nullptr), 0);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                EXPECT_EQ (mirrored->getPixelWord (x, y), source->getPixelWord (w - 1 - x, y));
                EXPECT_EQ (flipped->getPixelWord (x, y), source->getPixelWord (x, h - 1 - y));
            }

        ASSERT_EQ (mirrorHorizontal (mirrored.get(), nullptr), 0);
        ASSERT_EQ (flipVertical (flipped.get(), nullptr), 0);
        EXPECT_TRUE (imagesEqual (*mirrored, *source));
        EXPECT_TRUE (imagesEqual (*flipped, *source));
    }
}

TEST (MirrorAndFlip, AnAreaSmallerThanTheImageFillsOnlyItsPartFromTheFarEnd)
{
    const auto source = makeRandomImage (10, 8, 99);
    // Only the area's size counts here: its origin (40, 40) lies outside the 10 x 8 image, yet the
    // top left 3 x 5 pixels are the ones changed.
    RenderContext context (nullptr, juce::Rectangle<int> (40, 40, 3, 5));

    auto mirrored = copyOf (*source);
    ASSERT_EQ (mirrorHorizontal (mirrored.get(), &context), 0);
    auto flipped = copyOf (*source);
    ASSERT_EQ (flipVertical (flipped.get(), &context), 0);

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // Pixels come from the far end of the whole image, not of the area: column 0 takes
            // column 9. In the flip, rows 3 and 4 take each other's content, so row 4 must get row
            // 3 as it was before row 3 was overwritten.
            const bool inside = x < 3 && y < 5;
            EXPECT_EQ (mirrored->getPixelWord (x, y), inside ? source->getPixelWord (9 - x, y) : source->getPixelWord (x, y));
            EXPECT_EQ (flipped->getPixelWord (x, y), inside ? source->getPixelWord (x, 7 - y) : source->getPixelWord (x, y));
        }
}

TEST (MirrorAndFlip, ReportEachRowAndStopPerRowWhenCancelled)
{
    const auto source = makeRandomImage (6, 9, 5);

    for (auto* kernel : { &mirrorHorizontal, &flipVertical })
    {
        CountingTarget target;
        RenderContext context (&target);
        auto image = copyOf (*source);
        ASSERT_EQ (kernel (image.get(), &context), 0);
        // Each row reports its 6 pixels once, which makes 54 units in 9 reports.
        EXPECT_EQ (target.units, 6 * 9);
        EXPECT_EQ (target.reports, 9);

        // Cancelled at the third row's check: two rows done, the rest untouched.
        CountingTarget stopping (4);   // each row asks once before it and once while reporting
        RenderContext stoppingContext (&stopping);
        auto partial = copyOf (*source);
        // Stopping early still returns 0, so the code alone does not tell a caller that the image
        // is incomplete.
        EXPECT_EQ (kernel (partial.get(), &stoppingContext), 0);
        EXPECT_EQ (stopping.reports, 2);
        // The last rows must be untouched even though the flip has already read rows 8 and 7 for
        // rows 0 and 1. Swapping rows in pairs would fail here, because it would have overwritten
        // them.
        for (int y = 2; y < 9; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ (partial->getPixelWord (x, y), source->getPixelWord (x, y));

        EXPECT_EQ (kernel (nullptr, nullptr), 2);
    }
}

//==============================================================================
TEST (CopyRotatedClockwise, MovesEachPixelAQuarterTurnThroughTheColourRoundTrip)
{
    const auto source = makeRandomImage (5, 3, 12);
    // Width and height change places; the target must already have the turned size.
    XImage turned (3, 5, true);
    copyRotatedClockwise (*source, turned);

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (turned.getPixelWord (3 - 1 - y, x), premultiplyARGB (unpremultiplyARGB (source->getPixelWord (x, y))));

    XImage wrongSize (5, 3, true);
    // With a target of the wrong size nothing is copied, and no code reports it.
    copyRotatedClockwise (*source, wrongSize);
    EXPECT_TRUE (imagesEqual (wrongSize, XImage (5, 3, true)));
}

//==============================================================================
TEST (OffsetImage, ShiftsByWholePixelsInTheStatedDirections)
{
    const auto source = makeRandomImage (9, 7, 31);

    struct Case { float dx, dy; int sx, sy; };   // content moves by (sx, sy) in image coordinates (y down)
    const Case cases[] = {
        {  0.0f,  0.0f,  0,  0 },
        {  2.0f,  0.0f,  2,  0 },     // right
        { -3.0f,  0.0f, -3,  0 },     // left
        {  0.0f,  2.0f,  0, -2 },     // positive dy: up
        {  0.0f, -1.0f,  0,  1 },     // negative dy: down
        {  1.9f, -2.7f,  1,  2 },     // truncated toward zero
        {  9.0f,  0.0f,  9,  0 },     // the whole width: nothing left
        {  0.0f, -7.0f,  0,  7 },
        { 1.0e30f, 0.0f, 9,  0 },
        { std::numeric_limits<float>::infinity(), 0.0f, 9, 0 },
    };

    // The two huge shifts expect 9 because that already empties the width. Converting such a float
    // straight to int is undefined in C++, so it has to be limited first.
    for (const auto& c : cases)
    {
        // The holder itself is passed, not the image in it, so a pointer taken from it before the
        // call should not be relied on afterwards.
        std::unique_ptr<XImage> holder = copyOf (*source);
        ASSERT_EQ (offsetImage (holder, c.dx, c.dy, nullptr), 0);
        ASSERT_EQ (holder->getWidth(), 9);
        ASSERT_EQ (holder->getHeight(), 7);

        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
            {
                // Looks back from the result to the source: with a shift of (1, 2), pixel (1, 2)
                // takes source (0, 0), while column 0 and rows 0 and 1 have no source and must be
                // 0.
                const int fromX = x - c.sx, fromY = y - c.sy;
                const bool covered = fromX >= 0 && fromX < 9 && fromY >= 0 && fromY < 7;
                EXPECT_EQ (holder->getPixelWord (x, y), covered ? source->getPixelWord (fromX, fromY) : 0u)
                    << "shift " << c.dx << ", " << c.dy << " at " << x << ", " << y;
            }
    }

    std::unique_ptr<XImage> none;
    EXPECT_EQ (offsetImage (none, 1.0f, 1.0f, nullptr), 2);
}

//==============================================================================
TEST (BlendImageInto, PassesTheBlendsResultOn)
{
    auto destination = makeFilledImage (6, 6, 0xff000000u);
    const auto source = makeFilledImage (2, 2, 0xffffffffu);

    // The 2 x 2 source at (3, 1) covers columns 3 and 4 of rows 1 and 2; the checks take its two
    // opposite corners and one pixel beyond each.
    EXPECT_EQ (blendImageInto (destination.get(), source.get(), 3, 1, 1, 100.0f, nullptr), 0);
    EXPECT_EQ (destination->getPixelWord (3, 1), 0xffffffffu);
    EXPECT_EQ (destination->getPixelWord (4, 2), 0xffffffffu);
    EXPECT_EQ (destination->getPixelWord (2, 1), 0xff000000u);
    EXPECT_EQ (destination->getPixelWord (5, 3), 0xff000000u);

    // Only the fifth argument turns this into a failure: 99 is refused with 8, and the wrapper
    // must return that code unchanged.
    EXPECT_EQ (blendImageInto (destination.get(), source.get(), 0, 0, 99, 100.0f, nullptr), 8);
    EXPECT_EQ (blendImageInto (nullptr, source.get(), 0, 0, 1, 100.0f, nullptr), 2);
    EXPECT_EQ (blendImageInto (destination.get(), nullptr, 0, 0, 1, 100.0f, nullptr), 2);
}

//==============================================================================
TEST (DrawCheckerboard, SquaresFollowTheAreasAbsolutePosition)
{
    constexpr uint32_t grey = 0xffd3d3d3u, white = 0xffffffffu;
    const auto expected = [] (int absX, int absY)
    {
        // Rounds down, where integer division would round toward zero and make squares -1 and 0
        // run together. Position (-3, -3) gives -1 + -1 = -2, which is even and so grey.
        const auto floorDiv = [] (int v) { return (int) std::floor (v / 8.0); };
        return ((floorDiv (absX) + floorDiv (absY)) & 1) == 0 ? grey : white;
    };

    // The origins cover a start on a square's corner, one inside a square, and negative positions
    // on both axes or on x alone.
    for (auto area : { juce::Rectangle<int> (0, 0, 20, 20), juce::Rectangle<int> (12, 4, 20, 20),
                       juce::Rectangle<int> (-3, -3, 20, 20), juce::Rectangle<int> (-21, 5, 20, 20) })
    {
        XImage image (20, 20, true);
        RenderContext context (nullptr, area);
        ASSERT_EQ (drawCheckerboard (&image, &context), 0);

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (image.getPixelWord (x, y), expected (area.getX() + x, area.getY() + y))
                    << "area " << area.toString() << " at " << x << ", " << y;
    }

    // Area (12, 4): the first square column starts at 8 and the first row at 0, drawn at (-4, -4).
    XImage image (8, 8, true);
    RenderContext context (nullptr, juce::Rectangle<int> (12, 4, 8, 8));
    drawCheckerboard (&image, &context);
    EXPECT_EQ (image.getPixelWord (0, 0), white);   // square (8, 0)
    EXPECT_EQ (image.getPixelWord (3, 3), white);
    EXPECT_EQ (image.getPixelWord (4, 0), grey);    // square (16, 0)
    EXPECT_EQ (image.getPixelWord (0, 4), grey);    // square (8, 8)

    XImage whole (16, 16, true);
    // Without a context the whole image is drawn with its corner at position (0, 0); (15, 15) is
    // in square (1, 1), whose sum 2 is even.
    drawCheckerboard (&whole, nullptr);
    EXPECT_EQ (whole.getPixelWord (0, 0), grey);
    EXPECT_EQ (whole.getPixelWord (8, 0), white);
    EXPECT_EQ (whole.getPixelWord (15, 15), grey);
    EXPECT_EQ (drawCheckerboard (nullptr, nullptr), 2);
}

TEST (DrawCheckerboard, AnAreaSmallerThanTheImageLeavesTheRestAlone)
{
    XImage image (16, 16, true);
    // The area decides which squares are drawn but does not clip them: the first one is painted in
    // full, past the area's 5 columns and 3 rows.
    RenderContext context (nullptr, juce::Rectangle<int> (0, 0, 5, 3));
    drawCheckerboard (&image, &context);
    EXPECT_EQ (image.getPixelWord (7, 7), 0xffd3d3d3u);   // its square begins inside the area
    EXPECT_EQ (image.getPixelWord (8, 0), 0u);            // a square beginning beyond it is not drawn
    EXPECT_EQ (image.getPixelWord (0, 8), 0u);

    // A vast area over a small image stays quick and safe.
    XImage small (4, 4, true);
    // The far edge, at 1000000000, still fits in an int. The area spans 250 million squares each
    // way, so the work has to be bounded by the 4 x 4 image for the call to finish in reasonable
    // time.
    RenderContext vast (nullptr, juce::Rectangle<int> (-1000000000, -1000000000, 2000000000, 2000000000));
    EXPECT_EQ (drawCheckerboard (&small, &vast), 0);
}

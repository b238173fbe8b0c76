/*
 * Pins the rules pixel kernels share: how much of an image a kernel touches, when it asks about
 * cancelling, how colours are unpacked and packed, and the order in which random numbers are
 * drawn. Small images with known words go through the shared loops, and the words left behind are
 * counted or compared. A CountingTarget, reached through a RenderContext, records reported units
 * and decides when a cancel is answered. The random tests run a second table with the same seed
 * alongside the code, so a changed draw order shows up as a changed value.
 */
#include "kernels/KernelConventions.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/TestImages.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    int countWords (const XImage& image, uint32_t word)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelWord (x, y) == word ? 1 : 0;
        return n;
    }
}

TEST (KernelConventions, ExtentFollowsTheAreaClippedToTheImage)
{
    XImage image (20, 10, true);
    struct Case { RenderContext::Area area; int columns, rows; };
    // No area at all means the whole image, while an area of zero width is a real area and gives
    // zero columns. The two must not be folded together.
    const Case cases[] = {
        { {},                                 20, 10 },
        { juce::Rectangle<int> (5, 5, 4, 3),   4,  3 },   // the position does not matter
        { juce::Rectangle<int> (0, 0, 50, 50), 20, 10 },
        { juce::Rectangle<int> (0, 0, 0, 7),   0,  7 },
    };
    for (auto& c : cases)
    {
        RenderContext ctx (nullptr, c.area);
        auto e = getKernelExtent (image, &ctx);
        EXPECT_EQ (e.columns, c.columns);
        EXPECT_EQ (e.rows, c.rows);
    }
    auto e = getKernelExtent (image, nullptr);
    EXPECT_EQ (e.columns, 20);
    EXPECT_EQ (e.rows, 10);
}

TEST (KernelConventions, RowLoopVisitsTheExtentAndReportsRows)
{
    EXPECT_EQ (forEachPixelWord (nullptr, nullptr, CancelCadence::perRow, true, [] (uint32_t&, int, int) {}),
               KernelResult::nullInput);

    auto image = makeFilledImage (8, 6, 0xff000000u);
    CountingTarget target;
    // Only the size of the area counts: 5 columns fit and 100 rows are cut to 6, and the loop
    // starts at (0, 0), not (3, 3). So columns 0-4 change and x = 5 is the first one left alone.
    RenderContext ctx (&target, juce::Rectangle<int> (3, 3, 5, 100));
    EXPECT_EQ (forEachPixelWord (image.get(), &ctx, CancelCadence::perRow, true,
                                 [] (uint32_t& w, int, int) { w = 0xffffffffu; }),
               KernelResult::ok);
    EXPECT_EQ (countWords (*image, 0xffffffffu), 5 * 6);
    EXPECT_EQ (image->getPixelWord (5, 0), 0xff000000u);
    // The units add up to the pixels visited, 30, and not to the 6 rows.
    EXPECT_EQ (target.units, 5 * 6);

    // A null context: the whole image, nothing reported anywhere.
    EXPECT_EQ (forEachPixelWord (image.get(), nullptr, CancelCadence::everyTenthPixel, true,
                                 [] (uint32_t& w, int, int) { w = 1; }),
               KernelResult::ok);
    EXPECT_EQ (countWords (*image, 1), 8 * 6);
}

TEST (KernelConventions, CancelStopsAtTheCadenceAndKeepsTheRest)
{
    struct Case { CancelCadence cadence; int allowedQuestions; int expectedDone; };
    // 25 x 25 image; the check that answers "cancelled" is the (allowed + 1)-th one.
    const Case cases[] = {
        { CancelCadence::perRow,                 3, 3 * 25 },             // rows 0-2 done
        { CancelCadence::everyTenthPixel,        4, 25 + 10 },            // 3 checks a row: row 0, then x 0-9 of row 1
        { CancelCadence::everyTenthRowAndPixel,  3, 10 * 25 },            // row 0 (3 checks), rows 1-9 unchecked
        { CancelCadence::everyTenthRowAndPixel,  0, 0 },
    };
    for (auto& c : cases)
    {
        auto image = makeFilledImage (25, 25, 0x80402010u);
        CountingTarget target;
        target.cancelFrom = c.allowedQuestions;
        RenderContext ctx (&target);
        // A cancelled loop still returns ok, so the result code does not tell a caller that the
        // picture is only partly done.
        EXPECT_EQ (forEachPixelWord (image.get(), &ctx, c.cadence, false, [] (uint32_t& w, int, int) { w = 7; }),
                   KernelResult::ok);
        EXPECT_EQ (countWords (*image, 7), c.expectedDone) << (int) c.cadence;
        EXPECT_EQ (countWords (*image, 0x80402010u), 25 * 25 - c.expectedDone);
    }
}

TEST (KernelConventions, ColourLoopUnpremultipliesAndWritesBackPremultiplied)
{
    auto image = std::make_unique<XImage> (4, 1, true);
    image->setPixelWord (0, 0, 0x00000000u);
    image->setPixelWord (1, 0, 0xff102030u);
    image->setPixelWord (2, 0, 0x80404040u);   // un-premultiplied: 64 x 255 / 128 = 127
    image->setPixelWord (3, 0, 0x00112233u);   // alpha 0 with stray colour

    std::vector<int> seen;
    forEachPixelColour (image.get(), nullptr, CancelCadence::perRow, false,
                        [&seen] (int& r, int& g, int& b, int a)
                        {
                            // Changing the references is what alters the pixel; alpha comes by
                            // value and cannot be changed here.
                            seen.push_back (r);
                            r = 255 - r;
                            g = 255 - g;
                            b = 255 - b;
                        });
    // Pixels with alpha 0 are handed to the callback too, with their stray colour read as 0.
    ASSERT_EQ (seen.size(), 4u);
    EXPECT_EQ (seen[1], 0x10);
    EXPECT_EQ (seen[2], 127);
    EXPECT_EQ (seen[3], 0);

    EXPECT_EQ (image->getPixelWord (0, 0), 0u);
    // The rounding used for translucent pixels would give 0xee for red (239 x 255 + 127 = 61072,
    // >> 8 = 238), so 0xef shows that opaque pixels bypass it.
    EXPECT_EQ (image->getPixelWord (1, 0), 0xffefdfcfu);              // opaque: written as is
    EXPECT_EQ (image->getPixelWord (2, 0), 0x80404040u);              // (128 x 128 + 127) >> 8 = 64
    EXPECT_EQ (image->getPixelWord (3, 0), 0u);                       // alpha 0 stays 0

    static_assert (packPremultiplied (0, 255, 255, 255) == 0u);
    static_assert (packPremultiplied (255, 1, 2, 3) == 0xff010203u);
    // 255 becomes (255 x 100 + 127) >> 8 = 100 = 0x64, and 128 becomes (128 x 100 + 127) >> 8 = 50
    // = 0x32.
    static_assert (packPremultiplied (100, 255, 0, 128) == 0x64640032u);
}

TEST (KernelConventions, RandomColourFromSeedDrawsBlueGreenRed)
{
    for (int seed : { 0, 1, 4711, 67270 })
    {
        PseudoRandomTable table (seed, 1.0);
        // Declarators in one declaration are initialised left to right, so this fixes the draw
        // order; as arguments of one call the order would be unspecified.
        const int blue = table.nextInt (256), green = table.nextInt (256), red = table.nextInt (256);
        const auto colour = randomColourFromSeed (seed);
        EXPECT_EQ (colour.getAlpha(), 255);
        EXPECT_EQ (colour.getRed(), red);
        EXPECT_EQ (colour.getGreen(), green);
        EXPECT_EQ (colour.getBlue(), blue);
        EXPECT_EQ (randomColourFromSeed (seed).getARGB(), colour.getARGB());
    }
    EXPECT_NE (randomColourFromSeed (1).getARGB(), randomColourFromSeed (2).getARGB());
}

TEST (KernelConventions, MidpointDisplacementOrderAndShape)
{
    // A run of 4: midpoint 2, quarter points interpolated, then 1 (left half) before 3.
    {
        PseudoRandomTable draws (99, 1.0);
        const float u2 = draws.nextFloat(), u1 = draws.nextFloat(), u3 = draws.nextFloat();

        float v[5] = { 10.0f, 0.0f, 0.0f, 0.0f, 30.0f };
        PseudoRandomTable table (99, 1.0);
        displaceMidpoints (v, 0, 4, 0.5f, 8.0f, table, nullptr);

        // The midpoint is displaced from the value already stored there, 0, and not from the mean
        // of the ends, which would be 20.
        const float mid = 0.0f + (u2 * 8.0f - 8.0f * 0.5f);
        EXPECT_FLOAT_EQ (v[2], mid);
        // Quarter points do start from the mean of their neighbours, and the factor 0.5 has halved
        // the amplitude from 8 to 4.
        EXPECT_FLOAT_EQ (v[1], (10.0f + mid) * 0.5f + (u1 * 4.0f - 4.0f * 0.5f));
        EXPECT_FLOAT_EQ (v[3], (30.0f + mid) * 0.5f + (u3 * 4.0f - 4.0f * 0.5f));
        EXPECT_EQ (v[0], 10.0f);
        EXPECT_EQ (v[4], 30.0f);
        // Equal positions show that exactly three numbers were drawn, so whatever draws next from
        // the table stays in step.
        EXPECT_EQ (table.getPosition(), draws.getPosition());
    }

    // With the amplitude gone after the first level the run becomes two straight lines.
    {
        PseudoRandomTable draws (5, 1.0);
        // The factor 0 leaves only this first displacement, at index 4; the later levels just
        // interpolate, giving d / 2 at 2 and d / 4 at 1.
        const float d = draws.nextFloat() * 16.0f - 8.0f;
        float v[9] = {};
        PseudoRandomTable table (5, 1.0);
        displaceMidpoints (v, 0, 8, 0.0f, 16.0f, table, nullptr);
        for (int i = 0; i <= 8; ++i)
            EXPECT_FLOAT_EQ (v[i], d * (float) (i <= 4 ? i : 8 - i) / 4.0f) << i;
    }

    // A cancelled render stops after the first midpoint.
    {
        CountingTarget target;
        target.cancelFrom = 0;
        RenderContext ctx (&target);
        float v[9] = {};
        PseudoRandomTable table (5, 1.0);
        displaceMidpoints (v, 0, 8, 1.0f, 16.0f, table, &ctx);
        int changed = 0;
        for (float value : v)
            changed += value != 0.0f ? 1 : 0;
        // Interpolated quarter points would count as changed too, so this also shows that they are
        // not written after a cancel.
        EXPECT_LE (changed, 1);
        // The first draw happens even when the very first question is answered with a cancel.
        EXPECT_EQ (table.getPosition(), PseudoRandomTable (5, 1.0).getPosition() + 1);
    }
}

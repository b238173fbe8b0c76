// The watercolour and plasma kernels: the plasma's size and corners, its determinism and its
// degenerate palettes; the wash's missing palettes, opacity, right edge and tiling.
#include "tests/kit/KernelTestSupport.h"
#include "kernels/ImageRowTable.h"
#include "kernels/WatercolourKernels.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Keeps the order of the words, which the corner test relies on, and gives a palette without
    // colours for an empty list.
    XPalette::Ptr paletteOf (std::initializer_list<uint32_t> argb)
    {
        juce::Array<juce::Colour> colours;
        for (auto w : argb)
            colours.add (juce::Colour (w));
        return XPalette::createFromColours (colours);
    }

    // Adds up the differences of the three colour bytes and leaves alpha out, so the range is 0 to
    // 765. For 0x2040e0 and 0xe0c020 it is 192 + 128 + 192 = 512.
    int distance (uint32_t a, uint32_t b)
    {
        int d = 0;
        for (int s = 0; s < 24; s += 8)
            d += std::abs ((int) ((a >> s) & 255) - (int) ((b >> s) & 255));
        return d;
    }
}

TEST (WatercolourKernels, PlasmaSideIsThePowerOfTwoAboveTheLongerSideCappedAt1024)
{
    // The power is strictly above the longer side: 300 gives 512, but 512 itself gives 1024. 3000
    // stops at the cap, and an empty size still gives 1.
    const struct { int w, h, side; } cases[] { { 300, 200, 512 }, { 600, 600, 1024 }, { 512, 100, 1024 }, { 3000, 2000, 1024 },
                                               { 1, 1, 2 }, { 0, 0, 1 } };
    const auto palette = paletteOf ({ 0xff0000ffu });
    for (auto c : cases)
    {
        EXPECT_EQ (c.side, plasmaSide (c.w, c.h)) << c.w << "x" << c.h;
        if (c.w >= 300)
        {
            auto texture = generatePlasmaCloud (c.w, c.h, palette.get(), 0, 0, nullptr);
            EXPECT_EQ (c.side, texture->getWidth());
            EXPECT_EQ (c.side, texture->getHeight());
        }
    }
}

TEST (WatercolourKernels, PlasmaCornersCycleThroughThePaletteAndTheSameArgumentsGiveTheSameTexture)
{
    const uint32_t a = 0xff2040e0u, b = 0xffe0c020u;
    const auto two = paletteOf ({ a, b });
    auto texture = generatePlasmaCloud (200, 120, two.get(), 0, 0, nullptr);
    const int last = texture->getWidth() - 1;
    // Corners run clockwise from the top left and take palette entries 0, 1, 2, 3 modulo the
    // palette's size, so two colours land on opposite corners: a, b, a, b.
    const std::pair<uint32_t, uint32_t> corners[] { { texture->getPixelWord (0, 0), a }, { texture->getPixelWord (last, 0), b },
                                                    { texture->getPixelWord (last, last), a }, { texture->getPixelWord (0, last), b } };
    // The blur mixes neighbours into a corner, so the test asks which of the two colours is nearer
    // instead of asking for equality.
    for (auto [got, expected] : corners)
        EXPECT_LT (distance (got, expected), distance (got, expected == a ? b : a));

    // One colour and no roughness: flat, also after the blur.
    auto flat = generatePlasmaCloud (100, 100, paletteOf ({ 0xff336699u }).get(), 0, 0, nullptr);
    for (int y = 0; y < flat->getHeight(); y += 7)
        for (int x = 0; x < flat->getWidth(); x += 5)
            ASSERT_EQ (0xff336699u, flat->getPixelWord (x, y));

    const auto four = paletteOf ({ 0xff0000ffu, 0xffff0000u, 0xff008000u, 0xffffff00u });
    // Roughness 60 and seed 17; only the seed changes in the third call, so a difference there
    // comes from it alone.
    auto first = generatePlasmaCloud (300, 200, four.get(), 60, 17, nullptr);
    auto again = generatePlasmaCloud (300, 200, four.get(), 60, 17, nullptr);
    auto otherSeed = generatePlasmaCloud (300, 200, four.get(), 60, 18, nullptr);
    EXPECT_TRUE (imagesEqual (*first, *again));
    EXPECT_FALSE (imagesEqual (*first, *otherSeed));

    // An empty palette is no palette: colours from the seed, no failure.
    const auto empty = paletteOf ({});
    auto fromEmpty = generatePlasmaCloud (40, 40, empty.get(), 30, 5, nullptr);
    auto fromNone = generatePlasmaCloud (40, 40, nullptr, 30, 5, nullptr);
    EXPECT_TRUE (imagesEqual (*fromEmpty, *fromNone));
}

TEST (WatercolourKernels, ThickeningGrowsBlackByOnePixelAPass)
{
    for (int passes : { 0, 1, 2, 3 })
    {
        ImageRowTable map (15, 15);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x)
                map.row (y)[x] = (x == 7 && y == 7) ? 0 : 255;
        map.thickenDark (passes, nullptr);
        int black = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x)
            {
                // A pass spreads black to the four direct neighbours, so the black pixels are
                // those within as many horizontal and vertical steps of the centre as there were
                // passes. Three passes reach 4 to 10, clear of the map's border.
                const bool inside = std::abs (x - 7) + std::abs (y - 7) <= passes;
                EXPECT_EQ (inside, map.at (x, y) == 0) << passes << " at " << x << "," << y;
                black += map.at (x, y) == 0 ? 1 : 0;
            }
        // The area of that diamond: two passes give rows of 1, 3, 5, 3 and 1 pixels, which is 13 =
        // 2 * 2 * 3 + 1.
        EXPECT_EQ (2 * passes * (passes + 1) + 1, black);
    }
}

TEST (WatercolourKernels, WashNeedsItsPalettesIsOpaqueAndCoversEveryColumn)
{
    const auto main = paletteOf ({ 0xff204060u, 0xffe0e0e0u });
    const auto under = paletteOf ({ 0xff000000u, 0xffa0a0a0u });
    const auto turbulence = paletteOf ({ 0xff0000ffu });
    const auto empty = paletteOf ({});
    const auto photo = makeRandomImage (40, 30, 3, 2);

    struct Missing { const char* what; const XPalette* m; const XPalette* u; const XPalette* t; };
    for (auto c : { Missing { "no main", nullptr, under.get(), turbulence.get() },
                    Missing { "empty underpaint", main.get(), empty.get(), turbulence.get() },
                    Missing { "no turbulence", main.get(), under.get(), nullptr } })
    {
        // Each case gets a fresh copy, since a refused wash must leave the pixels as they were.
        auto image = copyOf (*photo);
        EXPECT_EQ (2, paintSimpleWatercolour (image.get(), c.m, c.u, c.t, 2, true, 1, 50, 10, 10, false, nullptr)) << c.what;
        EXPECT_TRUE (imagesEqual (*photo, *image)) << c.what;
    }
    EXPECT_EQ (2, paintSimpleWatercolour (nullptr, main.get(), under.get(), turbulence.get(), 2, true, 1, 50, 10, 10, false, nullptr));

    // A transparent picture still gives an opaque wash.
    auto clear = makeFilledImage (30, 20, 0u);
    ASSERT_EQ (0, paintSimpleWatercolour (clear.get(), main.get(), under.get(), turbulence.get(), 2, true, 1, 50, 10, 10, false, nullptr));
    EXPECT_EQ (0xffu, clear->getPixelWord (5, 5) >> 24);

    // A flat picture: the rightmost columns are mixed like the rest.
    auto flat = makeFilledImage (30, 20, 0xff30303fu);
    ASSERT_EQ (0, paintSimpleWatercolour (flat.get(), main.get(), under.get(), turbulence.get(), 1, false, 1, 50, 0, 0, false, nullptr));
    EXPECT_EQ (flat->getPixelWord (15, 10), flat->getPixelWord (29, 10));
    EXPECT_EQ (flat->getPixelWord (15, 10), flat->getPixelWord (28, 10));
    // With the mix at 50, the main colour's 0x20, 0x40 and 0x60 are halved to 0x10, 0x20 and 0x30,
    // and black adds nothing.
    EXPECT_EQ (0xff102030u, flat->getPixelWord (15, 10)) << "half underpaint black, half main 0x204060";
}

TEST (WatercolourKernels, WashTilesWithItsReachEqualTheWholeImage)
{
    const auto main = paletteOf ({ 0xff204060u, 0xffe0e0e0u, 0xffa03020u, 0xff30a040u });
    const auto under = paletteOf ({ 0xff000000u, 0xffa0a0a0u });
    const auto turbulence = paletteOf ({ 0xff0000ffu });
    const auto photo = makeSmoothImage (120, 90);

    const struct { int s; bool blur, edges; int r; } cases[] { { 3, true, true, 2 }, { 5, false, true, 1 }, { 2, true, false, 3 } };
    for (auto c : cases)
    {
        const int reach = simpleWatercolourReach (c.s, c.blur, c.edges, c.r);
        // The reach adds s, one pixel for the blur and 2r + 2 for the edges: the cases give 3 + 1
        // + 6 = 10, 5 + 0 + 4 = 9 and 2 + 1 + 0 = 3. The last ignores its r of 3 because its edges
        // are off.
        EXPECT_EQ (c.s + (c.blur ? 1 : 0) + (c.edges ? 2 * c.r + 2 : 0), reach);
        // With too small a reach, pixels near a tile's border would be computed without some of
        // their neighbours and could differ from the whole picture.
        EXPECT_TRUE (tiledEqualsWhole (*photo, 40, reach, [&] (XImage& image, RenderContext* context)
        {
            paintSimpleWatercolour (&image, main.get(), under.get(), turbulence.get(), c.s, c.edges, c.r, 40, 10, 10, c.blur, context);
        })) << c.s << " " << c.blur << " " << c.edges << " " << c.r;
    }
}

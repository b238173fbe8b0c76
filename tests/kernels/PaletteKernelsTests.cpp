// The palette kernels: the four extraction methods on pictures whose answers are known, the
// nearest-colour mapping's rules (alpha kept, ties to the earlier colour, the degenerate palettes),
// and the gradient's table, drawing and mapping.
#include "tests/kit/KernelTestSupport.h"
#include "kernels/EdgeKernels.h"
#include "kernels/PaletteKernels.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** Left half one colour, right half another (opaque). */
    std::unique_ptr<XImage> twoColours (uint32_t left, uint32_t right, int w = 64, int h = 32)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, x < w / 2 ? left : right);
        return image;
    }

    juce::Array<juce::Colour> extract (const XImage& image, int count, int method)
    {
        juce::Array<juce::Colour> colours;
        extractPalette (nullptr, image, colours, count, method);
        return colours;
    }

    std::vector<uint32_t> words (const juce::Array<juce::Colour>& colours)
    {
        std::vector<uint32_t> out;
        for (auto c : colours)
            out.push_back (c.getARGB());
        return out;
    }

    XPalette::Ptr paletteOf (std::initializer_list<uint32_t> argb)
    {
        juce::Array<juce::Colour> colours;
        for (auto w : argb)
            colours.add (juce::Colour (w));
        return XPalette::createFromColours (colours);
    }
}

TEST (PaletteKernels, EachMethodGivesItsKnownAnswer)
{
    const auto transparent = makeFilledImage (50, 40, 0u);
    const auto redBlue = twoColours (0xffff0000u, 0xff0000ffu, 200, 200);   // the sample's own size: no blending
    const auto red = makeFilledImage (20, 20, 0xffff0000u);

    struct Case
    {
        const char* what;
        const XImage& image;
        int count, method;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases {
        // Nothing visible to learn from: the start ramp trunc (255 i / 4) stays.
        { "learning, transparent", *transparent, 4, learningPalette, { 0xff000000u, 0xff3f3f3fu, 0xff7f7f7fu, 0xffbfbfbfu } },
        // Two leaves, then opaque black for the colours asked beyond them.
        { "octree, two colours", *redBlue, 4, octreePalette, { 0xffff0000u, 0xff0000ffu, 0xff000000u, 0xff000000u } },
        // One bin on every channel: each channel sits at its bin's centre, 8 x bin + 4.
        { "median cut, one colour", *red, 1, medianCutByCount, { 0xfffc0404u } },
        { "median cut by volume, one colour", *red, 1, medianCutByVolume, { 0xfffc0404u } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto got = words (extract (c.image, c.count, c.method));
        if (c.method == octreePalette)   // the two leaves come in the order of their counts (equal here)
            std::sort (got.begin(), got.begin() + 2, std::greater<uint32_t>());
        EXPECT_EQ (c.expected, got);
    }
}

TEST (PaletteKernels, MedianCutAskedForMoreColoursThanTheImageHasStaysInsideItsHistogram)
{
    // Boxes split past their last filled slice read no cells outside the colour cube (they read
    // past the histogram's end).
    const auto redBlue = twoColours (0xffff0000u, 0xff0000ffu, 20, 10);
    for (int method : { medianCutByCount, medianCutByVolume })
    {
        auto got = words (extract (*redBlue, 5, method));
        EXPECT_EQ (got.size(), 5u) << method;
        EXPECT_NE (std::find (got.begin(), got.end(), 0xfffc0404u), got.end()) << method;
        EXPECT_NE (std::find (got.begin(), got.end(), 0xff0404fcu), got.end()) << method;
    }
}

TEST (PaletteKernels, MethodsOutsideTwoToFourLearnAndEveryMethodIsDeterministic)
{
    const auto photo = makeSmoothImage (120, 90);
    const auto learned = words (extract (*photo, 5, learningPalette));
    for (int method : { 0, 5, -3 })
        EXPECT_EQ (learned, words (extract (*photo, 5, method))) << method;

    for (int method = 1; method <= 4; ++method)
    {
        const auto first = extract (*photo, 6, method);
        EXPECT_EQ (6, first.size()) << method;
        EXPECT_EQ (words (first), words (extract (*photo, 6, method))) << method;
    }

    // Median cut separates two flat colours whatever their order; the learner finds them too.
    const auto redBlue = twoColours (0xffff0000u, 0xff0000ffu);
    for (int method : { 1, 3, 4 })
    {
        const auto found = extract (*redBlue, 2, method);
        ASSERT_EQ (2, found.size());
        for (auto c : found)
            EXPECT_TRUE (c.getRed() > 200 ? c.getBlue() < 60 : c.getBlue() > 200) << method << " " << c.toString();
        EXPECT_NE (found[0].getRed() > 200, found[1].getRed() > 200) << method;
    }
}

TEST (PaletteKernels, MappingKeepsAlphaAndGivesTiesToTheEarlierColour)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> palette;
        uint32_t pixel, expected;   // premultiplied words
    };
    const std::vector<Case> cases {
        { "nearest", { 0xff000000u, 0xffffffffu }, 0xff202020u, 0xff000000u },
        { "alpha kept", { 0xff000000u, 0xffff0000u }, 0x80700000u, premultiplyARGB (0x80ff0000u) },
        { "transparent stays transparent", { 0xffff0000u }, 0x00000000u, 0x00000000u },
        { "tie to the earlier", { 0xff640000u, 0xff9c0000u }, 0xff800000u, 0xff640000u },
        { "tie to the earlier, swapped", { 0xff9c0000u, 0xff640000u }, 0xff800000u, 0xff9c0000u },
        { "one colour paints everything, even its opposite", { 0xffffffffu }, 0xff000000u, 0xffffffffu },
        { "no colours: black with the pixel's alpha", {}, 0xc0a0b0c0u, 0xc0000000u },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Array<juce::Colour> colours;
        for (auto w : c.palette)
            colours.add (juce::Colour (w));
        auto palette = XPalette::createFromColours (colours);
        auto image = makeFilledImage (3, 2, c.pixel);
        ASSERT_EQ (0, mapToPalette (image.get(), palette.get(), 0, false, nullptr));
        EXPECT_EQ (c.expected, image->getPixelWord (2, 1));
    }
    EXPECT_EQ (2, mapToPalette (nullptr, paletteOf ({ 0xff000000u }).get(), 0, false, nullptr));
}

TEST (PaletteKernels, MappingWithSimplificationIsTheMajorityOfTheMappedImageAndTilesJoin)
{
    const auto photo = makeRandomImage (90, 70, 7, 2);
    const auto palette = paletteOf ({ 0xff000000u, 0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu });

    auto mapped = copyOf (*photo);
    ASSERT_EQ (0, mapToPalette (mapped.get(), palette.get(), 0, false, nullptr));
    ASSERT_EQ (0, applyMajority (mapped.get(), 3, true, nullptr));
    auto direct = copyOf (*photo);
    ASSERT_EQ (0, mapToPalette (direct.get(), palette.get(), 3, true, nullptr));
    EXPECT_TRUE (imagesEqual (*mapped, *direct));

    EXPECT_TRUE (tiledEqualsWhole (*photo, 32, 3 + 1 + 1, [&] (XImage& image, RenderContext* context)
                                   { mapToPalette (&image, palette.get(), 3, true, context); }));
}

TEST (PaletteKernels, GradientTablesDrawingAndMapping)
{
    // The table passes through its stops and holds the end colours beyond them.
    const auto table = gradientLookupTable ({ { 0.0, juce::Colour (0xffff0000u) }, { 0.5, juce::Colour (0xff00ff00u) },
                                              { 1.0, juce::Colour (0xff0000ffu) } }, 257);
    ASSERT_EQ (257u, table.size());
    EXPECT_EQ (0xffff0000u, table.front().getARGB());
    EXPECT_EQ (0xff00ff00u, table[128].getARGB());
    EXPECT_EQ (0xff0000ffu, table.back().getARGB());
    EXPECT_EQ (256, gradientTableSize (2, 1000.0));
    EXPECT_EQ (30, gradientTableSize (2, 10.0));
    EXPECT_EQ (1, gradientTableSize (1, 0.0));

    // Mapping: a mid-grey pixel takes the middle colour and keeps its alpha.
    auto map = makeFilledImage (4, 4, premultiplyARGB (0x80808080u));
    ASSERT_EQ (0, mapThroughGradient (map.get(), table, nullptr));
    const auto mapped = juce::Colour (unpremultiplyARGB (map->getPixelWord (1, 1)));
    EXPECT_EQ (0x80, mapped.getAlpha());
    EXPECT_LE (mapped.getRed(), 3);
    EXPECT_GE (mapped.getGreen(), 250);
    EXPECT_EQ (2, mapThroughGradient (map.get(), {}, nullptr));

    // Drawing: parts of the picture drawn one by one join into the whole, at any angle.
    for (bool radial : { false, true })
        for (float angle : { 0.0f, 0.7f, 1.5707f })
        {
            SCOPED_TRACE (juce::String (radial ? "radial " : "linear ") + juce::String (angle));
            XImage whole (97, 61, false);
            ASSERT_EQ (0, fillGradient (&whole, {}, 97, 61, radial, angle, table, nullptr));
            for (auto part : { juce::Rectangle<int> (0, 0, 40, 30), juce::Rectangle<int> (40, 30, 57, 31), juce::Rectangle<int> (13, 41, 20, 20) })
            {
                XImage tile (part.getWidth(), part.getHeight(), false);
                ASSERT_EQ (0, fillGradient (&tile, part.getPosition(), 97, 61, radial, angle, table, nullptr));
                EXPECT_TRUE (imagesEqual (*cropOf (whole, part), tile));
            }
        }

    // Linear at angle 0 runs left to right; a quarter turn runs bottom to top.
    XImage square (64, 64, false);
    fillGradient (&square, {}, 64, 64, false, 0.0f, table, nullptr);
    EXPECT_EQ (0xffff0000u, square.getPixelWord (0, 32));
    EXPECT_GT (juce::Colour (square.getPixelWord (63, 32)).getBlue(), 240);
    fillGradient (&square, {}, 64, 64, false, 2.0f * 3.1415f / 4.0f, table, nullptr);
    EXPECT_GT (juce::Colour (square.getPixelWord (32, 63)).getRed(), 240);
    EXPECT_GT (juce::Colour (square.getPixelWord (32, 0)).getBlue(), 240);
}

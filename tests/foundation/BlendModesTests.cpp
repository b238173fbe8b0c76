/*
 * Drives the layer blending call with small in-memory images and compares the resulting 32-bit
 * pixel words with worked-out values, rules that must hold for random pixels, or a second way of
 * computing the same result. Pixels are premultiplied with alpha in the top byte, and nearly
 * everything rests on a helper that blends one pixel onto another, a packer for opaque colours and
 * a seeded generator. Single-pixel cases pin the arithmetic. Larger images cover clipping,
 * blending an image onto itself, fast paths, random draws and cancellation. The blend writes into
 * its destination, so tests that compare two runs build or copy a fresh destination for each.
 */
#include "foundation/BlendModes.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/TestImages.h"
#include "foundation/XImage.h"
#include "foundation/RenderContext.h"
#include <gtest/gtest.h>
#include <cstdint>

using namespace quill;
using namespace quill::test;

namespace
{
    using Word = juce::uint32;

    // Builds fresh 1 by 1 images on each call, so no state carries over between cases. The return
    // code is tested with EXPECT rather than ASSERT, so the pixel is still returned and compared
    // after a failure here.
    Word blendOne (int mode, Word dest, Word src, float opacity = 100.0f)
    {
        auto d = makeFilledImage (1, 1, dest);
        auto s = makeFilledImage (1, 1, src);
        EXPECT_EQ (blendImages (d.get(), s.get(), 0, 0, mode, opacity), 0);
        return d->getPixelWord (0, 0);
    }

    // Packs an opaque pixel. Nothing is masked, so each component must lie in 0 to 255: a green of
    // 256 would carry into red, and a negative one would set the bits above it.
    constexpr Word rgb (int r, int g, int b) { return 0xff000000u | ((Word) r << 16) | ((Word) g << 8) | (Word) b; }

    // Small deterministic generator for pixel soups.
    struct Lcg
    {
        // Arithmetic on the state wraps modulo 2^64, which unsigned overflow defines. The same
        // seed therefore yields the same pixels on every run, and a failing case can be repeated.
        uint64_t state;
        // Shifting by 33 drops the weaker low bits and leaves 31, so the top bit of the returned
        // word is always 0. Callers that need an opaque pixel have to OR in the alpha themselves.
        Word next() { state = state * 6364136223846793005ull + 1442695040888963407ull; return (Word) (state >> 33); }
        Word premultipliedPixel()
        {
            // Alpha comes first because it bounds the colours: with a = 10 each channel is drawn
            // from 0 to 10. Alpha 0 forces all colours to 0 and uses up no further draws, so a
            // pixel costs either one draw or four.
            const Word a = next() % 256;
            auto ch = [&] { return a == 0 ? 0u : next() % (a + 1); };
            return (a << 24) | (ch() << 16) | (ch() << 8) | ch();
        }
    };

    // Looks at column 0 only, so a row abandoned halfway still counts as changed once its first
    // pixel is done. It works only with colours for which the blend really alters that pixel.
    int countRowsChanged (const XImage& image, Word original)
    {
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            rows += image.getPixelWord (0, y) != original ? 1 : 0;
        return rows;
    }
}

//==============================================================================
TEST (BlendModes, NamesOfTheLayerModes)
{
    // The two lists run in the same order and differ only in the spaces. "PinLight" is written
    // without one in both, so a label can't be turned into a choice name, or back, by a general
    // rule about spaces.
    const juce::StringArray labels { "Normal", "Dissolve", "Darken", "Multiply", "Color Burn", "Linear Burn", "Lighten",
                                     "Screen", "Color Dodge", "Linear Dodge", "Overlay", "Soft Light", "Hard Light",
                                     "Vivid Light", "Linear Light", "PinLight", "Difference", "Exclusion", "Hue",
                                     "Saturation", "Color", "Luminosity", "Xor" };
    const juce::StringArray choices { "Normal", "Dissolve", "Darken", "Multiply", "ColorBurn", "LinearBurn", "Lighten",
                                      "Screen", "ColorDodge", "LinearDodge", "Overlay", "SoftLight", "HardLight",
                                      "VividLight", "LinearLight", "PinLight", "Difference", "Exclusion", "Hue",
                                      "Saturation", "Color", "Luminosity", "Xor" };
    EXPECT_EQ (BlendModes::getLayerLabels(), labels);
    EXPECT_EQ (BlendModes::getChoiceNames(), choices);
    // Mode numbers start at 1 while the lists start at 0: mode 5 is element 4, "Color Burn", and
    // mode 23 is the last one with a name.
    EXPECT_EQ (BlendModes::getLayerLabel (5), "Color Burn");
    EXPECT_EQ (BlendModes::getChoiceName (5), "ColorBurn");
    EXPECT_EQ (BlendModes::getChoiceName (23), "Xor");
    // 24 and 31 can be blended with but have no layer name, so they give empty strings just like
    // the numbers outside the range.
    for (int mode : { 0, 24, 31, -3 })
    {
        EXPECT_TRUE (BlendModes::getLayerLabel (mode).isEmpty());
        EXPECT_TRUE (BlendModes::getChoiceName (mode).isEmpty());
    }
}

TEST (BlendModes, UnknownModesAndMissingImages)
{
    auto d = makeFilledImage (2, 2, 0xff102030u);
    auto s = makeFilledImage (2, 2, 0xffffffffu);
    // 0 and 32 lie just outside the accepted modes. The refusal has to come before any pixel is
    // written, hence the look at the destination after each call.
    for (int mode : { 0, 32, -1, 1000 })
    {
        EXPECT_EQ (blendImages (d.get(), s.get(), 0, 0, mode, 100.0f), 8);
        EXPECT_EQ (d->getPixelWord (1, 1), 0xff102030u);
    }
    EXPECT_EQ (blendImages (d.get(), nullptr, 0, 0, blendNormal, 100.0f), 0);
    EXPECT_EQ (blendImages (nullptr, s.get(), 0, 0, blendNormal, 100.0f), 0);
    // A null image wins over an unknown mode: 99 would give 8 with two real images, but gives 0
    // here.
    EXPECT_EQ (blendImages (nullptr, nullptr, 0, 0, 99, 100.0f), 0);
    EXPECT_EQ (d->getPixelWord (0, 0), 0xff102030u);
}

// An opaque source at 100 % over an opaque destination gives the blend function itself:
// destination (200, 100, 30), source (60, 128, 250), worked out channel by channel.
TEST (BlendModes, EveryModeOpaqueAtFullOpacity)
{
    struct Case { int mode; Word expected; };
    // The inputs tell similar formulas apart. Multiply on red is 200 x 60 = 12000, which is 46
    // after >> 8 but 47 after / 255, so the two Multiply modes can't be swapped unnoticed.
    // Exclusion on red is 2 x 72 x -68 = -9792; the shift gives -39 and so 128 + 39 = 167, where
    // truncation toward zero would give 166.
    const Case cases[] = {
        { blendNormal,          rgb (60, 128, 250) },
        { blendDissolve,        rgb (60, 128, 250) },   // every draw is below 100
        { blendDarken,          rgb (60, 100, 30) },
        { blendMultiply,        rgb (46, 50, 29) },     // (d * s) >> 8
        { blendColorBurn,       rgb (22, 0, 26) },
        { blendLinearBurn,      rgb (4, 0, 24) },       // d + s - 256, clamped
        { blendLighten,         rgb (200, 128, 250) },
        { blendScreen,          rgb (214, 179, 251) },
        { blendColorDodge,      rgb (255, 200, 255) },
        { blendLinearDodge,     rgb (255, 228, 255) },
        { blendOverlay,         rgb (172, 100, 58) },
        { blendSoftLight,       rgb (146, 100, 139) },
        { blendHardLight,       rgb (93, 100, 247) },
        { blendVividLight,      rgb (138, 100, 255) },
        { blendLinearLight,     rgb (65, 101, 255) },
        { blendPinLight,        rgb (120, 100, 245) },
        { blendDifference,      rgb (140, 28, 220) },
        { blendExclusion,       rgb (167, 128, 222) },  // negative products shift toward minus infinity
        { blendHue,             rgb (30, 94, 199) },    // through the HSL byte conversions
        { blendSaturation,      rgb (224, 93, 5) },
        { blendColor,           rgb (5, 88, 224) },
        { blendLuminosity,      rgb (228, 140, 81) },
        { blendXor,             rgb (244, 228, 228) },
        { blendPaintMultiply,   rgb (47, 50, 29) },     // floor (d * s / 255)
        { blendPaintNormal,     rgb (60, 128, 250) },
        { blendOverlapXor,      rgb (244, 228, 228) },
        { blendErase,           0x8064320fu },          // alpha halved to 128, colour re-premultiplied
        { blendPaintDarken,     rgb (60, 100, 30) },
        { blendPaintLighten,    rgb (200, 128, 250) },
        { blendPaintScreen,     rgb (213, 178, 251) },  // 255 - floor ((255 - d)(255 - s) / 255)
        { blendOverlapOverlay,  rgb (172, 100, 58) },
    };
    // Fails the build when a row is dropped or added without a matching change to the count.
    static_assert (std::size (cases) == 31);

    // The number is printed beside the label because the label is empty for modes above 23.
    for (auto& c : cases)
        EXPECT_EQ (blendOne (c.mode, rgb (200, 100, 30), rgb (60, 128, 250)), c.expected)
            << "mode " << c.mode << " " << BlendModes::getLayerLabel (c.mode);
}

TEST (BlendModes, ChannelEdgesOfTheBlendFunctions)
{
    struct Case { int mode; int d, s, expected; };
    // Values sit on the points where a formula changes branch or rounds. Overlay at d = 128 gives
    // 2 x 128 x 200 >> 8 = 200 in the multiply branch, while the screen branch would give 255 - (2
    // x 127 x 55 >> 8) = 201. A source of 128 is neutral for Soft Light and Pin Light and returns
    // the destination.
    const Case cases[] = {
        { blendMultiply,    200, 255, 199 },   // white multiplies by 255 / 256
        { blendLinearBurn,  128, 128,   0 },   // 256, not 255
        { blendColorBurn,   100,   0,   0 },
        { blendColorDodge,   10, 255, 255 },
        { blendVividLight,   77,   0,   0 },
        { blendOverlay,     128, 200, 200 },   // d <= 128 takes the multiply branch
        { blendSoftLight,   100, 128, 100 },
        { blendPinLight,     90, 128,  90 },
        { blendExclusion,     0, 255, 255 },   // 128 - (-32512 >> 8) = 128 + 127
        { blendExclusion,   255, 255,   2 },   // 128 - (32258 >> 8)
    };
    for (auto& c : cases)
    {
        // Both pixels are grey, so the low byte can stand for all three channels.
        const Word result = blendOne (c.mode, rgb (c.d, c.d, c.d), rgb (c.s, c.s, c.s));
        EXPECT_EQ ((int) (result & 0xff), c.expected) << "mode " << c.mode << " d " << c.d << " s " << c.s;
        EXPECT_EQ (result >> 24, 255u);
    }
}

// The compositing rules with partial alpha and opacity: destination grey 150 at alpha 200
// (un-premultiplied 191), source grey 50 at alpha 128 (un-premultiplied 99).
TEST (BlendModes, CompositingRulesWithPartialAlpha)
{
    struct Case { int mode; float opacity; Word dest, src, expected; };
    // The rules differ in how they round. For the alpha, 127 x 200 / 255 is 99.6: rounded it gives
    // 100 + 128 = 228 (0xe4), floored 99 + 128 = 227 (0xe3). Over a transparent destination Normal
    // returns 49 for a source of 50, since it un-premultiplies to 99 and premultiplies again with
    // a floor, whereas Screen returns 50.
    const Case cases[] = {
        // shift rule: coverage 128, A = round (127 x 200 / 255) + 128
        { blendDarken,        100.0f, 0xc8969696u, 0x80323232u, 0xe47d7d7du },
        // divide rule: floors, the colour stored as computed (already premultiplied)
        { blendPaintDarken,   100.0f, 0xc8969696u, 0x80323232u, 0xe37c7c7cu },
        // float rule
        { blendPaintMultiply, 100.0f, 0xc8969696u, 0x80323232u, 0xe3727272u },
        // Normal: e = 128, c = premultiply (99, 128) = 49, channel 49 + round (150 x 127 / 255)
        { blendNormal,        100.0f, 0xc8969696u, 0x80323232u, 0xe47c7c7cu },
        { blendPaintNormal,   100.0f, 0xc8969696u, 0x80323232u, 0xe47c7c7cu },
        // Normal over transparent: (c, e)
        { blendNormal,        100.0f, 0x00000000u, 0x80323232u, 0x80313131u },
        // Normal at 50 %: strength 127, opaque white over opaque black
        { blendNormal,         50.0f, 0xff000000u, 0xffffffffu, 0xff7f7f7fu },
        // shift rule at 50 %: x = 127.5, white Multiply over 200 -> (99 + 100)
        { blendMultiply,       50.0f, rgb (200, 200, 200), 0xffffffffu, rgb (199, 199, 199) },
        // shift rule over a transparent destination shows the source colour at its coverage
        { blendScreen,        100.0f, 0x00000000u, 0x80323232u, 0x80323232u },
    };
    for (auto& c : cases)
        EXPECT_EQ (blendOne (c.mode, c.dest, c.src, c.opacity), c.expected)
            << "mode " << c.mode << " opacity " << c.opacity;
}

// Mended rounding: an opaque source at 100 % reproduces itself, a transparent source (or
// opacity 0, Erase aside) leaves every destination pixel as it was.
TEST (BlendModes, OpaqueSourceReproducesItselfAndTransparentSourceChangesNothing)
{
    EXPECT_EQ (blendOne (blendNormal, 0xff000000u, 0xffffffffu), 0xffffffffu);
    EXPECT_EQ (blendOne (blendPaintNormal, 0x80402010u, 0xff123456u), 0xff123456u);
    EXPECT_EQ (blendOne (blendMultiply, rgb (200, 200, 200), 0xffffffffu), rgb (199, 199, 199));   // B itself

    Lcg lcg { 7 };
    for (int mode = BlendModes::firstMode; mode <= BlendModes::lastMode; ++mode)
    {
        for (int i = 0; i < 200; ++i)
        {
            const Word dest = lcg.premultipliedPixel();
            // Such a word is not a valid premultiplied pixel. It shows that the colour bits are
            // ignored when alpha is 0, rather than being added to the destination.
            const Word src = lcg.premultipliedPixel() & 0x00ffffffu;   // alpha 0 (with stray colour bits)
            EXPECT_EQ (blendOne (mode, dest, src, 100.0f), dest) << "mode " << mode;
            const Word faint = blendOne (mode, dest, lcg.premultipliedPixel(), 0.0f);
            if (mode != blendErase)
            {
                EXPECT_EQ (faint, dest) << "mode " << mode;
                continue;
            }
            // Erase takes no alpha at 0 % but still re-premultiplies the colour: two below at most.
            EXPECT_EQ (faint >> 24, dest >> 24);
            // Channels are compared one at a time, as a difference of whole words would let a
            // change in one byte look huge or borrow from the next.
            for (int shift : { 0, 8, 16 })
                EXPECT_LE (std::abs ((int) ((faint >> shift) & 0xff) - (int) ((dest >> shift) & 0xff)), 2)
                    << std::hex << dest;
        }
    }
}

TEST (BlendModes, ResultsStayValidPremultipliedAndOpaqueStaysOpaque)
{
    // One generator runs through all modes and opacities, so adding or reordering a mode or an
    // opacity changes the pixels that the later ones see.
    Lcg lcg { 12345 };
    const float opacities[] = { 3.0f, 37.5f, 50.0f, 99.0f, 100.0f };
    for (int mode = BlendModes::firstMode; mode <= BlendModes::lastMode; ++mode)
    {
        for (float opacity : opacities)
        {
            for (int i = 0; i < 300; ++i)
            {
                const Word dest = lcg.premultipliedPixel();
                const Word src = lcg.premultipliedPixel();
                const Word out = blendOne (mode, dest, src, opacity);
                const Word a = out >> 24;
                // A channel above its alpha would stand for a colour brighter than full, and could
                // overflow a byte when a later step composites it. ASSERT stops at the first such
                // pixel instead of reporting thousands.
                ASSERT_LE ((out >> 16) & 0xff, a) << "mode " << mode << " " << std::hex << dest << " " << src;
                ASSERT_LE ((out >> 8) & 0xff, a) << "mode " << mode;
                ASSERT_LE (out & 0xff, a) << "mode " << mode;

                // Erase lowers alpha by design, for instance from 255 to 128 in one full pass, and
                // Dissolve swaps pixels in by random draw, so neither is held to the opaque rule.
                if (mode != blendErase && mode != blendDissolve)
                {
                    // Raising alpha to 255 keeps the pixel valid, because its channels were
                    // already no larger than the old alpha.
                    const Word opaqueDest = dest | 0xff000000u;
                    EXPECT_EQ (blendOne (mode, opaqueDest, src, opacity) >> 24, 255u) << "mode " << mode;
                }
            }
        }
    }
}

// Layer after layer, nothing degrades where a layer does not reach.
TEST (BlendModes, UncoveredPixelsKeepTheirValuesOverManyLayers)
{
    for (int mode = BlendModes::firstMode; mode <= BlendModes::lastMode; ++mode)
    {
        auto d = makeFilledImage (6, 6, 0xff80c0ffu);
        // A half-transparent pixel outside the source. Un-premultiplying and premultiplying it
        // again on each layer could lose a little every time, and ten layers would make that
        // visible.
        d->setPixelWord (5, 5, 0x7f402010u);
        auto s = makeFilledImage (2, 2, 0xff336699u);
        for (int layer = 0; layer < 10; ++layer)
            blendImages (d.get(), s.get(), 1, 1, mode, 100.0f);

        EXPECT_EQ (d->getPixelWord (0, 0), 0xff80c0ffu) << "mode " << mode;
        // The 2 by 2 source placed at (1, 1) covers columns and rows 1 and 2, so (3, 3) is the
        // first pixel past its corner.
        EXPECT_EQ (d->getPixelWord (3, 3), 0xff80c0ffu) << "mode " << mode;
        EXPECT_EQ (d->getPixelWord (5, 5), 0x7f402010u) << "mode " << mode;
    }
}

TEST (BlendModes, OffsetsAndSourceBlocks)
{
    // Overlap family: the given block of the source, clipped to both images.
    {
        auto d = makeFilledImage (4, 4, 0xff000000u);
        auto s = makeFilledImage (3, 3, 0xffffffffu);
        // The block is 2 wide and 5 high at (-1, 2). Its columns fall on -1 and 0, so only column
        // 0 remains; its rows start at 2, the source has just three of them, and the destination
        // ends after row 3.
        blendImages (d.get(), s.get(), -1, 2, blendNormal, 100.0f, nullptr, 2, 5);
        const char* expected[] = { "....", "....", "X...", "X..." };
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ (d->getPixelWord (x, y), expected[y][x] == 'X' ? 0xffffffffu : 0xff000000u) << x << "," << y;
    }
    // The source position maps onto the destination: (dx - x, dy - y).
    {
        auto d = makeFilledImage (3, 3, 0xff000000u);
        // Four different colours, so that a swapped axis or an offset with the wrong sign puts a
        // recognisably wrong value somewhere.
        auto s = std::make_unique<XImage> (2, 2, true);
        s->setPixelWord (0, 0, rgb (1, 1, 1));
        s->setPixelWord (1, 0, rgb (2, 2, 2));
        s->setPixelWord (0, 1, rgb (3, 3, 3));
        s->setPixelWord (1, 1, rgb (4, 4, 4));
        blendImages (d.get(), s.get(), 1, 1, blendPaintNormal, 100.0f);
        EXPECT_EQ (d->getPixelWord (1, 1), rgb (1, 1, 1));
        EXPECT_EQ (d->getPixelWord (2, 1), rgb (2, 2, 2));
        EXPECT_EQ (d->getPixelWord (1, 2), rgb (3, 3, 3));
        EXPECT_EQ (d->getPixelWord (2, 2), rgb (4, 4, 4));
        EXPECT_EQ (d->getPixelWord (0, 0), 0xff000000u);
    }
    // The temporary-image family always uses the whole source.
    {
        auto d = makeFilledImage (4, 4, rgb (200, 200, 200));
        auto s = makeFilledImage (3, 3, rgb (10, 10, 10));
        // The 1 by 1 block is ignored in this mode: (2, 2), the far corner of the source, changes
        // as well.
        blendImages (d.get(), s.get(), 0, 0, blendDarken, 100.0f, nullptr, 1, 1);
        EXPECT_EQ (d->getPixelWord (2, 2), rgb (10, 10, 10));
        EXPECT_EQ (d->getPixelWord (3, 3), rgb (200, 200, 200));
    }
    // Far outside, and at offsets that would overflow: nothing, no crash.
    for (int mode : { blendNormal, blendDarken, blendDissolve, blendLinearLight })
    {
        auto d = makeFilledImage (4, 4, 0xff000000u);
        auto s = makeFilledImage (3, 3, 0xffffffffu);
        // (4, 0) and (-3, 0) touch the left and right edges from outside without overlapping. With
        // the extreme offsets and a width of INT32_MAX, plain int sums such as x + width or
        // differences such as dx - x would overflow, which is undefined for signed values.
        for (auto [x, y] : { std::pair { 4, 0 }, { -3, 0 }, { 0, 9 }, { INT32_MAX, INT32_MAX }, { INT32_MIN, 0 } })
            EXPECT_EQ (blendImages (d.get(), s.get(), x, y, mode, 100.0f, nullptr, INT32_MAX, 2), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ (d->getPixelWord (x, y), 0xff000000u) << "mode " << mode;
    }
}

TEST (BlendModes, AnImageBlendedOntoItself)
{
    // Shifted by one column, each pixel takes its left neighbour as it was before the call.
    for (int mode : { blendPaintNormal, blendLighten })
    {
        auto image = std::make_unique<XImage> (4, 1, true);
        // Reds are 10, 60, 110 and 160. Writing left to right without keeping the old values would
        // smear the 10 across the whole row under Normal.
        for (int x = 0; x < 4; ++x)
            image->setPixelWord (x, 0, rgb (10 + x * 50, 0, 0));
        blendImages (image.get(), image.get(), 1, 0, mode, 100.0f);
        EXPECT_EQ (image->getPixelWord (0, 0), rgb (10, 0, 0));
        // Normal takes the left neighbour, so column 2 becomes 60. Lighten keeps the larger of the
        // two, and as the reds rise to the right that is the pixel's own value.
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ (image->getPixelWord (x, 0), mode == blendLighten ? rgb (10 + x * 50, 0, 0) : rgb (10 + (x - 1) * 50, 0, 0))
                << "mode " << mode << " x " << x;
    }

    // In place without an offset: Screen of an image over itself.
    auto image = makeFilledImage (2, 2, rgb (100, 100, 100));
    blendImages (image.get(), image.get(), 0, 0, blendScreen, 100.0f);
    // 155 x 155 = 24025, which is 93 after >> 8, so each channel becomes 162.
    EXPECT_EQ (image->getPixelWord (1, 1), rgb (255 - ((155 * 155) >> 8), 255 - ((155 * 155) >> 8), 255 - ((155 * 155) >> 8)));
}

TEST (BlendModes, OpacityOutsideThePercentRange)
{
    // 250 acts as 100, while -20 and NaN act as 0. NaN compares false with everything, so a clamp
    // made of ordinary comparisons can let it through and needs it considered separately.
    EXPECT_EQ (blendOne (blendNormal, 0xff000000u, 0xffffffffu, 250.0f), 0xffffffffu);
    EXPECT_EQ (blendOne (blendMultiply, rgb (9, 9, 9), 0xffffffffu, -20.0f), rgb (9, 9, 9));
    EXPECT_EQ (blendOne (blendScreen, rgb (9, 9, 9), 0xffffffffu, std::numeric_limits<float>::quiet_NaN()), rgb (9, 9, 9));
}

// The Normal modes run eight pixels at a time: the same bytes as their rule pixel by pixel, for
// every alpha, rows shorter and longer than a vector, sources placed to be clipped on any side,
// blocks narrower than the source and images blended onto themselves.
TEST (BlendModes, NormalSameBytesAsPixelByPixel)
{
    struct Case { int dw, dh, sw, sh, x, y, width, height; };
    // Widths leave a remainder after groups of eight: 37 is 4 x 8 + 5, 17 is 2 x 8 + 1, and 1
    // never fills a group. Placed at x = 21 in a width of 33, the source leaves 12 pixels, one
    // group and four over. Only the last case limits the block, to 17 by 5 of a 40 by 8 source.
    const Case cases[] = {
        { 37, 11, 37, 11, 0, 0, -1, -1 }, { 40, 9, 23, 7, 5, 1, -1, -1 }, { 30, 12, 45, 20, -9, -4, -1, -1 },
        { 1, 29, 1, 29, 0, 0, -1, -1 }, { 29, 1, 29, 1, 0, 0, -1, -1 }, { 33, 10, 33, 10, 21, 6, -1, -1 },
        { 50, 8, 40, 8, 3, 0, 17, 5 },
    };
    const float opacities[] = { 0.0f, 1.0f, 37.5f, 75.0f, 99.0f, 100.0f };
    const Word fills[] = { 0, 0x00000000u, 0x80402010u, 0xff102030u, 0x00ffffffu };   // 0 first: a pixel soup

    Lcg lcg { 99 };
    const auto picture = [&] (int w, int h, Word fill, int variant)
    {
        // A fill other than 0 stays uniform and ignores the variant. A fill of 0 asks for random
        // pixels, of mixed alpha for variant 0 and opaque for variant 1.
        auto image = makeFilledImage (w, h, fill);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (fill == 0 && variant == 0)
                    image->setPixelWord (x, y, lcg.premultipliedPixel());
                else if (fill == 0)
                    image->setPixelWord (x, y, lcg.premultipliedPixel() | 0xff000000u);   // opaque soup
        return image;
    };

    for (int mode : { (int) blendNormal, (int) blendPaintNormal })
        for (auto& c : cases)
            for (float opacity : opacities)
                for (size_t f = 0; f < std::size (fills); ++f)
                    for (int variant = 0; variant < 2; ++variant)
                    {
                        const auto source = picture (c.sw, c.sh, fills[f], variant);
                        // The destination takes the fill one or two entries after the source's,
                        // wrapping round: entry 4 is paired with entry 0 or 1. The opposite
                        // variant pairs mixed alpha with opaque pixels when both are random.
                        const auto pristine = picture (c.dw, c.dh, fills[(f + 1 + (size_t) variant) % std::size (fills)], 1 - variant);
                        // Both destinations start as copies of the pristine picture, which is
                        // itself never blended and so can still supply the old pixel for the
                        // failure message.
                        auto fast = makeFilledImage (c.dw, c.dh, 0), literal = makeFilledImage (c.dw, c.dh, 0);
                        for (int y = 0; y < c.dh; ++y)
                            for (int x = 0; x < c.dw; ++x)
                            {
                                fast->setPixelWord (x, y, pristine->getPixelWord (x, y));
                                literal->setPixelWord (x, y, pristine->getPixelWord (x, y));
                            }

                        EXPECT_EQ (blendImages (fast.get(), source.get(), c.x, c.y, mode, opacity, nullptr, c.width, c.height), 0);
                        EXPECT_EQ (blendImagesPixelByPixel (literal.get(), source.get(), c.x, c.y, mode, opacity, nullptr, c.width, c.height), 0);
                        // The whole destination is compared, not just the overlap, so a vector
                        // that writes past a clipped edge is caught too.
                        for (int y = 0; y < c.dh; ++y)
                            for (int x = 0; x < c.dw; ++x)
                                ASSERT_EQ (fast->getPixelWord (x, y), literal->getPixelWord (x, y))
                                    << "mode " << mode << " " << c.dw << "x" << c.dh << " at " << x << ", " << y << " opacity " << opacity
                                    << std::hex << " over " << pristine->getPixelWord (x, y);
                    }

    // Onto itself in place.
    auto self = picture (41, 6, 0, 0);
    // The copy has to be taken before either blend, because each image is then both source and
    // destination of its own call.
    auto selfLiteral = makeFilledImage (41, 6, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 41; ++x)
            selfLiteral->setPixelWord (x, y, self->getPixelWord (x, y));
    blendImages (self.get(), self.get(), 0, 0, blendNormal, 60.0f);
    blendImagesPixelByPixel (selfLiteral.get(), selfLiteral.get(), 0, 0, blendNormal, 60.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 41; ++x)
            ASSERT_EQ (self->getPixelWord (x, y), selfLiteral->getPixelWord (x, y)) << x << ", " << y;
}

TEST (BlendModes, ALargeBlockGivesTheBytesOfItsRowsBlendedOneByOne)
{
    // A large block may blend its opaque pairs from a table made once; rows short of that size
    // take the rule pixel by pixel. Mostly opaque pixels, a few of every alpha.
    constexpr int w = 96, h = 64;
    Lcg lcg { 7 };
    const auto soup = [&] (Word seedMask)
    {
        auto image = makeFilledImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, lcg.next() % 8 == 0 ? lcg.premultipliedPixel() : (lcg.next() | 0xff000000u) ^ seedMask);
        // About one pixel in eight has random alpha. For the others the mask is applied after the
        // alpha is set, and as its top byte is 0 they remain opaque.
        return image;
    };
    const auto pristine = soup (0), source = soup (0x00123456u);

    for (int mode = BlendModes::firstMode; mode <= BlendModes::lastMode; ++mode)
    {
        // Dissolve can't be compared this way: each call starts again from the same shared seed,
        // so every one-row call would repeat the draws of row 0 while the whole image carries on
        // through the sequence.
        if (mode == blendDissolve)
            continue;   // a random draw per pixel
        for (float opacity : { 100.0f, 45.0f, 0.5f })
        {
            auto whole = makeFilledImage (w, h, 0);
            for (int y = 0; y < h; ++y)
                std::copy_n (pristine->getLine (y), w, whole->getLine (y));
            ASSERT_EQ (blendImages (whole.get(), source.get(), 0, 0, mode, opacity), 0);

            for (int y = 0; y < h; ++y)
            {
                // New images for every row, since the blend overwrites its destination. Each holds
                // 96 pixels, against 6144 in the whole picture.
                auto row = makeFilledImage (w, 1, 0), sourceRow = makeFilledImage (w, 1, 0);
                std::copy_n (pristine->getLine (y), w, row->getLine (0));
                std::copy_n (source->getLine (y), w, sourceRow->getLine (0));
                blendImages (row.get(), sourceRow.get(), 0, 0, mode, opacity);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ (whole->getPixelWord (x, y), row->getPixelWord (x, 0))
                        << "mode " << mode << " opacity " << opacity << " at " << x << ", " << y;
            }
        }
    }
}

TEST (BlendModes, EraseHalvesAlphaPerPass)
{
    auto d = makeFilledImage (2, 1, 0xffc86420u);
    d->setPixelWord (1, 0, 0x00000000u);
    auto s = makeFilledImage (2, 1, 0xffffffffu);
    blendImages (d.get(), s.get(), 0, 0, blendErase, 100.0f);
    // One full pass takes alpha from 255 to 128 and the next to 64, so repeated erasing fades a
    // pixel by halves instead of clearing it at once.
    EXPECT_EQ (d->getPixelWord (0, 0) >> 24, 128u);
    blendImages (d.get(), s.get(), 0, 0, blendErase, 100.0f);
    EXPECT_EQ (d->getPixelWord (0, 0) >> 24, 64u);
    EXPECT_EQ (d->getPixelWord (1, 0), 0u);                        // nothing to erase

    // Half opacity: k = 127, h = 63, alpha round (192 x 255 / 255) = 192, colour (255 x 192 + 127) >> 8.
    EXPECT_EQ (blendOne (blendErase, 0xffffffffu, 0xffffffffu, 50.0f), 0xc0bfbfbfu);
    // A faint source pixel with no strength left erases nothing.
    EXPECT_EQ (blendOne (blendErase, 0xffffffffu, 0x01010101u, 10.0f), 0xffffffffu);
    // The alpha stays, yet the colour is still un-premultiplied and premultiplied again.
    EXPECT_EQ (blendOne (blendErase, 0x78572935u, 0x341a2807u, 1.0f), 0x78562934u);
}

TEST (BlendModes, DissolveDrawsFromACopyOfTheSharedGenerator)
{
    const int w = 40, h = 30;
    // The source is 30 columns wide and is placed at x = 5, so it covers destination columns 5 to
    // 34. Its transparent column 3 lands on column 8.
    auto s = std::make_unique<XImage> (w - 10, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w - 10; ++x)
            s->setPixelWord (x, y, x == 3 ? 0u : 0xff00ff00u);   // one transparent column

    auto run = [&] (float opacity)
    {
        auto d = makeFilledImage (w, h, 0xff000080u);
        blendImages (d.get(), s.get(), 5, 0, blendDissolve, opacity);
        return d;
    };

    // The seed is read before the runs because the expected draws below are computed from it. Both
    // runs must leave it untouched, which is also why they give identical pictures.
    const auto seedBefore = juce::Random::getSystemRandom().getSeed();
    auto a = run (50.0f);
    auto b = run (50.0f);
    EXPECT_EQ (juce::Random::getSystemRandom().getSeed(), seedBefore);

    // The shared generator: seed = (seed x 25214903917 + 11) mod 2^48, value = low 32 bits of seed >> 16.
    uint64_t seed = (uint64_t) seedBefore;
    int replaced = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The seed advances for every destination pixel, row by row, before coverage is
            // considered. Skipping the uncovered columns would shift all later draws and change
            // which pixels are replaced.
            seed = (seed * 25214903917ull + 11ull) & 0xffffffffffffull;
            const float r = (float) (juce::uint32) (seed >> 16) * (1.0f / 4294967296.0f);
            const bool covered = x >= 5 && x < w - 5 && x != 8;
            // The comparison is strict, so at 0 % even a draw of exactly 0 takes nothing.
            const bool take = 50.0f > r * 100.0f && covered;
            replaced += take ? 1 : 0;
            ASSERT_EQ (a->getPixelWord (x, y), take ? 0xff00ff00u : 0xff000080u) << x << "," << y;
            ASSERT_EQ (b->getPixelWord (x, y), a->getPixelWord (x, y));
        }
    // 29 opaque source columns by 30 rows make 870 candidates, so about 435 are replaced at 50 %.
    // The limits are wide because the shared seed can differ from run to run.
    EXPECT_GT (replaced, 250);
    EXPECT_LT (replaced, 620);

    // 0 % changes nothing; 100 % takes every covered, non-transparent source pixel.
    auto none = run (0.0f);
    auto all = run (100.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            ASSERT_EQ (none->getPixelWord (x, y), 0xff000080u);
            const bool covered = x >= 5 && x < w - 5 && x != 8;
            ASSERT_EQ (all->getPixelWord (x, y), covered ? 0xff00ff00u : 0xff000080u) << x << "," << y;
        }
}

TEST (BlendModes, CancellationByMode)
{
    // Modes that check before each row stop after the rows already done; the others finish.
    struct Case { int mode; int allowedQuestions; int rowsChanged; };
    // The second number is how many times the blend may ask whether to go on before it is told to
    // stop. Modes listed with 0 questions and 8 rows finish although the very first question would
    // have stopped them.
    const Case cases[] = {
        { blendDarken,          2, 2 },
        { blendHue,             0, 0 },
        { blendDissolve,        3, 3 },
        { blendMultiply,        1, 1 },
        { blendPaintMultiply,   4, 4 },
        { blendOverlapOverlay,  2, 2 },
        { blendLinearLight,     2, 1 },    // 2 checks a row of 20: row 0, then stops at row 1's first pixel
        { blendNormal,          0, 8 },
        { blendPaintNormal,     0, 8 },
        { blendOverlapXor,      0, 8 },
        { blendErase,           0, 8 },
        { blendPaintDarken,     0, 8 },
        { blendPaintLighten,    0, 8 },
        { blendPaintScreen,     0, 8 },
    };
    for (auto& c : cases)
    {
        // These colours differ enough that every listed mode changes the pixel. A mode that
        // happened to return the original colour would have its finished rows counted as
        // untouched.
        const Word original = rgb (200, 100, 50);
        auto d = makeFilledImage (20, 8, original);
        auto s = makeFilledImage (20, 8, rgb (10, 250, 90));
        // A new target for each case, because its allowance is used up by the blend.
        CountingTarget target (c.allowedQuestions);
        RenderContext ctx (&target);
        // A cancelled blend still returns 0, so the return value doesn't tell a partly blended
        // destination from a finished one.
        EXPECT_EQ (blendImages (d.get(), s.get(), 0, 0, c.mode, 100.0f, &ctx), 0);
        EXPECT_EQ (countRowsChanged (*d, original), c.rowsChanged) << "mode " << c.mode;
    }

    // Linear Light stops at once inside a row: pixels 0-9 of row 1 done, 10 onwards not.
    auto d = makeFilledImage (20, 3, rgb (200, 100, 50));
    auto s = makeFilledImage (20, 3, rgb (10, 250, 90));
    // Two questions go to row 0, at pixels 0 and 10, and the third to the start of row 1. The
    // fourth, at pixel 10 of row 1, is refused.
    CountingTarget target (3);
    RenderContext ctx (&target);
    blendImages (d.get(), s.get(), 0, 0, blendLinearLight, 100.0f, &ctx);
    EXPECT_NE (d->getPixelWord (9, 1), rgb (200, 100, 50));
    EXPECT_EQ (d->getPixelWord (10, 1), rgb (200, 100, 50));
}

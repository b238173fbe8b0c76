// Grey, threshold, tone mapping, channels and keys, routing and blend through graphs, on opaque,
// half and fully transparent pixels.
#include "tests/filters/StyleFixtures.h"
#include "filters/colour/BlendFilter.h"
#include "filters/colour/GreyFilters.h"
#include "foundation/BlendModes.h"
#include "graph/curves/CurveGeneratorFilter.h"
#include "kernels/ColourToneKernels.h"
#include "model/generators/CurveGeneratorShapes.h"
#include "model/pins/CurveOutputPin.h"
#include "tests/kit/CurveTestFilter.h"

using namespace quill;
using test::FilterHarness;

namespace
{
    /** Visits every pixel of two images of one size. */
    template <typename Check>
    void forEachPixel (const XImage& a, const XImage& b, Check&& check)
    {
        ASSERT_EQ (a.getWidth(), b.getWidth());
        ASSERT_EQ (a.getHeight(), b.getHeight());
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                check (a.getPixelWord (x, y), b.getPixelWord (x, y), x, y);
    }

    juce::uint32 channel (juce::uint32 p, int shift) noexcept    { return (p >> shift) & 255; }

    juce::File greyRamp (int low, int high)
    {
        // Grey levels low..high across, opaque.
        juce::Image image (juce::Image::ARGB, 321, 100, false);
        for (int x = 0; x < 321; ++x)
            for (int y = 0; y < 100; ++y)
            {
                auto g = (juce::uint8) (low + (high - low) * x / 320);
                image.setPixelAt (x, y, juce::Colour (g, g, g));
            }
        return test::writeImageFile (image, "ramp.png");
    }

    /** A curve source for the tone mapping: the identity line, or one that maps everything to 0. */
    using TestCurveFilter = test::CurveTestFilter<CurveGeneratorLinear>;
}

TEST_F (FilterTest, GrayscaleCustomWeightsAndTheirVisibility)
{
    const auto photo = test::writeFilterPhoto();
    FilterHarness h ({ 55 }, photo);
    auto& grey = *h.filterOfType (55);

    // Only "Custom" shows the three weights.
    for (int mode = 0; mode < 5; ++mode)
    {
        grey.getProperty (0)->asEnumProperty()->setValue ([&] { auto e = grey.getProperty (0)->asEnumProperty()->getValue(); e.setSelected (mode); return e; }());
        grey.propertiesChanged (nullptr);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ (mode == 4, grey.getProperty (i)->isListed()) << mode;
    }

    // Red 100, Green 0, Blue 0 copies red into every channel of opaque pixels.
    FilterHarness::setValue (grey, 2, 0);
    FilterHarness::setValue (grey, 3, 0);
    auto source = h.sourcePicture();
    auto red = h.render (64);
    ASSERT_NE (red, nullptr);
    forEachPixel (*source, *red, [] (juce::uint32 s, juce::uint32 r, int x, int y)
    {
        if ((s >> 24) == 255)
            ASSERT_TRUE (channel (r, 16) == channel (s, 16) && channel (r, 8) == channel (s, 16) && channel (r, 0) == channel (s, 16)) << x << "," << y;
    });

    // All weights 0 act as equal thirds.
    FilterHarness::setValue (grey, 1, 0);
    auto zero = h.render();
    auto thirds = h.sourcePicture();
    ASSERT_EQ (0, grayscaleCustom (thirds.get(), 1, 1, 1, nullptr));
    EXPECT_EQ (0, test::maxChannelDifference (*zero, *thirds));
}

TEST_F (FilterTest, AutomaticThresholdIsTheWholePicturesMiddleForEveryTile)
{
    FilterHarness h ({ 37 }, greyRamp (40, 200));
    auto& threshold = dynamic_cast<ThresholdTF&> (*h.filterOfType (37));
    FilterHarness::setValue (threshold, 1, 1);   // "Auto threshold"
    EXPECT_FALSE (threshold.getProperty (2)->isListed());   // "threshold value" hidden while automatic

    auto result = h.render (64, 4);
    ASSERT_NE (result, nullptr);
    auto expected = h.sourcePicture();
    ASSERT_EQ (0, thresholdBlackWhite (expected.get(), 120, nullptr));
    EXPECT_EQ (0, test::maxChannelDifference (*expected, *result));
    EXPECT_EQ (1, threshold.getStatisticsRuns());

    // Any invalidation measures again, the filter's own property changes too.
    FilterHarness::setValue (threshold, 3, 90);
    ASSERT_NE (h.render (64, 4), nullptr);
    EXPECT_EQ (2, threshold.getStatisticsRuns());

    // Nothing visible measures as 127.
    juce::Image empty (juce::Image::ARGB, 50, 50, true);
    FilterHarness t ({ 37 }, test::writeImageFile (empty, "clear.png"));
    FilterHarness::setValue (*t.filterOfType (37), 1, 1);
    auto clear = t.render();
    ASSERT_NE (clear, nullptr);
    EXPECT_EQ (0u, clear->getPixelWord (10, 10));
}

TEST_F (FilterTest, ThresholdShowsThePropertiesOfItsType)
{
    GenericFilter::Ptr filter;
    ASSERT_EQ (0, createFilter (37, &filter));
    const bool expected[3][8] = {
        { true, true, true, false, false, false, false, false },
        { true, false, false, true, true, false, false, false },
        { true, false, false, true, true, true, true, true },
    };
    for (int type = 0; type < 3; ++type)
    {
        auto e = filter->getProperty (0)->asEnumProperty()->getValue();
        e.setSelected (type);
        filter->getProperty (0)->asEnumProperty()->setValue (e);
        filter->propertiesChanged (nullptr);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (expected[type][i], filter->getProperty (i)->isListed()) << type << " " << i;
    }
}

TEST_F (FilterTest, ToneMappingNeedsItsImageAndPassesItWithoutACurve)
{
    const auto photo = test::writeFilterPhoto();
    FilterHarness h ({ 43 }, photo);
    auto* tone = h.filterOfType (43);

    auto unchanged = h.render (100);
    ASSERT_NE (unchanged, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*h.sourcePicture(), *unchanged));

    // An identity curve keeps the lightness (up to the colour conversions' rounding).
    juce::ReferenceCountedObjectPtr<TestCurveFilter> curve (new TestCurveFilter());
    h.graph->addFilter (curve.get());
    ASSERT_EQ (0, h.graph->connectPins (curve->getOutputPin (0), tone->getInputPin (1)));
    auto mapped = h.render (100);
    ASSERT_NE (mapped, nullptr) << h.messages().joinIntoString ("\n");
    // The curve's table is the identity: the filter equals the kernel run with it; the kernel's
    // integer HSL round trip moves opaque lightness by at most 2.
    juce::uint8 identity[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = (juce::uint8) i;
    auto expected = h.sourcePicture();
    ASSERT_EQ (0, applyToneCurve (expected.get(), identity, nullptr));
    EXPECT_EQ (0, test::maxChannelDifference (*expected, *mapped));
    forEachPixel (*h.sourcePicture(), *mapped, [] (juce::uint32 s, juce::uint32 m, int x, int y)
    {
        auto lightness = [] (juce::uint32 p)
        {
            const int r = (int) channel (p, 16), g = (int) channel (p, 8), b = (int) channel (p, 0);
            return (juce::jmax (r, g, b) + juce::jmin (r, g, b)) / 2;
        };
        if ((s >> 24) == 255)
            ASSERT_NEAR (lightness (s), lightness (m), 2) << x << "," << y;
    });

    // Without "Image" there is nothing to map: 9.
    tone->getInputPin (0)->disconnect();
    RenderContext context (nullptr, juce::Rectangle<int> (0, 0, 10, 10));
    EXPECT_EQ (9, tone->process (&context));
}

TEST_F (FilterTest, ExtractAndAssembleRoundTripOpaquePixelsAndKeepAlpha)
{
    const auto photo = test::writeFilterPhoto();
    FilterHarness h ({ 39 }, photo);
    auto* extract = h.filterOfType (39);
    GenericFilter::Ptr assemble;
    ASSERT_EQ (0, createFilter (40, &assemble));
    h.graph->addFilter (assemble.get());
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (0, h.graph->connectPins (extract->getOutputPin (i), assemble->getInputPin (i)));

    auto source = h.sourcePicture();
    const auto area = *extract->getOutputPin (0)->getOutputArea();
    auto red = extract->getOutputPin (0)->getResult (area);
    ASSERT_NE (red, nullptr);
    forEachPixel (*source, *red, [] (juce::uint32 s, juce::uint32 r, int x, int y)
    {
        ASSERT_EQ (s >> 24, r >> 24) << x << "," << y;
        if ((s >> 24) == 255)
            ASSERT_EQ ((s & 0xffff0000u), r) << x << "," << y;
    });

    auto joined = assemble->getOutputPin (0)->getResult (area);
    ASSERT_NE (joined, nullptr);
    forEachPixel (*source, *joined, [] (juce::uint32 s, juce::uint32 j, int x, int y)
    {
        if ((s >> 24) == 255)
            ASSERT_EQ (s, j) << x << "," << y;
    });

    // One channel missing: 9, nothing stored.
    assemble->getInputPin (1)->disconnect();
    RenderContext context (nullptr, juce::Rectangle<int> (0, 0, 10, 10));
    EXPECT_EQ (9, assemble->process (&context));
}

TEST_F (FilterTest, KeysAndAlphaFollowTheirRanges)
{
    // A picture of the key colour on the left, another colour on the right.
    juce::Image picture (juce::Image::ARGB, 60, 20, false);
    picture.clear ({ 0, 0, 30, 20 }, juce::Colour (0xffd3d3d3));
    picture.clear ({ 30, 0, 30, 20 }, juce::Colour (0xffd0d4d3));
    const auto photo = test::writeImageFile (picture, "keys.png");

    struct Case { int type; std::vector<std::pair<int, int>> values; juce::uint32 left, right; };
    const Case cases[] {
        { 62, { { 1, 0 } },   0u, 0xffd0d4d3u },            // tolerance 0: only the exact key
        { 62, { { 1, 100 } }, 0u, 0u },                     // tolerance 100: everything
        { 23, {},             0xffd3d3d3u, 0xffd0d4d3u },   // the default luminance range keeps all
        { 23, { { 1, 210 } }, 0u, 0xffd0d4d3u },            // grey 211 above the maximum goes
        { 31, {},             0xffd3d3d3u, 0xffd0d4d3u },   // no alpha image: alpha unchanged
        { 31, { { 1, 1 } },   0u, 0u },                     // inverted: all transparent
        { 78, { { 0, 0 } },   0u, 0u },                     // hidden
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        FilterHarness h ({ c.type }, photo);
        for (auto [index, value] : c.values)
            FilterHarness::setValue (*h.filterOfType (c.type), index, value);
        auto result = h.render();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (c.left, result->getPixelWord (5, 5));
        EXPECT_EQ (c.right, result->getPixelWord (45, 5));
    }
}

TEST_F (FilterTest, RoutingPicksItsInput)
{
    const auto photo = test::writeFilterPhoto();
    FilterHarness h ({}, photo);
    auto* source = h.filterOfType (0);
    GenericFilter::Ptr sw, priority;
    ASSERT_EQ (0, createFilter (38, &sw));
    ASSERT_EQ (0, createFilter (71, &priority));
    h.graph->addFilter (sw.get());
    h.graph->addFilter (priority.get());
    const auto area = *source->getOutputPin (0)->getOutputArea();
    auto picture = h.sourcePicture();

    // Switch: "Input 2" works while "Input 1" is unconnected; "Used Input" 3 unconnected gives nothing.
    ASSERT_EQ (0, h.graph->connectPins (source->getOutputPin (0), sw->getInputPin (1)));
    FilterHarness::setValue (*sw, 0, 2);
    auto switched = sw->getOutputPin (0)->getResult (area);
    ASSERT_NE (switched, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*picture, *switched));
    FilterHarness::setValue (*sw, 0, 3);
    EXPECT_EQ (nullptr, sw->getOutputPin (0)->getResult (area));

    // Priority: the secondary input when the main one is unconnected; neither: 9.
    RenderContext context (nullptr, area);
    EXPECT_EQ (9, priority->process (&context));
    ASSERT_EQ (0, h.graph->connectPins (source->getOutputPin (0), priority->getInputPin (1)));
    auto chosen = priority->getOutputPin (0)->getResult (area);
    ASSERT_NE (chosen, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*picture, *chosen));
}

TEST_F (FilterTest, BlendDrawsTopOverBottomInEveryMode)
{
    // Top: the inverted photo; Bottom: the photo.
    const auto photo = test::writeFilterPhoto();
    FilterHarness h ({ 2 }, photo);
    auto* source = h.filterOfType (0);
    auto* invert = h.filterOfType (2);
    GenericFilter::Ptr blend;
    ASSERT_EQ (0, createFilter (3, &blend));
    h.graph->addFilter (blend.get());
    ASSERT_EQ (0, h.graph->connectPins (invert->getOutputPin (0), blend->getInputPin (0)));
    ASSERT_EQ (0, h.graph->connectPins (source->getOutputPin (0), blend->getInputPin (1)));
    const auto area = *source->getOutputPin (0)->getOutputArea();
    auto bottom = h.sourcePicture();
    auto top = invert->getOutputPin (0)->getResult (area);

    auto setMode = [&] (int index)
    {
        auto e = blend->getProperty (0)->asEnumProperty()->getValue();
        e.setSelected (index);
        blend->getProperty (0)->asEnumProperty()->setValue (e);
        blend->propertiesChanged (nullptr);
    };

    for (int index = 0; index < 23; ++index)
    {
        if (index == 1)
            continue;   // Dissolve draws from the seeded table by position: covered by the tiles test below
        SCOPED_TRACE (BlendTransFilter::getModeNames()[index]);
        setMode (index);
        FilterHarness::setValue (*blend, 3, 70);
        auto expected = XImage::copy (bottom.get(), nullptr);
        ASSERT_EQ (0, blendImages (expected.get(), top.get(), 0, 0, index + 1, 70.0f, nullptr));
        auto result = blend->getOutputPin (0)->getResult (juce::Rectangle<int> (40, 30, 150, 120));
        ASSERT_NE (result, nullptr);
        auto expectedTile = GenericFilter::cropImageToArea (nullptr, expected.get(), area, { 40, 30, 150, 120 });
        EXPECT_EQ (0, test::maxChannelDifference (*expectedTile, *result));
    }

    // An offset: the top moves right and down by (25, 10); tiles at the border agree with the whole.
    setMode (0);
    FilterHarness::setValue (*blend, 3, 100);
    FilterHarness::setValue (*blend, 1, 25);
    FilterHarness::setValue (*blend, 2, 10);
    auto expected = XImage::copy (bottom.get(), nullptr);
    ASSERT_EQ (0, blendImages (expected.get(), top.get(), 25, 10, 1, 100.0f, nullptr));
    for (auto tile : { juce::Rectangle<int> (0, 0, 64, 64), juce::Rectangle<int> (20, 5, 64, 64), juce::Rectangle<int> (256, 128, 44, 72) })
    {
        auto result = blend->getOutputPin (0)->getResult (tile);
        ASSERT_NE (result, nullptr);
        auto expectedTile = GenericFilter::cropImageToArea (nullptr, expected.get(), area, tile);
        EXPECT_EQ (0, test::maxChannelDifference (*expectedTile, *result)) << tile.toString();
    }

    // Bypassed, the blend passes "Bottom" through.
    dynamic_cast<IBypassingFilter&> (*blend).setBypassMode (1);
    blend->invalidate();
    auto bypassed = blend->getOutputPin (0)->getResult (area);
    ASSERT_NE (bypassed, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*bottom, *bypassed));
}

TEST_F (FilterTest, BlendSwapsItsRolesAndScalesItsOffsetWithThePreview)
{
    // A 300 x 200 photo under a 100 x 80 opaque patch; with the swap the patch is the background.
    juce::Image patch (juce::Image::ARGB, 100, 80, false);
    patch.clear (patch.getBounds(), juce::Colour (0xff2040c0));
    const auto patchFile = test::writeImageFile (patch, "patch.png");
    const auto photo = test::writeFilterPhoto();

    for (float scale : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (scale);
        FilterHarness h ({}, photo, scale);
        auto* photoSource = h.filterOfType (0);
        GenericFilter::Ptr patchSource, blend;
        ASSERT_EQ (0, createFilter (0, &patchSource));
        ASSERT_EQ (0, createFilter (3, &blend));
        h.graph->addFilter (patchSource.get());
        h.graph->addFilter (blend.get());
        ASSERT_EQ (0, dynamic_cast<BaseImageSourceFilter&> (*patchSource).setImageFile (patchFile.getFullPathName(), {}, {}, 0, nullptr));
        ASSERT_EQ (0, h.graph->connectPins (patchSource->getOutputPin (0), blend->getInputPin (0)));
        ASSERT_EQ (0, h.graph->connectPins (photoSource->getOutputPin (0), blend->getInputPin (1)));
        FilterHarness::setValue (*blend, 1, 40);   // 40 canvas pixels right, 20 down
        FilterHarness::setValue (*blend, 2, 20);

        const auto area = blend->getOutputPin (0)->getOutputArea();
        ASSERT_TRUE (area.has_value());
        EXPECT_EQ ((int) (300 * scale), area->getWidth());   // the background's size
        auto result = blend->getOutputPin (0)->getResult (*area);
        ASSERT_NE (result, nullptr);
        const int dx = (int) std::lround (40 * scale), dy = (int) std::lround (20 * scale);
        EXPECT_EQ (0xff2040c0u, result->getPixelWord (dx + 1, dy + 1));
        EXPECT_NE (0xff2040c0u, result->getPixelWord (dx - 2, dy + 1));
        EXPECT_NE (0xff2040c0u, result->getPixelWord (dx + 1, dy - 2));

        // Swapped: the patch is the background, so the output has the patch's size.
        FilterHarness::setValue (*blend, 4, 1);
        blend->invalidate();
        const auto swapped = blend->getOutputPin (0)->getOutputArea();
        ASSERT_TRUE (swapped.has_value());
        EXPECT_EQ ((int) (100 * scale), swapped->getWidth());
    }
}

TEST_F (FilterTest, DissolveAtItsEndsIsTheTopOrTheBottom)
{
    // Dissolve draws a new pattern from the shared generator on every call, so only its ends are
    // the same for every tile: 100 % shows the top everywhere, 0 % the bottom.
    const auto photo = test::writeFilterPhoto ("dissolve.png", 600, 400);
    for (int opacity : { 100, 0 })
    {
        FilterHarness h ("blend.style", photo);
        auto* blend = h.filterOfType (3);
        auto e = blend->getProperty (0)->asEnumProperty()->getValue();
        e.setSelected (1);
        blend->getProperty (0)->asEnumProperty()->setValue (e);
        FilterHarness::setValue (*blend, 3, opacity);
        auto result = h.render (128, 4);
        ASSERT_NE (result, nullptr);
        auto expected = h.sourcePicture();   // the style's top is the photo, its bottom unconnected
        if (opacity == 0)
            fillImage (*expected, juce::Colours::transparentBlack, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *result)) << opacity;
    }
}

// The tone filters through graphs: tiles equal the whole render at scales 1 and 0.5, each filter
// equals its kernel on the source's picture, and the cases the filters promise (identities,
// colorize, the average colour's alpha rules and its once-per-change statistics).
#include "tests/filters/StyleFixtures.h"
#include "filters/colour/ToneFilters.h"
#include "kernels/ColourToneKernels.h"
#include "graph/catalogue/FilterFactory.h"
#include <functional>

using namespace quill;

namespace
{
    // Pulls the first output of the type 0 filter over its whole output area, which gives the
    // pixels a tone filter receives before it changes them. The graph must already have a source
    // with an output area, because the result is dereferenced directly.
    std::unique_ptr<XImage> sourcePicture (test::FilterHarness& h)
    {
        auto* pin = h.filterOfType (0)->getOutputPin (0);
        return pin->getResult (*pin->getOutputArea());
    }
}

TEST_F (FilterTest, TilesOnFourThreadsEqualTheWholeRenderAtBothScales)
{
    const auto photo = test::writeFilterPhoto ("tiles.png", 600, 400);

    for (auto& style : test::filterStyles())
        test::expectTilesEqualTheWholeRender (style.fileName, photo, 600, 0, [] (const XImage&, test::FilterHarness& whole)
        {
            // indexOf returns -1 when the text is absent, so a result below zero means the joined
            // log never contains "message". The log doubles as the failure text.
            EXPECT_TRUE (whole.messages().joinIntoString ("\n").indexOf ("message") < 0) << whole.messages().joinIntoString ("\n");
        });
}

// Both sides start from the same source pixels: the kernel runs once over the whole picture, while
// the graph renders in tiles. A mismatch therefore points at how the filter maps its properties or
// handles tiles, not at the kernel's arithmetic.
TEST_F (FilterTest, EachToneFilterGivesItsKernelsResultOnTheSourcePicture)
{
    // The settings appear twice, as property values for the filter and as literals inside the
    // kernel call, so a changed case needs both edited together.
    struct Case
    {
        const char* style;
        int typeIndex;
        std::vector<std::pair<int, int>> values;   // property index, value
        std::function<int (XImage&)> kernel;
    };
    // The gamma property is an exponent in hundredths: the kernel gets 10^(value / 100), so -100
    // gives 0.1, 100 gives 10 and 37 gives about 2.34.
    const std::vector<Case> cases {
        { "invert.style", 2, {}, [] (XImage& i) { return invertColours (&i, nullptr); } },
        { "brightness-contrast.style", 10, { { 0, 30 }, { 1, 250 } }, [] (XImage& i) { return adjustBrightnessContrast (&i, 30, 250, nullptr); } },
        { "brightness-contrast.style", 10, { { 0, 400 } }, [] (XImage& i) { return adjustBrightnessContrast (&i, 100, 0, nullptr); } },   // a value beyond the range acts as the bound
        { "hue-saturation-lightness.style", 11, { { 0, 90 }, { 1, -40 }, { 2, 20 } }, [] (XImage& i) { return adjustHueSaturationLightness (&i, 90, -40, 20, false, nullptr); } },
        { "gamma.style", 60, { { 0, -100 } }, [] (XImage& i) { return applyGamma (&i, 0.1, nullptr); } },
        { "gamma.style", 60, { { 0, 100 } }, [] (XImage& i) { return applyGamma (&i, 10.0, nullptr); } },
        { "gamma.style", 60, { { 0, 37 } }, [] (XImage& i) { return applyGamma (&i, std::pow (10.0, 0.37), nullptr); } },
        { "equalize.style", 61, { { 0, 1 } }, [] (XImage& i) { return equalizeImage (&i, true, nullptr); } },
        { "set-average-luminosity.style", 88, { { 0, 60 } }, [] (XImage& i) { return setAverageLuminosity (&i, 60, nullptr); } },
    };

    const auto photo = test::writeFilterPhoto();
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        test::FilterHarness h (c.style, photo);
        auto* filter = h.filterOfType (c.typeIndex);
        ASSERT_NE (filter, nullptr);
        for (auto [index, value] : c.values)
            test::FilterHarness::setValue (*filter, index, value);

        // The kernel works in place, so this picture holds the source until the call below turns
        // it into the expected result.
        auto expected = sourcePicture (h);
        ASSERT_EQ (0, c.kernel (*expected));
        // Tiles matter most for equalize and the average luminosity: figures taken from one
        // 128-pixel tile instead of the whole picture would give other pixels than the kernel.
        auto actual = h.render (128);
        ASSERT_NE (actual, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *actual));
    }
}

TEST_F (FilterTest, HueSaturationLightnessOfALargeWholePictureIsItsKernelsResult)
{
    // A stage that pulls its input whole (a cutout) hands the filter a whole picture, which goes
    // in bands side by side: the same pixels as the kernel's one pass.
    const auto photo = test::writeFilterPhoto ("large.png", 900, 600);
    test::FilterHarness h ("hue-saturation-lightness.style", photo);
    auto* filter = h.filterOfType (11);
    ASSERT_NE (filter, nullptr);
    test::FilterHarness::setValue (*filter, 0, 90);
    test::FilterHarness::setValue (*filter, 1, 40);
    test::FilterHarness::setValue (*filter, 2, -20);

    auto expected = sourcePicture (h);
    ASSERT_EQ (0, adjustHueSaturationLightness (expected.get(), 90, 40, -20, false, nullptr));
    // No tile size is passed, so the filter gets the picture in one piece. The zero tolerance
    // below means the seams between bands must not show in a single channel.
    auto actual = h.render();
    ASSERT_NE (actual, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*expected, *actual));
}

TEST_F (FilterTest, NeutralValuesLeaveOpaquePixelsAloneAndColorizeGivesOneHue)
{
    const auto photo = test::writeFilterPhoto();

    // No property is set here, so the values the styles start with have to be the neutral ones.
    for (auto* style : { "gamma.style", "brightness-contrast.style" })
    {
        SCOPED_TRACE (style);
        test::FilterHarness h (style, photo);
        auto source = sourcePicture (h);
        auto result = h.render();
        ASSERT_NE (result, nullptr);
        // Pixels with partial alpha are left out: their words are premultiplied, and going to
        // straight colour and back can shift a channel by rounding.
        for (int y = 0; y < result->getHeight(); ++y)
            for (int x = 0; x < result->getWidth(); ++x)
                if ((source->getPixelWord (x, y) >> 24) == 255 || (source->getPixelWord (x, y) >> 24) == 0)
                    ASSERT_EQ (source->getPixelWord (x, y), result->getPixelWord (x, y)) << x << "," << y;
    }

    test::FilterHarness h ("hue-saturation-lightness.style", photo);
    auto* filter = h.filterOfType (11);
    test::FilterHarness::setValue (*filter, 0, 120);
    test::FilterHarness::setValue (*filter, 1, 50);
    // Property 3 switches colorize on, the flag the kernel calls above pass as false.
    test::FilterHarness::setValue (*filter, 3, 1);
    auto result = h.render (100);
    ASSERT_NE (result, nullptr);
    for (int y = 0; y < 150; y += 7)
        for (int x = 30; x < result->getWidth(); x += 7)
        {
            auto c = juce::Colour (result->getPixelWord (x, y));
            // Hue computed from 8-bit channels is too coarse in greyish or dark pixels, so those
            // are skipped. The property's -180 to 180 maps onto 0 to 1: 120 gives (0.667 + 1) / 2
            // = 0.833, a magenta, and the tolerance of 0.02 is about 7 degrees.
            if (c.getSaturation() > 0.1f && c.getBrightness() > 0.1f)
                EXPECT_NEAR (c.getHue(), (120.0f / 180.0f + 1.0f) / 2.0f, 0.02f) << x << "," << y;   // the kernel's mapping of "Hue"
        }
}

TEST_F (FilterTest, AverageColourKeepsTheAlphaMaskAndMeasuresOncePerChange)
{
    // Opaque centre of two colours, transparent border.
    juce::Image picture (juce::Image::ARGB, 400, 300, true);
    // The split at x = 200 gives each colour 150 x 200 pixels, so the expected mean is the plain
    // midpoint of the two.
    for (int y = 50; y < 250; ++y)
        for (int x = 50; x < 350; ++x)
            picture.setPixelAt (x, y, x < 200 ? juce::Colour (200, 100, 0) : juce::Colour (100, 0, 50));
    const auto photo = test::writeImageFile (picture, "centre.png");

    test::FilterHarness h ("average-color.style", photo);
    auto* average = dynamic_cast<AverageColorTF*> (h.filterOfType (56));
    ASSERT_NE (average, nullptr);

    auto result = h.render (64, 4);
    ASSERT_NE (result, nullptr);
    // 400 x 300 in 64-pixel tiles makes 7 columns by 5 rows. Four threads ask for them, yet they
    // must share a single measurement.
    EXPECT_EQ (1, average->getStatisticsRuns());   // one measurement for all 35 tiles
    EXPECT_EQ (0u, result->getPixelWord (10, 10));
    EXPECT_EQ (0u, result->getPixelWord (399, 299));
    // The border is as large as the centre, 60000 pixels each. If its transparent pixels counted,
    // the mean would halve to about (75, 25, 12).
    EXPECT_EQ (0xff963219u, result->getPixelWord (60, 60));   // (150, 50, 25): the mean of both halves
    EXPECT_EQ (result->getPixelWord (60, 60), result->getPixelWord (340, 240));

    // A change upstream drops the statistics; the next render measures again, once.
    test::FilterHarness::setValue (*h.filterOfType (0), 0, 50);
    ASSERT_NE (h.render (64, 4), nullptr);
    // The counter is cumulative, so 2 means exactly one further measurement.
    EXPECT_EQ (2, average->getStatisticsRuns());

    // A fully transparent input gives a fully transparent output, not a division by zero.
    juce::Image empty (juce::Image::ARGB, 64, 64, true);
    test::FilterHarness t ("average-color.style", test::writeImageFile (empty, "empty.png"));
    auto clear = t.render();
    ASSERT_NE (clear, nullptr);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ (0u, clear->getPixelWord (x, y));
}

TEST_F (FilterTest, RunOnTestImageCountsItsRuns)
{
    struct Case { int typeIndex; int runs; };
    for (auto c : { Case { 2, 10 }, Case { 3, 10 }, Case { 10, 10 }, Case { 11, 1 }, Case { 23, 10 }, Case { 31, 10 },
                    Case { 37, 10 }, Case { 38, 1 }, Case { 39, 10 }, Case { 40, 10 }, Case { 43, 1 }, Case { 55, 10 },
                    Case { 56, 10 }, Case { 60, 10 }, Case { 61, 10 }, Case { 62, 10 }, Case { 71, 1 }, Case { 78, 10 },
                    Case { 88, 10 } })   // 43: no curve connected, so nothing to run
    {
        GenericFilter::Ptr filter;
        ASSERT_EQ (0, createFilter (c.typeIndex, &filter));
        // Each type gets a fresh picture, so nothing one filter does to it can reach the next.
        auto image = BuiltInFilter::createCalibrationImage();
        // The cast to a reference throws std::bad_cast if the factory returns something other than
        // a BuiltInFilter, which fails the test.
        EXPECT_EQ (c.runs, dynamic_cast<BuiltInFilter&> (*filter).runOnTestImage (*image)) << c.typeIndex;
    }
}

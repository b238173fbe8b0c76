// The screen, hatching and sketch filters through graphs: the scaled cells of the halftones, the
// paper and the alpha they keep, the manga screens' sizes, panels and inversion, the hatch
// phases, the cross-hatch thresholds cached once per invalidation, the hatch strokes published
// per run, the sketch's colouring and the coded sketch style.
#include "tests/filters/StyleFixtures.h"
#include "filters/artistic/HalftoneFilters.h"
#include "filters/artistic/HatchFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/complex/CodedComplexFilter.h"
#include "foundation/XmlHelpers.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/SideBySide.h"
#include "kernels/SketchKernels.h"
#include "model/pins/StrokesOutputPin.h"

using namespace quill;

namespace
{
    // The image is created uncleared because clear() then fills every pixel. A flat picture makes
    // the expected result computable by hand, as no edge or gradient takes part.
    juce::File flatPhoto (juce::Colour colour, const juce::String& name, int w = 120, int h = 90)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        image.clear (image.getBounds(), colour);
        return test::writeImageFile (image, name);
    }

    // Tries the property as a double, then as a float, and otherwise cuts the value to an int for
    // the harness helper. The two floating-point branches write straight to the property, so they
    // have to tell the filter through propertiesChanged() themselves. A fraction meant for an int
    // property loses its decimals here.
    void setNumber (GenericFilter& filter, int index, double value)
    {
        if (auto* d = filter.getProperty (index)->asDoubleProperty())
        {
            d->setValue (value);
            filter.propertiesChanged (nullptr);
        }
        else if (auto* f = filter.getProperty (index)->asFloatProperty())
        {
            f->setValue ((float) value);
            filter.propertiesChanged (nullptr);
        }
        else
            test::FilterHarness::setValue (filter, index, (int) value);
    }

    /** A harness of the source, one filter of the type on it and the result. */
    struct OneFilter
    {
        OneFilter (int type, const juce::File& photo, float scale = 1.0f, std::vector<std::pair<int, double>> values = {})
            : harness ({ type }, photo, scale), filter (harness.filterOfType (type))
        {
            // The values go in one at a time, in the order given, once the filter already sits in
            // the harness's graph. Each one reaches the filter as a separate change.
            for (auto [index, value] : values)
                setNumber (*filter, index, value);
        }

        // Must stay declared before the filter pointer: members are initialised in declaration
        // order, and the pointer is looked up in the finished harness.
        test::FilterHarness harness;
        GenericFilter* filter;
    };

    // Mean darkness from 0.0 (white) to 1.0 (black), read from the red byte alone, so it suits
    // grey pictures only; alpha is ignored. A white picture with a quarter of its pixels black
    // gives 0.25. The image needs at least one pixel, as the sum is divided by the pixel count.
    double darkness (const XImage& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += (255.0 - (double) ((image.getPixelWord (x, y) >> 16) & 0xff)) / 255.0;
        return sum / (double) (image.getWidth() * image.getHeight());
    }

    // Stops at the first pixel that fails the test. An image without pixels passes, so callers
    // check the result for null and rely on its size being right.
    bool allPixels (const XImage& image, std::function<bool (uint32_t)> test)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! test (image.getPixelWord (x, y)))
                    return false;
        return true;
    }
}

//==============================================================================
TEST_F (FilterTest, HalftoneCellsFollowTheScaleAndNeverFallBelowTwo)
{
    const auto photo = flatPhoto (juce::Colours::grey, "cells.png");
    struct Case { float scale; int grid; };
    // A cell of 6 is scaled with the picture: 6 x 0.5 = 3, while 6 x 0.25 = 1.5 and 6 x 0.1 = 0.6
    // both end at 2. The last case is the one that proves the lower limit, since 0.6 would round
    // to 1.
    for (auto c : { Case { 1.0f, 6 }, Case { 0.5f, 3 }, Case { 0.25f, 2 }, Case { 0.1f, 2 } })
        for (int type : { 14, 67 })
        {
            OneFilter f (type, photo, c.scale);
            EXPECT_EQ (c.grid, halftoneGridSize (*f.filter)) << type << " at " << c.scale;
        }
}

TEST_F (FilterTest, HalftonesLeavePaperWhiteAndScreensKeepTheInputsAlpha)
{
    // The OneFilter is a temporary that is gone after this statement; the rendered image outlives
    // it because render() hands over ownership.
    auto white = OneFilter (14, flatPhoto (juce::Colours::white, "white.png")).harness.render();
    ASSERT_NE (white, nullptr);
    EXPECT_TRUE (allPixels (*white, [] (uint32_t w) { return w == 0xFFFFFFFFu; }));

    // Black dots of sqrt (2) x cell overlap their neighbours: black stays black (but for the
    // last cell at the right and bottom, where the lattice has no centre beyond the picture).
    auto black = OneFilter (14, flatPhoto (juce::Colours::black, "black.png")).harness.render();
    ASSERT_NE (black, nullptr);
    // The crop from 120 x 90 to 114 x 84 drops six pixels on the right and at the bottom, exactly
    // one cell at scale 1.
    EXPECT_TRUE (allPixels (*GenericFilter::cropImageToArea (nullptr, black.get(), { 120, 90 }, { 114, 84 }),
                            [] (uint32_t w) { return w == 0xFF000000u; }));

    auto colourWhite = OneFilter (67, flatPhoto (juce::Colours::white, "white.png")).harness.render();
    ASSERT_NE (colourWhite, nullptr);
    EXPECT_TRUE (allPixels (*colourWhite, [] (uint32_t w) { return w == 0xFFFFFFFFu; }));

    const auto photo = test::writeFilterPhoto();
    for (int type : { 67, 14, 6 })
    {
        OneFilter f (type, photo);
        // Rendering in tiles of 64 on two workers also checks that the alpha is taken from the
        // matching place in the source and not from the tile's own origin.
        auto result = f.harness.render (64, 2);
        auto source = f.harness.sourcePicture();
        ASSERT_NE (result, nullptr);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ (source->getPixelWord (x, y) >> 24, result->getPixelWord (x, y) >> 24) << type << " " << x << "," << y;
    }
}

// The screens that draw their whole output in one request split it over the render's threads:
// a picture of over a megapixel (so that the kept alpha goes in bands too), translucent in parts,
// gives the same bytes on 1, 2, 3 and 8 threads, whole or in tiles on 4 workers.
TEST_F (FilterTest, WholePictureScreensGiveTheSameBytesOnAnyNumberOfThreads)
{
    // 1203 x 901 is 1,083,903 pixels. The 901 rows divide evenly by none of 2, 3 and 8, so an even
    // split into bands of rows leaves a remainder for each of these thread counts.
    const auto photo = test::writeFilterPhoto ("large-photo.png", 1203, 901);
    for (int type : { 14, 85, 86, 21 })
    {
        SCOPED_TRACE (type);
        std::unique_ptr<XImage> first;
        for (int threads : { 1, 2, 3, 8 })
        {
            // The thread count is a global setting. It is put back right after the render and
            // before the assertion, because a failing ASSERT leaves the test at once and would
            // pass the changed count on to later tests.
            const int before = getSideBySideThreads();
            setSideBySideThreads (threads);
            OneFilter f (type, photo);
            // Only the round with 8 threads renders in tiles, so it covers the tiled path and the
            // highest thread count together.
            auto result = threads == 8 ? f.harness.render (256, 4) : f.harness.render();
            setSideBySideThreads (before);
            ASSERT_NE (result, nullptr);
            // The picture from one thread becomes the reference, and the later rounds are compared
            // with it byte for byte.
            if (first == nullptr)
                first = std::move (result);
            else
                EXPECT_TRUE (test::imagesEqual (*first, *result)) << threads << " threads";
        }
    }
}

TEST_F (FilterTest, ColourHalftoneScreensAtOneAngleShareTheirDots)
{
    // With four angles the inks' dots fall apart and cover more of the paper than on one lattice.
    const auto photo = flatPhoto (juce::Colour (0xFF8060A0), "colour.png", 160, 120);
    // Counts the pure white pixels in a window of 120 x 80, kept 20 pixels off the border so that
    // incomplete cells at the edges don't count. The pairs are property indices and values, and an
    // empty list keeps the default angles.
    auto paper = [&] (std::vector<std::pair<int, double>> angles)
    {
        auto result = OneFilter (67, photo, 1.0f, angles).harness.render();
        int n = 0;
        for (int y = 20; y < 100; ++y)
            for (int x = 20; x < 140; ++x)
                n += result->getPixelWord (x, y) == 0xFFFFFFFFu ? 1 : 0;
        return n;
    };
    const int apart = paper ({});
    const int together = paper ({ { 1, 30 }, { 2, 30 }, { 3, 30 }, { 4, 30 } });
    // The window has 9600 pixels, so the margin of 500 asks for about 5 % more bare paper, well
    // beyond a few stray edge pixels.
    EXPECT_GT (together, apart + 500);
}

TEST_F (FilterTest, RasterAtItsTopThresholdIsAFullCheckerboardOnTheCanvas)
{
    OneFilter f (6, test::writeFilterPhoto(), 1.0f, { { 0, 255 } });
    auto result = f.harness.render (50, 3);     // tiles at odd and even origins
    ASSERT_NE (result, nullptr);
    // The expected words are fully opaque, whereas the photo is translucent further down (alpha
    // 128 at row 190) and this screen keeps the input's alpha. The window therefore ends at row
    // 150.
    for (int y = 0; y < 150; ++y)
        for (int x = 30; x < 300; ++x)
            ASSERT_EQ ((x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu, result->getPixelWord (x, y)) << x << "," << y;
}

//==============================================================================
TEST_F (FilterTest, MangaScreensWithoutInputsTakeTheCanvasSize)
{
    for (int type : { 85, 86 })
    {
        // The harness starts with no filter of its own, and the manga filter is only wired to the
        // result. Its inputs stay open, which is the case where the size has to come from a
        // property.
        test::FilterHarness h ({}, test::writeFilterPhoto());
        GenericFilter::Ptr manga;
        ASSERT_EQ (0, createFilter (type, &manga));
        h.graph->addFilter (manga.get());
        h.connectToResult (*manga);
        test::FilterHarness::setValue (*manga, 0, 1);    // "Canvas size"

        // An output area that is not set turns into an empty rectangle, so the comparison fails
        // cleanly instead of reading an empty optional.
        EXPECT_EQ (juce::Rectangle<int> (800, 600), manga->getOutputPin (0)->getOutputArea().value_or (juce::Rectangle<int>()));
        auto result = manga->getOutputPin (0)->getResult (juce::Rectangle<int> (800, 600));
        ASSERT_NE (result, nullptr);
        EXPECT_TRUE (allPixels (*result, [] (uint32_t w) { return (w >> 24) == 0xFF; })) << type;
        // Density 25 %: the dots grow in steps until the measured cover reaches it.
        EXPECT_GE (darkness (*result), 0.23) << type;
        // Growing in steps can overshoot the 25 %. Type 85 may reach 36 %, type 86 only 27 %.
        EXPECT_LE (darkness (*result), type == 85 ? 0.36 : 0.27) << type;
    }
}

TEST_F (FilterTest, MangaPanelsFollowTheDensityInputAndTheDotType)
{
    OneFilter dots (85, test::writeFilterPhoto());      // the source on "Density Image"
    // Which properties are listed depends on the connections and on other values, and is brought
    // up to date by validateProperties(). It has to run after each change and before isListed() is
    // read.
    dots.filter->validateProperties();
    EXPECT_FALSE (dots.filter->getProperty (0)->isListed());     // "Image size"
    EXPECT_FALSE (dots.filter->getProperty (6)->isListed());     // "Density"
    EXPECT_FALSE (dots.filter->getProperty (2)->isListed());     // "Corner radius" of ellipses
    test::FilterHarness::setValue (*dots.filter, 1, 1);
    dots.filter->validateProperties();
    EXPECT_TRUE (dots.filter->getProperty (2)->isListed());

    OneFilter lines (86, test::writeFilterPhoto());
    lines.filter->validateProperties();
    EXPECT_FALSE (lines.filter->getProperty (0)->isListed());
    EXPECT_FALSE (lines.filter->getProperty (2)->isListed());

    // This filter belongs to no graph and has nothing connected, so the size and density that a
    // density picture replaced above must be listed again.
    GenericFilter::Ptr alone;
    ASSERT_EQ (0, createFilter (86, &alone));
    alone->validateProperties();
    EXPECT_TRUE (alone->getProperty (0)->isListed());
    EXPECT_TRUE (alone->getProperty (2)->isListed());
}

TEST_F (FilterTest, MangaCellsKeepTheirSmallestSizeAtPreviewScales)
{
    // The work count is (L / g + 8)² x 4 with the density picture's longer side L, 150 at 0.5.
    const auto photo = test::writeFilterPhoto();
    struct Case { int type, index, value; float scale; int cell; };
    // Halved, the values give 1, 5, 2 and 6. Type 85 holds its cell at 2 or more and type 86 at 4
    // or more, so the first and third cases end at 2 and 4, and the other two stay as scaled.
    for (auto c : { Case { 85, 5, 2, 0.5f, 2 }, Case { 85, 5, 10, 0.5f, 5 }, Case { 86, 1, 4, 0.5f, 4 }, Case { 86, 1, 12, 0.5f, 6 } })
    {
        OneFilter f (c.type, photo, c.scale, { { c.index, c.value } });
        // Integer division, as in 150 / 4 = 37, so n is 45 and the expected count 45 x 45 x 4 =
        // 8100. A cell of 2 gives n = 83 and 27556.
        const int n = 150 / c.cell + 8;
        EXPECT_EQ (n * n * 4, f.filter->getWorkPixelCount (juce::Rectangle<int> (300, 200))) << c.type << " " << c.value;
    }
}

TEST_F (FilterTest, MangaOnBlackIsTheInverseScreenAndOnlyLinesMove)
{
    // Renders a screen of one even density at canvas size, with no input connected. The two types
    // keep density, inversion and horizontal shift at different indices, hence the choice by type
    // on each line.
    auto uniform = [] (int type, int density, bool onBlack, int moveX = 0)
    {
        test::FilterHarness h ({}, test::writeFilterPhoto());
        GenericFilter::Ptr manga;
        createFilter (type, &manga);
        h.graph->addFilter (manga.get());
        h.connectToResult (*manga);
        test::FilterHarness::setValue (*manga, 0, 1);
        test::FilterHarness::setValue (*manga, type == 85 ? 6 : 2, density);
        test::FilterHarness::setValue (*manga, type == 85 ? 10 : 6, onBlack ? 1 : 0);
        test::FilterHarness::setValue (*manga, type == 85 ? 7 : 3, moveX);
        return manga->getOutputPin (0)->getResult (juce::Rectangle<int> (800, 600));
    };
    for (int type : { 85, 86 })
    {
        // A quarter covered on black must equal three quarters covered on white once the colours
        // are swapped. invertColours() works in place, so the second picture is changed before the
        // comparison; one level of rounding per channel is allowed.
        auto onBlack = uniform (type, 25, true);
        auto inverse = uniform (type, 75, false);
        invertColours (inverse.get(), nullptr);
        EXPECT_LE (test::maxChannelDifference (*onBlack, *inverse), 1) << type;
    }

    // Dots stay where they are; lines that follow a density picture move across.
    EXPECT_EQ (0, test::maxChannelDifference (*uniform (85, 25, false), *uniform (85, 25, false, 50)));
    // Unlike uniform(), this puts the photo on the filter's input, because the shift is expected
    // to show only when the lines follow a density picture.
    auto linesAt = [] (int moveX)
    {
        OneFilter f (86, test::writeFilterPhoto(), 1.0f, { { 3, moveX }, { 5, 90 } });
        return f.harness.render();
    };
    EXPECT_GT (test::maxChannelDifference (*linesAt (0), *linesAt (50)), 100);
}

//==============================================================================
TEST_F (FilterTest, HatchPhasesLieOnTheCanvas)
{
    const auto grey = flatPhoto (juce::Colour (0xFF404040), "hatch-grey.png", 60, 40);
    // Tiles of 16 are no multiple of the pattern's 5 rows. Row 17 is the second row of its tile
    // and would be white if the phase started there; counted on the canvas, 17 % 5 = 2 makes it
    // black.
    auto lines = OneFilter (5, grey).harness.render (16, 2);
    ASSERT_NE (lines, nullptr);
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ (y % 5 < 2 ? 0xFFFFFFFFu : 0xFF000000u, lines->getPixelWord (17, y)) << y;

    // Width 2 at scale 0.2 rounds to 0: a plain threshold.
    auto plain = OneFilter (5, grey, 0.2f).harness.render();
    ASSERT_NE (plain, nullptr);
    EXPECT_TRUE (allPixels (*plain, [] (uint32_t w) { return w == 0xFF000000u; }));

    // Diagonal tiles join; a half-transparent input keeps its alpha.
    const auto photo = test::writeFilterPhoto();
    // Two separate filters render the same diagonal pattern, one in a single piece and one in
    // tiles of 37, so that nothing kept from the first render can help the second.
    OneFilter whole (5, photo, 1.0f, { { 2, 1 } }), tiled (5, photo, 1.0f, { { 2, 1 } });
    auto a = whole.harness.render();
    auto b = tiled.harness.render (37, 3);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*a, *b));
    EXPECT_EQ (128u, a->getPixelWord (150, 190) >> 24);
}

TEST_F (FilterTest, CrossHatchThresholdsAreCachedOncePerInvalidation)
{
    const auto photo = test::writeFilterPhoto();
    OneFilter manual (21, photo);
    ASSERT_NE (manual.harness.render (64, 4), nullptr);
    auto& m = dynamic_cast<CrossHatchingTF&> (*manual.filter);
    // The pair of -1 makes an empty cache fail as a plain mismatch. With property 2 at its
    // default, the thresholds are 84 and 168 whatever the picture holds.
    EXPECT_EQ ((std::pair { 84, 168 }), m.getCachedThresholds().value_or (std::pair { -1, -1 }));
    // The 300 x 200 picture takes 5 x 4 = 20 tiles of 64 on four workers, yet all of them share a
    // single trace.
    EXPECT_EQ (1, m.getTraces());

    struct Case { juce::uint8 level; int low, high; };
    // With property 2 at 1 the thresholds come from the picture. On a flat one the low threshold
    // is the level plus one and the high one the level itself, so low lies above high; at 255 the
    // high one stops at 254.
    for (auto c : { Case { 100, 101, 100 }, Case { 0, 1, 0 }, Case { 255, 256, 254 } })
    {
        OneFilter f (21, flatPhoto (juce::Colour (c.level, c.level, c.level), "uniform.png", 300, 200), 1.0f, { { 2, 1 } });
        auto& hatch = dynamic_cast<CrossHatchingTF&> (*f.filter);
        ASSERT_NE (f.harness.render (64, 4), nullptr);
        EXPECT_EQ ((std::pair { c.low, c.high }), hatch.getCachedThresholds().value_or (std::pair { -1, -1 })) << (int) c.level;
        EXPECT_EQ (1, hatch.getTraces());

        // A change of a property traces again before the next render.
        setNumber (hatch, 6, 30);
        // The cache has to be empty straight after the change, before any render. Otherwise the
        // next render would hatch with thresholds traced under the old settings.
        EXPECT_FALSE (hatch.getCachedThresholds().has_value());
        ASSERT_NE (f.harness.render (128, 2), nullptr);
        EXPECT_EQ (2, hatch.getTraces());
    }

    // A cancelled render leaves the cache empty; the next one computes it.
    OneFilter cancelled (21, photo, 1.0f, { { 2, 1 } });
    auto& c = dynamic_cast<CrossHatchingTF&> (*cancelled.filter);
    // The last argument makes the context cancelled from the start. process() still returns 0, so
    // callers can't tell a cancelled run from a finished one by the return value, and only the
    // cache and the trace count show that nothing was computed.
    RenderContext context (nullptr, juce::Rectangle<int> (0, 0, 64, 64), true);
    EXPECT_EQ (0, c.process (&context));
    EXPECT_FALSE (c.getCachedThresholds().has_value());
    EXPECT_EQ (0, c.getTraces());
    ASSERT_NE (cancelled.harness.render (64, 2), nullptr);
    EXPECT_EQ (1, c.getTraces());
}

TEST_F (FilterTest, HatchStrokesArePublishedPerRunAndSomePropertiesSteerNothing)
{
    // OneFilter doesn't fit here, because this filter's result is read from a strokes pin and not
    // from a rendered image. The constructor wires it to the source by hand and uses EXPECT, as
    // the ASSERT macros return from the function and don't compile in a constructor.
    struct Extractor
    {
        Extractor (const juce::File& photo, std::vector<std::pair<int, double>> values = {})
            : harness (std::initializer_list<int> {}, photo)
        {
            EXPECT_EQ (0, createFilter (26, &filter));
            harness.graph->addFilter (filter.get());
            EXPECT_EQ (0, harness.graph->connectPins (harness.filterOfType (0)->getOutputPin (0), filter->getInputPin (0)));
            for (auto [index, value] : values)
                setNumber (*filter, index, value);
        }
        StrokesOutputPin& pin()   { return dynamic_cast<StrokesOutputPin&> (*filter->getOutputPin (0)); }
        test::FilterHarness harness;
        GenericFilter::Ptr filter;
    };
    // No render is called: asking the pin for its data is enough to get the strokes. The counted
    // pointer keeps them alive after the local extractor is gone.
    auto strokesOf = [] (const juce::File& photo, std::vector<std::pair<int, double>> values)
    {
        Extractor e (photo, values);
        return Strokes::Ptr (e.pin().getData());
    };
    auto white = strokesOf (flatPhoto (juce::Colours::white, "white.png"), {});
    ASSERT_NE (white, nullptr);
    EXPECT_EQ (0, white->size());

    const auto photo = test::writeFilterPhoto();
    auto plain = strokesOf (photo, {});
    auto steered = strokesOf (photo, { { 1, 90 }, { 6, 200 }, { 7, 80 } });
    // More than ten strokes are required so that the comparison below can't pass on empty lists,
    // and equal sizes so that one index is valid in both.
    ASSERT_GT (plain->size(), 10);
    ASSERT_EQ (plain->size(), steered->size());
    for (int i = 0; i < plain->size(); ++i)
    {
        ASSERT_EQ (plain->getStroke (i).getNumPoints(), steered->getStroke (i).getNumPoints());
        EXPECT_EQ (plain->getStroke (i).getPoint (0).x, steered->getStroke (i).getPoint (0).x);
    }

    // A cancelled run keeps the strokes the pin has.
    Extractor f (photo);
    auto& pin = f.pin();
    // Holding this reference keeps the first strokes alive, so their address can't be reused by a
    // new object and the pointer comparison below really proves that the pin kept them.
    Strokes::Ptr first (pin.getData());
    ASSERT_NE (first, nullptr);
    const int count = first->size();
    RenderContext context (nullptr, juce::Rectangle<int> (300, 200), true);
    EXPECT_EQ (0, f.filter->process (&context));
    EXPECT_EQ (first.get(), pin.getCurrentStrokes());
    // The same object could still have been emptied or added to by the cancelled run, so its size
    // is compared too.
    EXPECT_EQ (count, first->size());
}

//==============================================================================
TEST_F (FilterTest, SketchColouringAndTheDarkFill)
{
    const auto photo = test::writeFilterPhoto();

    // Defaults: black lines on a transparent ground.
    auto lines = OneFilter (7, photo).harness.render (64, 2);
    ASSERT_NE (lines, nullptr);
    // Every pixel has black colour bytes, drawn or not, so the lines exist in the alpha channel
    // alone. That is why the counts below look at alpha.
    EXPECT_TRUE (allPixels (*lines, [] (uint32_t w) { return (w & 0x00FFFFFFu) == 0; }));
    int transparent = 0, drawn = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x)
            (lines->getPixelWord (x, y) >> 24) == 0 ? ++transparent : ++drawn;
    EXPECT_GT (transparent, 1000);
    EXPECT_GT (drawn, 100);

    // "Opaque" in black: lines on white, no colouring; with "Black threshold" 80 the dark areas
    // of the source (its green squares of 30) are solid black.
    OneFilter opaque (7, photo, 1.0f, { { 5, 0 }, { 4, 80 } });
    auto onWhite = opaque.harness.render (64, 2);
    auto source = opaque.harness.sourcePicture();
    for (int y = 20; y < 150; ++y)
        for (int x = 30; x < 300; ++x)
        {
            const auto w = onWhite->getPixelWord (x, y);
            ASSERT_EQ (0xFFu, w >> 24);
            // Red equal to blue stands for the absence of colouring; green is not compared.
            ASSERT_EQ ((w >> 16) & 0xff, w & 0xff);
            // The comparison is strict: a source pixel of grey 79 must come out solid black, while
            // one of exactly 80 is left unchecked.
            if (greyLevelOf (source->getPixelWord (x, y)) < 80)
                ASSERT_EQ (0xFF000000u, w) << x << "," << y;
        }
}

TEST_F (FilterTest, TheSketchEffectOnAWholeImageIsTheFiltersPicture)
{
    const auto photo = test::writeFilterPhoto();
    OneFilter f (7, photo, 1.0f, { { 4, 80 }, { 1, 3 } });
    auto rendered = f.harness.render (64, 2);
    auto image = f.harness.sourcePicture();
    // The effect overwrites the image it is given. The 3 and the 80 repeat the properties set on
    // the filter above, and the other arguments have to match the filter's defaults for the
    // pictures to agree. As the filter ran in tiles of 64, equality also shows that no tile
    // borders appear.
    ASSERT_EQ (0, applySketchEffect (image.get(), 2, 3, true, false, 80, 1, juce::Colours::black, false));
    EXPECT_EQ (0, test::maxChannelDifference (*rendered, *image));
    // A null image is answered with the error code 2.
    EXPECT_EQ (2, applySketchEffect (nullptr, 2, 3, true, false, 80, 1, juce::Colours::black, false));
}

TEST_F (FilterTest, TheCodedSketchStyleBuildsItsGraphAndKeepsStoredValues)
{
    GenericFilter::Ptr made;
    ASSERT_EQ (0, createFilter (100, &made));
    auto* style = dynamic_cast<CodedComplexFilter*> (made.get());
    ASSERT_NE (style, nullptr);

    auto* graph = style->getInnerGraph();
    ASSERT_NE (graph, nullptr);
    // Finds the first inner filter of a type, passing over the result filter even if its type
    // index matches, and gives null if there is none. The cast on the null gives both returns one
    // type, which the deduced return type needs.
    auto inner = [&] (int type)
    {
        juce::ReferenceCountedArray<GenericFilter> filters;
        graph->getAllFilters (filters);
        for (auto* f : filters)
            if (f->getTypeIndex() == type && f->getKind() != GenericFilter::resultKind)
                return f;
        return (GenericFilter*) nullptr;
    };
    auto* blur = inner (12); auto* highPass = inner (72); auto* blend = inner (3);
    auto* threshold = inner (37); auto* majority = inner (65);
    // All five pointers are checked before use, since the lines below follow them without further
    // tests.
    ASSERT_TRUE (blur && highPass && blend && threshold && majority);

    // Goes from an input pin back to the filter that feeds it, or gives null for an open input.
    // The checks below use it to follow the chain from the source to the result.
    auto sourceOf = [] (GenericFilter* f, int input)
    {
        auto* pin = f->getInputPin (input)->getConnectedOutputPin();
        return pin != nullptr ? pin->getOwner() : nullptr;
    };
    EXPECT_EQ (graph->getSourceFilter(), sourceOf (blur, 0));
    EXPECT_EQ (blur, sourceOf (highPass, 0));
    EXPECT_EQ (highPass, sourceOf (blend, 0));
    // The blend takes the high pass on both of its inputs, so it combines that picture with
    // itself.
    EXPECT_EQ (highPass, sourceOf (blend, 1));
    EXPECT_EQ (blend, sourceOf (threshold, 0));
    EXPECT_EQ (threshold, sourceOf (majority, 0));
    EXPECT_EQ (majority, sourceOf (graph->getResultFilter(), 0));

    EXPECT_EQ (1.0, blur->getProperty (0)->asDoubleProperty()->getValue());
    EXPECT_FALSE (blur->getProperty (1)->asBoolProperty()->getValue());
    EXPECT_EQ (3, highPass->getProperty (0)->asIntProperty()->getValue());
    EXPECT_EQ (8, blend->getProperty (0)->asEnumProperty()->getValue().getSelectedIndex());
    EXPECT_EQ (250, threshold->getProperty (2)->asIntProperty()->getValue());
    EXPECT_EQ (1, majority->getProperty (0)->asIntProperty()->getValue());
    EXPECT_TRUE (majority->getProperty (1)->asBoolProperty()->getValue());

    // Of all the inner filters' properties only three are offered outside, and their order is what
    // index 1 in the update below relies on.
    ASSERT_EQ (3, made->getNumProperties());
    EXPECT_EQ ("Blur Radius", made->getProperty (0)->getName());
    EXPECT_EQ ("High Pass Radius", made->getProperty (1)->getName());
    EXPECT_EQ ("Majority Radius", made->getProperty (2)->getName());

    // A stored "Sketch 2" comes back as the coded style with the values it was saved with.
    juce::OwnedArray<Property> panel;
    // The panel owns its properties, so editing one leaves the filter alone until
    // updatePropertiesFrom() carries the values over.
    made->getPropertiesLocked (&panel, false);
    panel[1]->asIntProperty()->setValue (7);
    ASSERT_EQ (0, made->updatePropertiesFrom (&panel, nullptr));
    // Outer property 1 must arrive at the inner high pass, replacing the 3 checked above; a value
    // kept only on the outside would never affect the picture.
    ASSERT_EQ (7, highPass->getProperty (0)->asIntProperty()->getValue());
    std::unique_ptr<juce::XmlElement> saved;
    ASSERT_EQ (0, made->saveToXml (saved));
    GenericFilter::Ptr reloaded;
    // The saved element wraps the style in a child, which is looked up without regard to case.
    // Type 100 is passed along with it, and the cast below checks that the coded class is built
    // again.
    ASSERT_EQ (0, createComplexFilterFromXml (getChildByNameIgnoringCase (saved.get(), "complexFilter"), 100, &reloaded, nullptr));
    ASSERT_NE (nullptr, dynamic_cast<CodedComplexFilter*> (reloaded.get()));
    ASSERT_EQ (3, reloaded->getNumProperties());
    EXPECT_EQ (7, reloaded->getProperty (1)->asIntProperty()->getValue());
    // The untouched value is checked next to the changed 7, so a reload that mixed up the order of
    // the properties would be noticed.
    EXPECT_EQ (1.0, reloaded->getProperty (0)->asDoubleProperty()->getValue());
}


// The brush painting filters through graphs: tiles agree with the whole painting at both scales,
// the margin the passes fetch, the fallback family and plain family names, the palette switch
// and the transparency the painting keeps.
#include "tests/filters/StyleFixtures.h"
#include "filters/artistic/SimpleBrushStrokesTF.h"
#include "filters/artistic/StrokeRenderFilters.h"
#include "filters/artistic/RandomPainterTF.h"
#include "filters/artistic/ReplicatorTF.h"
#include "model/pins/StrokesOutputPin.h"
#include "model/FilterProperty.h"
#include "tests/kit/GoldenImages.h"

using namespace quill;

namespace
{
    void setFamily (GenericFilter& filter, int index, const juce::String& family)
    {
        filter.getProperty (index)->asStringProperty()->setValue (family);
        filter.propertiesChanged (nullptr);
    }

    void setColour (GenericFilter& filter, int index, juce::Colour colour)
    {
        filter.getProperty (index)->asColourProperty()->setValue (colour);
        filter.propertiesChanged (nullptr);
    }

    int transparentPixels (const XImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += (image.getPixelWord (x, y) >> 24) == 0 ? 1 : 0;
        return n;
    }

    /** Renders with a fresh graph (`render (scale, tile size)`, 0 for the whole picture) at
        scales 1 and 0.5: whole, in 256 x 256 tiles on four threads, and whole again; the three
        must be equal (the same seed gives the same painting, tiles join without seams), 600 x
        scale wide and painted somewhere. */
    void expectTilesEqualTheWholePainting (const std::function<std::unique_ptr<XImage> (float, int)>& render)
    {
        for (float scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (scale);
            auto a = render (scale, 0), b = render (scale, 256), c = render (scale, 0);
            ASSERT_NE (a, nullptr);
            ASSERT_NE (b, nullptr);
            ASSERT_NE (c, nullptr);
            EXPECT_EQ ((int) (600 * scale), a->getWidth());
            EXPECT_EQ (0, test::maxChannelDifference (*a, *b));
            EXPECT_EQ (0, test::maxChannelDifference (*a, *c));
            EXPECT_LT (transparentPixels (*a), a->getWidth() * a->getHeight());
        }
    }
}

TEST_F (FilterTest, SimpleStrokesTilesEqualTheWholePaintingAtBothScales)
{
    const auto photo = test::writeFilterPhoto ("brush-tiles.png", 600, 400);
    // Also as the painted looks use it: along a field of stroke directions, four passes, with
    // the half-size stamps of a sketch's lines as the detail map.
    for (const bool detailed : { false, true })
    {
        SCOPED_TRACE (detailed ? "field and detail map" : "alone");
        expectTilesEqualTheWholePainting ([&] (float scale, int tile)
        {
            test::FilterHarness h ({ 19 }, photo, scale);
            if (detailed)
            {
                auto* strokes = h.filterOfType (19);
                auto* source = h.filterOfType (0);
                for (const int type : { 30, 7 })
                {
                    GenericFilter::Ptr input;
                    EXPECT_EQ (0, createFilter (type, &input));
                    h.graph->addFilter (input.get());
                    EXPECT_EQ (0, h.graph->connectPins (source->getOutputPin (0), input->getInputPin (0)));
                    EXPECT_EQ (0, h.graph->connectPins (input->getOutputPin (0), strokes->getInputPin (type == 30 ? 1 : 3)));
                }
                test::FilterHarness::setValue (*strokes, 7, 4);    // passes
                test::FilterHarness::setValue (*strokes, 9, 1);    // level of details on
                test::FilterHarness::setValue (*strokes, 10, 3);
            }
            auto painted = h.render (tile, 4);
            EXPECT_TRUE (h.messages().joinIntoString ("\n").indexOf ("message") < 0) << h.messages().joinIntoString ("\n");
            return painted;
        });
    }
}

TEST_F (FilterTest, SimpleStrokesMarginFamiliesAndTransparency)
{
    const auto photo = test::writeFilterPhoto ("brush-cases.png");

    {
        test::FilterHarness h ({ 19 }, photo);
        auto* filter = dynamic_cast<SimpleBrushStrokesTF*> (h.filterOfType (19));
        ASSERT_NE (filter, nullptr);
        test::FilterHarness::setValue (*filter, 7, 4);
        test::FilterHarness::setValue (*filter, 0, 100);
        test::FilterHarness::setValue (*filter, 1, 100);
        // Every pass's reach around the tile (a later pass's cells paint by the canvas the
        // earlier passes' cells painted further out), not passes x the larger side (400): see
        // the kernel's tiles test.
        EXPECT_EQ (1231, filter->margin());
        test::FilterHarness::setValue (*filter, 0, 3);
        test::FilterHarness::setValue (*filter, 1, 3);
        test::FilterHarness::setValue (*filter, 7, 1);
        EXPECT_EQ (9, filter->margin());
    }

    // A family without tips, and names that are not plain, paint with "Chalk_01".
    test::FilterHarness chalk ({ 19 }, photo);
    setFamily (*chalk.filterOfType (19), 14, "Chalk_01");
    auto expected = chalk.render();
    ASSERT_NE (expected, nullptr);
    for (auto* family : { "No_Such_Family", "../Chalk_01", "Chalk_01/..", "a\\b" })
    {
        SCOPED_TRACE (family);
        test::FilterHarness h ({ 19 }, photo);
        setFamily (*h.filterOfType (19), 14, family);
        auto painted = h.render();
        ASSERT_NE (painted, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *painted));
    }
    test::FilterHarness paintBrush ({ 19 }, photo);
    auto other = paintBrush.render();
    EXPECT_GT (test::maxChannelDifference (*expected, *other), 0);

    // The paper is opaque; with "Preserve transparency" the photo's transparent corner stays.
    EXPECT_EQ (0, transparentPixels (*other));
    test::FilterHarness keep ({ 19 }, photo);
    test::FilterHarness::setValue (*keep.filterOfType (19), 15, 1);
    auto kept = keep.render();
    ASSERT_NE (kept, nullptr);
    EXPECT_GE (transparentPixels (*kept), 30 * 20);
    EXPECT_EQ (0u, kept->getPixelWord (5, 5) >> 24);

    // "Use palette" off extracts nothing; on, one palette per invalidation.
    auto* brushes = dynamic_cast<SimpleBrushStrokesTF*> (paintBrush.filterOfType (19));
    EXPECT_EQ (0, brushes->getExtractionCount());
    test::FilterHarness::setValue (*brushes, 2, 1);
    auto snapped = paintBrush.render (128);
    ASSERT_NE (snapped, nullptr);
    EXPECT_EQ (1, brushes->getExtractionCount());
    EXPECT_GT (test::maxChannelDifference (*snapped, *other), 0);
}

TEST_F (FilterTest, StrokeChainsTilesEqualTheWholeRenderAtBothScales)
{
    // Directions, curves traced along them, then bent tips or the stroke drawer (bristles
    // included: they are seeded by their stroke, so both sides of a tile border agree).
    const auto photo = test::writeFilterPhoto ("stroke-tiles.png", 600, 400);
    struct Case { std::vector<int> chain; int renderType; };
    for (auto c : { Case { { 30, 76, 70 }, -1 }, Case { { 30, 76, 29 }, 1 }, Case { { 30, 76, 29 }, 2 } })
    {
        SCOPED_TRACE (juce::String (c.chain.back()) + " type " + juce::String (c.renderType));
        expectTilesEqualTheWholePainting ([&] (float scale, int tile)
        {
            test::FilterHarness h ({ c.chain[0], c.chain[1], c.chain[2] }, photo, scale);
            if (c.renderType >= 0)
                test::FilterHarness::setValue (*h.filterOfType (29), 0, c.renderType);
            return h.render (tile, 4);
        });
    }
}

TEST_F (FilterTest, DirectedCurvesLibertySeedsAndColours)
{
    struct Liberty { int value; float fraction; };
    for (auto c : { Liberty { 0, 0.0f }, Liberty { 4, 0.0f }, Liberty { 5, 0.01f }, Liberty { 100, 0.2f } })
        EXPECT_FLOAT_EQ (c.fraction, DirectedCurvesTF::libertyFraction (c.value)) << c.value;

    const auto photo = test::writeFilterPhoto ("curves.png");
    test::FilterHarness h ({ 30, 76, 70 }, photo);
    auto* curves = dynamic_cast<DirectedCurvesTF*> (h.filterOfType (76));
    ASSERT_NE (curves, nullptr);

    // The densest setting seeds every pixel of a small field, and no more than the cap of a
    // large one.
    curves->getProperty (0)->asDoubleProperty()->setValue (10.0);
    curves->propertiesChanged (nullptr);
    EXPECT_EQ (1, curves->seedSpacing (300, 200));
    const int s = curves->seedSpacing (8000, 6000);
    EXPECT_LE ((8000 / s) * (6000 / s), DirectedCurvesTF::maximumSeeds);
    EXPECT_GT ((8000 / (s - 1)) * (6000 / (s - 1)), DirectedCurvesTF::maximumSeeds);
    curves->getProperty (0)->asDoubleProperty()->setValue (3.0);
    curves->propertiesChanged (nullptr);

    // "From image" without an image connected colours every curve with "Color".
    setColour (*curves, 9, juce::Colour (0xFF2080C0u));
    EXPECT_FALSE (curves->coloursFromImage());
    ASSERT_NE (h.render(), nullptr);
    auto* strokes = dynamic_cast<StrokesOutputPin*> (curves->getOutputPin (0))->getCurrentStrokes();
    ASSERT_NE (strokes, nullptr);
    ASSERT_GT (strokes->size(), 0);
    for (int i = 0; i < strokes->size(); ++i)
        ASSERT_EQ (juce::Colour (0xFF2080C0u), strokes->getStroke (i).getColours()[1]);

    // A new list per run: the published one stays whole while the next run fills its own.
    Strokes::Ptr before (strokes);
    curves->invalidate();
    ASSERT_NE (h.render(), nullptr);
    EXPECT_NE (before.get(), dynamic_cast<StrokesOutputPin*> (curves->getOutputPin (0))->getCurrentStrokes());
    EXPECT_GT (before->size(), 0);
}

TEST_F (FilterTest, GenericRendererTypesAndColours)
{
    struct Case { int type; int drawType; };
    for (auto c : { Case { 0, -1 }, Case { 1, 0 }, Case { 2, 1 }, Case { 3, 6 }, Case { 4, 5 } })
        EXPECT_EQ (c.drawType, GenericStrokeRendererTF::drawTypeFor (c.type)) << c.type;

    // "Simple line" draws in "Color" whatever "Stroke coloring" says; a "Render type" change
    // renders again.
    const auto photo = test::writeFilterPhoto ("lines.png");
    test::FilterHarness h ({ 30, 76, 29 }, photo);
    auto* renderer = h.filterOfType (29);
    auto unchanged = h.render();
    ASSERT_NE (unchanged, nullptr);
    test::FilterHarness::setValue (*renderer, 4, 1);           // gradient: ignored by simple lines
    setColour (*renderer, 5, juce::Colour (0xFFFF0000u));
    test::FilterHarness::setValue (*renderer, 0, 3);
    auto lines = h.render();
    ASSERT_NE (lines, nullptr);
    EXPECT_GT (test::maxChannelDifference (*unchanged, *lines), 0);
    int red = 0;
    for (int y = 0; y < lines->getHeight(); ++y)
        for (int x = 0; x < lines->getWidth(); ++x)
        {
            const auto c = lines->getPixelAt (x, y);
            if (c.getAlpha() > 128)
            {
                EXPECT_GT (c.getRed(), 200);
                EXPECT_LT (c.getGreen(), 30);
                ++red;
            }
        }
    EXPECT_GT (red, 0);
}

TEST_F (FilterTest, RandomPainterTilesEqualTheWholePaintingAtBothScales)
{
    const auto photo = test::writeFilterPhoto ("painter-tiles.png", 600, 400);
    expectTilesEqualTheWholePainting ([&] (float scale, int tile)
    {
        test::FilterHarness h ({ 89 }, photo, scale);
        auto painted = h.render (tile, 4);
        if (painted != nullptr)
            EXPECT_LT (transparentPixels (*painted), painted->getWidth() * painted->getHeight() / 2);
        return painted;
    });
}

TEST_F (FilterTest, RandomPainterLayersColoursAndTips)
{
    const auto photo = test::writeFilterPhoto ("painter.png");
    test::FilterHarness h ({ 89 }, photo);
    auto* painter = dynamic_cast<RandomPainterTF*> (h.filterOfType (89));
    ASSERT_NE (painter, nullptr);
    test::FilterHarness::setValue (*painter, 18, 11);

    struct Case { int layer, smallest, largest, strokes, seed; };
    for (auto c : { Case { 0, 30, 100, 1500, 11 }, Case { 1, 20, 66, 2250, 18 }, Case { 2, 13, 44, 3375, 25 } })
    {
        const auto l = painter->layerSettings (c.layer);
        EXPECT_EQ (c.smallest, l.smallest) << c.layer;
        EXPECT_EQ (c.largest, l.largest) << c.layer;
        EXPECT_EQ (c.strokes, l.strokes) << c.layer;
        EXPECT_EQ (c.seed, l.seed) << c.layer;
        EXPECT_EQ (c.layer == 0, l.first);
    }
    test::FilterHarness::setValue (*painter, 3, 2);     // a minimum below 3 becomes 3
    EXPECT_EQ (3, painter->layerSettings (0).smallest);
    EXPECT_EQ (2, painter->layerSettings (1).smallest);

    // Monochrome: the colour's alpha falls with the sample's brightness times the contrast.
    struct Mono { juce::Colour sample; float k; int alpha; };
    for (auto m : { Mono { juce::Colour (0xFF000000u), 1.5f, 255 }, Mono { juce::Colour (0xFF808080u), 1.0f, 126 },
                    Mono { juce::Colour (0xFFFFFFFFu), 1.5f, 0 } })
        EXPECT_EQ (m.alpha, RandomPainterTF::monochromeColourFor (juce::Colour (0xFF102030u), m.sample, m.k).getAlpha());

    // Jitter below 0.01 leaves the colour as it is.
    const juce::Colour c (0xFF4080C0u);
    EXPECT_EQ (c, RandomPainterTF::jitterColour (c, PseudoRandomTable (3), 0.0f, 0.005f, 0.01f));
    EXPECT_NE (c, RandomPainterTF::jitterColour (c, PseudoRandomTable (3), 0.0f, 0.0f, 0.5f));

    // Tips are keyed by size: a preview's small tips are not reused at full size.
    test::FilterHarness small ({ 89 }, photo, 0.5f);
    auto* p = dynamic_cast<RandomPainterTF*> (small.filterOfType (89));
    ASSERT_NE (small.render(), nullptr);
    EXPECT_EQ (1, p->getTipLoads());
    ASSERT_NE (small.render (128), nullptr);
    EXPECT_EQ (1, p->getTipLoads());
    test::FilterHarness::setValue (*p, 4, 200);
    ASSERT_NE (small.render(), nullptr);
    EXPECT_EQ (2, p->getTipLoads());

    // A transparent source gets no strokes.
    juce::Image clear (juce::Image::ARGB, 120, 80, true);
    test::FilterHarness empty ({ 89 }, test::writeImageFile (clear, "clear.png"));
    auto none = empty.render();
    ASSERT_NE (none, nullptr);
    EXPECT_EQ (none->getWidth() * none->getHeight(), transparentPixels (*none));
}

TEST_F (FilterTest, RandomPainterPaintsTheEdgesLikeTheInside)
{
    // A flat picture paints as evenly at its edges as inside: the samples near an edge once
    // averaged in the transparent black outside the picture and framed it with darker strokes.
    const juce::Colour colour (0xFF3070C0u);
    juce::Image flat (juce::Image::ARGB, 200, 120, false);
    flat.clear (flat.getBounds(), colour);
    test::FilterHarness h ({ 89 }, test::writeImageFile (flat, "painter-flat.png"));
    auto* painter = dynamic_cast<RandomPainterTF*> (h.filterOfType (89));
    ASSERT_NE (painter, nullptr);
    test::FilterHarness::setValue (*painter, 6, 10);     // sampling radius: the samples reach 9 pixels out
    test::FilterHarness::setValue (*painter, 9, 100);    // opaque strokes
    auto painted = h.render();
    ASSERT_NE (painted, nullptr);
    // The mean distance from the picture's colour of the opaque pixels, within 9 pixels of an edge and inside.
    double total[2] = {}, count[2] = {};
    for (int y = 0; y < painted->getHeight(); ++y)
        for (int x = 0; x < painted->getWidth(); ++x)
        {
            const auto c = painted->getPixelAt (x, y);
            if (c.getAlpha() < 255)
                continue;
            const int band = juce::jmin (x, y, painted->getWidth() - 1 - x, painted->getHeight() - 1 - y) < 9 ? 0 : 1;
            total[band] += std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
                           + std::abs (c.getBlue() - colour.getBlue());
            ++count[band];
        }
    ASSERT_GT (count[0], 1000);
    ASSERT_GT (count[1], 1000);
    EXPECT_LE (total[0] / count[0], total[1] / count[1] + 1.0);
}

namespace
{
    /** A replicator of brush tips whose colour map (and, when asked, density map) is the photo. */
    struct Replicator
    {
        Replicator (const juce::File& photo, float scale, bool densityToo)
            : harness ({ 94 }, photo, scale), filter (dynamic_cast<ReplicatorTF*> (harness.filterOfType (94)))
        {
            auto* source = harness.filterOfType (0)->getOutputPin (0);
            filter->getInputPin (0)->disconnect();
            EXPECT_EQ (0, harness.graph->connectPins (source, filter->getInputPin (2)));
            if (densityToo)
                EXPECT_EQ (0, harness.graph->connectPins (source, filter->getInputPin (1)));
        }

        test::FilterHarness harness;
        ReplicatorTF* filter;
    };
}

TEST_F (FilterTest, ReplicatorCountsAndHues)
{
    struct Case { int w, h, iw, ih, percent, count; };
    for (auto c : { Case { 1000, 1000, 100, 100, 100, 500 }, Case { 1000, 1000, 100, 100, 0, 0 },
                    Case { 8000, 6000, 4, 4, 1500, ReplicatorTF::maximumInstances }, Case { 100, 100, 0, 0, 100, 50000 } })
        EXPECT_EQ (c.count, ReplicatorTF::instanceCount (c.w, c.h, c.iw, c.ih, c.percent)) << c.iw << " at " << c.percent;
    EXPECT_NEAR (0.05f, ReplicatorTF::wrapHue (0.95f + 0.1f), 1e-6);
    EXPECT_NEAR (0.95f, ReplicatorTF::wrapHue (0.05f - 0.1f), 1e-6);
}

TEST_F (FilterTest, ReplicatorTilesEqualTheWholeRenderAndDensityMapsPlace)
{
    const auto photo = test::writeFilterPhoto ("replicator.png", 600, 400);
    expectTilesEqualTheWholePainting ([&] (float scale, int tile)
    {
        Replicator r (photo, scale, false);
        auto painted = r.harness.render (tile, 4);
        EXPECT_EQ (1, r.filter->getBuilds());        // one snapshot for every tile
        return painted;
    });
    {
        // With a colour map the cost is 100 % x 10 / 500 + 5.25 times the megapixels.
        Replicator r (photo, 1.0f, false);
        EXPECT_NEAR (0.24f * 7.25f, r.filter->getRenderCost (juce::Rectangle<int> (600, 400)), 1e-4);
    }

    auto flat = [] (juce::Colour colour, const char* name)
    {
        juce::Image image (juce::Image::ARGB, 300, 200, false);
        image.clear (image.getBounds(), colour);
        return test::writeImageFile (image, name);
    };
    const auto white = flat (juce::Colours::white, "white-map.png"), black = flat (juce::Colours::black, "black-map.png");
    Replicator all (white, 1.0f, true), reference (white, 1.0f, false), none (black, 1.0f, true);
    auto placed = all.harness.render(), expected = reference.harness.render(), empty = none.harness.render();
    ASSERT_NE (placed, nullptr);
    ASSERT_NE (expected, nullptr);
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*placed, *expected));
    EXPECT_LT (transparentPixels (*placed), placed->getWidth() * placed->getHeight());
    EXPECT_EQ (empty->getWidth() * empty->getHeight(), transparentPixels (*empty));
}

TEST_F (FilterTest, ReplicatorWithAColourMapFollowsAChangeOfItsOtherInputs)
{
    // The colour map sets the output's area, but the source, density and transparency inputs
    // still change its pixels: a change of theirs must not leave the old output valid.
    const auto photo = test::writeFilterPhoto ("replicator-inputs.png", 300, 200);
    auto flat = [] (juce::Colour colour, int w, int h, const char* name)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        image.clear (image.getBounds(), colour);
        return test::writeImageFile (image, name);
    };
    struct Case { int input; int w, h; };
    for (auto c : { Case { 0, 12, 12 }, Case { 1, 300, 200 }, Case { 3, 300, 200 } })
    {
        SCOPED_TRACE (c.input);
        Replicator r (photo, 1.0f, false);
        const auto white = flat (juce::Colours::white, c.w, c.h, "replicator-white.png");
        const auto black = flat (juce::Colours::black, c.w, c.h, "replicator-black.png");
        GenericFilter::Ptr feed;
        ASSERT_EQ (0, createFilter (0, &feed));
        r.harness.graph->addFilter (feed.get());
        auto& image = dynamic_cast<BaseImageSourceFilter&> (*feed);
        ASSERT_EQ (0, image.setImageFile (white.getFullPathName(), {}, {}, 0, nullptr));
        ASSERT_EQ (0, r.harness.graph->connectPins (feed->getOutputPin (0), r.filter->getInputPin (c.input)));

        auto before = r.harness.render();
        ASSERT_NE (before, nullptr);
        ASSERT_LT (transparentPixels (*before), before->getWidth() * before->getHeight());
        ASSERT_EQ (0, image.setImageFile (black.getFullPathName(), {}, {}, 0, nullptr));
        auto after = r.harness.render();
        ASSERT_NE (after, nullptr);
        EXPECT_GT (test::maxChannelDifference (*before, *after), 0) << "the output of the white input stayed";
    }
}

TEST_F (FilterTest, BrushPaintingsMatchTheirGoldensAtBothScales)
{
    // The paintings of the default settings on the test photo; a change of stroke placement,
    // tips, colours or seeds shows here.
    const auto photo = test::writeFilterPhoto ("brush-golden.png");
    struct Case { const char* name; std::initializer_list<int> chain; };
    for (auto c : { Case { "simple-strokes", { 19 } }, Case { "random-painter", { 89 } },
                    Case { "curved-strokes", { 30, 76, 70 } }, Case { "generic-renderer", { 30, 76, 29 } } })
        for (float scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            test::FilterHarness h (c.chain, photo, scale);
            auto painted = h.render();
            ASSERT_NE (painted, nullptr);
            test::expectMatchesGolden (*painted, "filters/brushes", juce::String (c.name) + (scale < 1.0f ? "-half" : ""), 0);
        }
    for (float scale : { 1.0f, 0.5f })
    {
        Replicator r (photo, scale, false);
        auto painted = r.harness.render();
        ASSERT_NE (painted, nullptr);
        test::expectMatchesGolden (*painted, "filters/brushes", scale < 1.0f ? "replicator-half" : "replicator", 0);
    }
}

TEST_F (FilterTest, ConnectingAPaletteSwitchesSimpleStrokesToIt)
{
    const auto photo = test::writeFilterPhoto ("brush-palette.png");
    test::FilterHarness h ({ 19 }, photo);
    auto* brushes = dynamic_cast<SimpleBrushStrokesTF*> (h.filterOfType (19));
    ASSERT_NE (brushes, nullptr);
    auto plain = h.render();
    ASSERT_NE (plain, nullptr);

    GenericFilter::Ptr extractor;
    ASSERT_EQ (0, createFilter (25, &extractor));
    h.graph->addFilter (extractor.get());
    ASSERT_EQ (0, h.graph->connectPins (h.filterOfType (0)->getOutputPin (0), extractor->getInputPin (0)));
    ASSERT_EQ (0, h.graph->connectPins (extractor->getOutputPin (0), brushes->getInputPin (2)));
    EXPECT_TRUE (brushes->getProperty (2)->asBoolProperty()->getValue());     // switched on by the connection

    auto snapped = h.render();
    ASSERT_NE (snapped, nullptr);
    EXPECT_GT (test::maxChannelDifference (*plain, *snapped), 0);
    EXPECT_EQ (0, brushes->getExtractionCount());       // the connected palette, not one of its own

    // Switched off again by the user, the connected palette stays unused.
    test::FilterHarness::setValue (*brushes, 2, 0);
    auto again = h.render();
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*plain, *again));
    EXPECT_FALSE (brushes->getProperty (2)->asBoolProperty()->getValue());
}

TEST_F (FilterTest, GenericRendererWidthZeroDrawsOnePixel)
{
    const auto photo = test::writeFilterPhoto ("widths.png");
    auto render = [&] (int width)
    {
        test::FilterHarness h ({ 30, 76, 29 }, photo);
        auto* renderer = h.filterOfType (29);
        test::FilterHarness::setValue (*renderer, 0, 1);
        test::FilterHarness::setValue (*renderer, 1, width);
        return h.render();
    };
    auto zero = render (0), one = render (1), three = render (3);
    ASSERT_NE (zero, nullptr);
    ASSERT_NE (one, nullptr);
    ASSERT_NE (three, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*zero, *one));
    EXPECT_GT (test::maxChannelDifference (*one, *three), 0);
}

TEST_F (FilterTest, CurvedStrokesAwayFromATileLeaveItTransparent)
{
    // The traced curves cut down to those of the top-left corner, and a tile beyond their reach.
    const auto photo = test::writeFilterPhoto ("curved-away.png", 600, 400);
    test::FilterHarness h ({ 30, 76, 70 }, photo);
    auto* curves = h.filterOfType (76);
    ASSERT_NE (h.render(), nullptr);
    auto* strokes = dynamic_cast<StrokesOutputPin*> (curves->getOutputPin (0))->getCurrentStrokes();
    ASSERT_NE (strokes, nullptr);
    ASSERT_GT (strokes->size(), 0);

    Strokes::Ptr few (new Strokes());
    few->setReferenceSize (600, 400);
    for (int i = 0; i < strokes->size(); ++i)
    {
        const auto& s = strokes->getStroke (i);
        bool inside = true;
        for (auto& p : s.getPoints())
            inside = inside && p.x < 200 && p.y < 150;
        if (inside)
            few->addStroke (s.createCopy (nullptr));
    }
    ASSERT_GT (few->size(), 0);
    dynamic_cast<StrokesOutputPin*> (curves->getOutputPin (0))->setStrokes (few.get());
    h.filterOfType (70)->invalidate();
    auto* out = h.filterOfType (70)->getOutputPin (0);
    auto tile = out->getResult (juce::Rectangle<int> (400, 250, 128, 128));
    ASSERT_NE (tile, nullptr);
    EXPECT_EQ (128 * 128, transparentPixels (*tile));
}

TEST_F (FilterTest, GenericRendererTextureRepeatsOverThePicture)
{
    // A 40 x 30 texture whose red is 0 on its left half and 255 on its right: the strokes'
    // alpha is multiplied by it repeated from the picture's origin, so every column whose
    // place in the texture is on the left stays clear, in every repeat.
    const auto photo = test::writeFilterPhoto ("textured.png");
    juce::Image stripes (juce::Image::ARGB, 40, 30, true);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            stripes.setPixelAt (x, y, x < 20 ? juce::Colour (0xFF000000u) : juce::Colour (0xFFFFFFFFu));
    const auto textureFile = test::writeImageFile (stripes, "stripes.png");

    test::FilterHarness h ({ 30, 76, 29 }, photo);
    auto* renderer = h.filterOfType (29);
    test::FilterHarness::setValue (*renderer, 0, 1);
    test::FilterHarness::setValue (*renderer, 1, 6);
    GenericFilter::Ptr texture;
    ASSERT_EQ (0, createFilter (0, &texture));
    h.graph->addFilter (texture.get());
    ASSERT_EQ (0, dynamic_cast<BaseImageSourceFilter&> (*texture).setImageFile (textureFile.getFullPathName(), {}, {}, 0, nullptr));
    ASSERT_EQ (0, h.graph->connectPins (texture->getOutputPin (0), renderer->getInputPin (1)));

    for (int tile : { 0, 64 })
    {
        SCOPED_TRACE (tile);
        auto painted = h.render (tile, 2);
        ASSERT_NE (painted, nullptr);
        int clearOnTheLeft = 0, drawnInLaterRepeats = 0, drawnOnTheLeft = 0;
        for (int y = 0; y < painted->getHeight(); ++y)
            for (int x = 0; x < painted->getWidth(); ++x)
            {
                const bool left = x % 40 < 20, drawn = (painted->getPixelWord (x, y) >> 24) != 0;
                clearOnTheLeft += left && ! drawn ? 1 : 0;
                drawnOnTheLeft += left && drawn ? 1 : 0;
                drawnInLaterRepeats += ! left && drawn && x >= 40 && y >= 30 ? 1 : 0;
            }
        EXPECT_EQ (0, drawnOnTheLeft);
        EXPECT_GT (clearOnTheLeft, 0);
        EXPECT_GT (drawnInLaterRepeats, 0);
    }
}

TEST_F (FilterTest, GenericRendererUnchangedKeepsEachStrokesAttributes)
{
    // "Render input strokes unchanged" draws the strokes as they come: the width and colour
    // properties change nothing, and a render of another type before does not leave its
    // widths and colours on the strokes it was handed.
    const auto photo = test::writeFilterPhoto ("unchanged.png");
    test::FilterHarness h ({ 30, 76, 29 }, photo);
    auto* renderer = h.filterOfType (29);
    auto first = h.render();
    ASSERT_NE (first, nullptr);
    EXPECT_LT (transparentPixels (*first), first->getWidth() * first->getHeight());

    test::FilterHarness::setValue (*renderer, 1, 12);
    test::FilterHarness::setValue (*renderer, 4, 0);
    setColour (*renderer, 5, juce::Colour (0xFF00FF00u));
    auto sameAgain = h.render();
    ASSERT_NE (sameAgain, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*first, *sameAgain));

    test::FilterHarness::setValue (*renderer, 0, 1);
    auto standard = h.render();
    ASSERT_NE (standard, nullptr);
    EXPECT_GT (test::maxChannelDifference (*first, *standard), 0);
    test::FilterHarness::setValue (*renderer, 0, 0);
    auto back = h.render();
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*first, *back));
}

TEST_F (FilterTest, ReplicatorTestRunsPaintTenTimes)
{
    // The calibration run: brush tips over the test image, or the test image's small copy
    // coloured by the test image itself; the test image is only read.
    const auto photo = test::writeFilterPhoto ("replicator-test.png");
    GenericFilter::Ptr bare;
    ASSERT_EQ (0, createFilter (94, &bare));
    Replicator coloured (photo, 1.0f, true);
    auto image = std::make_unique<XImage> (200, 150, false);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            image->setPixelWord (x, y, x % 5 == 0 || y % 5 == 0 ? 0xFF000000u : 0xFFE0C0A0u);
    for (auto* filter : { bare.get(), static_cast<GenericFilter*> (coloured.filter) })
    {
        auto before = XImage::copy (image.get(), nullptr);
        EXPECT_EQ (10, dynamic_cast<BuiltInFilter&> (*filter).runOnTestImage (*image));
        EXPECT_EQ (0, test::maxChannelDifference (*before, *image));
    }
}

TEST_F (FilterTest, DirectedCurvesSmoothAndCurvedStrokesFollowTheirColours)
{
    // "Smoothing radius" 10 moves the curves' inner points off their whole-pixel steps and
    // keeps their ends; 1 reaches no neighbour (they are a step length apart), so it changes
    // nothing.
    const auto photo = test::writeFilterPhoto ("smoothed.png");
    test::FilterHarness h ({ 30, 76, 70 }, photo);
    auto* curves = h.filterOfType (76);
    auto strokesAt = [&] (double radius)
    {
        curves->getProperty (1)->asDoubleProperty()->setValue (radius);
        curves->propertiesChanged (nullptr);
        EXPECT_NE (h.render(), nullptr);
        return Strokes::Ptr (dynamic_cast<StrokesOutputPin*> (curves->getOutputPin (0))->getCurrentStrokes());
    };
    auto rough = strokesAt (1.0), smooth = strokesAt (10.0);
    ASSERT_NE (rough, nullptr);
    ASSERT_NE (smooth, nullptr);
    ASSERT_EQ (rough->size(), smooth->size());
    ASSERT_GT (rough->size(), 0);
    int offPixel = 0;
    for (int i = 0; i < smooth->size(); ++i)
    {
        const auto& a = rough->getStroke (i).getPoints();
        const auto& b = smooth->getStroke (i).getPoints();
        ASSERT_FALSE (a.empty());
        ASSERT_FALSE (b.empty());
        EXPECT_EQ (a.front().x, b.front().x);
        EXPECT_EQ (a.front().y, b.front().y);
        for (auto& p : a)
            ASSERT_EQ (p.x, std::floor (p.x));
        for (auto& p : b)
            offPixel += p.x != std::floor (p.x) || p.y != std::floor (p.y) ? 1 : 0;
    }
    EXPECT_GT (offPixel, 0);

    // "Reproduce hue differences" colours each stamp along its stroke's points: the traced
    // curves have one colour each, so it paints as without.
    auto* brushes = h.filterOfType (70);
    auto plain = h.render();
    brushes->getProperty (2)->asBoolProperty()->setValue (true);
    brushes->propertiesChanged (nullptr);
    auto followed = h.render();
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (followed, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*plain, *followed));
}

// The generators through graphs: the frame's output size, bypass and pass-through; the shapes'
// and the light's geometry; the colour fill and its undoable colour command; white noise from the
// seeded 48-bit generator; the textures; the curve filters' tables; and tiles on four threads
// against the whole render for every generator style at scales 1 and 0.5.
#include "tests/filters/GeneratorStyles.h"
#include "tests/filters/StyleFixtures.h"
#include "filters/generators/FillGenerators.h"
#include "filters/generators/ShapeGenerators.h"
#include "foundation/DialogService.h"
#include "tests/kit/ScriptedDialogService.h"
#include "colour/widgets/QLMChooseColorDialog.h"
#include "foundation/QLMChooseColor.h"
#include <set>
#include "foundation/SeededRandom.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeneratorKernels.h"
#include "model/ProjectStateSaver.h"
#include "model/generators/GeneratorFilter.h"
#include "model/pins/CurveOutputPin.h"
#include "model/pins/VirtualInputPin.h"

using namespace quill;

namespace
{
    using Rect = juce::Rectangle<int>;

    /** One generator in a graph of its own, its output on the result; a source reading a photo
        only when asked for. The render target is 1000 x 600. */
    struct GeneratorGraph
    {
        explicit GeneratorGraph (int typeIndex, const juce::File* photo = nullptr)
        {
            env.target.width = 1000;
            env.target.height = 600;
            graph = new GraphManager (&listener);
            graph->setRenderTargetContext (&env.target);
            if (photo != nullptr)
            {
                GenericFilter::Ptr source;
                EXPECT_EQ (0, createFilter (0, &source));
                graph->addFilter (source.get());
                EXPECT_EQ (0, dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo->getFullPathName(), {}, {}, 0, nullptr));
            }
            EXPECT_EQ (0, createFilter (typeIndex, &generator));
            graph->addFilter (generator.get());
            auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
            EXPECT_NE (nullptr, result->getInputPinForInsert (generator->getOutputPin (0), 1, 0));
            generator->invalidate();   // the source's size arrived after the generator was added
        }

        void set (int index, double value)   { test::setNumber (*generator, index, value); generator->invalidate(); }

        GenericFilter::Area area()                  { return generator->getOutputPin (0)->getOutputArea(); }

        /** The generator's own output over a rectangle (its whole area when none is given). */
        std::unique_ptr<XImage> image (std::optional<Rect> r = {})
        {
            auto* pin = generator->getOutputPin (0);
            const auto whole = pin->getOutputArea();
            if (! r.has_value() && ! whole.has_value())
                return nullptr;
            return pin->getResult (r.value_or (*whole));
        }

        int processCode (Rect r)
        {
            RenderContext context (nullptr, r);
            return generator->process (&context);
        }

        test::TestRenderEnvironment env;
        test::RecordingListener listener;
        GraphManager::Ptr graph;
        GenericFilter::Ptr generator;
    };

    juce::uint8 alphaAt (const XImage& image, int x, int y)   { return (juce::uint8) (image.getPixelWord (x, y) >> 24); }

    /** The number of pixels whose alpha is above half. */
    int coveredPixels (const XImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += alphaAt (image, x, y) > 127 ? 1 : 0;
        return n;
    }

    /** The fraction of pixels where the two alpha masks disagree about being covered. */
    double maskMismatch (const XImage& a, const XImage& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += (alphaAt (a, x, y) > 127) != (alphaAt (b, x, y) > 127) ? 1 : 0;
        return (double) n / (a.getWidth() * a.getHeight());
    }

    std::unique_ptr<XImage> fillPath (int w, int h, const juce::Path& path)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        juce::Graphics g (image->getImage());
        g.setColour (juce::Colours::black);
        g.fillPath (path);
        return image;
    }

    const std::vector<int> imageGenerators { 90, 91, 92, 93, 84, 36, 32, 33, 34, 35 };
}

//==============================================================================
TEST_F (FilterTest, GeneratorsTakeTheirSizeFromTheSourceTheCanvasOrTheDefault)
{
    const auto photo = test::writeFilterPhoto ("generator-frame.png", 300, 200);
    for (int type : imageGenerators)
    {
        SCOPED_TRACE (type);
        {
            GeneratorGraph withoutSource (type);
            EXPECT_FALSE (withoutSource.area().has_value()) << "no source: no size";
            EXPECT_EQ (2, withoutSource.processCode (Rect (0, 0, 64, 64)));

            withoutSource.set (0, 1);   // "Canvas size" works in the same graph
            EXPECT_EQ (Rect (0, 0, 1000, 600), *withoutSource.area());
            EXPECT_EQ (0, withoutSource.processCode (Rect (0, 0, 64, 64)));

            withoutSource.set (0, 7);   // a damaged file's selection
            EXPECT_EQ (Rect (0, 0, 320, 320), *withoutSource.area());
        }

        GeneratorGraph fromSource (type, &photo);
        EXPECT_EQ (Rect (0, 0, 300, 200), *fromSource.area());

        // Bypassed: a transparent picture of the output size.
        fromSource.generator->setBypassMode (1);
        fromSource.generator->invalidate();
        auto bypassed = fromSource.image();
        ASSERT_NE (bypassed, nullptr);
        EXPECT_EQ (Rect (0, 0, 300, 200), bypassed->getBounds());
        EXPECT_EQ (0, coveredPixels (*bypassed));
        for (int y = 0; y < 200; y += 37)
            EXPECT_EQ (0u, bypassed->getPixelWord (y, y / 2));
    }
}

TEST_F (FilterTest, AConnectedStyleInputReplacesTheGeneratorsDrawing)
{
    const auto photo = test::writeFilterPhoto ("generator-input.png", 300, 200);
    for (int type : { 92, 84, 79, 36, 33 })
    {
        SCOPED_TRACE (type);
        GeneratorGraph g (type, &photo);
        auto* source = g.graph->getSourceFilter();
        InputPin::Ptr outer (new VirtualInputPin (nullptr, g.generator.get(), "Outer"));
        outer->setType (PinType::image, 1);
        ASSERT_EQ (0, source->getOutputPin (0)->connect (outer.get()));
        static_cast<GeneratorFilter&> (*g.generator).setGeneratorInput (outer.get());
        g.generator->invalidate();

        EXPECT_EQ (0, g.generator->getWorkPixelCount (Rect (0, 0, 64, 64)));
        const Rect tile (40, 30, 100, 80);
        auto passed = g.image (tile);
        auto expected = source->getOutputPin (0)->getResult (tile);
        ASSERT_NE (passed, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *passed));
        outer->disconnect();
    }
}

TEST_F (FilterTest, GeneratorTilesOnFourThreadsEqualTheWholeRenderAtBothScales)
{
    const auto photo = test::writeFilterPhoto ("generator-tiles.png", 600, 400);
    for (auto& style : test::generatorStyles())
        test::expectTilesEqualTheWholeRender (style.fileName, photo, 600, style.tileTolerance, [] (const XImage& whole, test::FilterHarness&)
        {
            EXPECT_GT (coveredPixels (whole), 0) << "the style draws something";
        });
}

//==============================================================================
TEST_F (FilterTest, ShapeDefaultsOnA200By100Picture)
{
    GeneratorGraph g (91);
    g.env.target.width = 200;
    g.env.target.height = 100;
    g.set (0, 1);
    const auto geometry = static_cast<ShapeGenerator&> (*g.generator).computeGeometry (200, 100);
    EXPECT_NEAR (24.75, geometry.rx, 0.005);
    EXPECT_FLOAT_EQ (25.0f, geometry.ry);
    EXPECT_EQ (1, geometry.lineThickness);
    EXPECT_EQ (10, static_cast<ShapeGenerator&> (*g.generator).computeGeometry (2000, 1000).lineThickness) << "R = 250";

    auto image = g.image();
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (0xff000000u, image->getPixelWord (100, 50)) << "black inside";
    EXPECT_EQ (0u, image->getPixelWord (100, 20)) << "transparent beyond the outline";
    EXPECT_EQ (0u, image->getPixelWord (70, 50));
    // The light-grey outline on the top and bottom and the left and right.
    EXPECT_GT (alphaAt (*image, 100, 25), 80);
    EXPECT_GT ((image->getPixelWord (100, 25) >> 8) & 255, 40u);
    EXPECT_GT (alphaAt (*image, 125, 50) + alphaAt (*image, 124, 50), 80);

    g.set (7, 0);   // neither fill nor stroke
    g.set (9, 0);
    EXPECT_EQ (0, coveredPixels (*g.image()));
}

TEST_F (FilterTest, ShapeGeometryCases)
{
    // Fill only, equal axes (aspect -1), a 400 x 400 canvas: R = 100 at size 50 %.
    auto shape = [] (int type, std::vector<std::pair<int, double>> values)
    {
        auto g = std::make_unique<GeneratorGraph> (type);
        g->env.target.width = g->env.target.height = 400;
        g->set (0, 1);
        g->set (2, -1);
        const int extras = type == 90 ? 1 : type == 92 ? 2 : 0;
        g->set (9 + extras, 0);   // "Stroke" off
        for (auto [index, value] : values)
            g->set (index, value);
        return g->image();
    };

    juce::Path circle;
    circle.addEllipse (100.0f, 100.0f, 200.0f, 200.0f);
    auto disc = fillPath (400, 400, circle);

    // Corner 100 % rounds the square into a circle.
    auto rounded = shape (90, { { 6, 100 } });
    EXPECT_LT (maskMismatch (*rounded, *disc), 0.002);
    EXPECT_GT (maskMismatch (*shape (90, {}), *disc), 0.02) << "corner 0: a square";

    // Three legs at inner radius 100 %: the regular hexagon, a vertex straight down.
    juce::Path hexagon;
    for (int i = 0; i < 6; ++i)
    {
        const float a = 3.1415927f + (float) i * 3.1415927f / 3.0f;
        const juce::Point<float> p (200.0f + 100.0f * std::sin (a), 200.0f - 100.0f * std::cos (a));
        i == 0 ? hexagon.startNewSubPath (p) : hexagon.lineTo (p);
    }
    hexagon.closeSubPath();
    auto star = shape (92, { { 6, 3 }, { 7, 100 } });
    EXPECT_LT (maskMismatch (*star, *fillPath (400, 400, hexagon)), 0.002);

    // The triangle points up; at 90 degrees it points left.
    auto up = shape (93, {});
    EXPECT_GT (alphaAt (*up, 200, 110), 127);
    EXPECT_EQ (0, alphaAt (*up, 110, 110));
    EXPECT_GT (alphaAt (*up, 110, 290), 127);
    auto left = shape (93, { { 3, 90 } });
    EXPECT_GT (alphaAt (*left, 110, 200), 127) << "the tip on the left";
    EXPECT_EQ (0, alphaAt (*left, 110, 110));
    EXPECT_GT (alphaAt (*left, 290, 110), 127) << "the base on the right";

    // Moved by 100 % of the width: nothing is visible.
    EXPECT_EQ (0, coveredPixels (*shape (91, { { 4, 100 } })));
}

TEST_F (FilterTest, LightGeometryCases)
{
    auto light = [] (int w, int h, std::vector<std::pair<int, double>> values)
    {
        auto g = std::make_unique<GeneratorGraph> (84);
        g->env.target.width = w;
        g->env.target.height = h;
        g->set (0, 1);
        for (auto [index, value] : values)
            g->set (index, value);
        return g->image();
    };

    // Defaults on 400 x 200: rx = ry = 200 around (200, 100), yellow across the whole width.
    auto defaults = light (400, 200, {});
    EXPECT_EQ (0xffffff00u, defaults->getPixelWord (3, 100));
    EXPECT_EQ (0xffffff00u, defaults->getPixelWord (396, 100));
    EXPECT_EQ (0xffffff00u, defaults->getPixelWord (200, 0)) << "overflows top and bottom";
    EXPECT_EQ (0u, defaults->getPixelWord (0, 0)) << "the corners lie outside";

    EXPECT_EQ (0, coveredPixels (*light (400, 200, { { 2, 0 } }))) << "size 0";

    // A spotlight with falloff 50 clears the right half of the ellipse; 100 fades across it.
    auto half = light (400, 200, { { 1, 1 }, { 9, 50 } });
    EXPECT_GT (alphaAt (*half, 20, 100), 200);
    EXPECT_EQ (0, alphaAt (*half, 210, 100));
    EXPECT_EQ (0, alphaAt (*half, 390, 100));
    auto full = light (400, 200, { { 1, 1 }, { 9, 100 } });
    EXPECT_GT (alphaAt (*full, 210, 100), 100);
    EXPECT_GT (alphaAt (*full, 20, 100), alphaAt (*full, 210, 100));
    // At 90 degrees the spotlight fades from bottom to top.
    auto turned = light (400, 400, { { 1, 1 }, { 9, 100 }, { 6, 90 } });
    EXPECT_GT (alphaAt (*turned, 200, 380), alphaAt (*turned, 200, 200));
    EXPECT_GT (alphaAt (*turned, 200, 200), alphaAt (*turned, 200, 30));

    // An odd width centres the light at W div 2.
    auto odd = light (401, 101, { { 2, 10 } });
    for (int k = 0; k < 45; ++k)
        EXPECT_EQ (alphaAt (*odd, 199 - k, 50), alphaAt (*odd, 200 + k, 50)) << k;   // pixel 200 begins at the centre

    // The blur is in pixels, whatever the picture: the edge softens by the same width.
    auto blurred = light (400, 200, { { 2, 10 }, { 8, 6 } });
    EXPECT_GT (alphaAt (*blurred, 200 + 40 + 5, 100), 0);
    EXPECT_EQ (0, alphaAt (*blurred, 200 + 40 + 8, 100));
}

TEST_F (FilterTest, FalloffIsShownOnlyForTheSpotlight)
{
    GeneratorGraph g (84);
    EXPECT_FALSE (g.generator->getProperty (9)->isListed());
    g.set (1, 1);
    EXPECT_TRUE (g.generator->getProperty (9)->isListed());
    g.set (1, 0);
    EXPECT_FALSE (g.generator->getProperty (9)->isListed());
}

//==============================================================================
TEST_F (FilterTest, TheColourFillCoversExactlyTheRequestedTile)
{
    const auto photo = test::writeFilterPhoto ("colour-fill.png", 600, 400);
    for (int sizeMode : { 0, 1 })
    {
        GeneratorGraph g (79, &photo);
        g.set (0, sizeMode);
        g.set (1, (double) 0xff336699u);
        auto tile = g.image (Rect (256, 256, 256, 144));
        ASSERT_NE (tile, nullptr);
        EXPECT_EQ (Rect (0, 0, 256, 144), tile->getBounds());
        for (int y = 0; y < 144; y += 13)
            for (int x = 0; x < 256; x += 17)
                ASSERT_EQ (0xff336699u, tile->getPixelWord (x, y));
        EXPECT_EQ (1, g.generator->getWorkPixelCount (Rect (0, 0, 256, 256)));
    }
}

TEST_F (FilterTest, EditColorIsOneUndoStepAndCancelChangesNothing)
{
    GeneratorGraph g (79);
    g.set (0, 1);
    auto& generator = static_cast<ColorGenerator&> (*g.generator);

    juce::Array<FilterActionEntry> actions;
    generator.getFilterActions (actions);
    ASSERT_EQ (1, actions.size());
    EXPECT_EQ ("Edit Color", actions[0].caption);
    EXPECT_EQ (18, actions[0].actionId);
    EXPECT_EQ (1, actions[0].flag);
    EXPECT_FALSE (generator.performFilterAction (17));

    juce::UndoManager undo;
    InstalledProjectUndoManager::Scoped undoInstallation (undo);
    test::ScriptedDialogService dialogs;
    ScopedDialogService scoped (dialogs);
    const auto chooser = QLMChooseColorDialog::install();
    const auto grey = juce::Colour (0xffd3d3d3);
    auto colourNow = [&] { return g.generator->getProperty (1)->asColourProperty()->getValue(); };

    // Cancelled: nothing changes, nothing is recorded.
    dialogs.addAnswer (0);
    EXPECT_TRUE (generator.performFilterAction (18));
    EXPECT_EQ (grey, colourNow());
    EXPECT_FALSE (undo.canUndo());
    ASSERT_EQ (1u, dialogs.getCalls().size());
    EXPECT_EQ ("Color Chooser", dialogs.getCalls()[0].title);

    // Confirmed with another colour: one step "Edit Color"; the output follows; undo restores.
    test::ScriptedDialogService::Answer pick;
    pick.result = 1;
    pick.action = [&]
    {
        auto* dialog = dynamic_cast<QLMChooseColorDialog*> (dialogs.getCalls().back().parent);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (grey, dialog->getWidget().getColour()) << "the chooser opens with the property's colour";
        dialog->getWidget().setColour (juce::Colour (0xff102030));
    };
    dialogs.addAnswer (std::move (pick));
    ASSERT_NE (g.image (Rect (0, 0, 8, 8)), nullptr);
    EXPECT_TRUE (generator.performFilterAction (18));
    EXPECT_EQ (juce::Colour (0xff102030), colourNow());
    EXPECT_EQ (0xff102030u, g.image (Rect (0, 0, 8, 8))->getPixelWord (3, 3));
    EXPECT_EQ ("Edit Color", undo.getUndoDescription());
    EXPECT_EQ (0, ProjectStateSaver::getDepth());

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (grey, colourNow());
    EXPECT_EQ (0xffd3d3d3u, g.image (Rect (0, 0, 8, 8))->getPixelWord (3, 3));
    EXPECT_FALSE (undo.canUndo()) << "exactly one step";
}

//==============================================================================
TEST_F (FilterTest, SeededRandomJumpsToAnyDraw)
{
    SeededRandom stepped (12345), jumped (12345);
    for (int i = 0; i < 100003; ++i)
        stepped.nextInt();
    jumped.skip (100003);
    EXPECT_EQ (stepped.nextInt(), jumped.nextInt());

    // state = (state x 0x5DEECE66D + 11) mod 2^48, the value its bits 16..47.
    juce::uint64 state = 0;
    SeededRandom fromZero (0);
    for (int i = 0; i < 5; ++i)
    {
        state = (state * 0x5DEECE66Dull + 11ull) & 0xffffffffffffull;
        EXPECT_EQ ((int) (juce::uint32) (state >> 16), fromZero.nextInt());
    }
}

TEST_F (FilterTest, WhiteNoiseFollowsTheSeededSequenceRowByRow)
{
    GeneratorGraph g (36);
    g.env.target.width = 97;
    g.env.target.height = 41;
    g.set (0, 1);
    auto grey = g.image();
    g.set (1, 0);
    auto blackWhite = g.image();
    ASSERT_NE (grey, nullptr);
    ASSERT_NE (blackWhite, nullptr);

    // The golden of seed 0: the first pixels of the sequence.
    const juce::uint8 golden[] = { 0, 0, 10, 45, 92, 23, 23, 124 };
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ (golden[x], grey->getPixelWord (x, 0) & 255) << x;

    SeededRandom random (0);
    int black = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 97; ++x)
        {
            const auto v = (juce::uint32) (random.nextDouble() * 255.0);
            ASSERT_EQ (0xff000000u | v * 0x010101u, grey->getPixelWord (x, y)) << x << "," << y;
            ASSERT_EQ (v <= 128 ? 0xff000000u : 0xffffffffu, blackWhite->getPixelWord (x, y));
            black += v <= 128 ? 1 : 0;
        }
    EXPECT_NEAR (black, 97 * 41 / 2, 150);

    // Never white in grey mode, even for the largest value the generator gives.
    XImage big (2000, 500, true);
    ASSERT_EQ (0, whiteNoise (&big, true, 99, 2000, nullptr));
    juce::uint32 brightest = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 2000; ++x)
            brightest = juce::jmax (brightest, big.getPixelWord (x, y) & 255);
    EXPECT_EQ (254u, brightest);
}

TEST_F (FilterTest, TextureCases)
{
    // Clouds without coverage: the flat grey of the density.
    GeneratorGraph clouds (32);
    clouds.set (0, 1);
    clouds.set (1, 0.0);
    auto flat = clouds.image (Rect (100, 100, 64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ (0xff4c4c4cu, flat->getPixelWord (x, y));

    // The same seed gives the same texture; another seed another one.
    for (int type : { 32, 33, 34, 35 })
    {
        SCOPED_TRACE (type);
        GeneratorGraph a (type), b (type);
        a.set (0, 1);
        b.set (0, 1);
        auto first = a.image (Rect (0, 0, 128, 96)), same = b.image (Rect (0, 0, 128, 96));
        EXPECT_EQ (0, test::maxChannelDifference (*first, *same));
        b.set (type == 35 ? 1 : type == 33 ? 2 : 3, 4321);
        EXPECT_GT (test::maxChannelDifference (*first, *b.image (Rect (0, 0, 128, 96))), 20);
    }

    // Wood rings are centred on the picture and stretched to it, exactly. The noise at (x, y)
    // depends on x + seed and y + seed only, so the point (W/2 + k, H/2 + k) under seed s and
    // its mirror (W/2 - k, H/2 - k) under seed s + 2k share their noise and, centred rings
    // provided, their distance: the same byte. Rows y = 0 of two heights share dy = -1/2 (and
    // columns x = 0 of two widths dx = -1/2) only when the distance is measured in picture
    // heights and widths.
    constexpr int W = 200, H = 120, seed = 100;
    const auto wood = [] (int w, int h, int s)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        EXPECT_EQ (0, woodTexture (image.get(), 3, s, w, h, nullptr));
        return image;
    };
    const auto base = wood (W, H, seed);
    std::set<juce::uint32> seen;
    for (int k = -55; k <= 55; k += 5)
    {
        const auto mirrored = wood (W, H, seed + 2 * k);
        EXPECT_EQ (base->getPixelWord (W / 2 + k, H / 2 + k), mirrored->getPixelWord (W / 2 - k, H / 2 - k)) << k;
        seen.insert (base->getPixelWord (W / 2 + k, H / 2 + k));
    }
    EXPECT_GT (seen.size(), 5u);   // the points lie across several rings

    const auto taller = wood (W, 3 * H, seed), wider = wood (3 * W, H, seed);
    for (int x = 0; x < W; ++x)
        ASSERT_EQ (base->getPixelWord (x, 0), taller->getPixelWord (x, 0)) << x;
    for (int y = 0; y < H; ++y)
        ASSERT_EQ (base->getPixelWord (0, y), wider->getPixelWord (0, y)) << y;
    int differing = 0;   // below the top row the two heights part
    for (int x = 0; x < W; ++x)
        differing += base->getPixelWord (x, 30) != taller->getPixelWord (x, 30) ? 1 : 0;
    EXPECT_GT (differing, W / 4);
}

//==============================================================================
namespace
{
    /** The 256 entries of a curve filter's output after the settings. */
    std::array<juce::uint8, 256> curveTable (int type, std::vector<std::pair<int, double>> values)
    {
        GenericFilter::Ptr filter;
        EXPECT_EQ (0, createFilter (type, &filter));
        for (auto [index, value] : values)
            test::setNumber (*filter, index, value);
        filter->invalidate();
        std::array<juce::uint8, 256> table {};
        EXPECT_TRUE (dynamic_cast<CurveOutputPin&> (*filter->getOutputPin (0)).sampleCurve (table.data()));
        return table;
    }

    std::array<juce::uint8, 256> identity()
    {
        std::array<juce::uint8, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[(size_t) i] = (juce::uint8) i;
        return t;
    }

    bool isConstant (const std::array<juce::uint8, 256>& t)
    {
        return std::all_of (t.begin(), t.end(), [&] (juce::uint8 v) { return v == t[0]; });
    }
}

TEST_F (FilterTest, CurveFiltersAtTheirDefaultsAndEdges)
{
    // Every class gives a table at its defaults; the line classes give the identity.
    for (int type : { 15, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53 })
        curveTable (type, {});
    for (int type : { 15, 44, 45, 46, 49 })
        EXPECT_EQ (identity(), curveTable (type, {})) << type;

    EXPECT_TRUE (isConstant (curveTable (15, { { 0, 100 } })));
    EXPECT_EQ (255, curveTable (15, { { 0, 100 } })[128]) << "bias 100: the upper end";
    EXPECT_EQ (0, curveTable (15, { { 0, -100 } })[200]) << "bias -100: the lower end";
    EXPECT_EQ (identity(), curveTable (44, { { 0, 0 } })) << "sector 0: the line";
    EXPECT_EQ (identity(), curveTable (46, { { 0, 0 } })) << "gamma 0: exponent 1";
    EXPECT_NE (identity(), curveTable (46, { { 0, 60 } }));

    // Steps below 1 (a damaged file) act as one step.
    EXPECT_EQ (curveTable (50, { { 0, 1 } }), curveTable (50, { { 0, -5 } }));
    EXPECT_NE (curveTable (50, { { 0, 1 } }), curveTable (50, { { 0, 4 } }));

    // A wave of frequency 0 is constant.
    EXPECT_TRUE (isConstant (curveTable (52, { { 1, 0 } })));
    EXPECT_FALSE (isConstant (curveTable (52, {})));

    // Min above Max does not turn the curve over; only Invert does.
    const auto low = curveTable (49, { { 2, 20 }, { 3, 80 } });
    EXPECT_EQ (low, curveTable (49, { { 2, 80 }, { 3, 20 } }));
    EXPECT_LT (low[0], low[255]);
    const auto inverted = curveTable (49, { { 4, 1 } });
    EXPECT_EQ (255, inverted[0]);
    EXPECT_EQ (0, inverted[255]);

    // Start equal to End: a step between the ends of the range.
    const auto step = curveTable (49, { { 0, 50 }, { 1, 50 } });
    EXPECT_EQ (0, step[100]);
    EXPECT_EQ (255, step[160]);
}

TEST_F (FilterTest, ACurveOnTheGeneratorInputReplacesTheOwnCurve)
{
    GenericFilter::Ptr gamma, linear;
    ASSERT_EQ (0, createFilter (46, &gamma));
    ASSERT_EQ (0, createFilter (49, &linear));
    test::setNumber (*gamma, 0, 70);
    gamma->invalidate();
    linear->invalidate();

    auto table = [] (GenericFilter& f)
    {
        std::array<juce::uint8, 256> t {};
        EXPECT_TRUE (dynamic_cast<CurveOutputPin&> (*f.getOutputPin (0)).sampleCurve (t.data()));
        return t;
    };

    InputPin::Ptr outer (new VirtualInputPin (nullptr, linear.get(), "Outer"));
    outer->setType (PinType::curve, 8);
    static_cast<GeneratorFilter&> (*linear).setGeneratorInput (outer.get());
    EXPECT_EQ (identity(), table (*linear)) << "set but unconnected: the own curve";

    ASSERT_EQ (0, gamma->getOutputPin (0)->connect (outer.get()));
    linear->invalidate();
    EXPECT_EQ (table (*gamma), table (*linear));
    EXPECT_NE (identity(), table (*linear));
    outer->disconnect();
}

TEST_F (FilterTest, ToneMappingFedByAGammaCurveInAStyle)
{
    const auto photo = test::writeFilterPhoto ("tone-gamma.png", 300, 200);
    test::FilterHarness h ("tone-mapping-gamma-curve.style", photo);
    auto rendered = h.render (256, 4);
    ASSERT_NE (rendered, nullptr);

    auto expected = h.sourcePicture();
    const auto curve = curveTable (46, { { 0, 60 } });
    ASSERT_EQ (0, applyToneCurve (expected.get(), curve.data(), nullptr));
    EXPECT_EQ (0, test::maxChannelDifference (*expected, *rendered));
    EXPECT_GT (test::maxChannelDifference (*h.sourcePicture(), *rendered), 10);
}

TEST_F (FilterTest, GeneratorTestRunsCountTen)
{
    for (int type : { 90, 91, 92, 93, 84, 79, 36, 32, 33, 34, 35, 74 })
    {
        GenericFilter::Ptr filter;
        ASSERT_EQ (0, createFilter (type, &filter));
        EXPECT_EQ (10, filter->runOnTestImage()) << type;
    }
    GenericFilter::Ptr curve;
    ASSERT_EQ (0, createFilter (52, &curve));
    EXPECT_EQ (1, curve->runOnTestImage());
}

TEST_F (FilterTest, GeneratorStylesKeepTheirSettings)
{
    // Read back from the style files: properties with and without keys land where they were saved.
    const auto photo = test::writeFilterPhoto ("generator-settings.png", 60, 40);
    for (auto& style : test::generatorStyles())
    {
        SCOPED_TRACE (style.fileName);
        test::FilterHarness h (style.fileName, photo);
        auto* generator = h.filterOfType (style.typeIndex);
        ASSERT_NE (generator, nullptr);
        for (auto [index, value] : style.values)
        {
            auto* p = generator->getProperty (index);
            double stored = 0;
            if (auto* i = p->asIntProperty())          stored = i->getValue();
            else if (auto* f = p->asFloatProperty())   stored = f->getValue();
            else if (auto* d = p->asDoubleProperty())  stored = d->getValue();
            else if (auto* e = p->asEnumProperty())    stored = e->getValue().getSelectedIndex();
            EXPECT_NEAR (value, stored, 1e-6) << p->getName();
        }
    }
}

TEST_F (FilterTest, ConsumersSampleACurveWhileItsFilterIsReconfigured)
{
    // Tone-mapping tiles on four threads while the wave curve feeding them changes its frequency
    // (which rebuilds its tables): the samples are taken under the curve pin's lock, and after the
    // last change a render shows the last curve.
    const auto photo = test::writeFilterPhoto ("curve-race.png", 512, 256);
    test::FilterHarness h ({ 43 }, photo);
    GenericFilter::Ptr wave;
    ASSERT_EQ (0, createFilter (52, &wave));
    h.graph->addFilter (wave.get());
    auto* toneMapping = h.filterOfType (43);
    ASSERT_EQ (0, h.graph->connectPins (wave->getOutputPin (0), toneMapping->getInputPin (1)));

    std::atomic<bool> done { false };
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back ([&, t]
        {
            auto* pin = toneMapping->getOutputPin (0);
            while (! done)
                pin->getResult (Rect ((t % 2) * 256, 0, 256, 256));
        });
    for (int i = 0; i < 40; ++i)
    {
        test::setNumber (*wave, 1, 1 + i % 7);
        test::setNumber (*wave, 4, (i * 13) % 100);   // "Frequency Variance"
        wave->invalidate();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    done = true;
    for (auto& r : readers)
        r.join();

    toneMapping->invalidate();
    auto rendered = toneMapping->getOutputPin (0)->getResult (Rect (0, 0, 512, 256));
    auto expected = h.sourcePicture();
    std::array<juce::uint8, 256> table {};
    ASSERT_TRUE (dynamic_cast<CurveOutputPin&> (*wave->getOutputPin (0)).sampleCurve (table.data()));
    ASSERT_EQ (0, applyToneCurve (expected.get(), table.data(), nullptr));
    EXPECT_EQ (0, test::maxChannelDifference (*expected, *rendered));
}

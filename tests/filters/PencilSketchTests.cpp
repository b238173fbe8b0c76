// The pencil sketch through graphs: its pins and properties, the scaled line length, tiles equal
// to the whole drawing at both scales and in any order, the paper where nothing is drawn, the
// input's transparency, coloured pencils, light ink and the field that hides it; and the kernel's
// density 0 and its independence of the image's place on the canvas for grid and random values;
// no lines along the picture's edges on a small picture; an even tone over a flat picture drawn
// with very thin lines.
#include "tests/kit/PixelDigest.h"
#include "tests/filters/StyleFixtures.h"
#include "tests/kit/TestImages.h"
#include "filters/artistic/PencilSketchTransFilter.h"
#include "graph/catalogue/FilterFactory.h"
#include "kernels/PencilSketchKernel.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/SideBySide.h"
#include "foundation/VectorField2D.h"
#include <algorithm>

using namespace quill;
using quill::test::pixelDigest;
using quill::test::ScopedSideBySideThreads;

namespace
{
    using P = PencilSketchTransFilter;

    /** The source, a pencil sketch on it and the pencil on the result. */
    struct PencilGraph
    {
        explicit PencilGraph (const juce::File& photo, float scale = 1.0f) : harness ({ P::typeIndex }, photo, scale) {}

        GenericFilter& pencil()   { return *harness.filterOfType (P::typeIndex); }

        void set (int index, int value)   { test::FilterHarness::setValue (pencil(), index, value); }

        void setColour (int index, juce::uint32 argb)
        {
            pencil().getProperty (index)->asColourProperty()->setValue (juce::Colour (argb));
            pencil().propertiesChanged (nullptr);
        }

        void setDouble (int index, double value)
        {
            pencil().getProperty (index)->asDoubleProperty()->setValue (value);
            pencil().propertiesChanged (nullptr);
        }

        test::FilterHarness harness;
    };

    /** A picture whose left half is white and right half dark grey, with a soft diagonal. */
    juce::File writeHalves (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, 160, 100, false);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x)
            {
                const auto v = (juce::uint8) (x < 80 ? 255 : 60 + ((x + y) % 30));
                image.setPixelAt (x, y, juce::Colour (v, v, v, (juce::uint8) 255));
            }
        return test::writeImageFile (image, name);
    }

    int countWords (const XImage& image, juce::uint32 word, juce::Rectangle<int> r)
    {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += image.getPixelWord (x, y) == word ? 1 : 0;
        return n;
    }
}

TEST_F (FilterTest, PencilSketchDeclaresItsPinsAndProperties)
{
    PencilGraph g (test::writeFilterPhoto ("pencil-photo.png"));
    auto& f = g.pencil();
    EXPECT_EQ (f.getName(), "Pencil Sketch");
    ASSERT_EQ (f.getNumInputPins(), 2);
    EXPECT_EQ (f.getInputPin (1)->getName(), "Stroke directions");
    EXPECT_EQ (f.getInputPin (1)->getType().kind, PinType::vectorField);
    EXPECT_EQ (f.getInputPin (1)->getType().format, 3);

    struct Row { const char* name; int type; double value, minimum, maximum; bool sizeDependent; };
    const std::vector<Row> rows {
        { "Line length", 3, 3, 1, 25, true },
        { "Line width", 3, (double) 0.1f, (double) 0.01f, 2, true },
        { "Paper color", 4, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, false },
        { "Dark ink", 4, 0xFF000000, 0xFF000000, 0x4C000000, false },
        { "Light ink", 4, 0x4CFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, false },
        { "Number of passes", 1, 5, 1, 10, false },
        { "Contrast", 1, 50, 0, 100, false },
        { "Density", 1, 100, 1, 100, false },
        { "Coverage", 1, 5, 1, 5, false },
        { "Colored Pencils", 0, 0, 0, 1, false },
        { "Use Light Ink", 0, 0, 0, 1, false },
        { "Direction filtering", 1, 50, 0, 100, false },
        { "Line Curvature", 1, 0, -100, 100, false },
        { "Seed value", 1, 0, 0, 100000, false },
    };
    ASSERT_EQ (f.getNumProperties(), (int) rows.size());
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& r = rows[(size_t) i];
        SCOPED_TRACE (r.name);
        auto* p = f.getProperty (i);
        EXPECT_EQ (p->getName(), r.name);
        EXPECT_EQ (p->getTypeId(), r.type);
        EXPECT_EQ (p->getValue()->isSizeDependent(), r.sizeDependent);
        if (auto* d = p->asDoubleProperty())
            EXPECT_EQ (std::vector<double> ({ d->getValue(), d->getMinimum(), d->getMaximum() }), std::vector<double> ({ r.value, r.minimum, r.maximum }));
        else if (auto* v = p->asIntProperty())
            EXPECT_EQ (std::vector<double> ({ (double) v->getValue(), (double) v->getMinimum(), (double) v->getMaximum() }), std::vector<double> ({ r.value, r.minimum, r.maximum }));
        else if (auto* c = p->asColourProperty())
            EXPECT_EQ (std::vector<double> ({ (double) c->getValue().getARGB(), (double) c->getMinimum().getARGB(), (double) c->getMaximum().getARGB() }),
                       std::vector<double> ({ r.value, r.minimum, r.maximum }));
    }

    // A field of stroke directions hides the light ink; taking it away shows it again.
    EXPECT_TRUE (f.getProperty (P::useLightInkIndex)->isListed());
    GenericFilter::Ptr directions;
    ASSERT_EQ (0, createFilter (30, &directions));
    g.harness.graph->addFilter (directions.get());
    ASSERT_EQ (0, g.harness.graph->connectPins (g.harness.filterOfType (0)->getOutputPin (0), directions->getInputPin (0)));
    ASSERT_EQ (0, g.harness.graph->connectPins (directions->getOutputPin (0), f.getInputPin (1)));
    f.validateProperties();
    EXPECT_FALSE (f.getProperty (P::useLightInkIndex)->isListed());
    auto drawn = g.harness.render();
    ASSERT_NE (drawn, nullptr);
    EXPECT_LT (countWords (*drawn, 0xFFFFFFFF, { drawn->getWidth(), drawn->getHeight() }), drawn->getWidth() * drawn->getHeight());
    f.getInputPin (1)->disconnect();
    f.validateProperties();
    EXPECT_TRUE (f.getProperty (P::useLightInkIndex)->isListed());
}

TEST_F (FilterTest, PencilSketchLineLengthAtTheRenderScale)
{
    struct Case { double length; float scale; int expected; };
    for (const auto& c : { Case { 3, 1.0f, 3 }, Case { 3, 0.4f, 1 }, Case { 3, 0.5f, 2 }, Case { 1.4, 1.0f, 1 },
                           Case { 2.5, 1.0f, 2 }, Case { 3.5, 1.0f, 4 }, Case { 25, 0.25f, 6 } })
    {
        SCOPED_TRACE (juce::String (c.length) + " at " + juce::String (c.scale));
        PencilGraph g (test::writeFilterPhoto ("pencil-length.png", 60, 40), c.scale);
        g.setDouble (P::lineLengthIndex, c.length);
        EXPECT_EQ (dynamic_cast<P&> (g.pencil()).scaledLineLength(), c.expected);
    }
}

TEST_F (FilterTest, PencilSketchTilesAreTheWholeDrawing)
{
    // Whether a line is drawn depends on the lines before it, so the filter draws whole; tiles in
    // any order on several threads are parts of that one drawing, at both scales.
    const auto photo = test::writeFilterPhoto ("pencil-tiles.png", 300, 200);
    for (bool coloured : { false, true })
    {
        SCOPED_TRACE (coloured ? "coloured" : "ink");
        for (float scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (scale);
            PencilGraph whole (photo, scale), tiled (photo, scale);
            for (auto* g : { &whole, &tiled })
            {
                g->set (P::colouredPencilsIndex, coloured ? 1 : 0);
                g->set (P::useLightInkIndex, 1);
                g->set (P::curvatureIndex, 40);
            }
            auto a = whole.harness.render();
            auto b = tiled.harness.render (64, 4);
            ASSERT_NE (a, nullptr);
            ASSERT_NE (b, nullptr);
            EXPECT_EQ (a->getWidth(), (int) (300 * scale));
            EXPECT_TRUE (test::imagesEqual (*a, *b));
        }
    }
}

TEST_F (FilterTest, PencilSketchKeepsPaperTransparencyAndColours)
{
    const auto halves = writeHalves ("pencil-halves.png");
    const juce::uint32 greyPaper = 0xFFC0C0C0;

    // Without light ink the half lighter than the paper stays paper; the dark half gets lines.
    PencilGraph plain (halves);
    plain.setColour (P::paperColourIndex, greyPaper);
    auto a = plain.harness.render();
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (countWords (*a, greyPaper, { 0, 0, 70, 100 }), 70 * 100);
    EXPECT_LT (countWords (*a, greyPaper, { 90, 0, 70, 100 }), 70 * 100);

    // With light ink the light half gets light lines too.
    PencilGraph light (halves);
    light.setColour (P::paperColourIndex, greyPaper);
    light.set (P::useLightInkIndex, 1);
    auto b = light.harness.render();
    ASSERT_NE (b, nullptr);
    EXPECT_LT (countWords (*b, greyPaper, { 0, 0, 70, 100 }), 70 * 100);

    // Coloured pencils: lines in the picture's colours, the paper between them.
    juce::Image red (juce::Image::ARGB, 120, 80, false);
    red.clear (red.getBounds(), juce::Colour (0xFFD02010));
    PencilGraph coloured (test::writeImageFile (red, "pencil-red.png"));
    coloured.set (P::colouredPencilsIndex, 1);
    coloured.setDouble (P::lineWidthIndex, 1.0);
    coloured.set (P::coverageIndex, 1);
    coloured.set (P::densityIndex, 20);
    auto c = coloured.harness.render();
    ASSERT_NE (c, nullptr);
    int paper = 0, reddish = 0, other = 0;
    for (int y = 0; y < c->getHeight(); ++y)
        for (int x = 0; x < c->getWidth(); ++x)
        {
            const auto p = c->getPixelAt (x, y);
            if (p.getARGB() == 0xFFFFFFFF)
                ++paper;
            else if (p.getRed() >= p.getGreen() && p.getGreen() >= p.getBlue() - 1)
                ++reddish;
            else
                ++other;
        }
    EXPECT_GT (paper, 0);
    EXPECT_GT (reddish, 0);
    EXPECT_EQ (other, 0);

    // The photo's transparent corner stays transparent, its half-transparent band half.
    PencilGraph photo (test::writeFilterPhoto ("pencil-alpha.png", 300, 200));
    auto d = photo.harness.render();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (countWords (*d, 0u, { 0, 0, 30, 20 }), 30 * 20);
    EXPECT_EQ (d->getPixelAt (150, 190).getAlpha(), 128);

    // One clear pixel near the end of a picture large enough to be looked at in bands still
    // takes the drawing's transparency pass.
    juce::Image grey (juce::Image::ARGB, 700, 400, false);
    grey.clear (grey.getBounds(), juce::Colour (0xFF707070));
    grey.setPixelAt (650, 390, juce::Colours::transparentBlack);
    ScopedSideBySideThreads threads (8);
    PencilGraph almostOpaque (test::writeImageFile (grey, "pencil-one-clear-pixel.png"));
    auto e = almostOpaque.harness.render();
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getPixelAt (650, 390).getAlpha(), 0);
    EXPECT_EQ (e->getPixelAt (640, 390).getAlpha(), 255);
}

TEST (PencilSketchKernel, DensityZeroGivesPaperAndTheGridFollowsTheCanvas)
{
    auto source = test::makeSmoothImage (120, 90);

    PencilSketchSettings none;
    none.density = 0;
    none.paper = juce::Colour (0xFFF0E0C0);
    auto paper = test::copyOf (*source);
    ASSERT_EQ (drawPencilSketch (paper.get(), none, nullptr), 0);
    EXPECT_EQ (countWords (*paper, paper->getPixelWord (0, 0), { 120, 90 }), 120 * 90);
    EXPECT_EQ (paper->getPixelAt (5, 5).getARGB(), 0xFFF0E0C0u);
    EXPECT_EQ (drawPencilSketch (nullptr, none, nullptr), 2);

    // With colour taken from the picture and no contrast test, every stroke is drawn: a part of
    // the picture placed at its own canvas position gets the same grid points, random values and
    // strokes as the whole does there, away from the part's edges (where the direction blur and
    // strokes from outside differ).
    PencilSketchSettings pencils;
    pencils.colouredPencils = true;
    pencils.lineWidth = 1.0f;
    pencils.directionFiltering = 0;
    auto whole = test::copyOf (*source);
    ASSERT_EQ (drawPencilSketch (whole.get(), pencils, nullptr), 0);

    const juce::Rectangle<int> part (37, 23, 60, 50);
    auto piece = test::cropOf (*source, part);
    RenderContext placed (nullptr, part);
    ASSERT_EQ (drawPencilSketch (piece.get(), pencils, &placed), 0);
    const int reach = pencils.lineLength * pencils.passes + 4;
    const auto inner = juce::Rectangle<int> (piece->getWidth(), piece->getHeight()).reduced (reach);
    auto expected = test::cropOf (*whole, inner + part.getPosition());
    auto actual = test::cropOf (*piece, inner);
    EXPECT_LE (test::maxChannelDifference (*expected, *actual), 2);
}

// A small picture drawn whole or in tiles, in colour or grey: the strokes spread evenly up to the
// picture's edges. Reads past the picture (jitter, the stroke's shift, the edge angle's
// neighbours) gave transparent black there, which drew dark lines along the picture's edges and
// along the edges of any piece the filter is handed.
TEST_F (FilterTest, PencilSketchDrawsNoLinesAlongThePicturesEdges)
{
    constexpr int w = 451, h = 300;
    juce::Image image (juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Soft shading with a few round shapes: strokes of every pass, no regular texture.
            const double dx = x - 150.0, dy = y - 140.0, ex = x - 330.0, ey = y - 90.0;
            const double v = 150.0 + 0.1 * x - 0.15 * y - 70.0 * std::exp (-(dx * dx + dy * dy) / 3000.0)
                           - 50.0 * std::exp (-(ex * ex + ey * ey) / 1500.0);
            const auto b = (juce::uint8) juce::jlimit (0, 255, (int) v);
            image.setPixelAt (x, y, juce::Colour (b, (juce::uint8) (b * 7 / 8), (juce::uint8) (b * 3 / 4), (juce::uint8) 255));
        }
    const auto photo = test::writeImageFile (image, "pencil-edges.png");

    // Column and row means of the drawing's brightness; each is compared with its neighbours'
    // (the one neighbour at the picture's edge). Stroke placement alone moves a mean by up to
    // about 9 levels on this picture; the edge lines moved it by 20 to 35.
    constexpr double bound = 10.0;
    const auto worstStep = [] (const std::vector<double>& means, int& at)
    {
        double worst = 0.0;
        const int n = (int) means.size();
        for (int i = 0; i < n; ++i)
        {
            const double around = i == 0 ? means[1] : i == n - 1 ? means[(size_t) n - 2] : 0.5 * (means[(size_t) i - 1] + means[(size_t) i + 1]);
            if (std::abs (means[(size_t) i] - around) > worst)
            {
                worst = std::abs (means[(size_t) i] - around);
                at = i;
            }
        }
        return worst;
    };

    // The pencil alone and behind the grey filter (the two pencil looks), whole and in tiles.
    struct Case { bool grey; int tile; };
    for (const auto& c : { Case { false, 0 }, Case { true, 0 }, Case { true, 128 } })
    {
        SCOPED_TRACE (juce::String (c.grey ? "grey" : "colour") + " tiles " + juce::String (c.tile));
        auto harness = c.grey ? std::make_unique<test::FilterHarness> (std::initializer_list<int> { 55, P::typeIndex }, photo)
                              : std::make_unique<test::FilterHarness> (std::initializer_list<int> { P::typeIndex }, photo);
        auto d = harness->render (c.tile, 2);
        ASSERT_NE (d, nullptr);
        ASSERT_EQ (d->getWidth(), w);
        std::vector<double> columns ((size_t) w, 0.0), rows ((size_t) h, 0.0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto p = d->getPixelAt (x, y);
                const double l = (p.getRed() + p.getGreen() + p.getBlue()) / 3.0;
                columns[(size_t) x] += l / h;
                rows[(size_t) y] += l / w;
            }
        int column = -1, row = -1;
        EXPECT_LE (worstStep (columns, column), bound) << "column " << column;
        EXPECT_LE (worstStep (rows, row), bound) << "row " << row;
    }
}

namespace
{
    /** Bars, a disc and a step of pure levels: strokes meet hard edges at every angle. */
    std::unique_ptr<XImage> makeHardEdges (int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int dx = x - w / 3, dy = y - h / 2;
                juce::uint32 v = ((x / 23) % 2 == 0) ? 0xE0u : 0x30u;
                if (dx * dx + dy * dy < (h / 3) * (h / 3))
                    v = 0x10;
                if (x > (w * 2) / 3 && y > h / 4)
                    v = y > (h * 3) / 4 ? 0xFF : 0x80;
                image->setPixelWord (x, y, 0xFF000000u | (v << 16) | ((v * 3 / 4) << 8) | (v / 2));
            }
        return image;
    }
}

// The drawing is shared out over threads in an order that keeps every stroke's reads and writes
// behind those of the strokes before it that touch the same pixels: 1, 2, 3 and 8 threads give the
// bytes of one sequential walk (the digests were taken from that walk) on a photograph whose size
// is a multiple of nothing, on hard edges, at a small and a large size scale and placed on the
// canvas away from its corner, and as the pencil looks draw a fitted preview.
TEST (PencilSketchKernel, AnyNumberOfThreadsGivesTheSequentialBytes)
{
    const juce::File chelsea ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");
    ASSERT_TRUE (chelsea.existsAsFile());
    auto photo = convertToXImage (juce::ImageFileFormat::loadFrom (chelsea));
    ASSERT_NE (photo, nullptr);
    ASSERT_EQ (photo->getWidth(), 451);
    const auto edges = makeHardEdges (397, 263);

    PencilSketchSettings defaults;
    defaults.scale = 1.0f;

    PencilSketchSettings light = defaults;
    light.useLightInk = true;
    light.curvature = 0.3f;
    light.lineLength = 4;
    light.lineWidth = 0.7f;
    light.density = 70;
    light.scale = 2.5f;
    light.seed = 17;

    PencilSketchSettings coloured = defaults;
    coloured.colouredPencils = true;
    coloured.lineWidth = 1.2f;
    coloured.curvature = -0.2f;
    coloured.coverage = 3;

    // Stroke directions from a field (a swirl over the edges picture) instead of the blurred copy.
    VectorField2D swirl (edges->getWidth(), edges->getHeight(), true);
    for (int y = 0; y < swirl.getHeight(); ++y)
        for (int x = 0; x < swirl.getWidth(); ++x)
            swirl.setVector (x, y, { std::cos ((float) x * 0.05f), std::sin ((float) y * 0.07f) });
    PencilSketchSettings along = light;
    along.directions = &swirl;

    // The pencil looks at a fitted preview's scale: eight passes of lines a fiftieth of a pixel
    // wide (drawn wider and fainter), angles from a narrow blur.
    PencilSketchSettings preview = defaults;
    preview.passes = 8;
    preview.lineWidth = 0.02f;
    preview.directionFiltering = 10;
    preview.contrast = 60;
    preview.scale = 1.2f;

    struct Case { const char* name; const XImage* picture; const PencilSketchSettings* settings; juce::Point<int> place; juce::uint64 digest; };
    const std::vector<Case> cases {
        { "photo, defaults", photo.get(), &defaults, {}, 2060020499566136768ull },
        { "photo, light ink, bent, scale 2.5", photo.get(), &light, {}, 17455136048975879597ull },
        { "photo, coloured, placed", photo.get(), &coloured, { 37, 23 }, 10129317706243817192ull },
        { "edges, defaults, placed", edges.get(), &defaults, { 301, 7 }, 14931468233776035327ull },
        { "edges, light ink, bent, scale 2.5", edges.get(), &light, {}, 15340493709863765738ull },
        { "edges, along a field, bent, scale 2.5", edges.get(), &along, {}, 14531040602813944294ull },
        { "photo, the looks at a preview's scale", photo.get(), &preview, {}, 14246374233998698107ull },
    };

    const int before = getSideBySideThreads();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int threads : { 1, 2, 3, 8 })
        {
            SCOPED_TRACE (threads);
            setSideBySideThreads (threads);
            auto image = test::copyOf (*c.picture);
            RenderContext placed (nullptr, juce::Rectangle<int> (c.place.x, c.place.y, image->getWidth(), image->getHeight()));
            ASSERT_EQ (0, drawPencilSketch (image.get(), *c.settings, &placed));
            EXPECT_EQ (c.digest, pixelDigest (*image));
        }
    }
    setSideBySideThreads (before);
}

// An opaque photograph on opaque paper: the filter's drawing is the kernel's, multiplied by the
// photograph's alpha as for any input (which leaves an opaque drawing as it is).
TEST_F (FilterTest, PencilSketchOfAnOpaquePhotoIsTheKernelsDrawing)
{
    const juce::File chelsea ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");
    test::FilterHarness harness ({ P::typeIndex }, chelsea);
    auto drawn = harness.render();
    ASSERT_NE (drawn, nullptr);

    auto photo = convertToXImage (juce::ImageFileFormat::loadFrom (chelsea));
    ASSERT_NE (photo, nullptr);
    auto expected = test::copyOf (*photo);
    PencilSketchSettings settings;
    settings.scale = 0.451f;
    ASSERT_EQ (0, drawPencilSketch (expected.get(), settings, nullptr));
    ASSERT_EQ (0, multiplyAlphaByMaskAlpha (expected.get(), photo.get(), 0, nullptr));
    EXPECT_TRUE (test::imagesEqual (*expected, *drawn));
}

// A flat dark picture at the strip's size, drawn as the pencil looks draw it there (lines a
// fortieth of a pixel wide): every column and row of the drawing has the tone of the others, up to
// the picture's edges. The renderer drew such thin lines several times darker just past the canvas
// positions 64 and 128, which left bands 30 to 40 levels darker over the picture's columns and rows
// 55 to 63 and 118 to 127; and the points of the first grid place left of and above the picture
// were truncated onto its first column and row, which came out 20 to 25 levels darker.
TEST (PencilSketchKernel, ThinLinesGiveAnEvenToneOverAFlatPicture)
{
    constexpr int w = 240, h = 160;
    PencilSketchSettings thin;
    thin.passes = 8;
    thin.lineWidth = 0.025f;
    thin.lineLength = 1;
    thin.directionFiltering = 10;
    thin.scale = 0.24f;

    XImage flat (w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            flat.setPixelWord (x, y, 0xFF000000u);
    ASSERT_EQ (0, drawPencilSketch (&flat, thin, nullptr));

    // Stroke placement moves the column and row means by a few levels about their median.
    const auto worstFromMedian = [] (std::vector<double> means, int& at)
    {
        auto sorted = means;
        std::sort (sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        double worst = 0.0;
        for (size_t i = 0; i < means.size(); ++i)
            if (std::abs (means[i] - median) > worst)
            {
                worst = std::abs (means[i] - median);
                at = (int) i;
            }
        return worst;
    };
    std::vector<double> columns ((size_t) w, 0.0), rows ((size_t) h, 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const double v = (double) (flat.getPixelWord (x, y) & 0xff);
            columns[(size_t) x] += v / h;
            rows[(size_t) y] += v / w;
        }
    int column = -1, row = -1;
    EXPECT_LE (worstFromMedian (columns, column), 10.0) << "column " << column;
    EXPECT_LE (worstFromMedian (rows, row), 10.0) << "row " << row;
}

// The brush painting kernels: the simple brush strokes (passes, transparent samples, no tips,
// tiles that agree with the whole painting, a kept part painted alone, stamps shared by tiles), the coloured stamps (and
// the coverage drawer against a plain pixel-by-pixel drawing of its definition), the
// palette snap, the warped quads and curved strokes, and the field lines of the directed curves.
#include "kernels/BrushStrokeKernels.h"
#include "kernels/CurvedStrokeKernels.h"
#include "kernels/GeometricKernels.h"
#include "foundation/RenderContext.h"
#include "tests/kit/KernelTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <random>

using namespace quill;

namespace
{
    /** A soft vertical bar, white in the middle: a tip whose red is its coverage. */
    std::unique_ptr<XImage> barTip (int w = 12, int h = 30)
    {
        auto tip = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (juce::uint8) juce::jlimit (0, 255, 255 - std::abs (2 * x - w + 1) * 255 / w);
                tip->setPixelWord (x, y, 0xFF000000u | ((uint32_t) v << 16) | ((uint32_t) v << 8) | v);
            }
        return tip;
    }

    std::unique_ptr<XImage> picture (int w, int h, uint8_t alpha = 255)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, juce::Colour ((juce::uint8) (x * 255 / w), (juce::uint8) ((x / 20 + y / 20) % 2 ? 200 : 40),
                                                        (juce::uint8) (y * 255 / h), alpha).getPixelARGB().getNativeARGB());
        return image;
    }

    BrushTips twoTips()
    {
        BrushTips tips;
        tips.push_back (barTip());
        tips.push_back (barTip (8, 24));
        return tips;
    }

    /** A detail map of black and white blocks 30 x 25: detail in every other block. */
    std::unique_ptr<XImage> checkeredDetailMap (int width, int height)
    {
        auto detail = std::make_unique<XImage> (width, height, true);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                detail->setPixelWord (x, y, (x / 30 + y / 25) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
        return detail;
    }

    int difference (const XImage& a, const XImage& b, juce::Rectangle<int> inA, juce::Point<int> inB)
    {
        int worst = 0;
        for (int y = inA.getY(); y < inA.getBottom(); ++y)
            for (int x = inA.getX(); x < inA.getRight(); ++x)
            {
                const auto p = a.getPixelWord (x, y), q = b.getPixelWord (x - inA.getX() + inB.x, y - inA.getY() + inB.y);
                for (int s = 0; s < 32; s += 8)
                    worst = std::max (worst, std::abs ((int) ((p >> s) & 255) - (int) ((q >> s) & 255)));
            }
        return worst;
    }

    bool allWords (const XImage& image, uint32_t word)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelWord (x, y) != word)
                    return false;
        return true;
    }
}

TEST (BrushStrokeKernels, SimpleStrokesCases)
{
    const auto tips = twoTips();
    const BrushTips none;
    struct Case
    {
        const char* what;
        uint8_t alpha;
        bool withTips;
        SimpleBrushSettings settings;
        std::function<void (const XImage& painted)> check;
    };
    SimpleBrushSettings onePassSkipping;
    onePassSkipping.passes = 1;
    onePassSkipping.detailThreshold = 1000000;      // the first pass never compares with the canvas
    SimpleBrushSettings onePass = onePassSkipping;
    onePass.detailThreshold = 0;
    SimpleBrushSettings transparentOnly;
    transparentOnly.usePaperColour = false;

    auto reference = picture (120, 90);
    ASSERT_EQ (0, paintSimpleBrushStrokes (reference.get(), onePass, tips, nullptr, nullptr, nullptr, nullptr));

    const std::vector<Case> cases {
        { "one pass skips nothing", 255, true, onePassSkipping, [&] (const XImage& p) { EXPECT_EQ (0, difference (p, *reference, p.getBounds(), {})); } },
        { "one pass paints", 255, true, onePass, [] (const XImage& p) { EXPECT_FALSE (allWords (p, 0xFFFFFFFFu)); } },
        { "alpha-0 samples paint nothing", 0, true, transparentOnly, [] (const XImage& p) { EXPECT_TRUE (allWords (p, 0u)); } },
        { "no tips paints only the paper", 255, false, {}, [] (const XImage& p) { EXPECT_TRUE (allWords (p, 0xFFFFFFFFu)); } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto image = picture (120, 90, c.alpha);
        ASSERT_EQ (0, paintSimpleBrushStrokes (image.get(), c.settings, c.withTips ? tips : none, nullptr, nullptr, nullptr, nullptr));
        c.check (*image);
    }
    EXPECT_EQ (2, paintSimpleBrushStrokes (nullptr, onePass, tips, nullptr, nullptr, nullptr, nullptr));
}

TEST (BrushStrokeKernels, APartPaintedWithItsMarginEqualsTheWholePainting)
{
    // The colour samples of each pass are aligned to the canvas, so a part at an odd offset
    // sees the same colours as the whole painting.
    const auto tips = twoTips();
    SimpleBrushSettings s;
    s.brushWidth = 6;
    s.brushLength = 12;
    s.passes = 3;
    s.detailThreshold = 1000;

    const int W = 300, H = 240;
    auto whole = picture (W, H);
    ASSERT_EQ (0, paintSimpleBrushStrokes (whole.get(), s, tips, nullptr, nullptr, nullptr, nullptr));

    const juce::Rectangle<int> tile (101, 77, 64, 64);
    const int margin = 2 * s.passes * juce::jmax (s.brushWidth, s.brushLength);
    const auto fetched = tile.expanded (margin).getIntersection ({ W, H });
    const auto source = picture (W, H);
    auto part = std::make_unique<XImage> (fetched.getWidth(), fetched.getHeight(), true);
    for (int y = 0; y < fetched.getHeight(); ++y)
        for (int x = 0; x < fetched.getWidth(); ++x)
            part->setPixelWord (x, y, source->getPixelWord (x + fetched.getX(), y + fetched.getY()));
    RenderContext context (nullptr, fetched);
    ASSERT_EQ (0, paintSimpleBrushStrokes (part.get(), s, tips, nullptr, nullptr, nullptr, &context));

    EXPECT_EQ (0, difference (*whole, *part, tile, tile.getPosition() - fetched.getPosition()));
}

TEST (BrushStrokeKernels, AKeptPartIsPaintedAsTheWholePaintingPaintsIt)
{
    // The painting draws only the kept part and the reach of the later passes around it: inside
    // the kept part the bytes are the whole painting's, also where later passes compare with the
    // canvas or add the detail map's half-size stamps; outside it the image is left as it came.
    const auto tips = twoTips();
    const int W = 260, H = 200;
    auto detail = checkeredDetailMap (W, H);
    SimpleBrushSettings comparing;
    comparing.brushWidth = 6;
    comparing.brushLength = 12;
    comparing.passes = 3;
    comparing.coverage = 4;
    comparing.detailThreshold = 1500;
    SimpleBrushSettings faint = comparing;
    faint.passes = 4;
    faint.opacity = 0.45f;
    faint.brushWidth = 9;
    faint.brushLength = 5;
    SimpleBrushSettings overThePicture = comparing;
    overThePicture.usePaperColour = false;
    overThePicture.inputBlendPercent = 40.0f;
    overThePicture.preserveTransparency = true;
    struct Case { const char* what; SimpleBrushSettings settings; bool withDetail; juce::Rectangle<int> kept; };
    const Case cases[] = {
        { "over the picture, blended back", overThePicture, true, { 70, 50, 48, 40 } },
        { "later passes compare", comparing, false, { 101, 77, 40, 30 } },
        { "with half-size stamps", comparing, true, { 90, 60, 64, 64 } },
        { "at the corner, faint", faint, true, { 0, 0, 33, 21 } },
        { "a single pixel", faint, false, { 150, 120, 1, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto whole = picture (W, H), part = picture (W, H);
        const auto* map = c.withDetail ? detail.get() : nullptr;
        ASSERT_EQ (0, paintSimpleBrushStrokes (whole.get(), c.settings, tips, nullptr, nullptr, map, nullptr));
        auto keeping = c.settings;
        keeping.kept = c.kept;
        ASSERT_EQ (0, paintSimpleBrushStrokes (part.get(), keeping, tips, nullptr, nullptr, map, nullptr));
        EXPECT_EQ (0, difference (*whole, *part, c.kept, c.kept.getPosition()));
        EXPECT_GT (difference (*whole, *part, part->getBounds(), {}), 0);
        const auto input = picture (W, H);
        auto outside = part->getBounds();
        outside.removeFromTop (c.kept.getBottom());
        EXPECT_EQ (0, difference (*input, *part, outside, outside.getPosition()));

        // Handed over: once told the inputs are read, the painting reads neither again (they are
        // scribbled over here) and the kept part's own picture comes back.
        auto margin = picture (W, H);
        auto ownMap = c.withDetail ? XImage::copy (detail.get(), nullptr) : nullptr;
        std::unique_ptr<XImage> request;
        int told = 0;
        keeping.keptPicture = &request;
        keeping.whenRead = [&]
        {
            ++told;
            for (auto* image : { margin.get(), ownMap.get() })
                if (image != nullptr)
                    fillImage (*image, juce::Colour (0xFF00FF00u), nullptr);
        };
        ASSERT_EQ (0, paintSimpleBrushStrokes (margin.get(), keeping, tips, nullptr, nullptr, ownMap.get(), nullptr));
        EXPECT_EQ (1, told);
        ASSERT_NE (request, nullptr);
        EXPECT_EQ (c.kept.getWidth(), request->getWidth());
        EXPECT_EQ (c.kept.getHeight(), request->getHeight());
        EXPECT_EQ (0, difference (*whole, *request, c.kept, {}));
    }
}

TEST (BrushStrokeKernels, SharedStampsPaintAsTheKernelsOwnAndOthersAreLeftAside)
{
    // Stamps made once for the tips and sizes paint what the kernel's own resampled tips paint,
    // full and half size; stamps made for other tips, sizes, passes or halves are not used.
    const auto tips = std::make_shared<const BrushTips> (twoTips());
    const auto copiedTips = std::make_shared<const BrushTips> (twoTips());
    const int W = 200, H = 150;
    auto detail = checkeredDetailMap (W, H);
    SimpleBrushSettings s;
    s.brushWidth = 6;
    s.brushLength = 12;
    s.passes = 3;
    s.detailThreshold = 1500;
    auto wider = s;
    wider.brushWidth = 9;
    auto fewer = s;
    fewer.passes = 2;
    struct Case { const char* what; SharedBrushTips madeFrom; SimpleBrushSettings madeFor; bool halves, matches; };
    const Case cases[] = {
        { "the same tips and sizes", tips, s, true, true },
        { "a copy of the tips", copiedTips, s, true, false },
        { "wider brushes", tips, wider, true, false },
        { "fewer passes", tips, fewer, true, false },
        { "without halves", tips, s, false, false },
    };
    auto own = picture (W, H);
    ASSERT_EQ (0, paintSimpleBrushStrokes (own.get(), s, *tips, nullptr, nullptr, detail.get(), nullptr));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const SimpleBrushStamps stamps (c.madeFrom, c.madeFor, c.halves, nullptr);
        ASSERT_TRUE (stamps.isComplete());
        EXPECT_EQ (c.matches, stamps.matches (*tips, s, true));
        auto shared = picture (W, H);
        ASSERT_EQ (0, paintSimpleBrushStrokes (shared.get(), s, *tips, nullptr, nullptr, detail.get(), nullptr, &stamps));
        EXPECT_EQ (0, difference (*own, *shared, own->getBounds(), {}));
    }
}

TEST (BrushStrokeKernels, StampsAndPaletteSnap)
{
    auto tip = barTip();
    std::unique_ptr<XImage> stamp = std::make_unique<XImage> (3, 3, true);
    createColoredMask (stamp, juce::Colour (0xFF204080u), tip.get(), 1);
    ASSERT_NE (stamp, nullptr);
    EXPECT_EQ (tip->getWidth(), stamp->getWidth());
    const auto centre = stamp->getPixelAt (6, 10), edge = stamp->getPixelAt (0, 10);
    EXPECT_GT (centre.getAlpha(), edge.getAlpha());
    EXPECT_NEAR (0x20, centre.getRed(), 1);
    createColoredMask (stamp, juce::Colours::red, nullptr, 1);
    EXPECT_EQ (stamp, nullptr);

    const juce::Array<juce::Colour> colours { juce::Colour (0xFF000000u), juce::Colour (0xFFFF0000u), juce::Colour (0xFFFFFFFFu) };
    EXPECT_EQ (juce::Colour (0xFFFF0000u), findNearestPaletteColour (juce::Colour (0xFFC01010u), colours, false));
    EXPECT_EQ (juce::Colour (0xFFFFFFFFu), findNearestPaletteColour (juce::Colour (0xFFF0F0F0u), colours, true));
    EXPECT_EQ (juce::Colour (0u), findNearestPaletteColour (juce::Colours::red, {}, false));
}

TEST (CurvedStrokeKernels, QuadCentresAndDegenerateTriangles)
{
    struct Case { WarpQuad quad; juce::Point<float> centre; };
    const std::vector<Case> cases {
        // A kite: the diagonal 0-2 is 20 long, 1-3 is 8: the shorter one's midpoint.
        { { juce::Point<float> { 0, 0 }, { 14, -4 }, { 20, 0 }, { 14, 4 } }, { 14, 0 } },
        // A square: a tie takes the first diagonal.
        { { juce::Point<float> { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, { 5, 5 } },
        // A long quad: the diagonal 1-3 is the shorter one.
        { { juce::Point<float> { 0, 0 }, { 40, 2 }, { 42, 10 }, { 2, 8 } }, { 21, 5 } },
    };
    for (auto& c : cases)
    {
        const auto m = quadCentre (c.quad);
        EXPECT_NEAR (c.centre.x, m.x, 1e-4);
        EXPECT_NEAR (c.centre.y, m.y, 1e-4);
    }

    double u = 5, v = 5;
    EXPECT_FALSE (triangleBarycentric ({ juce::Point<float> { 1, 1 }, { 1, 1 }, { 1, 1 } }, { 1, 1 }, u, v));
    EXPECT_TRUE (triangleBarycentric ({ juce::Point<float> { 0, 0 }, { 10, 0 }, { 0, 10 } }, { 0, 0 }, u, v));
    EXPECT_NEAR (1.0, u, 1e-12);

    // A quad collapsed to a point draws nothing (and casts no NaN).
    XImage canvas (20, 20, true);
    auto tip = barTip();
    WarpMask mask { canvas.getBounds(), std::vector<uint8_t> (400, 0) };
    const WarpQuad point { juce::Point<float> { 5, 5 }, { 5, 5 }, { 5, 5 }, { 5, 5 } };
    const WarpQuad source { juce::Point<float> { 0, 0 }, { 12, 0 }, { 12, 30 }, { 0, 30 } };
    EXPECT_EQ (0, drawWarpedQuad (*tip, source, point, canvas, mask));
    EXPECT_TRUE (allWords (canvas, 0u));
}

TEST (CurvedStrokeKernels, StrokesOfOneAndTwoPoints)
{
    auto stamp = std::make_unique<XImage> (10, 40, true);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 10; ++x)
            stamp->setPixelWord (x, y, 0xFF102030u);

    Stroke one, two;
    one.addPoint ({ 20, 20 });
    two.addPoint ({ 10, 20 });
    two.addPoint ({ 50, 20 });

    XImage canvas (64, 40, true);
    EXPECT_EQ (0, paintCurvedStroke (*stamp, canvas, one, 8.0f, nullptr));
    EXPECT_TRUE (allWords (canvas, 0u));

    EXPECT_EQ (0, paintCurvedStroke (*stamp, canvas, two, 8.0f, nullptr));
    // One quad from x 10 to 50, 8 wide about y 20: painted inside, clear outside.
    EXPECT_EQ (0xFF102030u, canvas.getPixelWord (30, 20));
    EXPECT_EQ (0u, canvas.getPixelWord (30, 30));
    EXPECT_EQ (0u, canvas.getPixelWord (5, 20));
    EXPECT_EQ (0u, canvas.getPixelWord (55, 20));

    // The same stroke on a canvas whose origin is elsewhere lands shifted.
    XImage shifted (64, 40, true);
    RenderContext context (nullptr, juce::Rectangle<int> (10, 5, 64, 40));
    EXPECT_EQ (0, paintCurvedStroke (*stamp, shifted, two, 8.0f, &context));
    EXPECT_EQ (0xFF102030u, shifted.getPixelWord (20, 15));
    EXPECT_EQ (canvas.getPixelWord (30, 20), shifted.getPixelWord (20, 15));
}

TEST (DirectedCurveKernels, FieldLinesAndCurves)
{
    VectorField2D zero (40, 40, true);
    ASSERT_TRUE (zero.hasData());
    Stroke line;
    traceFieldLine (zero, line, 10, 30, 0.0f, 1000.0f, juce::Colours::red, false, nullptr, 4);
    ASSERT_GE (line.getNumPoints(), 3);
    EXPECT_EQ (14.0f, line.getPoint (1).x);
    EXPECT_EQ (26.0f, line.getPoint (1).y);
    EXPECT_EQ (18.0f, line.getPoint (2).x);
    // It stops where the next point leaves the field: y 30 - 4 n stays at or above 0.
    EXPECT_EQ (2.0f, line.getPoints().back().y);

    VectorField2D right (30, 20, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            right.set (x, y, { 1.0f, 0.0f });
    Strokes strokes;
    DirectedCurveSettings s;
    s.stepX = 5;
    s.stepY = 5;
    s.minLength = 5.0f;
    s.maxLength = 100.0f;
    s.stepLength = 3;
    s.colour = juce::Colour (0xFF336699u);
    traceDirectedCurves (right, strokes, s, nullptr, nullptr);
    // Seeds at x 0..25: the one at 25 gets one step (to 28) of length 3, below the minimum.
    EXPECT_EQ (5 * 4, strokes.size());
    for (int i = 0; i < strokes.size(); ++i)
        EXPECT_EQ (s.colour, strokes.getStroke (i).getColours()[1]);
}

TEST (BrushStrokeKernels, CoverageStampsDrawAsTheirColouredStamps)
{
    // Stamping the coverage through a colour table must give the very bytes of the coloured,
    // faded, mirrored and flipped copy drawn as a stamp, and a clip must only leave pixels out.
    auto tip = barTip (13, 29);
    tip->setPixelWord (3, 4, 0xFF010101u);   // the smallest coverage: alpha rounds to 0 for some colours
    const auto canvas = picture (90, 80, 200);
    struct Case { juce::Colour colour; float opacity; bool mirrored, flipped; juce::AffineTransform toGlobal; juce::Point<int> origin; };
    const Case cases[] = {
        { juce::Colour (0xFF204080u), 0.8f, false, false, juce::AffineTransform::translation (10.0f, 12.0f), { 0, 0 } },
        { juce::Colour (0x80FF2000u), 1.0f, true, false, juce::AffineTransform::rotation (0.7f, 6.0f, 14.0f).translated (30.5f, 20.25f), { 5, -3 } },
        { juce::Colour (0xFFFFFFFFu), 0.35f, false, true, juce::AffineTransform::rotation (-2.2f).scaled (1.7f).translated (60.0f, 50.0f), { -20, 8 } },
        { juce::Colour (0x10102030u), 0.5f, true, true, juce::AffineTransform::scale (0.4f, 2.5f).translated (-3.0f, 70.0f), { 0, 0 } },
    };
    const CoverageStamp coverage (*tip);
    const juce::Rectangle<int> clip (20, 15, 37, 41);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.colour.toString() + " " + juce::String (c.opacity));
        std::unique_ptr<XImage> stamp;
        createColoredMask (stamp, c.colour, tip.get(), 1);
        multiplyImageAlpha (*stamp, c.opacity);
        if (c.mirrored)
            mirrorHorizontal (stamp.get(), nullptr);
        if (c.flipped)
            flipVertical (stamp.get(), nullptr);
        auto expected = XImage::copy (canvas.get(), nullptr), drawn = XImage::copy (canvas.get(), nullptr);
        auto clipped = XImage::copy (canvas.get(), nullptr);
        drawStampTransformed (*expected, *stamp, c.toGlobal, c.origin);
        drawCoverageStampTransformed (*drawn, coverage, StampColours (c.colour, c.opacity), c.mirrored, c.flipped, c.toGlobal, c.origin, drawn->getBounds());
        drawCoverageStampTransformed (*clipped, coverage, StampColours (c.colour, c.opacity), c.mirrored, c.flipped, c.toGlobal, c.origin, clip);
        EXPECT_EQ (0, difference (*expected, *drawn, expected->getBounds(), {}));
        EXPECT_GT (difference (*expected, *canvas, expected->getBounds(), {}), 0);
        EXPECT_EQ (0, difference (*expected, *clipped, clip, clip.getPosition()));
        for (int y = 0; y < canvas->getHeight(); ++y)
            for (int x = 0; x < canvas->getWidth(); ++x)
                if (! clip.contains (x, y))
                    ASSERT_EQ (canvas->getPixelWord (x, y), clipped->getPixelWord (x, y)) << x << ", " << y;
    }

    // The blend itself: a stamp pixel at alpha 128 over opaque white keeps (255 x 127 + 127) / 255.
    XImage white (3, 3, true), half (1, 1, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            white.setPixelWord (x, y, 0xFFFFFFFFu);
    half.setPixelWord (0, 0, 0x80400000u);
    drawStampTransformed (white, half, juce::AffineTransform::translation (1.0f, 1.0f), {});
    EXPECT_EQ (0xFFBF7F7Fu, white.getPixelWord (1, 1));
    EXPECT_EQ (0xFFFFFFFFu, white.getPixelWord (0, 0));
}

TEST (DirectedCurveKernels, SmoothingAveragesThePointsWithinTheRadius)
{
    // A zig-zag of steps 2 across and 2 down (2.83 apart): a radius below that leaves it, one
    // that reaches the neighbours averages each inner point with them, as far on both sides
    // (so no point drifts along the stroke); the ends never move.
    struct Case { float radius; float secondY, thirdY; };
    for (auto c : { Case { 0.0f, 2.0f, 0.0f }, Case { 2.5f, 2.0f, 0.0f }, Case { 3.0f, 2.0f / 3.0f, 4.0f / 3.0f },
                    Case { 6.0f, 2.0f / 3.0f, 4.0f / 5.0f } })
    {
        SCOPED_TRACE (c.radius);
        Stroke zigzag;
        for (int i = 0; i < 7; ++i)
            zigzag.addPoint ({ (float) (2 * i), i % 2 == 0 ? 0.0f : 2.0f, 0.0f, juce::Colour (0xFF000000u | (uint32_t) i), 1.0f });
        smoothStrokePoints (zigzag, c.radius);
        ASSERT_EQ (7, zigzag.getNumPoints());
        EXPECT_EQ (0.0f, zigzag.getPoint (0).y);
        EXPECT_EQ (0.0f, zigzag.getPoint (6).y);
        EXPECT_EQ (12.0f, zigzag.getPoint (6).x);
        EXPECT_NEAR (c.secondY, zigzag.getPoint (1).y, 1e-5);
        EXPECT_NEAR (c.thirdY, zigzag.getPoint (2).y, 1e-5);
        EXPECT_NEAR (2.0f, zigzag.getPoint (1).x, 1e-5);
        EXPECT_EQ (juce::Colour (0xFF000003u), zigzag.getPoint (3).colour);
    }
}

TEST (CurvedStrokeKernels, StampsColouredAlongTheirStroke)
{
    // Red, then blue, then red again along three points: the stamp's first and last rows are
    // red, its middle row blue; a one-point stroke colours it all alike, none leaves it empty.
    auto tip = barTip (6, 40);
    const juce::Colour red (0xFFFF0000u), blue (0xFF0000FFu);
    Stroke stroke;
    for (auto c : { red, blue, red })
        stroke.addPoint ({ 0.0f, 0.0f, 0.0f, c, 1.0f });
    std::unique_ptr<XImage> stamp;
    colourStampAlongStroke (stamp, *tip, stroke);
    ASSERT_NE (stamp, nullptr);
    EXPECT_EQ (tip->getWidth(), stamp->getWidth());
    const auto top = stamp->getPixelAt (2, 0), middle = stamp->getPixelAt (2, 20), bottom = stamp->getPixelAt (2, 39);
    EXPECT_GT (top.getRed(), 240);
    EXPECT_LT (top.getBlue(), 20);
    EXPECT_GT (middle.getBlue(), 220);
    EXPECT_LT (middle.getRed(), 40);
    EXPECT_GT (bottom.getRed(), 240);
    EXPECT_EQ (tip->getPixelAt (2, 20).getRed() * 255 / 256, (int) middle.getAlpha());

    Stroke single;
    single.addPoint ({ 0.0f, 0.0f, 0.0f, blue, 1.0f });
    colourStampAlongStroke (stamp, *tip, single);
    ASSERT_NE (stamp, nullptr);
    EXPECT_EQ (stamp->getPixelWord (2, 0), stamp->getPixelWord (2, 39));
    colourStampAlongStroke (stamp, *tip, Stroke());
    EXPECT_EQ (stamp, nullptr);
}

namespace
{
    /** The coverage drawer's definition, one pixel at a time in plain integers: the pixel's centre
        mapped back through the inverse transform (in global coordinates, 256ths by one floor),
        the four coverage bytes around it through the colour table, the bilinear sample of the
        rows and then between them, blended source-over with (d (255 - alpha) + 127) / 255. */
    void drawCoverageOnePixelAtATime (XImage& image, const XImage& tip, const StampColours& colours, bool mirrored, bool flipped,
                                      const juce::AffineTransform& toGlobal, juce::Point<int> origin, juce::Rectangle<int> clip)
    {
        const int sw = tip.getWidth(), sh = tip.getHeight();
        auto coverage = [&] (int x, int y) -> uint32_t
        {
            if (x < 0 || y < 0 || x >= sw || y >= sh)
                return 0;
            return (tip.getPixelWord (mirrored ? sw - 1 - x : x, flipped ? sh - 1 - y : y) >> 16) & 0xff;
        };
        const auto reach = juce::Rectangle<int> (sw, sh).toFloat().transformedBy (toGlobal)
                               .translated ((float) -origin.x, (float) -origin.y).getSmallestIntegerContainer().expanded (1);
        const auto area = reach.getIntersection (clip).getIntersection (image.getBounds());
        const auto back = toGlobal.inverted();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const double gx = (double) (x + origin.x) + 0.5, gy = (double) (y + origin.y) + 0.5;
                const double qx = std::floor ((((back.mat00 * gx + back.mat01 * gy) + back.mat02) - 0.5) * 256.0);
                const double qy = std::floor ((((back.mat10 * gx + back.mat11 * gy) + back.mat12) - 0.5) * 256.0);
                if (qx < -255.0 || qy < -255.0 || qx >= 256.0 * sw || qy >= 256.0 * sh)
                    continue;
                const int ix = (int) qx, iy = (int) qy;
                const int x0 = ix >> 8, y0 = iy >> 8;
                const uint32_t fx = (uint32_t) ix & 255u, fy = (uint32_t) iy & 255u;
                const uint32_t t00 = colours.words[coverage (x0, y0)], t10 = colours.words[coverage (x0 + 1, y0)];
                const uint32_t t01 = colours.words[coverage (x0, y0 + 1)], t11 = colours.words[coverage (x0 + 1, y0 + 1)];
                uint32_t sample[4];
                for (int c = 0; c < 4; ++c)
                {
                    auto channel = [c] (uint32_t w) { return (w >> (8 * c)) & 0xff; };
                    const uint32_t top = channel (t00) * (256 - fx) + channel (t10) * fx;
                    const uint32_t bottom = channel (t01) * (256 - fx) + channel (t11) * fx;
                    sample[c] = (top * (256 - fy) + bottom * fy) >> 16;
                }
                if (sample[3] == 0)
                    continue;
                const uint32_t d = image.getPixelWord (x, y);
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= std::min (255u, sample[c] + (((d >> (8 * c)) & 0xff) * (255 - sample[3]) + 127) / 255) << (8 * c);
                image.setPixelWord (x, y, out);
            }
    }
}

TEST (BrushStrokeKernels, CoverageDrawerEqualsItsDefinitionPixelByPixel)
{
    // Random tips, colours, opacities, placements (turned, scaled, squeezed, axis-aligned, at
    // fractional offsets, on exact 256ths, partly off the canvas), origins (near and far) and
    // clips: every byte as the plain drawing gives it.
    std::mt19937 random (94);
    auto uniform = [&random] (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (random); };
    auto below = [&random] (int n) { return (int) (random() % (uint32_t) n); };
    const int W = 97, H = 83;
    const auto canvas = test::makeRandomImage (W, H, 7, 2);
    int painted = 0;
    for (int i = 0; i < 240; ++i)
    {
        SCOPED_TRACE ("case " + juce::String (i));
        // A soft ellipse with a ragged edge, solid in the middle for some.
        const int sw = 1 + below (i % 3 == 0 ? 70 : 24), sh = 1 + below (i % 3 == 1 ? 70 : 24);
        XImage tip (sw, sh, true);
        const bool solid = below (2) == 0;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
            {
                const double u = (2.0 * x + 1.0) / sw - 1.0, v = (2.0 * y + 1.0) / sh - 1.0;
                const double r = std::sqrt (u * u + v * v);
                const int c = juce::jlimit (0, 255, (int) ((solid ? 1.6 - r : 1.0 - r) * 255.0) + below (9) - 4);
                tip.setPixelWord (x, y, 0xff000000u | ((uint32_t) c * 0x010101u));
            }
        const CoverageStamp stamp (tip);

        juce::AffineTransform toGlobal;
        switch (i % 6)
        {
            case 0: break;
            case 1: toGlobal = juce::AffineTransform::rotation ((float) (below (4) * juce::MathConstants<double>::halfPi)); break;
            case 2: toGlobal = juce::AffineTransform::rotation ((float) uniform (-1e-6, 1e-6)); break;
            case 3: toGlobal = juce::AffineTransform::scale ((float) uniform (0.3, 2.5), (float) uniform (0.3, 2.5)); break;
            default: toGlobal = juce::AffineTransform::rotation ((float) uniform (-7.0, 7.0), (float) uniform (0, sw), (float) uniform (0, sh)); break;
        }
        if (i % 12 == 11)
        {
            // Turned by eighths with whole 256ths of offset: every place lands exactly on a texel's
            // 256th, where a place a hair too low would take the texel before.
            const float a = below (2) == 0 ? 1.0f : -1.0f, b = below (2) == 0 ? 1.0f : -1.0f;
            toGlobal = juce::AffineTransform (a, b, (float) (below (W * 256) - 20 * 256) / 256.0f,
                                              -b, a, (float) (below (H * 256) - 20 * 256) / 256.0f);
        }
        else
            toGlobal = toGlobal.translated ((float) uniform (-20.0, W - 5.0), (float) uniform (-20.0, H - 5.0));
        // Some far from the canvas's origin, as the tiles of a large picture are: the places'
        // doubles then hold coarser steps.
        const int reach = i % 5 == 0 ? 40000 : 200;
        const juce::Point<int> origin (below (reach) - reach / 2, below (reach) - reach / 2);
        const auto global = toGlobal.translated ((float) origin.x, (float) origin.y);
        const juce::Colour colour ((uint32_t) random() | (below (3) == 0 ? 0u : 0xff000000u));
        const float opacity = below (3) == 0 ? 1.0f : (float) uniform (0.0, 1.0);
        const bool mirrored = below (2) == 0, flipped = below (2) == 0;
        juce::Rectangle<int> clip (W, H);
        if (i % 4 == 1)
            clip = { below (W), below (H), below (W), below (H) };
        else if (i % 4 == 2)   // a pixel near the tip's middle
        {
            const auto middle = juce::Point<float> ((float) sw * 0.5f, (float) sh * 0.5f).transformedBy (toGlobal);
            clip = { (int) std::floor (middle.x) + below (3) - 1, (int) std::floor (middle.y) + below (3) - 1, 1, 1 };
        }

        const StampColours colours (colour, opacity);
        auto drawn = test::copyOf (*canvas), expected = test::copyOf (*canvas);
        drawCoverageStampTransformed (*drawn, stamp, colours, mirrored, flipped, global, origin, clip);
        drawCoverageOnePixelAtATime (*expected, tip, colours, mirrored, flipped, global, origin, clip);
        EXPECT_EQ (0, difference (*expected, *drawn, expected->getBounds(), {}));
        painted += difference (*canvas, *drawn, canvas->getBounds(), {}) > 0 ? 1 : 0;
    }
    EXPECT_GT (painted, 100);   // most cases paint something: the cases test the drawing
}

TEST (BrushStrokeKernels, TilesWithTheKernelsMarginEqualTheWholePaintingAtEveryTileSize)
{
    // From the second pass on a cell paints by the canvas colour it compares with, which the
    // earlier passes' cells painted from further out: with passes x the larger side around it,
    // a tile's edge cells chose unlike the whole painting's, and so did a cell that compared
    // with its own pass's earlier strokes, whose choices hang on each other across the picture.
    // Tiles of several sizes, each with the kernel's margin and handed over as the filter does,
    // are the whole painting's bytes; so are they when the margin's pictures hold the rows the
    // painting reads (simpleBrushStrokesRowsRead) alone and anything elsewhere, as the filter
    // fetches them.
    const auto tips = std::make_shared<const BrushTips> (twoTips());
    const int W = 240, H = 180;
    auto noisy = [] (int w, int h)
    {
        auto image = picture (w, h);
        std::mt19937 rng (5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, image->getPixelWord (x, y) ^ (rng() & 0x1f1f1fu));
        return image;
    };
    const auto source = noisy (W, H);
    const auto detail = checkeredDetailMap (W, H);
    SimpleBrushSettings dabs;       // short dabs in four passes over the picture, as the looks paint
    dabs.brushWidth = 4;
    dabs.brushLength = 3;
    dabs.passes = 4;
    dabs.coverage = 4;
    dabs.opacity = 1.0f;
    dabs.detailThreshold = 1000;
    dabs.usePaperColour = false;
    SimpleBrushSettings strokes = dabs;   // long, faint strokes
    strokes.brushWidth = 3;
    strokes.brushLength = 10;
    strokes.opacity = 0.9f;
    SimpleBrushSettings twoPasses = strokes;
    twoPasses.passes = 2;
    twoPasses.detailThreshold = 2000;
    twoPasses.usePaperColour = true;
    SimpleBrushSettings longStrokes = strokes;   // cells far apart: most rows are not read
    longStrokes.brushWidth = 6;
    longStrokes.brushLength = 40;
    struct Case { const char* what; SimpleBrushSettings settings; bool withDetail, leavesRowsOut; };
    const Case cases[] = {
        { "dabs with a detail map", dabs, true, false },
        { "long faint strokes", strokes, false, false },
        { "two passes on paper", twoPasses, true, false },
        { "long strokes with a detail map", longStrokes, true, true },
        { "long strokes", longStrokes, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto* map = c.withDetail ? detail.get() : nullptr;
        auto whole = XImage::copy (source.get(), nullptr);
        ASSERT_EQ (0, paintSimpleBrushStrokes (whole.get(), c.settings, *tips, nullptr, nullptr, map, nullptr));
        const SimpleBrushStamps stamps (tips, c.settings, c.withDetail, nullptr);
        const int margin = simpleBrushStrokesMargin (c.settings);
        int rowsLeftOut = 0;
        for (int side : { 64, 100 })
            for (int ty = 0; ty < H; ty += side)
                for (int tx = 0; tx < W; tx += side)
                {
                    const auto tile = juce::Rectangle<int> (tx, ty, side, side).getIntersection ({ W, H });
                    const auto fetched = tile.expanded (margin).getIntersection ({ W, H });
                    // Rows outside `only` hold an opaque green that no stroke of the picture takes.
                    auto cut = [&fetched] (const XImage& from, const juce::SparseSet<int>* only)
                    {
                        auto part = std::make_unique<XImage> (fetched.getWidth(), fetched.getHeight(), true);
                        for (int y = 0; y < fetched.getHeight(); ++y)
                            for (int x = 0; x < fetched.getWidth(); ++x)
                                part->setPixelWord (x, y, only == nullptr || only->contains (y) ? from.getPixelWord (x + fetched.getX(), y + fetched.getY())
                                                                                               : 0xff00ff00u);
                        return part;
                    };
                    auto keeping = c.settings;
                    keeping.kept = tile - fetched.getPosition();
                    const auto rows = simpleBrushStrokesRowsRead (keeping, fetched, c.withDetail);
                    rowsLeftOut += fetched.getHeight() - rows.image.size();
                    for (const auto* only : { (const juce::SparseSet<int>*) nullptr, &rows.image })
                    {
                        auto part = cut (*source, only);
                        auto partMap = c.withDetail ? cut (*detail, only != nullptr ? &rows.detailMap : nullptr) : nullptr;
                        RenderContext context (nullptr, fetched);
                        std::unique_ptr<XImage> request;
                        keeping.keptPicture = &request;
                        ASSERT_EQ (0, paintSimpleBrushStrokes (part.get(), keeping, *tips, nullptr, nullptr, partMap.get(), &context, &stamps));
                        ASSERT_NE (request, nullptr);
                        EXPECT_EQ (0, difference (*whole, *request, tile, {}))
                            << side << "-pixel tile at " << tile.toString() << (only != nullptr ? ", the rows read alone" : "");
                    }
                }
        if (c.leavesRowsOut)
            EXPECT_GT (rowsLeftOut, 0);
    }
}

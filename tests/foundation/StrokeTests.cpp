/*
 * Checks strokes and stroke lists as data, without drawing. Small strokes are built from
 * coordinates, changed by one operation such as setWidths, fitBezier or makeBristles, and compared
 * point by point with worked values. Several tests rely on what a stroke remembers: its originals,
 * widths, colours and bristle settings, which a new fit uses again. The vector field tests build a
 * mask and a field of one direction and check where the traced strokes start, step and stop.
 * Cancellation tests count the questions asked to find where work was broken off.
 */
#include "foundation/Strokes.h"
#include "tests/kit/RenderTargets.h"
#include "foundation/RenderContext.h"
#include "foundation/VectorField2D.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace quill;
using namespace quill::test;

namespace
{
    std::unique_ptr<Stroke> makeStroke (std::initializer_list<std::pair<float, float>> xy)
    {
        auto s = std::make_unique<Stroke>();
        for (auto [x, y] : xy)
            s->addPoint ({ x, y });
        return s;
    }

    // Points lie on the x axis, dx apart, so the index of a point can be read from its x. With n =
    // 0 the stroke is empty.
    std::unique_ptr<Stroke> makeLine (int n, float dx = 1.0f)
    {
        auto s = std::make_unique<Stroke>();
        for (int i = 0; i < n; ++i)
            s->addPoint ({ (float) i * dx, 0.0f });
        return s;
    }

}

TEST (StrokePoint, Defaults)
{
    // Other tests lean on these values, since strokes built from positions alone have width 3 and
    // opaque black.
    const StrokePoint p;
    EXPECT_EQ (p.x, 0.0f);
    EXPECT_EQ (p.z, 0.0f);
    EXPECT_EQ (p.colour.getARGB(), 0xFF000000u);
    EXPECT_EQ (p.width, 3.0f);
    EXPECT_EQ (p.spare, 0u);
    const StrokePoint q (4, 5);
    EXPECT_EQ (q.z, 0.0f);
}

TEST (Stroke, InsertPointAppendsOutOfRange)
{
    auto s = makeStroke ({ { 0, 0 }, { 1, 0 } });
    // The list grows from 0, 1 to 9, 0, 1 by the insertion at the front. Index 7 is past the end
    // and -1 is below zero, so 8 and then 7 are appended, giving 9, 0, 1, 8, 7.
    s->insertPoint (0, { 9, 9 });
    s->insertPoint (7, { 8, 8 });
    s->insertPoint (-1, { 7, 7 });
    ASSERT_EQ (s->getNumPoints(), 5);
    EXPECT_EQ (s->getPoint (0).x, 9.0f);
    EXPECT_EQ (s->getPoint (3).x, 8.0f);
    EXPECT_EQ (s->getPoint (4).x, 7.0f);
}

TEST (Stroke, SetWidthsInterpolatesTowardsTheMiddle)
{
    // Point n / 2 takes the middle width outright, even if it is also the last: two points give 1,
    // 5 and a single one gives 5. The second half is counted back from the end in steps of the
    // difference over n / 2. With six points that is 2 / 3, so point 4 gets 3 + 2 / 3 and not 4.
    struct Case { int n; std::vector<float> expected; };
    const Case cases[] = {
        { 5, { 1, 3, 5, 4, 3 } },
        { 4, { 1, 3, 5, 3 } },
        { 2, { 1, 5 } },
        { 1, { 5 } },
        { 6, { 1, 1 + 4.0f / 3, 1 + 8.0f / 3, 5, 3 + 2.0f / 3, 3 } },
    };
    for (auto& c : cases)
    {
        auto s = makeLine (c.n);
        s->setWidths (1, 5, 3);
        for (int i = 0; i < c.n; ++i)
            EXPECT_FLOAT_EQ (s->getPoint (i).width, c.expected[(size_t) i]) << c.n << " points, point " << i;
        EXPECT_TRUE (s->areWidthsSet());
    }

    // A stroke without points still remembers the three widths, so they are at hand when points
    // are made later.
    Stroke empty;
    empty.setWidths (2, 4, 6);
    EXPECT_EQ (empty.getWidths(), (std::array<float, 3> { 2, 4, 6 }));
}

TEST (Stroke, SetColoursBlendsHalfByHalf)
{
    const juce::Colour start (0xFFFF0000), middle (0xFF00FF00), end (0x800000FF);
    // Five points put the middle colour at index 2, and points 1 and 3 halfway between two of the
    // given colours.
    auto s = makeLine (5);
    s->setColours (start, middle, end);
    EXPECT_EQ (s->getPoint (0).colour, start.overlaidWith (middle.withMultipliedAlpha (0.0f)));   // JUCE rounds: not exactly start
    EXPECT_EQ (s->getPoint (1).colour, start.overlaidWith (middle.withMultipliedAlpha (0.5f)));
    EXPECT_EQ (s->getPoint (2).colour, middle);
    EXPECT_EQ (s->getPoint (3).colour, middle.overlaidWith (end.withMultipliedAlpha (0.5f)));
    EXPECT_EQ (s->getPoint (4).colour, end);

    auto one = makeLine (1);
    one->setColours (start, middle, end);
    // With a single point the end colour wins, unlike setWidths, where the middle value does.
    EXPECT_EQ (one->getPoint (0).colour, end);

    Stroke empty;
    empty.setColours (start, middle, end);
    EXPECT_EQ (empty.getColours()[1], middle);
    EXPECT_TRUE (empty.areColoursSet());
}

TEST (Stroke, SimplifyDropsClosePointsButKeepsTheEnds)
{
    // Distance is measured from the last point kept, not from the neighbour. In the last case 0.5
    // is dropped, and 1 stays because it is a full 1 away from 0. The final point stays however
    // close it is: 6 in the first case is just 1 away from 5.
    struct Case { std::vector<float> xs; int distance; std::vector<float> kept; };
    const Case cases[] = {
        { { 0, 1, 2, 5, 6 }, 3, { 0, 5, 6 } },
        { { 0, 1, 2 }, 3, { 0, 2 } },
        { { 0, 1 }, 3, { 0, 1 } },                  // fewer than three points: untouched
        { { 0, 1, 2, 3 }, 0, { 0, 1, 2, 3 } },
        { { 0, 3, 6, 9 }, 3, { 0, 3, 6, 9 } },      // exactly the distance stays
        { { 0, 0.5f, 1, 1.5f, 2, 2.5f }, 1, { 0, 1, 2, 2.5f } },
    };
    for (auto& c : cases)
    {
        Stroke s;
        for (float x : c.xs)
            s.addPoint ({ x, 0 });
        s.simplify (c.distance);
        ASSERT_EQ (s.getNumPoints(), (int) c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ (s.getPoint ((int) i).x, c.kept[i]);
    }
}

TEST (Stroke, Length3D)
{
    Stroke s;
    s.addPoint ({ 0, 0, 0 });
    s.addPoint ({ 3, 4, 12 });
    s.addPoint ({ 3, 4, 13 });
    // The first segment is the root of 9 + 16 + 144 = 169, so 13, and the second adds 1 along z. A
    // length in x and y alone would be 5.
    EXPECT_FLOAT_EQ (s.getLength3D(), 14.0f);
    EXPECT_EQ (Stroke().getLength3D(), 0.0f);
}

TEST (Stroke, FitBezierFlattensAndReappliesAttributes)
{
    auto s = std::make_unique<Stroke>();
    for (int i = 0; i <= 40; ++i)
        s->addPoint ({ (float) i * 5, 30.0f * std::sin ((float) i / 6.0f) });
    // Set before the fit, so the test can tell whether fitBezier puts them on the new points.
    s->setWidths (2, 10, 4);
    s->setColours (juce::Colours::red, juce::Colours::green, juce::Colours::blue);

    s->fitBezier (1.0);
    EXPECT_TRUE (s->isSmoothed());
    EXPECT_EQ (s->getSmoothingTolerance(), 1.0);
    // The 41 points from before the fit are kept beside the flattened ones, so that a later fit
    // can start from them.
    EXPECT_EQ (s->getOriginals().size(), 41u);
    EXPECT_FALSE (s->getPath().isEmpty());

    // The number of points depends on the flattening, so the checks address the first, the middle
    // (n / 2) and the last point.
    const int n = s->getNumPoints();
    ASSERT_GE (n, 3);
    EXPECT_FLOAT_EQ (s->getPoint (0).x, 0.0f);
    EXPECT_NEAR (s->getPoint (n - 1).x, 200.0f, 1e-3);
    EXPECT_EQ (s->getPoint (0).z, 0.0f);
    // Widths and colours follow the new points.
    EXPECT_FLOAT_EQ (s->getPoint (0).width, 2.0f);
    EXPECT_FLOAT_EQ (s->getPoint (n / 2).width, 10.0f);
    EXPECT_FLOAT_EQ (s->getPoint (n - 1).width, 4.0f);
    EXPECT_EQ (s->getPoint (n - 1).colour, juce::Colours::blue);
}

TEST (Stroke, SecondFitStartsFromTheOriginals)
{
    auto make = []
    {
        auto s = std::make_unique<Stroke>();
        // The i % 3 term adds a ripple of up to 2 pixels, which lies between the two tolerances of
        // 0.5 and 9.
        for (int i = 0; i <= 60; ++i)
            s->addPoint ({ (float) i * 4, 20.0f * std::sin ((float) i / 4.0f) + (float) (i % 3) });
        return s;
    };

    auto twice = make();
    twice->fitBezier (0.5);
    twice->fitBezier (9.0);
    auto once = make();
    once->fitBezier (9.0);

    // Exact equality is meant: a second fit that began from the first fit's points would carry
    // over its deviations and end up elsewhere.
    ASSERT_EQ (twice->getNumPoints(), once->getNumPoints());
    for (int i = 0; i < once->getNumPoints(); ++i)
    {
        EXPECT_EQ (twice->getPoint (i).x, once->getPoint (i).x);
        EXPECT_EQ (twice->getPoint (i).y, once->getPoint (i).y);
    }
    EXPECT_EQ (twice->getOriginals().size(), 61u);
}

TEST (Stroke, FitBezierKeepsAtMost1001Points)
{
    // A zigzag fitted at a tiny tolerance gives one cubic per segment: thousands of segments.
    auto s = std::make_unique<Stroke>();
    for (int i = 0; i < 3000; ++i)
        s->addPoint ({ (float) i * 10, (i % 2) ? 10.0f : 0.0f });
    s->fitBezier (0.001);
    // The limit thins the points out rather than cutting the tail off: the last of the 1001 still
    // lies at x = 2999 x 10 = 29990, the end of the zigzag.
    EXPECT_EQ (s->getNumPoints(), 1001);
    EXPECT_NEAR (s->getPoint (1000).x, 29990.0f, 1e-2);
}

TEST (Stroke, FitBezierOnTooFewPointsKeepsThem)
{
    auto one = makeStroke ({ { 4, 5 } });
    one->fitBezier (2.0);
    // A curve needs two points, so a single one has to survive the fit unchanged.
    ASSERT_EQ (one->getNumPoints(), 1);
    EXPECT_EQ (one->getPoint (0).x, 4.0f);

    // All points coincide: the fit has no curve left, the polyline stays.
    auto same = makeStroke ({ { 3, 3 }, { 3, 3 }, { 3, 3 } });
    same->fitBezier (2.0);
    EXPECT_EQ (same->getNumPoints(), 3);
}

TEST (Stroke, IntersectsRect)
{
    // The rectangle covers x and y from 10 to 30. The cases include segments that cross it with
    // neither end inside, which a test of the points alone would miss.
    const juce::Rectangle<int> r (10, 10, 20, 20);
    struct Case { const char* what; std::pair<float, float> a, b; bool expected; };
    const Case cases[] = {
        { "crosses with both ends outside", { 0, 20 }, { 40, 20 }, true },
        { "diagonal through a corner region", { 5, 25 }, { 25, 5 }, true },
        { "entirely above", { 0, 5 }, { 40, 5 }, false },
        { "entirely left", { 2, 0 }, { 8, 40 }, false },
        { "end inside", { 0, 0 }, { 15, 15 }, true },
        { "right of the right edge", { 31, 0 }, { 35, 40 }, false },
        { "outside past a corner", { 0, 12 }, { 8, 0 }, false },
    };
    for (auto& c : cases)
    {
        auto s = makeStroke ({ c.a, c.b });
        EXPECT_EQ (s->intersectsRect (&r), c.expected) << c.what;
    }

    auto inside = makeStroke ({ { 15, 15 }, { 16, 16 } });
    EXPECT_FALSE (inside->intersectsRect (nullptr));
    // One point makes no segment, so the answer is false even though (15, 15) lies inside the
    // rectangle.
    EXPECT_FALSE (makeStroke ({ { 15, 15 } })->intersectsRect (&r));

    // With bristles, the bristles answer.
    auto far = makeStroke ({ { 100, 100 }, { 120, 100 }, { 140, 100 } });
    // From here on the question is answered by bristles that lie within a few pixels of the
    // stroke, inside the second rectangle and far from the first.
    far->makeBristles (3, 1.0f);
    const juce::Rectangle<int> nearFar (95, 80, 50, 40);
    EXPECT_TRUE (far->intersectsRect (&nearFar));
    EXPECT_FALSE (far->intersectsRect (&r));
}

TEST (Stroke, MakeBristlesScattersAcrossTheWidth)
{
    auto s = makeStroke ({ { 0, 0 }, { 50, 0 }, { 100, 0 } });
    s->setWidths (10, 10, 10);
    s->setColours (juce::Colours::red, juce::Colours::red, juce::Colours::red);
    s->makeBristles (8, 2.0f);

    ASSERT_EQ (s->getNumBristles(), 8);
    EXPECT_TRUE (s->areBristlesSet());
    EXPECT_EQ (s->getBristleCount(), 8);
    // A bristle keeps one offset along the stroke, t, and one across it, side. With t = 3 and side
    // = 2 its points are (3, 2), (53, 2) and (97, -2).
    for (int b = 0; b < 8; ++b)
    {
        const auto& bristle = s->getBristle (b);
        ASSERT_EQ (bristle.getNumPoints(), 3);
        const float t = bristle.getPoint (0).x;
        const float side = bristle.getPoint (0).y;
        // Along the stroke the offset may be up to the full width of 10 either way, and across it
        // up to half the width.
        EXPECT_GE (t, -10.0f);
        EXPECT_LT (t, 10.0f);
        EXPECT_LE (std::abs (side), 5.0f);
        EXPECT_FLOAT_EQ (bristle.getPoint (1).x, 50 + t);
        EXPECT_FLOAT_EQ (bristle.getPoint (1).y, side);
        // The last point is found back along the last segment, so it mirrors.
        EXPECT_FLOAT_EQ (bristle.getPoint (2).x, 100 - t);
        EXPECT_FLOAT_EQ (bristle.getPoint (2).y, -side);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (bristle.getPoint (i).width, 2.0f);
            EXPECT_EQ (bristle.getPoint (i).z, 0.0f);
            // Alpha times min (1, 10 / (8 x 2)).
            EXPECT_EQ (bristle.getPoint (i).colour, juce::Colours::red.withMultipliedAlpha (10.0f / 16.0f));
        }
    }

    // Making bristles again replaces the earlier ones, so the count is 2 and not 10.
    s->makeBristles (2, 1.0f);
    EXPECT_EQ (s->getNumBristles(), 2);
    auto single = makeStroke ({ { 0, 0 } });
    single->makeBristles (5, 1.0f);
    // A single point has no direction to scatter across, so there are no bristles. The request
    // itself is still remembered as set.
    EXPECT_EQ (single->getNumBristles(), 0);
    EXPECT_TRUE (single->areBristlesSet());
}

TEST (Stroke, FitBezierMakesBristlesAgain)
{
    auto s = makeStroke ({ { 0, 0 }, { 30, 10 }, { 60, 0 }, { 90, 20 } });
    s->makeBristles (4, 1.5f);
    s->fitBezier (4.0);
    EXPECT_EQ (s->getNumBristles(), 4);
    // Bristles follow the stroke point for point, so the ones made before the fit would no longer
    // match the flattened points.
    EXPECT_EQ (s->getBristle (0).getNumPoints(), s->getNumPoints());
}

TEST (Stroke, CreateCopyIsDeepAndStopsWhenCancelled)
{
    auto s = makeLine (35);
    s->setDrawType (Stroke::softStamps);
    s->setAlphaVariance (0.25f);
    s->setWidths (1, 2, 3);
    s->makeBristles (3, 1.0f);
    // Fitting gives the stroke originals as well as points, so the copy has both lists to carry
    // over.
    s->fitBezier (1.0);

    auto copy = s->createCopy (nullptr);
    EXPECT_EQ (copy->getNumPoints(), s->getNumPoints());
    EXPECT_EQ (copy->getOriginals().size(), s->getOriginals().size());
    EXPECT_EQ (copy->getNumBristles(), 3);
    EXPECT_EQ (copy->getDrawType(), Stroke::softStamps);
    EXPECT_EQ (copy->getAlphaVariance(), 0.25f);
    EXPECT_EQ (copy->getWidths(), s->getWidths());
    EXPECT_TRUE (copy->isSmoothed() && copy->areWidthsSet() && copy->areBristlesSet());
    // Changes the copy and then looks at the source: shared points would show 99 there.
    copy->getPoint (0).x = 99;
    EXPECT_EQ (s->getPoint (0).x, 0.0f);

    // Cancelled at the fourth question: originals 0, 10, 20 and 30 asked, the rest not copied.
    CountingTarget target (3);
    RenderContext context (&target);
    auto partial = s->createCopy (&context);
    // Thirty originals and no points show the order of copying: originals come first, with one
    // question for every ten, and a stop leaves the rest of the copy unfilled.
    EXPECT_EQ (partial->getOriginals().size(), 30u);
    EXPECT_EQ (partial->getNumPoints(), 0);
}

//==============================================================================
TEST (Strokes, ListOperationsApplyToEveryStroke)
{
    Strokes list;
    EXPECT_EQ (list.getReferenceWidth(), 320);
    EXPECT_EQ (list.getReferenceHeight(), 320);
    EXPECT_EQ (list.getSmearLength(), 0);

    // Both lines end at x = 8, one in steps of 2 and the other in steps of 4, so after scaling by
    // 2 both must end at 16.
    list.addStroke (makeLine (5, 2.0f));
    list.addStroke (makeLine (3, 4.0f));
    list.setWidths (1, 5, 3);
    list.setDrawType (Stroke::polyline);
    list.setColours (juce::Colours::red, juce::Colours::green, juce::Colours::blue);
    list.scale (2.0f);
    for (int i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list.getStroke (i).getDrawType(), Stroke::polyline);
        // The width is still 1 although the list was scaled after setWidths: scaling moves the
        // points and leaves widths alone.
        EXPECT_EQ (list.getStroke (i).getPoint (0).width, 1.0f);
        EXPECT_EQ (list.getStroke (i).getPoints().back().colour, juce::Colours::blue);
    }
    EXPECT_EQ (list.getStroke (0).getPoint (4).x, 16.0f);
    EXPECT_EQ (list.getStroke (1).getPoint (2).x, 16.0f);

    list.clear();
    EXPECT_EQ (list.size(), 0);
}

TEST (Strokes, GetStrokesInRect)
{
    Strokes list;
    // Settings given to the source list, to see which of them the result takes over: smear length
    // and reference size do, the name does not.
    list.setSmearLength (4);
    list.setReferenceSize (640, 480);
    list.setName ("edges");
    for (int i = 0; i < 25; ++i)
        list.addStroke (makeStroke ({ { 0, (float) i * 10 }, { 50, (float) i * 10 } }));

    auto inside = list.getStrokesInRect ({ 0, 45, 100, 60 }, nullptr);
    // The rectangle spans y from 45 to 105, and the lines lie 10 apart, so those at 50, 60, 70,
    // 80, 90 and 100 are inside.
    ASSERT_EQ (inside->size(), 6);            // y = 50 .. 100
    EXPECT_EQ (inside->getStroke (0).getPoint (0).y, 50.0f);
    EXPECT_EQ (inside->getStroke (5).getPoint (0).y, 100.0f);
    EXPECT_EQ (inside->getSmearLength(), 4);
    EXPECT_EQ (inside->getReferenceWidth(), 640);
    EXPECT_TRUE (inside->getName().isEmpty());

    // Asked at strokes 0, 10 and 20: cancelled at the second question, only 0..9 were scanned.
    CountingTarget target (1);
    RenderContext context (&target);
    auto partial = list.getStrokesInRect ({ 0, 0, 100, 300 }, &context);
    // The result keeps what was found before the stop. All 25 lines touch this rectangle, so ten
    // results mean ten strokes scanned.
    EXPECT_EQ (partial->size(), 10);
}

TEST (Strokes, SmoothStopsWhenCancelled)
{
    Strokes list;
    for (int i = 0; i < 5; ++i)
        list.addStroke (makeStroke ({ { 0, 0 }, { 10, 5 }, { 20, 0 }, { 30, 5 } }));

    CountingTarget target (2);
    RenderContext context (&target);
    list.smooth (1.0, &context);
    // Two questions pass and two strokes are smoothed, so smooth asks once per stroke, not once
    // per ten as the scan above does.
    EXPECT_TRUE (list.getStroke (1).isSmoothed());
    EXPECT_FALSE (list.getStroke (2).isSmoothed());
}

//==============================================================================
namespace
{
    // The dark rectangle must lie within the image, because its pixels are written without
    // clipping.
    std::unique_ptr<XImage> maskWithDarkRect (int w, int h, juce::Rectangle<int> dark)
    {
        auto mask = std::make_unique<XImage> (w, h, false);
        fillImage (*mask, juce::Colours::white, nullptr);
        for (int y = dark.getY(); y < dark.getBottom(); ++y)
            for (int x = dark.getX(); x < dark.getRight(); ++x)
                mask->setPixelWord (x, y, 0xFF000000u);
        return mask;
    }

    // Gives every cell the same vector, so the course of a trace can be worked out by hand.
    VectorField2D::Ptr uniformField (int w, int h, Vector2D v)
    {
        VectorField2D::Ptr f = new VectorField2D (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f->set (x, y, v);
        return f;
    }

    // The range is half open, as pixel indices are: a point at x = w is already outside and would
    // read past the mask or the field.
    void expectInside (const Strokes& strokes, int w, int h)
    {
        for (int i = 0; i < strokes.size(); ++i)
            for (auto& p : strokes.getStroke (i).getPoints())
            {
                EXPECT_GE (p.x, 0.0f);
                EXPECT_GE (p.y, 0.0f);
                EXPECT_LT (p.x, (float) w);
                EXPECT_LT (p.y, (float) h);
            }
    }
}

TEST (Strokes, TraceVectorFieldFollowsTheField)
{
    auto mask = maskWithDarkRect (60, 40, { 10, 10, 40, 20 });
    auto field = uniformField (60, 40, { 3, 0 });
    Strokes list;
    // Tracing a field starts the list afresh, while traceHatchLines adds to it. A stroke left over
    // from here would fail the step check, since its points are 1 apart.
    list.addStroke (makeLine (2));     // replaced
    list.traceVectorField (*mask, *field, 8.0f, nullptr, 1000);

    ASSERT_GT (list.size(), 0);
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& s = list.getStroke (i);
        ASSERT_GE (s.getNumPoints(), 2);
        const float y = s.getPoint (0).y;
        for (int k = 0; k < s.getNumPoints(); ++k)
        {
            EXPECT_EQ (s.getPoint (k).y, y);                       // horizontal
            // The field's vector is 3 long, yet the points are 4 apart: the field gives the
            // direction only, and the step is half the spacing of 8.
            if (k > 0)
                EXPECT_EQ (s.getPoint (k).x - s.getPoint (k - 1).x, 4.0f);   // half the spacing
            EXPECT_EQ (s.getPoint (k).width, 3.0f);
            EXPECT_EQ (s.getPoint (k).colour.getARGB(), 0xFF000000u);
        }
        // Starts on the grid, inside the dark part.
        EXPECT_EQ ((int) s.getPoint (0).x % 8, 0);
        EXPECT_EQ ((int) y % 8, 0);
        EXPECT_LT (s.getPoints().back().x, 50.0f);
    }
}

TEST (Strokes, TraceVectorFieldStopsAtTheBounds)
{
    // A dark mask everywhere and a field that points out of the picture: traces end at the edge
    // rather than walking on outside the mask and the field.
    struct Case { Vector2D v; int fieldW, fieldH; };
    const Case cases[] = {
        { { 1, 0 }, 50, 30 },
        { { -1, -1 }, 50, 30 },
        { { 0, 1 }, 50, 30 },
        { { 1, 1 }, 20, 12 },      // a field smaller than the mask
    };
    for (auto& c : cases)
    {
        auto mask = maskWithDarkRect (50, 30, { 0, 0, 50, 30 });
        auto field = uniformField (c.fieldW, c.fieldH, c.v);
        Strokes list;
        // The length limit of 100000 is far beyond the picture, so it cannot be what ends a trace
        // here.
        list.traceVectorField (*mask, *field, 6.0f, nullptr, 100000);
        // The field is never larger than the mask in these cases, so its size is the bound that
        // must hold.
        expectInside (list, c.fieldW, c.fieldH);
    }
}

TEST (Strokes, TraceVectorFieldEndsOnEveryInput)
{
    // Each input could keep a simple loop from ending: no direction to move in, or a grid and step
    // that do not advance. Returning at all is part of what is checked.
    struct Case { const char* what; float spacing; Vector2D v; int maxLength; };
    const Case cases[] = {
        { "zero field", 6.0f, { 0, 0 }, 1000 },
        { "spacing 0", 0.0f, { 1, 0.5f }, 1000 },
        { "negative spacing", -4.0f, { 1, 0 }, 1000 },
        { "spacing below 1", 0.4f, { 0.3f, 1 }, 1000 },
        { "no length allowed", 6.0f, { 1, 0 }, 0 },
    };
    for (auto& c : cases)
    {
        auto mask = maskWithDarkRect (40, 40, { 0, 0, 40, 40 });
        auto field = uniformField (40, 40, c.v);
        Strokes list;
        list.traceVectorField (*mask, *field, c.spacing, nullptr, c.maxLength);
        expectInside (list, 40, 40);
        // A zero vector has no direction, so no stroke may be made, not even one of a single
        // point.
        if (c.v.x == 0 && c.v.y == 0)
            EXPECT_EQ (list.size(), 0) << c.what;
    }

    // The length limit: a stroke ends at the first point farther than it from the start.
    auto mask = maskWithDarkRect (100, 20, { 0, 0, 100, 20 });
    auto field = uniformField (100, 20, { 1, 0 });
    Strokes list;
    // Spacing 10 gives steps of 5. The point past the limit is still added before the trace ends,
    // so a stroke may be longer than 12 by up to one step.
    list.traceVectorField (*mask, *field, 10.0f, nullptr, 12);
    ASSERT_GT (list.size(), 0);
    EXPECT_EQ (list.getStroke (0).getNumPoints(), 4);     // 0, 5, 10, 15: 15 is past 12
}

TEST (Strokes, TraceVectorFieldStopsWhenCancelled)
{
    auto mask = maskWithDarkRect (40, 40, { 0, 0, 40, 40 });
    auto field = uniformField (40, 40, { 1, 0 });
    // The first question already says stop, so no stroke may appear in the list.
    CountingTarget target (0);
    RenderContext context (&target);
    Strokes list;
    list.traceVectorField (*mask, *field, 5.0f, &context, 100);
    EXPECT_EQ (list.size(), 0);
}

TEST (Stroke, BristlesOfOneStrokeAreTheSameEveryTime)
{
    // Seeded by the stroke's points: two renders, or two tiles, get the same bristles.
    auto make = []
    {
        auto s = std::make_unique<Stroke>();
        for (auto [x, y] : { std::pair { 3.0f, 4.0f }, { 40.0f, 9.0f }, { 80.0f, 30.0f } })
            s->addPoint ({ x, y });
        s->setWidths (10, 10, 10);
        s->makeBristles (12, 1.5f);
        return s;
    };
    // Two strokes built separately from the same points, with nothing shared between them. A
    // generator that ran on from one stroke to the next would give the second one other offsets.
    auto a = make(), b = make();
    ASSERT_EQ (12, a->getNumBristles());
    for (int i = 0; i < a->getNumBristles(); ++i)
        for (int p = 0; p < a->getBristle (i).getNumPoints(); ++p)
        {
            EXPECT_EQ (a->getBristle (i).getPoint (p).x, b->getBristle (i).getPoint (p).x);
            EXPECT_EQ (a->getBristle (i).getPoint (p).y, b->getBristle (i).getPoint (p).y);
        }
}

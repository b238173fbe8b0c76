#include "foundation/BezierFit.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace quill;
using Pt = juce::Point<float>;

namespace
{
    /** The cubics of a fitted path, one per sub-path. */
    std::vector<BezierCubic> cubicsOf (const juce::Path& path)
    {
        std::vector<BezierCubic> result;
        juce::Path::Iterator it (path);
        Pt start;
        while (it.next())
        {
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                start = { it.x1, it.y1 };
            else if (it.elementType == juce::Path::Iterator::cubicTo)
                result.push_back ({ start, Pt (it.x1, it.y1), Pt (it.x2, it.y2), Pt (it.x3, it.y3) });
            else
                ADD_FAILURE() << "unexpected path element " << (int) it.elementType;
        }
        return result;
    }

    std::vector<BezierCubic> fit (const std::vector<Pt>& pts, double tolerance)
    {
        juce::Path path;
        fitBezierPath (path, pts.data(), (int) pts.size(), tolerance);
        return cubicsOf (path);
    }

    float distanceToSegment (Pt p, Pt a, Pt b)
    {
        const Pt ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        float t = len2 > 0 ? ((p - a).x * ab.x + (p - a).y * ab.y) / len2 : 0.0f;
        t = juce::jlimit (0.0f, 1.0f, t);
        return p.getDistanceFrom (a + ab * t);
    }

    /** The largest distance of any input point from the curves, sampled finely. */
    float largestDeviation (const std::vector<Pt>& pts, const std::vector<BezierCubic>& cubics)
    {
        std::vector<Pt> samples;
        for (auto& c : cubics)
            for (int k = 0; k <= 400; ++k)
                samples.push_back (BezierFitter::evaluateBezier (3, c.data(), k / 400.0));

        float worst = 0;
        for (auto p : pts)
        {
            float best = std::numeric_limits<float>::max();
            for (size_t i = 1; i < samples.size(); ++i)
                best = std::min (best, distanceToSegment (p, samples[i - 1], samples[i]));
            worst = std::max (worst, best);
        }
        return worst;
    }

    bool allFinite (const juce::Path& path)
    {
        juce::Path::Iterator it (path);
        while (it.next())
            for (float v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
                if (! std::isfinite (v))
                    return false;
        return true;
    }

    float cross (Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
}

TEST (BezierFit, TwoPointsGiveOneCubicWithControlPointsAtThirds)
{
    const auto cubics = fit ({ { 0, 0 }, { 30, 0 } }, 1.0);
    ASSERT_EQ (cubics.size(), 1u);
    EXPECT_EQ (cubics[0][0], Pt (0, 0));
    EXPECT_EQ (cubics[0][1], Pt (10, 0));
    EXPECT_EQ (cubics[0][2], Pt (20, 0));
    EXPECT_EQ (cubics[0][3], Pt (30, 0));

    const auto diagonal = fit ({ { 1, 2 }, { 7, 10 } }, 1.0);   // length 10
    ASSERT_EQ (diagonal.size(), 1u);
    EXPECT_NEAR (diagonal[0][1].x, 1 + 0.6f * 10 / 3, 1e-5);
    EXPECT_NEAR (diagonal[0][1].y, 2 + 0.8f * 10 / 3, 1e-5);
    EXPECT_NEAR (diagonal[0][2].x, 7 - 0.6f * 10 / 3, 1e-5);
    EXPECT_NEAR (diagonal[0][2].y, 10 - 0.8f * 10 / 3, 1e-5);
}

TEST (BezierFit, CollinearPointsGiveOneCubic)
{
    std::vector<Pt> pts;
    for (int i = 0; i <= 20; ++i)
        pts.push_back ({ i * 3.0f, i * 1.5f });

    const auto cubics = fit (pts, 1.0);
    ASSERT_EQ (cubics.size(), 1u);
    EXPECT_EQ (cubics[0][0], pts.front());
    EXPECT_EQ (cubics[0][3], pts.back());
    EXPECT_LT (largestDeviation (pts, cubics), 0.01f);
}

TEST (BezierFit, ToleranceIsComparedWithSquaredDistances)
{
    // An arch whose single least-squares cubic misses its points by a known amount.
    std::vector<Pt> pts;
    for (int i = 0; i <= 12; ++i)
    {
        const float x = (float) i * 5.0f;
        pts.push_back ({ x, 25.0f * std::sin (x / 60.0f * 3.14159f) + ((i % 2) ? 2.5f : -2.5f) });
    }
    pts.front().y = 0;
    pts.back().y = 0;

    juce::Path scratch;
    BezierFitter fitter (pts.data(), (int) pts.size(), scratch);
    const int last = (int) pts.size() - 1;
    const auto u = fitter.chordLengthParameters (0, last);
    const auto cubic = fitter.solveBezierControlPoints (0, last, u, fitter.startTangent (0), fitter.endTangent (last));
    const double e = fitter.findMaxFitError (0, last, cubic, u).first;
    ASSERT_GT (e, 4.0);    // squared: a distance above 2

    // Just above the squared error: accepted as it is, no Newton step, no split.
    const auto accepted = fit (pts, e * 1.001);
    ASSERT_EQ (accepted.size(), 1u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (accepted[0][k], cubic[k]);

    // Between the distance and its square: a comparison of plain distances would accept the
    // cubic unchanged; squared ones go on to reparameterise or split.
    const auto refined = fit (pts, std::sqrt (e) * 1.5);
    EXPECT_TRUE (refined.size() > 1 || refined[0] != cubic);

    // Below the error, and the square of the tolerance below it too: split at once.
    const double noNewton = std::sqrt (e) * 0.99;
    EXPECT_GT (fit (pts, noNewton).size(), 1u);
}

TEST (BezierFit, SplitSharesThePointAndOpposedTangents)
{
    // A half circle at a tight tolerance splits several times; at every junction the two
    // cubics meet at an input point s, along the split tangent of s and its reverse.
    std::vector<Pt> pts;
    for (int i = 0; i <= 60; ++i)
        pts.push_back ({ 50 * std::cos (i * 3.14159265f / 60), 50 * std::sin (i * 3.14159265f / 60) });

    const auto cubics = fit (pts, 0.0001);
    ASSERT_GT (cubics.size(), 2u);

    for (size_t k = 1; k < cubics.size(); ++k)
    {
        const Pt junction = cubics[k][0];
        ASSERT_EQ (junction, cubics[k - 1][3]);
        const auto s = std::find (pts.begin(), pts.end(), junction) - pts.begin();
        ASSERT_GT (s, 0);
        ASSERT_LT (s, (long) pts.size() - 1);

        const Pt tc = (pts[(size_t) s - 1] - pts[(size_t) s + 1]) / pts[(size_t) s - 1].getDistanceFrom (pts[(size_t) s + 1]);
        const Pt in = cubics[k - 1][2] - junction;
        const Pt out = cubics[k][1] - junction;
        EXPECT_NEAR (cross (in, tc) / in.getDistanceFromOrigin(), 0.0f, 1e-4);
        EXPECT_GT (in.x * tc.x + in.y * tc.y, 0.0f);
        EXPECT_NEAR (cross (out, tc) / out.getDistanceFromOrigin(), 0.0f, 1e-4);
        EXPECT_LT (out.x * tc.x + out.y * tc.y, 0.0f);
    }
}

TEST (BezierFit, FollowsCurvesWithinTheTolerance)
{
    struct Case { const char* name; int n; double tolerance; std::function<Pt (float)> curve; };
    const Case cases[] = {
        { "circle arc",      200, 1.0,  [] (float t) { return Pt (100 * std::cos (t * 4.0f), 100 * std::sin (t * 4.0f)); } },
        { "sine wave",       300, 4.0,  [] (float t) { return Pt (t * 500, 40 * std::sin (t * 20.0f)); } },
        { "spiral",          500, 0.25, [] (float t) { return Pt ((20 + 80 * t) * std::cos (t * 12), (20 + 80 * t) * std::sin (t * 12)); } },
        // Longer than the 1000 points one least-squares matrix used to hold.
        { "long wavy line", 3000, 2.0,  [] (float t) { return Pt (t * 3000, 30 * std::sin (t * 60.0f)); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<Pt> pts;
        for (int i = 0; i < c.n; ++i)
            pts.push_back (c.curve ((float) i / (float) (c.n - 1)));

        const auto cubics = fit (pts, c.tolerance);
        ASSERT_FALSE (cubics.empty());
        EXPECT_EQ (cubics.front()[0], pts.front());
        EXPECT_EQ (cubics.back()[3], pts.back());
        for (size_t i = 1; i < cubics.size(); ++i)
            EXPECT_EQ (cubics[i][0], cubics[i - 1][3]);
        EXPECT_LE (largestDeviation (pts, cubics), (float) std::sqrt (c.tolerance) + 0.01f);
    }
}

TEST (BezierFit, CoincidentPointsLeaveGapsButNoBadCoordinates)
{
    // Repeated points at both ends make 0/0 tangents; a tolerance of 0 keeps splitting spans
    // that start far from the first point, all the way down to two points.
    const std::vector<std::vector<Pt>> inputs {
        { { 0, 0 }, { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 0 }, { 3, 0 }, { 3, 0 } },
        { { 5, 5 }, { 5, 5 }, { 5, 5 }, { 5, 5 } },
        { { 0, 0 }, { 4, 4 }, { 4, 4 }, { 8, 0 }, { 12, 3 }, { 12, 3 } },
    };

    for (double tolerance : { 0.0, -1.0, 1.0 })
        for (auto& pts : inputs)
        {
            juce::Path path;
            fitBezierPath (path, pts.data(), (int) pts.size(), tolerance);
            EXPECT_TRUE (allFinite (path));
        }
}

TEST (BezierFit, SplitIndexStaysInsideEverySpan)
{
    std::vector<Pt> pts (9, Pt (2, 2));
    juce::Path path;
    BezierFitter fitter (pts.data(), (int) pts.size(), path);

    // All distances are NaN for a cubic of NaN control points.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BezierCubic bad { Pt (nan, nan), Pt (nan, nan), Pt (nan, nan), Pt (nan, nan) };
    for (auto [first, last] : { std::pair { 0, 8 }, { 3, 8 }, { 5, 7 }, { 6, 8 }, { 2, 5 } })
    {
        const std::vector<double> u ((size_t) (last - first + 1), 0.5);
        const auto [error, split] = fitter.findMaxFitError (first, last, bad, u);
        EXPECT_EQ (error, 0.0);
        EXPECT_GT (split, first);
        EXPECT_LT (split, last);
    }
}

TEST (BezierFit, FewerThanTwoPointsAppendNothing)
{
    juce::Path path;
    const Pt one (3, 4);
    fitBezierPath (path, &one, 1, 1.0);
    fitBezierPath (path, nullptr, 0, 1.0);
    EXPECT_TRUE (path.isEmpty());
}

TEST (BezierFit, EvaluateAndNewtonStep)
{
    const BezierCubic c { Pt (0, 0), Pt (10, 20), Pt (30, 20), Pt (40, 0) };
    EXPECT_EQ (BezierFitter::evaluateBezier (3, c.data(), 0.0), c[0]);
    EXPECT_EQ (BezierFitter::evaluateBezier (3, c.data(), 1.0), c[3]);
    const Pt mid = BezierFitter::evaluateBezier (3, c.data(), 0.5);
    EXPECT_FLOAT_EQ (mid.x, 20.0f);
    EXPECT_FLOAT_EQ (mid.y, 15.0f);

    // A point on the curve at t = 0.3, searched from 0.25, is approached.
    const Pt onCurve = BezierFitter::evaluateBezier (3, c.data(), 0.3);
    const double t = BezierFitter::newtonStep (c, onCurve, 0.25);
    EXPECT_LT (std::abs (t - 0.3), std::abs (0.25 - 0.3));
}

/*
 * Fits a chain of cubic Bezier curves to a run of points and appends them to a path. fitBezierPath
 * supplies the end tangents, and fitCubicSpan then works through spans: it gives each point a
 * parameter, solves for the inner control points, and measures the worst miss. A near miss gets a
 * few rounds of better parameters; otherwise the span is split at the worst point. Both halves
 * share that point and its tangent line, which keeps the join smooth. Errors are squared distances
 * and are compared with the tolerance as it stands, so a tolerance of 4 accepts misses below 2
 * units.
 */
#include "foundation/BezierFit.h"
#include <cmath>

namespace quill
{
    namespace
    {
        using Pt = juce::Point<float>;

        // Unit vectors divide by the length without a test: coincident points give NaN, which the
        // path append then leaves out.
        Pt unitVector (Pt v) noexcept
        {
            const float len = std::sqrt (v.x * v.x + v.y * v.y);
            return { v.x / len, v.y / len };
        }

        double distance (Pt a, Pt b) noexcept
        {
            const double dx = (double) a.x - (double) b.x;
            const double dy = (double) a.y - (double) b.y;
            return std::sqrt (dx * dx + dy * dy);
        }

        // The cubic Bernstein weights of the four control points. They add up to 1 for every t: at
        // 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        double b0 (double t) noexcept { const double m = 1.0 - t; return m * m * m; }
        double b1 (double t) noexcept { const double m = 1.0 - t; return 3.0 * t * m * m; }
        double b2 (double t) noexcept { return 3.0 * t * t * (1.0 - t); }
        double b3 (double t) noexcept { return t * t * t; }

        constexpr int maxNewtonIterations = 4;
    }

    BezierFitter::BezierFitter (const juce::Point<float>* p, int n, juce::Path& target) noexcept
        : points (p), numPoints (n), path (target)
    {
    }

    // Both end tangents point into the span, towards the neighbouring point, so this one needs a
    // point after i and endTangent one before it.
    Pt BezierFitter::startTangent (int i) const { return unitVector (points[i + 1] - points[i]); }
    Pt BezierFitter::endTangent (int i) const   { return unitVector (points[i - 1] - points[i]); }

    // The mean of the steps on either side of an interior point, which points back towards the
    // start of the stroke. It thus serves as it is for the end of the first half and must be
    // negated for the start of the second.
    Pt BezierFitter::splitTangent (int i) const
    {
        const Pt a = points[i - 1] - points[i];
        const Pt b = points[i] - points[i + 1];
        return unitVector ({ (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f });
    }

    // Places each point by its share of the length walked along the points: for (0,0), (1,0),
    // (4,0) the running lengths 0, 1, 4 become 0, 0.25, 1.
    std::vector<double> BezierFitter::chordLengthParameters (int first, int last) const
    {
        std::vector<double> u ((size_t) (last - first + 1), 0.0);

        for (int i = first + 1; i <= last; ++i)
            u[(size_t) (i - first)] = u[(size_t) (i - first - 1)] + distance (points[i], points[i - 1]);

        const double total = u.back();
        for (auto& v : u)
            v /= total;

        return u;
    }

    Pt BezierFitter::evaluateBezier (int degree, const Pt* controlPoints, double t)
    {
        Pt temp[4];
        for (int i = 0; i <= degree; ++i)
            temp[i] = controlPoints[i];

        // De Casteljau's scheme: each level blends neighbours until one point is left. Going
        // upwards in j reads temp[j + 1] before it is overwritten. The buffer limits the degree to
        // 3.
        for (int level = 1; level <= degree; ++level)
            for (int j = 0; j <= degree - level; ++j)
                temp[j] = { (float) ((1.0 - t) * temp[j].x + t * temp[j + 1].x),
                            (float) ((1.0 - t) * temp[j].y + t * temp[j + 1].y) };

        return temp[0];
    }

    // The ends and the tangent directions are fixed, so only two numbers are unknown: how far each
    // inner control point lies along its tangent. They come from the 2 by 2 normal equations of a
    // least-squares fit.
    BezierCubic BezierFitter::solveBezierControlPoints (int first, int last, const std::vector<double>& u,
                                                        Pt t1, Pt t2) const
    {
        const Pt p0 = points[first];
        const Pt p3 = points[last];

        double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;

        for (int i = first; i <= last; ++i)
        {
            const double t = u[(size_t) (i - first)];
            const double a1x = t1.x * b1 (t), a1y = t1.y * b1 (t);
            const double a2x = t2.x * b2 (t), a2y = t2.y * b2 (t);

            c11 += a1x * a1x + a1y * a1y;
            c12 += a1x * a2x + a1y * a2y;
            c22 += a2x * a2x + a2y * a2y;

            // What is left of the point after taking away the curve whose inner control points sit
            // on the ends; the two tangent terms have to make up this remainder.
            const double wFirst = b0 (t) + b1 (t), wLast = b2 (t) + b3 (t);
            const double rx = points[i].x - (p0.x * wFirst + p3.x * wLast);
            const double ry = points[i].y - (p0.y * wFirst + p3.y * wLast);

            x1 += a1x * rx + a1y * ry;
            x2 += a2x * rx + a2y * ry;
        }

        double det = c11 * c22 - c12 * c12;
        if (det == 0.0)
            det = c11 * c22 * 1e-11;

        double alphaL = (x1 * c22 - x2 * c12) / det;
        double alphaR = (c11 * x2 - c12 * x1) / det;

        // A negative distance would put a control point behind its end and bend the curve
        // backwards. Both then fall back to a third of the chord, 2 for a chord of 6.
        if (alphaL < 0.0 || alphaR < 0.0)
            alphaL = alphaR = distance (p3, p0) / 3.0;

        return { p0,
                 Pt ((float) (p0.x + t1.x * alphaL), (float) (p0.y + t1.y * alphaL)),
                 Pt ((float) (p3.x + t2.x * alphaR), (float) (p3.y + t2.y * alphaR)),
                 p3 };
    }

    std::pair<double, int> BezierFitter::findMaxFitError (int first, int last, const BezierCubic& cubic,
                                                          const std::vector<double>& u) const
    {
        float maxDistance = 0.0f;
        // The fallback index is counted from the span's start so that it lies inside the span
        // even when no distance is a number.
        int split = first + (last - first + 1) / 2;

        // The end points are skipped because the curve passes through them.
        for (int i = first + 1; i < last; ++i)
        {
            const Pt q = evaluateBezier (3, cubic.data(), u[(size_t) (i - first)]);
            const float dx = q.x - points[i].x, dy = q.y - points[i].y;
            const float d = dx * dx + dy * dy;

            // With "or equal", a later point wins a tie. A distance that is not a number fails the
            // test, so a curve made only of such values reports error 0, passes a positive
            // tolerance and is dropped in appendCubicToPath.
            if (d >= maxDistance)
            {
                maxDistance = d;
                split = i;
            }
        }

        // The split stays strictly inside the span (1 to 3 for points 0 to 4), so both halves are
        // shorter and hold at least two points. This is what makes the splitting end.
        return { (double) maxDistance, juce::jlimit (first + 1, juce::jmax (first + 1, last - 1), split) };
    }

    // One Newton step towards the t where the offset from point to curve is at right angles to the
    // curve. The numerator is that dot product, the denominator its derivative. At the span's ends
    // the offset is 0, so t stays put as long as the curve's slope there is not 0.
    double BezierFitter::newtonStep (const BezierCubic& q, Pt point, double t)
    {
        Pt q1[3], q2[2];
        for (int i = 0; i < 3; ++i)
            q1[i] = { (q[(size_t) i + 1].x - q[(size_t) i].x) * 3.0f, (q[(size_t) i + 1].y - q[(size_t) i].y) * 3.0f };
        for (int i = 0; i < 2; ++i)
            q2[i] = { (q1[i + 1].x - q1[i].x) * 2.0f, (q1[i + 1].y - q1[i].y) * 2.0f };

        const Pt qt   = evaluateBezier (3, q.data(), t);
        const Pt q1t  = evaluateBezier (2, q1, t);
        const Pt q2t  = evaluateBezier (1, q2, t);

        const double dx = (double) qt.x - point.x, dy = (double) qt.y - point.y;
        const double numerator = dx * q1t.x + dy * q1t.y;
        const double denominator = (double) q1t.x * q1t.x + (double) q1t.y * q1t.y + dx * q2t.x + dy * q2t.y;

        return t - numerator / denominator;
    }

    std::vector<double> BezierFitter::reparameteriseByNewton (int first, int last, const std::vector<double>& u,
                                                              const BezierCubic& cubic) const
    {
        std::vector<double> result (u.size());
        for (int i = first; i <= last; ++i)
            result[(size_t) (i - first)] = newtonStep (cubic, points[i], u[(size_t) (i - first)]);
        return result;
    }

    // Checks all four points before touching the path, so a curve is added whole or not at all.
    // Each starts its own sub-path, so the next curve never bridges one left out.
    void BezierFitter::appendCubicToPath (const BezierCubic& c)
    {
        for (auto& p : c)
            if (! std::isfinite (p.x) || ! std::isfinite (p.y))
                return;

        path.startNewSubPath (c[0]);
        path.cubicTo (c[1], c[2], c[3]);
    }

    void BezierFitter::fitCubicSpan (int firstIndex, int lastIndex, Pt startTan, Pt endTan, double tolerance)
    {
        // Spans waiting to be fitted, the next one on top; a split pushes its second half first,
        // so the curves are appended in order without recursion (long strokes split deeply).
        struct Span { int first, last; Pt t1, t2; };
        std::vector<Span> pending { { firstIndex, lastIndex, startTan, endTan } };

        while (! pending.empty())
        {
            const Span span = pending.back();
            pending.pop_back();
            const int first = span.first, last = span.last;

            // With no interior point there is nothing to fit: the control points go a third of the
            // chord along the tangents.
            if (last - first + 1 == 2)
            {
                const float d = (float) (distance (points[last], points[first]) / 3.0);
                const Pt p0 = points[first], p3 = points[last];
                appendCubicToPath ({ p0, p0 + span.t1 * d, p3 + span.t2 * d, p3 });
                continue;
            }

            auto u = chordLengthParameters (first, last);
            auto cubic = solveBezierControlPoints (first, last, u, span.t1, span.t2);
            auto [error, split] = findMaxFitError (first, last, cubic, u);

            if (error < tolerance)
            {
                appendCubicToPath (cubic);
                continue;
            }

            bool done = false;
            // Only a moderate miss is worth refining. With a tolerance of 4 this means squared
            // errors from 4 to below 16; with a tolerance of 1 or less the range is empty and the
            // span is split at once.
            if (error < tolerance * tolerance)
            {
                for (int iteration = 0; iteration < maxNewtonIterations; ++iteration)
                {
                    auto uPrime = reparameteriseByNewton (first, last, u, cubic);
                    cubic = solveBezierControlPoints (first, last, uPrime, span.t1, span.t2);
                    std::tie (error, split) = findMaxFitError (first, last, cubic, uPrime);

                    if (error < tolerance)
                    {
                        appendCubicToPath (cubic);
                        done = true;
                        break;
                    }
                    // The next step must start from the parameters the current cubic was solved
                    // with.
                    u = std::move (uPrime);
                }
            }

            if (done)
                continue;

            // After refinement, split belongs to the last cubic tried, not to the first fit.
            const Pt centre = splitTangent (split);
            pending.push_back ({ split, last, -centre, span.t2 });
            pending.push_back ({ first, split, span.t1, centre });
        }
    }

    void fitBezierPath (juce::Path& path, const juce::Point<float>* points, int numPoints, double tolerance)
    {
        // A tangent needs two points, so a shorter run leaves the path unchanged.
        if (points == nullptr || numPoints < 2)
            return;

        BezierFitter fitter (points, numPoints, path);
        fitter.fitCubicSpan (0, numPoints - 1, fitter.startTangent (0), fitter.endTangent (numPoints - 1), tolerance);
    }
}

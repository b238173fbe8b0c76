#pragma once

#include "base/QuillJuce.h"
#include <array>
#include <vector>

namespace quill
{
    /** One cubic Bezier curve: p0 and p3 are its ends, p1 and p2 its inner control points. */
    using BezierCubic = std::array<juce::Point<float>, 4>;

    /** Fits a chain of cubic Bezier curves to a polyline (least squares with fixed end tangents,
        Newton reparameterisation, split at the point of largest error) and appends the curves to
        `path`, from the first point to the last, each as its own sub-path.

        `tolerance` is compared with squared distances: a span is accepted when its largest
        squared distance from its points is below it. Cubics that degenerate into NaN or infinite
        coordinates (coincident points at the ends of a span) are left out, so the path may have
        gaps but never such coordinates. Fewer than two points append nothing.
    */
    void fitBezierPath (juce::Path& path, const juce::Point<float>* points, int numPoints, double tolerance);

    /** The steps of fitBezierPath over one array of points; public so that each can be checked. */
    class BezierFitter
    {
    public:
        /** A fitter over `numPoints` points (kept by reference) appending to `path`. */
        BezierFitter (const juce::Point<float>* points, int numPoints, juce::Path& path) noexcept;

        /** Fits the span first..last between the given unit tangents, splitting as needed. */
        void fitCubicSpan (int first, int last, juce::Point<float> startTangent,
                           juce::Point<float> endTangent, double tolerance);

        /** Cumulative chord lengths of first..last divided by the total: 0 first, 1 last. */
        std::vector<double> chordLengthParameters (int first, int last) const;

        /** Least-squares inner control points for fixed end points and tangents; a negative
            solution falls back to one third of the chord along each tangent. */
        BezierCubic solveBezierControlPoints (int first, int last, const std::vector<double>& params,
                                              juce::Point<float> startTangent,
                                              juce::Point<float> endTangent) const;

        /** The largest squared distance between the cubic and an inner point of the span, and the
            index where it occurs (later points win ties); the index always lies inside the span. */
        std::pair<double, int> findMaxFitError (int first, int last, const BezierCubic& cubic,
                                                const std::vector<double>& params) const;

        /** Every parameter moved by one Newton step towards its point's closest curve position. */
        std::vector<double> reparameteriseByNewton (int first, int last, const std::vector<double>& params,
                                                    const BezierCubic& cubic) const;

        /** One Newton-Raphson step for the parameter of `point` on the cubic. */
        static double newtonStep (const BezierCubic& cubic, juce::Point<float> point, double t);

        /** The Bezier curve of the given degree (1 to 3) at t, by de Casteljau's construction. */
        static juce::Point<float> evaluateBezier (int degree, const juce::Point<float>* controlPoints, double t);

        /** Unit vector from point i to point i + 1. */
        juce::Point<float> startTangent (int i) const;
        /** Unit vector from point i to point i - 1. */
        juce::Point<float> endTangent (int i) const;
        /** Unit vector of ((p[i-1] - p[i]) + (p[i] - p[i+1])) / 2. */
        juce::Point<float> splitTangent (int i) const;

        /** Adds the cubic as a new sub-path unless one of its coordinates is not finite. */
        void appendCubicToPath (const BezierCubic& cubic);

    private:
        const juce::Point<float>* points;
        int numPoints;
        juce::Path& path;
    };
}

/*
 * Implements the family of closed-form curves, from a straight line to stairs and impulses. Their
 * set operations turn the caller's parameters into precomputed constants, store the range or
 * invert flag and, for some, the domain in the base class, and redraw the preview last, because
 * drawing evaluates computeShape with those constants. computeShape also reports a segment: smooth
 * shapes stay in one, while shapes that can jump change the number there, so that the preview
 * shows a vertical edge.
 */
#include "model/generators/CurveGeneratorShapes.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** 1 / (hi - lo), or 0 when the two are equal (a ramp of no width). */
        double reciprocalOfSpan (double lo, double hi) noexcept
        {
            // A finite 0 keeps an infinite factor out of the ramp formulas; the callers'
            // comparisons pass over a ramp of no width anyway.
            return hi != lo ? 1.0 / (hi - lo) : 0.0;
        }
    }

    //==============================================================================
    CurveGeneratorLinear::CurveGeneratorLinear()
    {
        // Drawn here and not in the base constructor, because only now do virtual calls reach this
        // class's computeShape.
        drawPreview (nullptr);
    }

    double CurveGeneratorLinear::computeShape (double t)
    {
        setSegment (1);
        return t;
    }

    //==============================================================================
    CurveGeneratorBias::CurveGeneratorBias()
    {
        drawPreview (nullptr);
    }

    double CurveGeneratorBias::computeShape (double t)
    {
        setSegment (1);
        return bias (b, k, t);
    }

    void CurveGeneratorBias::setBias (double a, double domainStart, double domainEnd,
                                      double rangeStart, double rangeEnd, bool invert)
    {
        // Moves a from [-1, 1] to [0, 1]; a = 0 gives b = 0.5 and a straight line.
        b = (a + 1.0) / 2.0;

        // For b = 0 the old factor may stay, since bias returns before using it.
        if (b != 0.0)
            k = biasFactor (b);

        setDomain (domainStart, domainEnd);
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        drawPreview (nullptr);
    }

    //==============================================================================
    CurveGeneratorCircularArc::CurveGeneratorCircularArc()
    {
        prepare();
        drawPreview (nullptr);
    }

    void CurveGeneratorCircularArc::prepare() noexcept
    {
        // Half of (90 - |angle|) degrees, in radians. An angle of 90 gives s = 0 and w = 1, a full
        // quarter circle; as the angle nears 0, w shrinks to 0 and the arc flattens.
        auto theta = (90.0 - std::abs (angle)) * juce::MathConstants<double>::pi / 360.0;
        s = std::sin (theta);
        w = std::cos (theta) - std::sin (theta);
        reciprocal = w != 0.0 ? 1.0 / w : 0.0;
    }

    double CurveGeneratorCircularArc::computeShape (double t)
    {
        setSegment (1);

        // An angle of a whole turn gives an arc of no height: the line, as for 0.
        if (angle == 0.0 || reciprocal == 0.0)
            return t;

        // Walks along a unit circle and rescales the piece to run from 0 to 1. At t = 0.5 an angle
        // of 90 gives about 0.866, and -90 gives the mirrored 0.134.
        auto u = angle > 0.0 ? (1.0 - t) * w + s : t * w + s;
        // The lower limit stops rounding from handing the square root a slightly negative number.
        auto arc = (std::sqrt (std::max (0.0, 1.0 - u * u)) - s) * reciprocal;
        return angle > 0.0 ? arc : 1.0 - arc;
    }

    void CurveGeneratorCircularArc::setArc (double newAngle, double domainStart, double domainEnd,
                                            double rangeStart, double rangeEnd, bool invert)
    {
        angle = newAngle;
        prepare();
        setDomain (domainStart, domainEnd);
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        drawPreview (nullptr);
    }

    //==============================================================================
    CurveGeneratorGain::CurveGeneratorGain()
    {
        drawPreview (nullptr);
    }

    double CurveGeneratorGain::computeShape (double t)
    {
        // The steepest gain is a hard jump at 0.5; two segments keep its edge vertical.
        if (g == 0.0)
        {
            setSegment (t < 0.5 ? 1 : 2);
            return t < 0.5 ? 0.0 : 1.0;
        }

        setSegment (1);

        // The general formula also gives 0.5 here, except at t = 0 and t = 1, where it would be 0
        // / 0.
        if (g == 1.0)
            return 0.5;

        // Two bias-like halves that mirror each other about the centre: with g = 0.25 and k = 2, t
        // = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        auto m = (1.0 - 2.0 * t) * k;
        return t < 0.5 ? t / (m + 1.0) : (m - t) / (m - 1.0);
    }

    void CurveGeneratorGain::setGain (double a, double domainStart, double domainEnd, double rangeStart,
                                      double rangeEnd, bool invert, RenderContext* context)
    {
        g = (1.0 - a) / 2.0;

        if (g != 0.0)
            k = biasFactor (g);

        setDomain (domainStart, domainEnd);
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        // Cancelling stops only the drawing; the new parameters are already in force.
        drawPreview (context);
    }

    //==============================================================================
    CurveGeneratorGamma::CurveGeneratorGamma()
    {
        drawPreview (nullptr);
    }

    double CurveGeneratorGamma::computeShape (double t)
    {
        setSegment (1);
        return std::pow (t, e);
    }

    void CurveGeneratorGamma::setGamma (double newA, double domainStart, double domainEnd,
                                        double rangeStart, double rangeEnd, bool invert)
    {
        a = newA;
        // The exponent is 1 for a = 0, 0.1 for a = 1 and 10 for a = -1. Being positive, it keeps
        // the curve's ends at 0 and 1.
        e = std::pow (10.0, -a);
        setDomain (domainStart, domainEnd);
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        drawPreview (nullptr);
    }

    //==============================================================================
    CurveGeneratorGaussian::CurveGeneratorGaussian()
    {
        drawPreview (nullptr);
    }

    double CurveGeneratorGaussian::computeShape (double t)
    {
        setSegment (1);
        // Rescales t to -1..1 so the peak of 1 sits in the middle. A sigma of 0.5 makes k = -2,
        // which leaves about 0.135 at both ends.
        auto d = (t - 0.5) * 2.0;
        return std::pow (2.718281828459045, d * d * k);
    }

    void CurveGeneratorGaussian::setWidth (double newA, double rangeStart, double rangeEnd, bool invert)
    {
        a = newA;
        auto sigma = sigmaForWidth (a);
        k = -0.5 / (sigma * sigma);
        // The domain is not a parameter here and stays as it was.
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        drawPreview (nullptr);
    }

    //==============================================================================
    CurveGeneratorImpulse::CurveGeneratorImpulse()
    {
        prepare();
        drawPreview (nullptr);
    }

    void CurveGeneratorImpulse::prepare() noexcept
    {
        // The pulse is laid out around 0.5, before any shift. Width 0.4 with balance and plateau
        // 0.5 gives start 0.3, plateau 0.4 to 0.6 and end 0.7. A plateau of 1 leaves flanks of no
        // width.
        start = 0.5 - width / 2.0;
        end = start + width;
        auto peak = start + width * balance;
        plateauStart = peak - (peak - start) * plateau;
        plateauEnd = peak + (end - peak) * plateau;
        risingReciprocal = reciprocalOfSpan (start, plateauStart);
        fallingReciprocal = reciprocalOfSpan (plateauEnd, end);
        k1 = biasFactor (b1);
        k2 = biasFactor (b2);
    }

    double CurveGeneratorImpulse::computeShape (double t)
    {
        // Shifts the sample instead of the pulse: a position of 0.1 puts the centre at t = 0.6.
        auto u = t - position;

        if (u < start)
        {
            setSegment (0);
            return 0.0;
        }

        if (u > end)
        {
            setSegment (4);
            return 0.0;
        }

        if (u < plateauStart)
        {
            setSegment (1);
            // Runs from 0 at the start to 1 at the plateau; the falling flank measures from the
            // end instead, so both feed the bias in the same direction. Smoothing comes before the
            // bias.
            auto c = (u - start) * risingReciprocal;
            return bias (b1, k1, smooth ? smoothStep (c) : c);
        }

        if (u > plateauEnd)
        {
            setSegment (3);
            auto c = (end - u) * fallingReciprocal;
            return bias (b2, k2, smooth ? smoothStep (c) : c);
        }

        setSegment (2);
        return 1.0;
    }

    void CurveGeneratorImpulse::setImpulse (double newPosition, double newWidth, double newPlateau, double a1, double a2,
                                            double newBalance, double rangeStart, double rangeEnd, bool newSmooth, bool invert)
    {
        position = newPosition;
        width = newWidth;
        plateau = newPlateau;
        b1 = (a1 + 1.0) / 2.0;
        b2 = (a2 + 1.0) / 2.0;
        balance = newBalance;
        smooth = newSmooth;
        // Needs the widths, the balance and both bias values stored above.
        prepare();
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        drawPreview (nullptr);
    }

    //==============================================================================
    CurveGeneratorStairs::CurveGeneratorStairs()
    {
        prepare();
        drawPreview (nullptr);
    }

    void CurveGeneratorStairs::prepare() noexcept
    {
        h = 1.0 / steps;
        // The half-width is capped by the room on either side of the threshold, so the ramp stays
        // inside its step. Four steps, threshold 0.5 and smooth width 0.2 give a ramp from 0.1 to
        // 0.15 within a step of 0.25.
        auto m = std::min ({ threshold, 1.0 - threshold, smoothWidth / 2.0 });
        rampStart = threshold * h - h * m;
        rampEnd = threshold * h + h * m;
        rampReciprocal = reciprocalOfSpan (rampStart, rampEnd);
    }

    double CurveGeneratorStairs::computeShape (double t)
    {
        // With those numbers t = 0.3 stays at 0.25, t = 0.375 is halfway up at 0.375, and t = 0.45
        // has reached 0.5.
        auto j = (int) std::trunc (t * steps);
        auto base = (double) j * h;
        auto r = t - base;

        if (r <= rampStart)
        {
            setSegment (j);
            return base;
        }

        if (r >= rampEnd)
        {
            // The next step's number, because this level continues into the lower part of that
            // step and should share its polygon.
            setSegment (j + 1);
            return base + h;
        }

        setSegment (j);
        auto c = (r - rampStart) * rampReciprocal;
        return linear ? base + h * c : base + h * c * c * (3.0 - 2.0 * c);
    }

    void CurveGeneratorStairs::setStairs (int newSteps, double newThreshold, double newSmoothWidth, bool newLinear,
                                          double domainStart, double domainEnd, double rangeStart, double rangeEnd, bool invert)
    {
        // No steps would make the step height infinite.
        steps = (double) std::max (1, newSteps);
        threshold = newThreshold;
        smoothWidth = newSmoothWidth;
        linear = newLinear;
        prepare();
        setDomain (domainStart, domainEnd);
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        drawPreview (nullptr);
    }

    //==============================================================================
    CurveGeneratorStep::CurveGeneratorStep()
    {
        prepare();
        drawPreview (nullptr);
    }

    void CurveGeneratorStep::prepare() noexcept
    {
        // Capped on both sides so the ramp stays centred on the threshold: threshold 0.1 and width
        // 0.4 give 0 to 0.2, not -0.1 to 0.3.
        auto m = std::min ({ threshold, 1.0 - threshold, width / 2.0 });
        rampStart = threshold - m;
        rampEnd = threshold + m;
        rampReciprocal = reciprocalOfSpan (rampStart, rampEnd);
        k = biasFactor (b);
    }

    double CurveGeneratorStep::computeShape (double t)
    {
        // With a ramp of no width the threshold itself still gives 0, and anything above it gives
        // 1.
        if (t <= rampStart)
        {
            setSegment (1);
            return 0.0;
        }

        if (t >= rampEnd)
        {
            setSegment (3);
            return 1.0;
        }

        setSegment (2);
        auto c = (t - rampStart) * rampReciprocal;
        return bias (b, k, linear ? c : smoothStep (c));
    }

    void CurveGeneratorStep::setStep (double newThreshold, double newWidth, double a, bool newLinear, bool invert)
    {
        threshold = newThreshold;
        width = newWidth;
        b = (a + 1.0) / 2.0;
        linear = newLinear;
        prepare();
        // Only the invert flag changes; domain and range keep their values.
        setInvert (invert);
        drawPreview (nullptr);
    }
}

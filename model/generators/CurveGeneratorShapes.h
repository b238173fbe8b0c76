#pragma once

#include "model/generators/CurveGenerator.h"

namespace quill
{
    // The closed-form curve shapes. Parameters marked "a" arrive in [-1, 1] and are stored
    // transformed; every set operation prepares the derived values and redraws the preview.

    /** The identity shape: t. */
    class CurveGeneratorLinear : public CurveGenerator
    {
    public:
        CurveGeneratorLinear();
        double computeShape (double t) override;
    };

    /** Perlin's bias: bends the line towards 0 or 1 while keeping its ends. */
    class CurveGeneratorBias : public CurveGenerator
    {
    public:
        CurveGeneratorBias();
        double computeShape (double t) override;

        /** b = (a + 1) / 2. */
        void setBias (double a, double domainStart, double domainEnd, double rangeStart, double rangeEnd, bool invert);

        double getBias() const noexcept   { return b; }
        double getFactor() const noexcept { return k; }

    private:
        double b = 0.875, k = -0.857142857142857;
    };

    /** A circular arc from (0, 0) to (1, 1): a quarter circle at +-90 degrees, a line at 0. */
    class CurveGeneratorCircularArc : public CurveGenerator
    {
    public:
        CurveGeneratorCircularArc();
        double computeShape (double t) override;

        /** The angle in degrees; positive bulges upwards, negative downwards. */
        void setArc (double angle, double domainStart, double domainEnd, double rangeStart, double rangeEnd, bool invert);

        double getAngle() const noexcept { return angle; }

    private:
        void prepare() noexcept;

        double angle = 90.0, s = 0.0, w = 1.0, reciprocal = 1.0;
    };

    /** Perlin's gain: an S curve (or its inverse) through (0.5, 0.5); g = 0 is a hard step. */
    class CurveGeneratorGain : public CurveGenerator
    {
    public:
        CurveGeneratorGain();
        double computeShape (double t) override;

        /** g = (1 - a) / 2; the context reaches the preview drawing. */
        void setGain (double a, double domainStart, double domainEnd, double rangeStart, double rangeEnd,
                      bool invert, RenderContext* context);

        double getGain() const noexcept   { return g; }
        double getFactor() const noexcept { return k; }

    private:
        double g = 0.125, k = 6.0;
    };

    /** t raised to 10^-a. */
    class CurveGeneratorGamma : public CurveGenerator
    {
    public:
        CurveGeneratorGamma();
        double computeShape (double t) override;

        void setGamma (double a, double domainStart, double domainEnd, double rangeStart, double rangeEnd, bool invert);

        double getExponent() const noexcept { return e; }

    private:
        double a = 0.3, e = 0.501187233627272;
    };

    /** A bell centred at 0.5 whose width grows with a from 0 to 1. */
    class CurveGeneratorGaussian : public CurveGenerator
    {
    public:
        CurveGeneratorGaussian();
        double computeShape (double t) override;

        /** The domain is left as it is. */
        void setWidth (double a, double rangeStart, double rangeEnd, bool invert);

        double getFactor() const noexcept { return k; }

        /** The standard deviation of width a. */
        static double sigmaForWidth (double a) noexcept { return 0.0175 + a * (0.35 - 0.0175); }

    private:
        double a = 1.0, k = -4.08163265306122;
    };

    /** A pulse: rises from 0, holds a plateau at 1, falls back to 0. */
    class CurveGeneratorImpulse : public CurveGenerator
    {
    public:
        CurveGeneratorImpulse();
        double computeShape (double t) override;

        /** b1 = (a1 + 1) / 2, b2 = (a2 + 1) / 2; the domain is left as it is. */
        void setImpulse (double position, double width, double plateau, double a1, double a2, double balance,
                         double rangeStart, double rangeEnd, bool smooth, bool invert);

    private:
        void prepare() noexcept;

        double position = 0.0, width = 0.5, plateau = 0.2, b1 = 0.5, b2 = 0.5, balance = 0.5;
        bool smooth = true;
        double start = 0.0, end = 0.0, plateauStart = 0.0, plateauEnd = 0.0;
        double risingReciprocal = 0.0, fallingReciprocal = 0.0, k1 = 0.0, k2 = 0.0;
    };

    /** A staircase of n steps, each rising at the threshold within its step, over a ramp of the
        smooth width. */
    class CurveGeneratorStairs : public CurveGenerator
    {
    public:
        CurveGeneratorStairs();
        double computeShape (double t) override;

        /** Fewer than one step is taken as one. */
        void setStairs (int steps, double threshold, double smoothWidth, bool linear,
                        double domainStart, double domainEnd, double rangeStart, double rangeEnd, bool invert);

    private:
        void prepare() noexcept;

        double steps = 10.0, threshold = 0.0, smoothWidth = 0.0;
        bool linear = true;
        double h = 0.1, rampStart = 0.0, rampEnd = 0.0, rampReciprocal = 0.0;
    };

    /** One step from 0 to 1 at the threshold, over a ramp of the given width. */
    class CurveGeneratorStep : public CurveGenerator
    {
    public:
        CurveGeneratorStep();
        double computeShape (double t) override;

        /** b = (a + 1) / 2; neither domain nor range is changed. */
        void setStep (double threshold, double width, double a, bool linear, bool invert);

    private:
        void prepare() noexcept;

        double threshold = 0.5, width = 0.5, b = 0.5;
        bool linear = false;
        double rampStart = 0.0, rampEnd = 0.0, rampReciprocal = 0.0, k = 0.0;
    };
}

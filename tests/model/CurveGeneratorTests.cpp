#include "model/generators/CurveGeneratorShapes.h"
#include "tests/kit/RenderTargets.h"
#include "model/generators/CurveGeneratorWave.h"
#include "model/generators/CurveGeneratorNoise.h"
#include "foundation/RenderContext.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace quill;
using namespace quill::test;

namespace
{
    struct Sample
    {
        double x, value;
        int segment;
    };

    void expectSamples (CurveGenerator& curve, std::initializer_list<Sample> samples, const char* what)
    {
        for (auto& s : samples)
        {
            EXPECT_NEAR (curve.getValue (s.x), s.value, 1e-12) << what << " at x = " << s.x;
            EXPECT_EQ (curve.getSegment(), s.segment) << what << " at x = " << s.x;
        }
    }

    int channelDistance (juce::uint32 a, juce::uint32 b)
    {
        int worst = 0;

        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max (worst, std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)));

        return worst;
    }
}

//==============================================================================
TEST (CurveMapping, DomainRangeAndInvert)
{
    CurveGeneratorLinear curve;

    // Below the domain the curve sits at the range end on its own side (the other one when
    // inverted), above it at the opposite end.
    struct Case { double ds, de, rs, re; bool invert; double x, value; int segment; };
    const Case cases[] = {
        { 0.2, 0.6, 0.1, 0.9, false, 0.0,  0.1, CurveGenerator::belowDomainSegment },
        { 0.2, 0.6, 0.1, 0.9, true,  0.0,  0.9, CurveGenerator::belowDomainSegment },
        { 0.2, 0.6, 0.1, 0.9, false, 0.8,  0.9, CurveGenerator::aboveDomainSegment },
        { 0.2, 0.6, 0.1, 0.9, true,  0.8,  0.1, CurveGenerator::aboveDomainSegment },
        { 0.2, 0.6, 0.1, 0.9, false, 0.4,  0.5, 1 },
        { 0.2, 0.6, 0.1, 0.9, true,  0.3,  0.7, 1 },
        // either order of the ends gives the same curve
        { 0.6, 0.2, 0.9, 0.1, false, 0.3,  0.3, 1 },
        { 0.6, 0.2, 0.9, 0.1, true,  0.3,  0.7, 1 },
        // equal domain ends: t = 0 at the single point
        { 0.5, 0.5, 0.0, 1.0, false, 0.5,  0.0, 1 },
        { 0.5, 0.5, 0.0, 1.0, true,  0.5,  1.0, 1 },
    };

    for (auto& c : cases)
    {
        curve.setParameters (c.ds, c.de, c.rs, c.re, c.invert);
        EXPECT_NEAR (curve.getValue (c.x), c.value, 1e-12) << c.ds << ".." << c.de << " invert " << c.invert << " x " << c.x;
        EXPECT_EQ (curve.getSegment(), c.segment) << c.ds << ".." << c.de << " x " << c.x;
    }
}

TEST (CurveMapping, LookupTable)
{
    CurveGeneratorLinear curve;
    juce::uint8 table[256];

    curve.fillLookupTable (table);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (table[i], i) << "entry " << i;

    // A range beyond [0, 1] sticks at the ends instead of wrapping to a low byte.
    curve.setParameters (0, 1, -0.5, 2.0, false);
    curve.fillLookupTable (table);
    EXPECT_EQ (table[0], 0);
    EXPECT_EQ (table[40], 0);
    EXPECT_EQ (table[255], 255);
    EXPECT_EQ (table[200], 255);
    EXPECT_EQ (table[127], 190);   // (2.5 x 127/255 - 0.5) x 255 = 190, + 0.5, truncated
}

//==============================================================================
TEST (CurveShapes, Bias)
{
    CurveGeneratorBias curve;
    EXPECT_NEAR (curve.getFactor(), -0.857142857142857, 1e-14);
    expectSamples (curve, { { 0.5, 0.875, 1 }, { 0.0, 0.0, 1 }, { 1.0, 1.0, 1 } }, "default bias");

    curve.setBias (-1.0, 0, 1, 0, 1, false);
    expectSamples (curve, { { 0.0, 0.0, 1 }, { 0.5, 0.0, 1 }, { 1.0, 0.0, 1 } }, "bias a = -1");

    curve.setBias (1.0, 0, 1, 0, 1, false);
    expectSamples (curve, { { 0.0, 1.0, 1 }, { 0.5, 1.0, 1 }, { 1.0, 1.0, 1 } }, "bias a = 1");

    curve.setBias (0.0, 0, 1, 0, 1, false);   // b = 0.5: the line
    expectSamples (curve, { { 0.3, 0.3, 1 }, { 0.8, 0.8, 1 } }, "bias a = 0");
}

TEST (CurveShapes, Gain)
{
    CurveGeneratorGain curve;
    EXPECT_DOUBLE_EQ (curve.getFactor(), 6.0);
    expectSamples (curve, { { 0.25, 0.0625, 1 }, { 0.5, 0.5, 1 }, { 0.75, 0.9375, 1 } }, "default gain");

    curve.setGain (1.0, 0, 1, 0, 1, false, nullptr);   // g = 0: a hard step at 0.5
    expectSamples (curve, { { 0.0, 0.0, 1 }, { 0.4999, 0.0, 1 }, { 0.5, 1.0, 2 }, { 1.0, 1.0, 2 } }, "gain a = 1");

    curve.setGain (-1.0, 0, 1, 0, 1, false, nullptr);   // g = 1: constant
    expectSamples (curve, { { 0.0, 0.5, 1 }, { 0.3, 0.5, 1 }, { 1.0, 0.5, 1 } }, "gain a = -1");
}

TEST (CurveShapes, GammaAndGaussian)
{
    CurveGeneratorGamma gamma;
    EXPECT_NEAR (gamma.getExponent(), 0.501187233627272, 1e-15);
    expectSamples (gamma, { { 0.25, std::pow (0.25, 0.501187233627272), 1 }, { 1.0, 1.0, 1 } }, "default gamma");

    gamma.setGamma (-1.0, 0, 1, 0, 1, false);   // exponent 10
    expectSamples (gamma, { { 0.5, std::pow (0.5, 10.0), 1 } }, "gamma a = -1");

    CurveGeneratorGaussian gaussian;
    EXPECT_NEAR (gaussian.getFactor(), -4.08163265306122, 1e-13);
    expectSamples (gaussian, { { 0.5, 1.0, 1 }, { 0.0, std::exp (-4.08163265306122), 1 } }, "default gaussian");

    gaussian.setWidth (0.0, 0, 1, false);   // sigma 0.0175: only a spike at 0.5
    EXPECT_DOUBLE_EQ (CurveGeneratorGaussian::sigmaForWidth (0.0), 0.0175);
    EXPECT_DOUBLE_EQ (gaussian.getValue (0.5), 1.0);
    EXPECT_LT (gaussian.getValue (0.53), 0.1);
    EXPECT_LT (gaussian.getValue (0.1), 1e-100);

    // the gaussian's set operation keeps the domain
    gaussian.setParameters (0.25, 0.75, 0, 1, false);
    gaussian.setWidth (1.0, 0, 1, false);
    EXPECT_DOUBLE_EQ (gaussian.getDomainStart(), 0.25);
    EXPECT_DOUBLE_EQ (gaussian.getValue (0.5), 1.0);
}

TEST (CurveShapes, CircularArc)
{
    CurveGeneratorCircularArc curve;   // 90 degrees: a quarter circle bulging upwards

    for (double t : { 0.0, 0.2, 0.5, 0.9, 1.0 })
        EXPECT_NEAR (curve.getValue (t), std::sqrt (1.0 - (1.0 - t) * (1.0 - t)), 1e-12) << t;

    curve.setArc (-90.0, 0, 1, 0, 1, false);

    for (double t : { 0.0, 0.2, 0.5, 0.9, 1.0 })
        EXPECT_NEAR (curve.getValue (t), 1.0 - std::sqrt (1.0 - t * t), 1e-12) << t;

    curve.setArc (0.0, 0, 1, 0, 1, false);
    EXPECT_DOUBLE_EQ (curve.getValue (0.3), 0.3);

    // every arc runs from (0, 0) to (1, 1), and bulges to the side of its sign
    for (double angle : { -60.0, -30.0, 10.0, 45.0, 75.0 })
    {
        curve.setArc (angle, 0, 1, 0, 1, false);
        EXPECT_NEAR (curve.getValue (0.0), 0.0, 1e-12) << angle;
        EXPECT_NEAR (curve.getValue (1.0), 1.0, 1e-12) << angle;
        EXPECT_EQ (curve.getValue (0.5) > 0.5, angle > 0) << angle;
    }
}

TEST (CurveShapes, Impulse)
{
    // defaults: start 0.25, end 0.75, peak 0.5, plateau 0.45 to 0.55, smoothed, unbiased
    CurveGeneratorImpulse curve;
    expectSamples (curve, {
        { 0.1, 0.0, 0 },
        { 0.35, 0.5, 1 },          // halfway up the rise: smoothing keeps 0.5
        { 0.3, 0.15625, 1 },       // c = 0.25 -> (3 - 0.5) x 0.0625
        { 0.5, 1.0, 2 },
        { 0.6, 0.84375, 3 },       // c = 0.75 on the way down
        { 0.9, 0.0, 4 } }, "default impulse");

    // position moves the pulse; no plateau, no smoothing: a triangle
    curve.setImpulse (0.2, 0.4, 0.0, 0.0, 0.0, 0.5, 0.0, 1.0, false, false);
    expectSamples (curve, { { 0.45, 0.0, 0 }, { 0.6, 0.5, 1 }, { 0.75, 0.75, 3 }, { 0.95, 0.0, 4 } }, "shifted triangle");

    // a pulse of zero width has no ramps to divide by
    curve.setImpulse (0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0, 1.0, true, false);
    EXPECT_TRUE (std::isfinite (curve.getValue (0.5)));
    EXPECT_DOUBLE_EQ (curve.getValue (0.2), 0.0);
}

TEST (CurveShapes, StairsAndStep)
{
    CurveGeneratorStairs stairs;

    // default threshold 0: each step rises at its left end
    expectSamples (stairs, { { 0.0, 0.0, 0 }, { 1e-6, 0.1, 1 }, { 0.55, 0.6, 6 } }, "default stairs");

    stairs.setStairs (10, 0.5, 0.0, true, 0, 1, 0, 1, false);
    expectSamples (stairs, { { 0.32, 0.3, 3 }, { 0.37, 0.4, 4 }, { 1.0, 1.0, 10 } }, "pure staircase");

    // a linear ramp over the whole step: the staircase becomes the line itself
    stairs.setStairs (4, 0.5, 1.0, true, 0, 1, 0, 1, false);
    expectSamples (stairs, { { 0.125, 0.125, 0 }, { 0.25, 0.25, 1 }, { 0.3125, 0.3125, 1 } }, "ramped stairs");

    // smoothed, half the step wide: flat, then an S-shaped rise around the threshold
    stairs.setStairs (4, 0.5, 0.5, false, 0, 1, 0, 1, false);
    expectSamples (stairs, { { 0.05, 0.0, 0 }, { 0.125, 0.125, 0 }, { 0.2, 0.25, 1 } }, "smooth stairs");

    // no steps at all is one step
    stairs.setStairs (0, 0.5, 0.0, true, 0, 1, 0, 1, false);
    expectSamples (stairs, { { 0.4, 0.0, 0 }, { 0.6, 1.0, 1 } }, "stairs of no steps");

    CurveGeneratorStep step;   // threshold 0.5, width 0.5, smoothed: ramp 0.25 to 0.75
    expectSamples (step, { { 0.25, 0.0, 1 }, { 0.5, 0.5, 2 }, { 0.375, 0.15625, 2 }, { 0.75, 1.0, 3 } }, "default step");

    step.setStep (0.3, 0.0, 0.0, true, true);   // no width: a hard step, inverted
    expectSamples (step, { { 0.3, 1.0, 1 }, { 0.31, 0.0, 3 } }, "hard inverted step");
}

//==============================================================================
TEST (CurveWave, ShapesOfTheDefaultWave)
{
    CurveGeneratorWave wave;   // sine, frequency 1, phase offset 0.5

    // The default sine starts halfway, falls to its trough at 0.25 and peaks at 0.75.
    expectSamples (wave, { { 0.0, 0.5, 6 }, { 0.25, 0.0, 8 }, { 0.75, 1.0, 10 }, { 1.0, 0.5, 10 } }, "default sine");

    struct Case { int type; double x, value; int segment; };
    const Case cases[] = {
        { CurveGeneratorWave::rectangle, 0.1,  0.0, 6 },      // a falling half-cycle, turned: f = 0.3
        { CurveGeneratorWave::rectangle, 0.5,  0.0, 8 },      // f = 0.5 is still low
        { CurveGeneratorWave::rectangle, 0.6,  1.0, 9 },      // the upper half counts as the next segment
        { CurveGeneratorWave::triangle,  0.1,  0.3, 6 },
        { CurveGeneratorWave::triangle,  0.5,  0.5, 8 },
        { CurveGeneratorWave::triangle,  0.6,  0.7, 9 },
        { CurveGeneratorWave::bounce,    0.0,  0.0, 4 },
        { CurveGeneratorWave::bounce,    0.25, 0.6875, 4 },
        { CurveGeneratorWave::bounce,    0.5,  1.0, 6 },
    };

    for (auto& c : cases)
    {
        wave.setWave (0.0, 0.0, 0.0, 0.0, 0.0, 1.0, c.type, 1, 1, false);
        EXPECT_NEAR (wave.getValue (c.x), c.value, 1e-12) << "type " << c.type << " x " << c.x;
        EXPECT_EQ (wave.getSegment(), c.segment) << "type " << c.type << " x " << c.x;
    }
}

TEST (CurveWave, RandomTablesFollowTheSeededGenerator)
{
    // The tables come from a 48-bit LCG seeded with the variation, two draws per entry, each draw
    // read as unsigned over 4294967295.
    CurveGeneratorWave wave;
    wave.setWave (0.0, 0.3, 0.2, 1.0, 0.0, 1.0, CurveGeneratorWave::sine, 3, 42, false);

    const auto& amplitudes = wave.getAmplitudeTable();
    const auto& frequencies = wave.getFrequencyTable();
    ASSERT_EQ (amplitudes.size(), (size_t) 13);   // (3 x 2 + 2) + 5
    ASSERT_EQ (frequencies.size(), amplitudes.size());

    juce::uint64 seed = 42;
    auto draw = [&seed]
    {
        seed = (seed * 25214903917ull + 11ull) & ((1ull << 48) - 1);
        return (double) (juce::uint32) (seed >> 16) / 4294967295.0;
    };

    for (size_t i = 0; i < amplitudes.size(); ++i)
    {
        auto a = draw();
        auto f = draw();
        EXPECT_DOUBLE_EQ (amplitudes[i], a * 0.3 * 0.5) << i;
        EXPECT_DOUBLE_EQ (frequencies[i], (f - 0.5) * 0.2) << i;
    }
}

TEST (CurveWave, VariationChangesTheCurveAndIsRepeatable)
{
    auto sampleCurve = [] (CurveGeneratorWave& w)
    {
        std::vector<double> values;

        for (int i = 0; i <= 100; ++i)
            values.push_back (w.getValue (i / 100.0));

        return values;
    };

    CurveGeneratorWave wave;
    wave.setWave (0.0, 0.3, 0.4, 1.0, 0.0, 1.0, CurveGeneratorWave::sine, 4, 7, false);
    auto first = sampleCurve (wave);

    wave.setWave (0.0, 0.6, 0.4, 1.0, 0.0, 1.0, CurveGeneratorWave::sine, 4, 7, false);
    auto louder = sampleCurve (wave);
    EXPECT_NE (first, louder) << "a new amplitude variance must refill the tables";

    wave.setWave (0.0, 0.3, 0.4, 1.0, 0.0, 1.0, CurveGeneratorWave::sine, 4, 7, false);
    EXPECT_EQ (sampleCurve (wave), first) << "the same settings give the same curve";

    CurveGeneratorWave other;
    other.setWave (0.0, 0.3, 0.4, 1.0, 0.0, 1.0, CurveGeneratorWave::sine, 4, 7, false);
    EXPECT_EQ (sampleCurve (other), first);

    for (auto v : first)
    {
        EXPECT_GE (v, 0.0);
        EXPECT_LE (v, 1.0);
    }
}

TEST (CurveWave, SettingsOutsideTheTablesStayInBounds)
{
    CurveGeneratorWave wave;

    // phases beyond [-1, 1], large variances and no frequency read only table entries that exist
    for (int frequency : { 0, 1, 9 })
        for (double phase : { -3.0, 0.0, 3.0 })
        {
            wave.setWave (0.5, 2.0, 3.0, phase, 0.0, 1.0, CurveGeneratorWave::triangle, frequency, 3, false);

            for (int i = 0; i <= 50; ++i)
                EXPECT_TRUE (std::isfinite (wave.getValue (i / 50.0))) << frequency << " " << phase;
        }
}

//==============================================================================
TEST (CurveNoise, MatchesTheLatticeDescription)
{
    // Values from an independent transcription of the octave sum (python, double precision).
    EXPECT_NEAR (CurveGeneratorNoise::latticeValue (1, 100000), 0.8463658941909671, 1e-15);
    EXPECT_NEAR (CurveGeneratorNoise::latticeValue (12345, 700000), -0.8327923910692334, 1e-15);
    EXPECT_EQ (CurveGeneratorNoise::latticeValue (0, 12345), 0.0);

    CurveGeneratorNoise noise;
    EXPECT_EQ (noise.getBaseFrequency(), 141);
    EXPECT_EQ (noise.getOctaveCount(), 5);

    struct Case { double t, periodic, open; };
    const Case defaults[] = {
        { 0.0,    0.5,                 0.5 },
        { 0.1234, 0.43429401689698094, 0.43429401689698094 },
        { 0.5,    0.5489900959346443,  0.5489900959346443 },
        { 0.77,   0.7218413785991848,  0.7218413785991848 },
        { 0.999,  0.5192025848743499,  0.5211009044110029 },
    };

    for (auto& c : defaults)
        EXPECT_NEAR (noise.computeRawShape (c.t), c.periodic, 1e-12) << c.t;

    noise.setNoise (0.2, 0.5, 0, 1, 160, 0.4, 1, false);

    for (auto& c : defaults)
        EXPECT_NEAR (noise.computeRawShape (c.t), c.open, 1e-12) << c.t;

    // detail 0.35: four whole octaves and a fifth at half weight
    noise.setNoise (0.5, 1.0, 0, 1, 250, 0.35, 7, true);
    EXPECT_EQ (noise.getOctaveCount(), 5);
    EXPECT_DOUBLE_EQ (noise.getLastOctaveWeight(), 0.5);
    EXPECT_NEAR (noise.computeRawShape (0.1234), 0.4143895477433096, 1e-12);
    EXPECT_NEAR (noise.computeRawShape (0.5), 0.10168888220505323, 1e-12);
    EXPECT_NEAR (noise.computeRawShape (0.999), 0.5237132758681396, 1e-12);
}

TEST (CurveNoise, PeriodicCurvesCloseUp)
{
    CurveGeneratorNoise noise;

    for (int variation : { 1, 2, 5, 11 })
    {
        noise.setNoise (0.3, 0.8, 0, 1, 200, 0.5, variation, true);
        EXPECT_DOUBLE_EQ (noise.getValue (0.0), 0.5) << variation;
        EXPECT_DOUBLE_EQ (noise.getValue (1.0), noise.getValue (0.0)) << variation;
        EXPECT_NEAR (noise.getValue (1.0 - 1e-9), noise.getValue (1.0), 1e-6) << "periodic " << variation;
    }

    // An open curve runs into unrelated lattice values before x = 1: its end does not meet its start.
    int jumps = 0;

    for (int variation : { 1, 2, 5, 11 })
    {
        noise.setNoise (0.3, 0.8, 0, 1, 200, 0.5, variation, false);

        if (std::abs (noise.getValue (1.0 - 1e-9) - noise.getValue (0.0)) > 1e-3)
            ++jumps;
    }

    EXPECT_GE (jumps, 3);
}

TEST (CurveNoise, SoftLimitMapsRunsIntoTheKnees)
{
    // The runs are found, and compressed, at the scan's own sample positions i x (1 / 1000).
    CurveGeneratorNoise noise;
    const double step = 1.0 / CurveGeneratorNoise::sampleCount;
    bool sawOver = false, sawUnder = false;

    for (int variation = 1; variation <= 6; ++variation)
    {
        noise.setNoise (0.5, 2.4, 0, 1, 220, 0.3, variation, true);
        const auto& regions = noise.getSoftLimitRegions();

        for (auto& r : regions)
        {
            EXPECT_LE (r.start, r.end);

            double extreme = r.factor > 0.0 ? -1.0 : 2.0;

            for (int i = (int) std::lround (r.start * 1000); i <= (int) std::lround (r.end * 1000); ++i)
            {
                auto v = noise.computeShape (i * step);
                extreme = r.factor > 0.0 ? std::max (extreme, v) : std::min (extreme, v);
            }

            if (r.factor > 0.0)
            {
                sawOver = true;
                EXPECT_EQ (extreme, 1.0) << "variation " << variation << " run " << r.start << ".." << r.end;
            }
            else
            {
                sawUnder = true;
                EXPECT_EQ (extreme, 0.0) << "variation " << variation << " run " << r.start << ".." << r.end;
            }
        }

        // after the limit no sample leaves [0, 1]
        for (int i = 0; i <= 1000; ++i)
        {
            auto v = noise.computeShape (i * step);
            EXPECT_GE (v, -1e-12) << variation << " " << i;
            EXPECT_LE (v, 1.0 + 1e-12) << variation << " " << i;
        }
    }

    EXPECT_TRUE (sawOver);
    EXPECT_TRUE (sawUnder);
}

TEST (CurveNoise, OutOfRangeSettingsAreClamped)
{
    CurveGeneratorNoise noise;

    // A scale of 301 or more would make the lattice period 0 (a modulo by zero).
    struct Case { int scale; int baseFrequency; };
    const Case cases[] = { { 301, 1 }, { 5000, 1 }, { 300, 1 }, { 0, 300 }, { -7, 300 }, { 1, 300 } };

    for (auto& c : cases)
    {
        noise.setNoise (0.2, 0.5, 0, 1, c.scale, 0.4, 1, true);
        EXPECT_EQ (noise.getBaseFrequency(), c.baseFrequency) << c.scale;

        for (int i = 0; i <= 20; ++i)
            EXPECT_TRUE (std::isfinite (noise.getValue (i / 20.0))) << c.scale;
    }

    // so many octaves that the period would leave 32 bits; none at all
    for (double detail : { 10.0, -3.0 })
    {
        noise.setNoise (0.5, 0.5, 0, 1, 1, detail, 1, true);

        for (int i = 0; i <= 20; ++i)
            EXPECT_TRUE (std::isfinite (noise.getValue (i / 20.0))) << detail;
    }

    EXPECT_EQ (noise.getOctaveCount(), 0);
    EXPECT_DOUBLE_EQ (noise.getValue (0.3), 0.5);
}

//==============================================================================
TEST (CurvePreview, ColoursAndGrid)
{
    CurveGeneratorLinear curve;
    auto* preview = curve.getPreviewImage();
    ASSERT_NE (preview, nullptr);
    ASSERT_EQ (preview->getWidth(), 320);
    ASSERT_EQ (preview->getHeight(), 320);

    // orange with 70 % of its saturation, under a 10 % black veil
    EXPECT_LE (channelDistance (curve.getCurveColour().getARGB(), 0xffe6ad45), 2)
        << juce::String::toHexString ((int) curve.getCurveColour().getARGB());
    EXPECT_EQ (curve.getGridColour().getARGB(), 0xffd3d3d3u);

    // above the line it is white, below it the curve colour
    EXPECT_EQ (preview->getPixelWord (40, 10), 0xffffffffu);
    EXPECT_LE (channelDistance (preview->getPixelWord (300, 315), curve.getCurveColour().getARGB()), 1);

    // dashed grid lines at 32, 64 ... 288 in both directions: every other pixel is touched
    for (int c = 32; c <= 288; c += 32)
    {
        bool sawGrid = false;

        for (int y = 0; y < 6; ++y)
            sawGrid = sawGrid || preview->getPixelWord (c, y) != 0xffffffffu || preview->getPixelWord (c - 1, y) != 0xffffffffu;

        EXPECT_TRUE (sawGrid) << "vertical line at " << c;
    }

    EXPECT_NE (preview->getPixelWord (2, 32) & 0xff, 0xffu);   // a dash of the horizontal line at 32
    EXPECT_EQ (preview->getPixelWord (50, 5), 0xffffffffu);   // between the lines

    // the grid is the class library's dashed lines (compared where the picture is white behind it)
    XImage reference (320, 320, false);
    {
        auto view = reference.getImage();
        juce::Graphics g (view);
        g.fillAll (juce::Colours::white);
        g.setColour (curve.getGridColour());
        const float dashes[] = { 1.0f, 1.0f };

        for (int k = 1; k <= 9; ++k)
        {
            auto c = (float) ((320 * k) / 10);
            g.drawDashedLine ({ c, 0.0f, c, 319.0f }, dashes, 2, 1.0f);
            g.drawDashedLine ({ 0.0f, c, 319.0f, c }, dashes, 2, 1.0f);
        }
    }

    int worst = 0;

    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 150; ++x)
            worst = std::max (worst, channelDistance (preview->getPixelWord (x, y), reference.getPixelWord (x, y)));

    EXPECT_LE (worst, 2);

    // A cancelled drawing leaves the picture white.
    CountingTarget target (0);
    RenderContext cancelled (&target);
    curve.drawPreview (&cancelled);
    EXPECT_EQ (preview->getPixelWord (300, 315), 0xffffffffu);
    EXPECT_EQ (preview->getPixelWord (32, 0), 0xffffffffu);
}

TEST (CurvePreview, EveryShapeFillsUnderItsCurve)
{
    std::vector<std::pair<const char*, std::unique_ptr<CurveGenerator>>> curves;
    curves.emplace_back ("linear", std::make_unique<CurveGeneratorLinear>());
    curves.emplace_back ("bias", std::make_unique<CurveGeneratorBias>());
    curves.emplace_back ("arc", std::make_unique<CurveGeneratorCircularArc>());
    curves.emplace_back ("gain", std::make_unique<CurveGeneratorGain>());
    curves.emplace_back ("gamma", std::make_unique<CurveGeneratorGamma>());
    curves.emplace_back ("gaussian", std::make_unique<CurveGeneratorGaussian>());
    curves.emplace_back ("impulse", std::make_unique<CurveGeneratorImpulse>());
    curves.emplace_back ("stairs", std::make_unique<CurveGeneratorStairs>());
    curves.emplace_back ("step", std::make_unique<CurveGeneratorStep>());
    curves.emplace_back ("wave", std::make_unique<CurveGeneratorWave>());
    auto noise = std::make_unique<CurveGeneratorNoise>();
    noise->setNoise (0.2, 0.5, 0, 1, 290, 0.1, 1, true);   // a slow noise, so that its slopes are gentle
    curves.emplace_back ("noise", std::move (noise));

    auto onGrid = [] (int v) { return v % 32 >= 30 || v % 32 <= 1; };

    for (auto& entry : curves)
    {
        const char* name = entry.first;
        CurveGenerator* curve = entry.second.get();   // a plain name: lambdas below capture it
        auto* preview = curve->getPreviewImage();
        ASSERT_NE (preview, nullptr) << name;
        ASSERT_EQ (preview->getWidth(), 320) << name;

        auto fill = curve->getCurveColour().getARGB();
        int checked = 0;

        auto yAt = [&] (int i, int& segment)
        {
            auto v = curve->getValue (i / 319.0);
            segment = curve->getSegment();
            return 319.0 - 319.0 * v;
        };

        for (int i = 3; i < 316; i += 2)
        {
            if (onGrid (i))
                continue;

            int s0, s1, s2;
            auto y0 = yAt (i - 1, s0), y = yAt (i, s1), y2 = yAt (i + 1, s2);

            // only where the curve is flat enough that the pixels beside it are unambiguous
            if (s0 != s1 || s1 != s2 || std::abs (y0 - y) > 1.0 || std::abs (y2 - y) > 1.0)
                continue;

            auto below = (int) y + 4, above = (int) y - 4;

            if (below <= 318 && ! onGrid (below))
            {
                EXPECT_LE (channelDistance (preview->getPixelWord (i, below), fill), 1) << name << " below at " << i;
                ++checked;
            }

            if (above >= 1 && ! onGrid (above))
            {
                EXPECT_EQ (preview->getPixelWord (i, above), 0xffffffffu) << name << " above at " << i;
                ++checked;
            }
        }

        EXPECT_GT (checked, 20) << name;
    }
}

#pragma once

#include "filters/PropertyDeclarations.h"
#include "graph/curves/CurveGeneratorFilter.h"
#include "model/generators/CurveGeneratorNoise.h"
#include "model/generators/CurveGeneratorWave.h"

namespace quill
{
    /** The frame of the eleven curve filters: one curve output "Output" (kind 2, format 8), integer
        and boolean properties that processing copies into the filter's own curve, which it then
        publishes on the pin. A curve arriving on the generator input is passed on instead.

        The curve is reconfigured under the output pin's lock, and consumers sample it under the
        same lock (sampleInputCurve), so a tile of a consumer never reads a curve half rewritten.
    */
    class BuiltInCurveFilter : public CurveGeneratorFilter
    {
    public:
        BuiltInCurveFilter (const juce::String& name, const juce::String& description);

        void createPins() override;
        int process (RenderContext* context) override;

        /** One unit of work, as processing reports. */
        int getWorkPixelCount (const Area& area) override;

        /** The filter's own curve. */
        virtual CurveGenerator& getOwnCurve() = 0;

    protected:
        /** Copies the properties into the own curve. */
        virtual void configure (RenderContext* context) = 0;

        /** The int at the index bounded by its range, / 100. */
        double hundredths (int index) const;
        int integer (int index) const;
        bool flag (int index) const;

        Property* declareInt (const juce::String& name, int value, int minimum, int maximum);
        Property* declareBool (const juce::String& name, bool value);
        /** "Start", "End", "Min", "Max", "Invert" (or only the last three). */
        void declareRangeGroup (bool withInputRange = true);
    };

    /** A curve filter owning a curve of the given class. */
    template <typename Curve>
    class CurveFilterOf : public BuiltInCurveFilter
    {
    public:
        using BuiltInCurveFilter::BuiltInCurveFilter;
        CurveGenerator& getOwnCurve() override   { return curve; }

    protected:
        Curve curve;
    };

#define QUILL_CURVE_FILTER(ClassName, CurveClass)                                         \
    class ClassName : public CurveFilterOf<CurveClass>                                    \
    {                                                                                     \
    public:                                                                               \
        ClassName (const juce::String& name, const juce::String& description);            \
        void declareProperties() override;                                                \
    protected:                                                                            \
        void configure (RenderContext* context) override;                                 \
    };

    QUILL_CURVE_FILTER (CurveGeneratorBiasFilter, CurveGeneratorBias)
    QUILL_CURVE_FILTER (CurveGeneratorCircularArcFilter, CurveGeneratorCircularArc)
    QUILL_CURVE_FILTER (CurveGeneratorGainFilter, CurveGeneratorGain)
    QUILL_CURVE_FILTER (CurveGeneratorGammaFilter, CurveGeneratorGamma)
    QUILL_CURVE_FILTER (CurveGeneratorGaussianFilter, CurveGeneratorGaussian)
    QUILL_CURVE_FILTER (CurveGeneratorImpulseFilter, CurveGeneratorImpulse)
    QUILL_CURVE_FILTER (CurveGeneratorLinearFilter, CurveGeneratorLinear)
    QUILL_CURVE_FILTER (CurveGeneratorStairsFilter, CurveGeneratorStairs)
    QUILL_CURVE_FILTER (CurveGeneratorStepFilter, CurveGeneratorStep)
    QUILL_CURVE_FILTER (CurveGeneratorWaveFilter, CurveGeneratorWave)
    QUILL_CURVE_FILTER (CurveGeneratorNoiseFilter, CurveGeneratorNoise)

#undef QUILL_CURVE_FILTER
}

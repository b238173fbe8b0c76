#pragma once

#include "filters/PropertyHandles.h"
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
    class BuiltInCurveFilter : public PropertyDeclarer<CurveGeneratorFilter>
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

        /** A percentage property's value (bounded by its range) as a fraction. */
        static double hundredths (const IntHandle& percent)     { return percent.value() / 100.0; }

        /** "Start", "End" (only withInputRange), "Min", "Max", "Invert". */
        struct RangeGroup
        {
            IntHandle start, end, minimum, maximum;
            BoolHandle invert;
        };

        RangeGroup declareRangeGroup (bool withInputRange = true);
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

#define QUILL_CURVE_FILTER(ClassName, CurveClass, ...)                                    \
    class ClassName : public CurveFilterOf<CurveClass>                                    \
    {                                                                                     \
    public:                                                                               \
        ClassName (const juce::String& name, const juce::String& description);            \
        void declareProperties() override;                                                \
    protected:                                                                            \
        void configure (RenderContext* context) override;                                 \
    private:                                                                              \
        __VA_ARGS__                                                                       \
    };

    QUILL_CURVE_FILTER (CurveGeneratorBiasFilter, CurveGeneratorBias, IntHandle bias; RangeGroup range;)
    QUILL_CURVE_FILTER (CurveGeneratorCircularArcFilter, CurveGeneratorCircularArc, IntHandle sector; RangeGroup range;)
    QUILL_CURVE_FILTER (CurveGeneratorGainFilter, CurveGeneratorGain, IntHandle gain; RangeGroup range;)
    QUILL_CURVE_FILTER (CurveGeneratorGammaFilter, CurveGeneratorGamma, IntHandle gamma; RangeGroup range;)
    QUILL_CURVE_FILTER (CurveGeneratorGaussianFilter, CurveGeneratorGaussian, IntHandle width; RangeGroup range;)
    QUILL_CURVE_FILTER (CurveGeneratorImpulseFilter, CurveGeneratorImpulse,
                        IntHandle position, width, plateau, shape1, shape2, balance, minimum, maximum;
                        BoolHandle smooth, invert;)
    QUILL_CURVE_FILTER (CurveGeneratorLinearFilter, CurveGeneratorLinear, RangeGroup range;)
    QUILL_CURVE_FILTER (CurveGeneratorStairsFilter, CurveGeneratorStairs,
                        IntHandle steps, threshold, smoothness; BoolHandle linear; RangeGroup range;)
    QUILL_CURVE_FILTER (CurveGeneratorStepFilter, CurveGeneratorStep,
                        IntHandle threshold, smoothness, shape; BoolHandle linear, invert;)
    QUILL_CURVE_FILTER (CurveGeneratorWaveFilter, CurveGeneratorWave,
                        EnumHandle waveType; IntHandle frequency, shape, amplitudeVariance, frequencyVariance, phase,
                        minimum, maximum, variation; BoolHandle invert;)
    QUILL_CURVE_FILTER (CurveGeneratorNoiseFilter, CurveGeneratorNoise,
                        IntHandle roughness, amplitude, minimum, maximum, scale, details, variation; BoolHandle periodic;)

#undef QUILL_CURVE_FILTER
}

/*
 * Filters whose output is a curve instead of a picture. BuiltInCurveFilter supplies the output pin
 * and the render step; each concrete filter declares its properties and copies them into its curve
 * member in configure. A render takes the output pin's lock, then either passes on the curve of a
 * connected generator input or runs configure and sets the filter's own curve on the pin. Most
 * settings go through hundredths on the way to the curve, while counts, angles and variation
 * numbers go over as they are.
 */
#include "filters/generators/CurveFilters.h"
#include "model/pins/CurveOutputPin.h"
#include "model/pins/InputPin.h"

namespace quill
{
    // Leaves initialize to the concrete constructors. Run from here, it would come before their
    // handles and curve are constructed, and virtual calls would not reach their overrides.
    BuiltInCurveFilter::BuiltInCurveFilter (const juce::String& name, const juce::String& description)
        : PropertyDeclarer<CurveGeneratorFilter> (name, description)
    {
    }

    void BuiltInCurveFilter::createPins()
    {
        CurveOutputPin::Ptr out (new CurveOutputPin (this, "Output"));
        out->setType (PinType::curve, 8);
        // The pin points at the filter's own curve from the start, so it has one before the first
        // render; there is no render context yet, hence the null.
        out->setCurve (&getOwnCurve(), nullptr);
        addOutputPin (out.get());
        propertiesChanged (nullptr);
    }

    // A curve has no pixels, so the work counts as one unit whatever the area; process reports
    // exactly that one unit as progress.
    int BuiltInCurveFilter::getWorkPixelCount (const Area&)   { return 1; }

    // The progress report and the result 0 come whichever branch ran, and after the lock on the
    // pin has been released.
    int BuiltInCurveFilter::process (RenderContext* context)
    {
        if (auto* output = dynamic_cast<CurveOutputPin*> (getOutputPin (0)))
        {
            // Consumers sample under this lock: nothing reads the curve while it is rewritten.
            ScopedPinLock sl (output->getLock());

            auto* feeding = getGeneratorInput();
            auto* upstream = feeding != nullptr ? getInputCurvePin (feeding) : nullptr;
            // An input that is connected but has no curve pin, or whose pin has no data yet, falls
            // back to this filter's own curve.
            if (upstream != nullptr && upstream->getData() != nullptr)
            {
                // The filter's own properties have no effect here, because configure is not run.
                output->passCurveThrough (upstream, context);
            }
            else
            {
                // Has to come before setCurve, so that the pin is given the curve with the current
                // settings already in it.
                configure (context);
                output->setCurve (&getOwnCurve(), context);
            }
        }
        RenderContext::reportProgress (context, 1);
        return 0;
    }

    // Declares the settings many of the curves share, in this fixed order. The filters call it
    // after declaring their own properties, so the group ends their list. Without the input range,
    // start and end stay undeclared handles, and the caller's configure must not read them.
    BuiltInCurveFilter::RangeGroup BuiltInCurveFilter::declareRangeGroup (bool withInputRange)
    {
        RangeGroup group;
        if (withInputRange)
        {
            group.start = declareInt ("Start", 0, 0, 100);
            group.end = declareInt ("End", 100, 0, 100);
        }
        group.minimum = declareInt ("Min", 0, 0, 100);
        group.maximum = declareInt ("Max", 100, 0, 100);
        group.invert = declareBool ("Invert", false);
        return group;
    }

    //==============================================================================
    CurveGeneratorBiasFilter::CurveGeneratorBiasFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorBiasFilter::declareProperties()
    {
        bias = declareInt ("Bias", 0, -100, 100);
        range = declareRangeGroup();
    }

    // The argument order used by most filters with a range group: the curve's own setting, then
    // start, end, minimum, maximum and the invert flag.
    void CurveGeneratorBiasFilter::configure (RenderContext*)
    {
        curve.setBias (hundredths (bias), hundredths (range.start), hundredths (range.end), hundredths (range.minimum),
                       hundredths (range.maximum), range.invert.value());
    }

    CurveGeneratorCircularArcFilter::CurveGeneratorCircularArcFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorCircularArcFilter::declareProperties()
    {
        sector = declareInt ("Sector", 0, -90, 90);
        range = declareRangeGroup();
    }

    // The sector is passed as its plain value from -90 to 90, unlike the range values beside it,
    // so it must not be put through hundredths as well.
    void CurveGeneratorCircularArcFilter::configure (RenderContext*)
    {
        curve.setArc ((double) sector.value(), hundredths (range.start), hundredths (range.end), hundredths (range.minimum),
                      hundredths (range.maximum), range.invert.value());
    }

    CurveGeneratorGainFilter::CurveGeneratorGainFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorGainFilter::declareProperties()
    {
        gain = declareInt ("Gain", 0, -100, 100);
        range = declareRangeGroup();
    }

    // The one configure in these filters that uses the render context: it hands it on to setGain.
    void CurveGeneratorGainFilter::configure (RenderContext* context)
    {
        curve.setGain (hundredths (gain), hundredths (range.start), hundredths (range.end), hundredths (range.minimum),
                       hundredths (range.maximum), range.invert.value(), context);
    }

    CurveGeneratorGammaFilter::CurveGeneratorGammaFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorGammaFilter::declareProperties()
    {
        gamma = declareInt ("Gamma", 0, -100, 100);
        range = declareRangeGroup();
    }

    // No exponent is worked out here; the curve receives the slider's value through hundredths and
    // applies its own mapping.
    void CurveGeneratorGammaFilter::configure (RenderContext*)
    {
        curve.setGamma (hundredths (gamma), hundredths (range.start), hundredths (range.end), hundredths (range.minimum),
                        hundredths (range.maximum), range.invert.value());
    }

    CurveGeneratorGaussianFilter::CurveGeneratorGaussianFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorGaussianFilter::declareProperties()
    {
        width = declareInt ("Width", 50, 0, 100);
        // Asks for the group without "Start" and "End", which setWidth has no arguments for.
        range = declareRangeGroup (false);
    }

    void CurveGeneratorGaussianFilter::configure (RenderContext*)
    {
        curve.setWidth (hundredths (width), hundredths (range.minimum), hundredths (range.maximum), range.invert.value());
    }

    CurveGeneratorImpulseFilter::CurveGeneratorImpulseFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    // "Min", "Max" and "Invert" are declared singly because "Smooth" stands between them and there
    // is no input range; the range group would put "Invert" directly after "Max".
    void CurveGeneratorImpulseFilter::declareProperties()
    {
        position = declareInt ("Position", 0, -100, 100);
        width = declareInt ("Width", 50, 0, 100);
        plateau = declareInt ("Plateau", 50, 0, 100);
        shape1 = declareInt ("Shape 1", 0, -100, 100);
        shape2 = declareInt ("Shape 2", 0, -100, 100);
        balance = declareInt ("Balance", 50, 0, 100);
        minimum = declareInt ("Min", 0, 0, 100);
        maximum = declareInt ("Max", 100, 0, 100);
        smooth = declareBool ("Smooth", false);
        invert = declareBool ("Invert", false);
    }

    // Eight values in a row pass through the same conversion, so two swapped arguments would
    // compile unnoticed. The order must follow setImpulse, and here it is also the order of
    // declaration.
    void CurveGeneratorImpulseFilter::configure (RenderContext*)
    {
        curve.setImpulse (hundredths (position), hundredths (width), hundredths (plateau), hundredths (shape1),
                          hundredths (shape2), hundredths (balance), hundredths (minimum), hundredths (maximum),
                          smooth.value(), invert.value());
    }

    CurveGeneratorLinearFilter::CurveGeneratorLinearFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    // A straight line has no setting of its own, so the range group is the whole property list.
    void CurveGeneratorLinearFilter::declareProperties()
    {
        range = declareRangeGroup();
    }

    void CurveGeneratorLinearFilter::configure (RenderContext*)
    {
        curve.setParameters (hundredths (range.start), hundredths (range.end), hundredths (range.minimum),
                             hundredths (range.maximum), range.invert.value());
    }

    CurveGeneratorStairsFilter::CurveGeneratorStairsFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorStairsFilter::declareProperties()
    {
        // The range starts at 1, so the setting offers no curve with zero steps.
        steps = declareInt ("Steps", 1, 1, 100);
        threshold = declareInt ("Threshold", 50, 0, 100);
        // The blank at the end is part of the property's name; trimming it would declare a
        // property with another name.
        smoothness = declareInt ("Smooth ", 0, 0, 100);
        linear = declareBool ("Linear", false);
        range = declareRangeGroup();
    }

    // The number of steps is a count and goes over unconverted, whereas threshold and smoothness
    // are percentages.
    void CurveGeneratorStairsFilter::configure (RenderContext*)
    {
        curve.setStairs (steps.value(), hundredths (threshold), hundredths (smoothness), linear.value(),
                         hundredths (range.start), hundredths (range.end), hundredths (range.minimum),
                         hundredths (range.maximum), range.invert.value());
    }

    CurveGeneratorStepFilter::CurveGeneratorStepFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    // There is no range group here: the step takes neither an input range nor output limits, just
    // the invert flag.
    void CurveGeneratorStepFilter::declareProperties()
    {
        threshold = declareInt ("Threshold", 50, 0, 100);
        smoothness = declareInt ("Smooth ", 0, 0, 100);
        shape = declareInt ("Shape ", 0, -100, 100);
        linear = declareBool ("Linear", false);
        invert = declareBool ("Invert", false);
    }

    void CurveGeneratorStepFilter::configure (RenderContext*)
    {
        curve.setStep (hundredths (threshold), hundredths (smoothness), hundredths (shape), linear.value(), invert.value());
    }

    CurveGeneratorWaveFilter::CurveGeneratorWaveFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorWaveFilter::declareProperties()
    {
        // The position in this list is the number configure passes on as the wave type, so new
        // entries belong at the end, and the bound of 4 in configure has to grow with them.
        waveType = declareEnum ("Wave type", { "Sine", "Rectangle", "Triangle", "Bounce" });
        frequency = declareInt ("Frequency", 1, 0, 100);
        shape = declareInt ("Shape ", 0, -100, 100);
        amplitudeVariance = declareInt ("Amplitude Variance", 0, 0, 100);
        frequencyVariance = declareInt ("Frequency Variance", 0, 0, 100);
        phase = declareInt ("Phase ", 0, -100, 100);
        minimum = declareInt ("Min", 0, 0, 100);
        maximum = declareInt ("Max", 100, 0, 100);
        variation = declareInt ("Variation", 0, 0, 30000);
        invert = declareBool ("Invert", false);
    }

    // The arguments do not follow the order of declaration: the percentages come first, then type,
    // frequency and variation as whole numbers. A selection of 2 is passed on as 2, the triangle,
    // while 7 or -1 becomes the sine.
    void CurveGeneratorWaveFilter::configure (RenderContext*)
    {
        // A damaged file's selection falls back to the default, the sine.
        const int type = waveType.selected();
        curve.setWave (hundredths (shape), hundredths (amplitudeVariance), hundredths (frequencyVariance), hundredths (phase),
                       hundredths (minimum), hundredths (maximum),
                       juce::isPositiveAndBelow (type, 4) ? type : (int) CurveGeneratorWave::sine,
                       frequency.value(), variation.value(), invert.value());
    }

    CurveGeneratorNoiseFilter::CurveGeneratorNoiseFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    // This filter declares no "Invert" and no input range, so its output is shaped by "Min" and
    // "Max" alone among the shared settings.
    void CurveGeneratorNoiseFilter::declareProperties()
    {
        roughness = declareInt ("Roughness", 50, 0, 100);
        amplitude = declareInt ("Amplitude", 50, 0, 100);
        minimum = declareInt ("Min", 0, 0, 100);
        maximum = declareInt ("Max", 100, 0, 100);
        scale = declareInt ("Scale", 50, 0, 100);
        details = declareInt ("Details", 50, 0, 100);
        variation = declareInt ("Variation", 0, 0, 30000);
        periodic = declareBool ("Periodic", false);
    }

    // Scale and variation are passed as whole numbers, while details, which has the same 0 to 100
    // range as scale, goes through hundredths. The two must not be treated alike when arguments
    // are moved.
    void CurveGeneratorNoiseFilter::configure (RenderContext*)
    {
        curve.setNoise (hundredths (roughness), hundredths (amplitude), hundredths (minimum), hundredths (maximum),
                        scale.value(), hundredths (details), variation.value(), periodic.value());
    }
}

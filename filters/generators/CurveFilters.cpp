#include "filters/generators/CurveFilters.h"
#include "model/pins/CurveOutputPin.h"
#include "model/pins/InputPin.h"

namespace quill
{
    BuiltInCurveFilter::BuiltInCurveFilter (const juce::String& name, const juce::String& description)
        : CurveGeneratorFilter (name, description)
    {
    }

    void BuiltInCurveFilter::createPins()
    {
        CurveOutputPin::Ptr out (new CurveOutputPin (this, "Output"));
        out->setType (PinType::curve, 8);
        out->setCurve (&getOwnCurve(), nullptr);
        addOutputPin (out.get());
        propertiesChanged (nullptr);
    }

    int BuiltInCurveFilter::getWorkPixelCount (const Area&)   { return 1; }

    int BuiltInCurveFilter::process (RenderContext* context)
    {
        if (auto* output = dynamic_cast<CurveOutputPin*> (getOutputPin (0)))
        {
            // Consumers sample under this lock: nothing reads the curve while it is rewritten.
            ScopedPinLock sl (output->getLock());

            auto* feeding = getGeneratorInput();
            auto* upstream = feeding != nullptr ? getInputCurvePin (feeding) : nullptr;
            if (upstream != nullptr && upstream->getData() != nullptr)
            {
                output->passCurveThrough (upstream, context);
            }
            else
            {
                configure (context);
                output->setCurve (&getOwnCurve(), context);
            }
        }
        RenderContext::reportProgress (context, 1);
        return 0;
    }

    double BuiltInCurveFilter::hundredths (int index) const   { return declared::boundedInt (*this, index) / 100.0; }
    int BuiltInCurveFilter::integer (int index) const         { return declared::boundedInt (*this, index); }
    bool BuiltInCurveFilter::flag (int index) const           { return declared::boolValue (*this, index); }

    Property* BuiltInCurveFilter::declareInt (const juce::String& name, int value, int minimum, int maximum)
    {
        return addProperty (declared::intProperty (name, value, minimum, maximum));
    }

    Property* BuiltInCurveFilter::declareBool (const juce::String& name, bool value)
    {
        return addProperty (declared::boolProperty (name, value));
    }

    void BuiltInCurveFilter::declareRangeGroup (bool withInputRange)
    {
        if (withInputRange)
        {
            declareInt ("Start", 0, 0, 100);
            declareInt ("End", 100, 0, 100);
        }
        declareInt ("Min", 0, 0, 100);
        declareInt ("Max", 100, 0, 100);
        declareBool ("Invert", false);
    }

    //==============================================================================
    CurveGeneratorBiasFilter::CurveGeneratorBiasFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorBiasFilter::declareProperties()
    {
        declareInt ("Bias", 0, -100, 100);
        declareRangeGroup();
    }

    void CurveGeneratorBiasFilter::configure (RenderContext*)
    {
        curve.setBias (hundredths (0), hundredths (1), hundredths (2), hundredths (3), hundredths (4), flag (5));
    }

    CurveGeneratorCircularArcFilter::CurveGeneratorCircularArcFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorCircularArcFilter::declareProperties()
    {
        declareInt ("Sector", 0, -90, 90);
        declareRangeGroup();
    }

    void CurveGeneratorCircularArcFilter::configure (RenderContext*)
    {
        curve.setArc ((double) integer (0), hundredths (1), hundredths (2), hundredths (3), hundredths (4), flag (5));
    }

    CurveGeneratorGainFilter::CurveGeneratorGainFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorGainFilter::declareProperties()
    {
        declareInt ("Gain", 0, -100, 100);
        declareRangeGroup();
    }

    void CurveGeneratorGainFilter::configure (RenderContext* context)
    {
        curve.setGain (hundredths (0), hundredths (1), hundredths (2), hundredths (3), hundredths (4), flag (5), context);
    }

    CurveGeneratorGammaFilter::CurveGeneratorGammaFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorGammaFilter::declareProperties()
    {
        declareInt ("Gamma", 0, -100, 100);
        declareRangeGroup();
    }

    void CurveGeneratorGammaFilter::configure (RenderContext*)
    {
        curve.setGamma (hundredths (0), hundredths (1), hundredths (2), hundredths (3), hundredths (4), flag (5));
    }

    CurveGeneratorGaussianFilter::CurveGeneratorGaussianFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorGaussianFilter::declareProperties()
    {
        declareInt ("Width", 50, 0, 100);
        declareRangeGroup (false);
    }

    void CurveGeneratorGaussianFilter::configure (RenderContext*)
    {
        curve.setWidth (hundredths (0), hundredths (1), hundredths (2), flag (3));
    }

    CurveGeneratorImpulseFilter::CurveGeneratorImpulseFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorImpulseFilter::declareProperties()
    {
        declareInt ("Position", 0, -100, 100);
        declareInt ("Width", 50, 0, 100);
        declareInt ("Plateau", 50, 0, 100);
        declareInt ("Shape 1", 0, -100, 100);
        declareInt ("Shape 2", 0, -100, 100);
        declareInt ("Balance", 50, 0, 100);
        declareInt ("Min", 0, 0, 100);
        declareInt ("Max", 100, 0, 100);
        declareBool ("Smooth", false);
        declareBool ("Invert", false);
    }

    void CurveGeneratorImpulseFilter::configure (RenderContext*)
    {
        curve.setImpulse (hundredths (0), hundredths (1), hundredths (2), hundredths (3), hundredths (4), hundredths (5),
                          hundredths (6), hundredths (7), flag (8), flag (9));
    }

    CurveGeneratorLinearFilter::CurveGeneratorLinearFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorLinearFilter::declareProperties()
    {
        declareRangeGroup();
    }

    void CurveGeneratorLinearFilter::configure (RenderContext*)
    {
        curve.setParameters (hundredths (0), hundredths (1), hundredths (2), hundredths (3), flag (4));
    }

    CurveGeneratorStairsFilter::CurveGeneratorStairsFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorStairsFilter::declareProperties()
    {
        declareInt ("Steps", 1, 1, 100);
        declareInt ("Threshold", 50, 0, 100);
        declareInt ("Smooth ", 0, 0, 100);
        declareBool ("Linear", false);
        declareRangeGroup();
    }

    void CurveGeneratorStairsFilter::configure (RenderContext*)
    {
        curve.setStairs (integer (0), hundredths (1), hundredths (2), flag (3),
                         hundredths (4), hundredths (5), hundredths (6), hundredths (7), flag (8));
    }

    CurveGeneratorStepFilter::CurveGeneratorStepFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorStepFilter::declareProperties()
    {
        declareInt ("Threshold", 50, 0, 100);
        declareInt ("Smooth ", 0, 0, 100);
        declareInt ("Shape ", 0, -100, 100);
        declareBool ("Linear", false);
        declareBool ("Invert", false);
    }

    void CurveGeneratorStepFilter::configure (RenderContext*)
    {
        curve.setStep (hundredths (0), hundredths (1), hundredths (2), flag (3), flag (4));
    }

    CurveGeneratorWaveFilter::CurveGeneratorWaveFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorWaveFilter::declareProperties()
    {
        addProperty (declared::enumProperty ("Wave type", { "Sine", "Rectangle", "Triangle", "Bounce" }));
        declareInt ("Frequency", 1, 0, 100);
        declareInt ("Shape ", 0, -100, 100);
        declareInt ("Amplitude Variance", 0, 0, 100);
        declareInt ("Frequency Variance", 0, 0, 100);
        declareInt ("Phase ", 0, -100, 100);
        declareInt ("Min", 0, 0, 100);
        declareInt ("Max", 100, 0, 100);
        declareInt ("Variation", 0, 0, 30000);
        declareBool ("Invert", false);
    }

    void CurveGeneratorWaveFilter::configure (RenderContext*)
    {
        // A damaged file's selection falls back to the default, the sine.
        const int type = declared::enumIndex (*this, 0);
        curve.setWave (hundredths (2), hundredths (3), hundredths (4), hundredths (5), hundredths (6), hundredths (7),
                       juce::isPositiveAndBelow (type, 4) ? type : (int) CurveGeneratorWave::sine,
                       integer (1), integer (8), flag (9));
    }

    CurveGeneratorNoiseFilter::CurveGeneratorNoiseFilter (const juce::String& name, const juce::String& description)
        : CurveFilterOf (name, description)      { initialize(); }

    void CurveGeneratorNoiseFilter::declareProperties()
    {
        declareInt ("Roughness", 50, 0, 100);
        declareInt ("Amplitude", 50, 0, 100);
        declareInt ("Min", 0, 0, 100);
        declareInt ("Max", 100, 0, 100);
        declareInt ("Scale", 50, 0, 100);
        declareInt ("Details", 50, 0, 100);
        declareInt ("Variation", 0, 0, 30000);
        declareBool ("Periodic", false);
    }

    void CurveGeneratorNoiseFilter::configure (RenderContext*)
    {
        curve.setNoise (hundredths (0), hundredths (1), hundredths (2), hundredths (3), integer (4), hundredths (5),
                        integer (6), flag (7));
    }
}

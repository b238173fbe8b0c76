#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // The tone filters: each changes the colours of its input pixel by pixel with one kernel run
    // in place on the requested area (no margin).

    /** Inverts the colours; alpha is kept. The frame's simplest filter: no properties, one kernel. */
    class InvertTransFilter : public BuiltInFilter
    {
    public:
        InvertTransFilter (const juce::String& name, const juce::String& description);
        void declareProperties() override {}
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;
    };

    /** "Brightness" -100..100 and "Contrast" -100..500, in percent. */
    class BrightnessContrastTransFilter : public BuiltInFilter
    {
    public:
        BrightnessContrastTransFilter (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle brightness, contrast;
    };

    /** "Hue" in degrees, "Saturation" and "Lightness" in percent, and "Colorize", which gives every
        pixel the hue of "Hue". */
    class HueSaturationLightnessTransFilter : public BuiltInFilter
    {
    public:
        HueSaturationLightnessTransFilter (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;

    private:
        IntHandle hue, saturation, lightness;
        BoolHandle colorize;
    };

    /** "Gamma" -100..100 maps to gamma 10^(Gamma / 100): 0.1 .. 10, 0 giving 1. */
    class GammaTF : public BuiltInFilter
    {
    public:
        GammaTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The kernel's gamma for a property value. */
        static double gammaForProperty (int value);

    private:
        IntHandle gamma;
    };

    /** Equalises the histogram of its whole output ("Stretch" spreads the used levels); it cannot
        render partially, since the histogram is the whole picture's. */
    class EqualizeTF : public BuiltInFilter
    {
    public:
        EqualizeTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        BoolHandle stretch;
    };

    /** Lightens or darkens its whole output until its average luminosity reaches "Required
        Luminosity" (0..255). */
    class SetAverageLuminosityTF : public BuiltInFilter
    {
    public:
        SetAverageLuminosityTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle requiredLuminosity;
    };

    /** Fills every pixel with the average colour of the whole input, premultiplied by the pixel's
        own alpha. The average is measured once, by the first tile that needs it, over the whole
        input in render tiles, and kept until a change arrives through the input. */
    class AverageColorTF : public BuiltInFilter
    {
    public:
        AverageColorTF (const juce::String& name, const juce::String& description);
        void declareProperties() override {}
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** Marks the statistics out of date (without waiting for a tile that is measuring), then
            answers as the base does. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** How often the statistics were measured (for tests and benchmarks). */
        int getStatisticsRuns() const noexcept    { return statisticsRuns.load(); }

    private:
        /** Measures the statistics over the whole output area when they are not valid; 0, or the
            code to return from process. */
        int ensureStatistics (RenderContext* context);

        juce::CriticalSection statisticsLock;
        bool statisticsValid = false;
        double colourSums[3] = { 0.0, 0.0, 0.0 };
        int pixelCount = 0;
        int measuredGeneration = -1;              ///< the generation the statistics belong to
        std::atomic<int> statisticsGeneration { 0 };
        std::atomic<int> statisticsRuns { 0 };
    };

}

#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** Grey in one of five weightings: "Desaturate", "BT709", "RMY", "NTSC brightness" and
        "Custom" (the "Red", "Green" and "Blue" weights, shown only for "Custom"). */
    class GrayscaleTF : public BuiltInFilter
    {
    public:
        GrayscaleTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        int runMode (XImage& image, RenderContext* context) const;
        EnumHandle mode;
        IntHandle red, green, blue;
    };

    /** Two colours, two colours and grey, or three colours by grey level. In "Two color" mode the
        level can be measured automatically over the whole input: the middle of its darkest and
        brightest visible grey, kept until the filter is invalidated. */
    class ThresholdTF : public BuiltInFilter
    {
    public:
        ThresholdTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** Drops the automatic level on every invalidation (changes through the input and of the
            filter's own properties alike), without waiting for a tile that is measuring. */
        void invalidateArea (const Area& area, Pin* pin) override;

        /** How often the automatic level was measured (for tests and benchmarks). */
        int getStatisticsRuns() const noexcept    { return statisticsRuns.load(); }

    private:
        /** The automatic level, measured when not valid; false when process must return `code`. */
        bool findAutoThreshold (RenderContext* context, int& level, int& code);

        juce::CriticalSection statisticsLock;
        bool statisticsValid = false;
        int autoThreshold = 0;
        int measuredGeneration = -1;
        std::atomic<int> statisticsGeneration { 0 };
        std::atomic<int> statisticsRuns { 0 };
        EnumHandle thresholdType;
        BoolHandle automaticLevel;
        IntHandle level, low, high;
        ColourHandle lowColour, middleColour, highColour;
    };

    /** Remaps the HSL lightness of its "Image" through the curve on its "Curve" input; without a
        curve the image passes unchanged. */
    class ToneMappingTF : public BuiltInFilter
    {
    public:
        ToneMappingTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override {}
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        /** The connected curve sampled into 256 bytes; false without a curve. */
        bool sampleCurve (juce::uint8 table[256]);
    };
}

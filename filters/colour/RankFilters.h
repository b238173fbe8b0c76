#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // The neighbourhood rank filters: each pixel becomes a statistic of the disc around it.

    /** A per-channel percentile of the disc: the frame of the median, minimum and maximum. */
    class PercentileRankFilter : public BuiltInFilter
    {
    public:
        PercentileRankFilter (const juce::String& name, const juce::String& description);
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;

    protected:
        /** The percentile the class passes (from its property for the median). */
        virtual int percentile() const = 0;
        int scaledRadius();

        /** The disc's radius, the first property of every class (declared by it). */
        IntHandle radius;
    };

    /** "Radius (pixels)" and "Percentile (%)" (50: the median). */
    class MedianTF : public PercentileRankFilter
    {
    public:
        MedianTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int runKernelOnTestImage (XImage& image) override;

    protected:
        int percentile() const override    { return percentileLevel.value(); }

    private:
        IntHandle percentileLevel;
    };

    /** The darkest (percentile 0) or brightest (100) values of the disc of "Radius". */
    class MinMaxValueFilter : public PercentileRankFilter
    {
    public:
        MinMaxValueFilter (const juce::String& name, const juce::String& description, int percentile);
        void declareProperties() override;
        int runKernelOnTestImage (XImage& image) override;

    protected:
        int percentile() const override    { return fixedPercentile; }

    private:
        const int fixedPercentile;
    };

    class MinValueTF : public MinMaxValueFilter
    {
    public:
        MinValueTF (const juce::String& name, const juce::String& description);
    };

    class MaxValueTF : public MinMaxValueFilter
    {
    public:
        MaxValueTF (const juce::String& name, const juce::String& description);
    };

    /** The most frequent colour of the disc of "Radius", optionally with "Blur edges". */
    class MajorityTF : public BuiltInFilter
    {
    public:
        MajorityTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        /** The scaled radius, 1 when it scales below 2. */
        int workingRadius();
        IntHandle radius;
        BoolHandle blurEdges;
    };
}

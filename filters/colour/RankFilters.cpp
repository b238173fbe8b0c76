/*
 * Replaces each pixel according to its neighbourhood, either by a percentile of the values around
 * it or by the majority. Median, minimum and maximum share one process method and one cost
 * estimate; they differ in the radius they declare and the percentile they supply. The majority
 * filter stands apart, with its own kernel and optional blurring. All of them read the radius in
 * its scaled form and ask for tiles with a margin one pixel wider than it.
 */
#include "filters/colour/RankFilters.h"
#include "kernels/EdgeKernels.h"
#include "kernels/NeighbourhoodKernels.h"

namespace quill
{
    // Leaves initialize to the derived constructors: virtual calls made while this base is being
    // built would not reach their overrides.
    PercentileRankFilter::PercentileRankFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
    }

    int PercentileRankFilter::scaledRadius()
    {
        return radius.scaled();
    }

    int PercentileRankFilter::process (RenderContext* context)
    {
        // Both values are read once and captured by value, so the whole frame is filtered with the
        // same settings.
        const int r = scaledRadius();
        const int p = percentile();
        return processWithMargin (context, r + 1, [r, p] (XImage& image, RenderContext* sub) { return percentileFilter (&image, r, p, sub); });
    }

    float PercentileRankFilter::getRenderCost (const Area& area)
    {
        // A scaled radius of 5 gives 5 * 3.1 + 15 = 30.5 times the base cost.
        return GenericFilter::getRenderCost (area) * ((float) scaledRadius() * 3.1f + 15.0f);
    }

    //==============================================================================
    MedianTF::MedianTF (const juce::String& name, const juce::String& description)
        : PercentileRankFilter (name, description)
    {
        setFailingAlgorithm ("Median");
        initialize();
    }

    void MedianTF::declareProperties()
    {
        radius = declareInt ("Radius (pixels)", 5, 0, 25, "Specifies the median radius", true);
        // 50 gives the median; 0 and 100 are the values with which MinValueTF and MaxValueTF run
        // the same kernel.
        percentileLevel = declareInt ("Percentile (%)", 50, 0, 100, "Percentile");
    }

    int MedianTF::runKernelOnTestImage (XImage& image)
    {
        const int r = scaledRadius();
        for (int i = 0; i < 2; ++i)
            percentileFilter (&image, r, percentile(), nullptr);
        return 2;
    }

    //==============================================================================
    MinMaxValueFilter::MinMaxValueFilter (const juce::String& name, const juce::String& description, int p)
        : PercentileRankFilter (name, description), fixedPercentile (p)
    {
    }

    // Declares no percentile, because the derived class fixes it through the constructor.
    void MinMaxValueFilter::declareProperties()
    {
        radius = declareInt ("Radius", 3, 0, 10, {}, true);
    }

    int MinMaxValueFilter::runKernelOnTestImage (XImage& image)
    {
        const int r = scaledRadius();
        for (int i = 0; i < 10; ++i)
            percentileFilter (&image, r, fixedPercentile, nullptr);
        return 10;
    }

    MinValueTF::MinValueTF (const juce::String& name, const juce::String& description)
        : MinMaxValueFilter (name, description, 0)
    {
        setFailingAlgorithm ("MinValue");
        initialize();
    }

    MaxValueTF::MaxValueTF (const juce::String& name, const juce::String& description)
        : MinMaxValueFilter (name, description, 100)
    {
        setFailingAlgorithm ("MaxValue");
        initialize();
    }

    //==============================================================================
    MajorityTF::MajorityTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Majority");
        initialize();
    }

    void MajorityTF::declareProperties()
    {
        radius = declareInt ("Radius", 5, 1, 20, {}, true);
        blurEdges = declareBool ("Blur edges", false, "Specifies whether the image should be antialiased");
    }

    int MajorityTF::workingRadius()
    {
        const int r = radius.scaled();
        // A radius that scales down to 0 still works as 1, so the kernel has neighbours to count.
        return r < 2 ? 1 : r;
    }

    int MajorityTF::process (RenderContext* context)
    {
        const int r = workingRadius();
        const bool blur = blurEdges.value();
        return processWithMargin (context, r + 1, [r, blur] (XImage& image, RenderContext* sub)
        {
            const int code = applyMajority (&image, r, blur, sub);
            return RenderContext::isCancelled (sub) ? 0 : code;   // a cancel wins over the kernel's code
        });
    }

    float MajorityTF::getRenderCost (const Area& area)
    {
        // Radius 5 gives 5 / 2.5 + 0.2 = 2.2, and 10.2 with blurred edges.
        const float factor = (float) workingRadius() / 2.5f + 0.2f + (blurEdges.value() ? 8.0f : 0.0f);
        return GenericFilter::getRenderCost (area) * factor;
    }

    int MajorityTF::runKernelOnTestImage (XImage& image)
    {
        // The rounds work on the same image, so each one after the first filters the result of the
        // one before.
        const int r = workingRadius();
        for (int i = 0; i < 10; ++i)
            applyMajority (&image, r, blurEdges.value(), nullptr);
        return 10;
    }
}

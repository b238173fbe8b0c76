#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // The blurs: a Gaussian or box blur, the edge-preserving blur and the motion blur.

    /** "Radius" (canvas pixels) and "Gaussian Blur"; the box blur ("fast blur") is the default.
        With the Gaussian on, the radius is limited to 20. */
    class BlurTransFilter : public BuiltInFilter
    {
    public:
        BlurTransFilter (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        /** The scaled radius, its declared range applied, at least 0.1. */
        double workingRadius();
        int runKernel (XImage& image, double radius, RenderContext* context) const;
        DoubleHandle radius;
        BoolHandle gaussian;
    };

    /** The four-quadrant edge-preserving blur of "Radius" (canvas pixels, rounded). */
    class EdgePreservingBlurTF : public BuiltInFilter
    {
    public:
        EdgePreservingBlurTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        /** The scaled radius rounded to nearest (ties to even), at least 1. */
        int workingRadius();
        DoubleHandle radius;
    };

    /** A directional blur: "Distance (%)" of a tenth of the output's longer side, "Direction
        (degrees)", "Jitter (%)" of the streak lengths and "Wrap around". It samples the whole
        input through a sparse image, so it asks for no margin. */
    class MotionBlurTF : public BuiltInFilter
    {
    public:
        MotionBlurTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The streak length in pixels for a distance percentage and an output's longer side. */
        static int streakLength (int longerSide, int distancePercent) noexcept;

    private:
        IntHandle distance, direction, jitter;
        BoolHandle wrapAround;
    };
}

#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // The local-contrast filters: sharpen, high pass and emboss, each run with a margin.

    /** The 3 x 3 sharpening mixed in by "Effect strength" (percent; 0 leaves the image alone). */
    class SharpenTF : public BuiltInFilter
    {
    public:
        SharpenTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle strength;
    };

    /** The image minus its box blur of "Radius", as grey around 127. */
    class HighPassTF : public BuiltInFilter
    {
    public:
        HighPassTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        /** The scaled radius, at least 1. */
        float workingRadius();
        IntHandle radius;
    };

    /** A grey relief from the image and a copy shifted by half the depth, its contrast raised by
        "Effect strength", laid over the input colours in Hard Light with "Color emboss". */
    class EmbossTF : public BuiltInFilter
    {
    public:
        EmbossTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        /** One work pixel for any area: the cost is the constant alone. */
        int getWorkPixelCount (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The relief's shift b (also the margin) for a scaled depth: 2 below 2, else depth + 1. */
        static int shiftForDepth (int depth) noexcept    { return depth < 2 ? 2 : depth + 1; }

    private:
        int relief (XImage& image, int shift, RenderContext* context) const;
        IntHandle depth, strength;
        BoolHandle invert, colourEmboss;
    };
}

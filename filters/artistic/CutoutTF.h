#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** A paper cut: the picture reduced to a few flat colours on a working copy of about 512
        pixels on its shorter side, the colour regions simplified, each region's rim traced as a
        polygon, the polygons smoothed and filled at full size on a transparent canvas. Computed
        once for the whole output. */
    class CutoutTF : public BuiltInFilter
    {
    public:
        /** The working copy's pixels never exceed this, whatever the aspect ratio. */
        static constexpr juce::int64 maximumWorkingPixels = 4 * 512 * 512;

        CutoutTF (const juce::String& name, const juce::String& description);

        void declareProperties() override;
        int process (RenderContext* context) override;
        using BuiltInFilter::runOnTestImage;
        int runOnTestImage (XImage& image) override;

        /** The working copy's size for a W x H input and the factor d from working pixels to
            output pixels: d = min (W, H) / 512, raised when the copy would exceed
            maximumWorkingPixels; each side at least 1. */
        static juce::Point<int> workingSize (int width, int height, float& d);

        /** One traced rim: its colour and its points in working pixels. */
        struct Outline
        {
            juce::Colour colour;
            std::vector<juce::Point<float>> points;
            bool visible = true;
        };

        /** The outlines of a working image already mapped to its colours, traced and smoothed as
            process does (invisible ones left out). Empty when cancelled. */
        static std::vector<Outline> traceOutlines (const XImage& mapped, int edgeSimplification, RenderContext* context);

    private:
        IntHandle numberOfColours, formSimplification, edgeSimplification;
    };
}

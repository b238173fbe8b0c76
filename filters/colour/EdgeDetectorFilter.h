#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** Turns the contours of its "Image" into strokes on its "Strokes" output: edges found by one
        of five detectors on a working copy whose shorter side is about 1000 pixels, thinned to
        one-pixel lines, traced into strokes of bounded length, optionally fitted with Bezier
        curves, and scaled back to the input's size. Every run fills a new list and publishes it
        only when it finished, so readers of the pin never see a list being refilled. */
    class EdgeDetectorTF : public BuiltInFilter
    {
    public:
        EdgeDetectorTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;

        /** The working copy's size for an input of w x h and the factor back to the input. The
            shorter side becomes 1000, but no copy exceeds maxWorkingPixels (extreme aspect ratios
            would explode otherwise); a side is at least 1. */
        struct WorkingSize { int width, height; float factor; };
        static WorkingSize workingSize (int w, int h) noexcept;
        static constexpr double maxWorkingPixels = 4.0e6;

        /** The edge threshold of a sensitivity: (25500 - sensitivity x 255) / 100. */
        static int edgeThreshold (int sensitivity) noexcept   { return (25500 - sensitivity * 255) / 100; }

    private:
        std::unique_ptr<class ImageRowTable> findEdges (XImage& copy, RenderContext* context) const;

        EnumHandle detectorType;
        BoolHandle useColourChannels;
        IntHandle sensitivity, minimumLength, maximumLength;
        BoolHandle convertToBezier;
        IntHandle bezierPrecision;
        ColourHandle strokeColour;
    };
}

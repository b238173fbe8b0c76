#pragma once

#include "filters/BuiltInFilter.h"
#include "graph/complex/CodedComplexFilter.h"

namespace quill
{
    /** A pencil-like line drawing: the colour-dodge sketch lines of "Line width" and "Effect
        strength", optionally after a high pass of 20 canvas pixels ("Fix artefacts"), sharpened,
        the areas darker than "Black threshold" filled black, and coloured with "Brush color"
        opaque or on a transparent ground. Each tile fetches the reach of all these steps, so
        tiles equal the whole render. */
    class SketchTransFilter : public BuiltInFilter
    {
    public:
        SketchTransFilter (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        struct Settings
        {
            int width, strength, black, mode, sharpen;
            bool threshold, fix, invert;
            juce::Colour colour;
        };
        Settings settings();
        DoubleHandle lineWidth;
        IntHandle strength;
        BoolHandle threshold, fixArtefacts;
        IntHandle blackThreshold;
        EnumHandle brushType;
        ColourHandle brushColour;
        BoolHandle invert;
        IntHandle sharpen;
    };

    /** "Sketch 2": a coded style of built-in filters. A lightly blurred copy of the source is high
        passed, colour-dodged onto itself so that all but the edges turn white, thresholded near
        white into black lines and cleaned by a one-pixel majority filter with smoothed edges.
        Exports "Blur Radius", "High Pass Radius" and "Majority Radius". */
    class SketchCF : public CodedComplexFilter
    {
    public:
        /** Builds nothing: the graph is about to be read from a stored element. */
        SketchCF();

        /** The factory's: builds the coded graph. */
        SketchCF (const juce::String& name, const juce::String& description);

        ~SketchCF() override;

        /** Blur, high pass, blend, threshold and majority, linked and set. */
        void populate() override;
    };
}

#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // Filters that draw square or rectangular cells of the output, tile by tile.

    /** A frame mask of the output's size: a white border of "Thickness", black inside, with
        optionally rounded inner corners. The input only gives the tile to draw into. */
    class FrameTF : public BuiltInFilter
    {
    public:
        FrameTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;

        using BuiltInFilter::runOnTestImage;
        int runOnTestImage (XImage& image) override;

    private:
        IntHandle thickness;
        BoolHandle rounded;
        IntHandle radius;
    };

    /** Square cells of averaged colour on a grid anchored at the output's origin, separated by
        mortar of "Mortar size" percent of the cell. */
    class MosaicTF : public BuiltInFilter
    {
    public:
        MosaicTF (const juce::String& name, const juce::String& description);
        /** "Input" (pulled by the kernel over the cells a request meets) and "Output". */
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;

        /** The cells of the area. */
        int getWorkPixelCount (const Area& area) override;
        float getRenderCost (const Area& area) override;

        using BuiltInFilter::runOnTestImage;
        int runOnTestImage (XImage& image) override;

        /** The cell side at the render's scale: 1 when it scales below 2. */
        int cellSize();

    private:
        IntHandle mosaicSize, mortarSize;
        ColourHandle mortarColour;
    };
}

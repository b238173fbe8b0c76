#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // The print screens: four-ink and black dot halftones and the threshold raster. The halftones
    // render the whole output at once (their screens must be continuous); all three keep the
    // input's alpha.

    /** Four overlaid dot screens in cyan, magenta, yellow and black, each at its own angle about
        the centre of the input's picture, cells of "Grid Size". */
    class ColorHalftoneTF : public BuiltInFilter
    {
    public:
        ColorHalftoneTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        /** The frame's count times 12: four screens, each turned there and back. */
        int getWorkPixelCount (const Area& area) override;

    private:
        IntHandle gridSize;
        IntHandle inkAngles[4];   // cyan, magenta, yellow, key
    };

    /** One black dot screen on white whose dots grow with the darkness, cells of "Grid Size" on
        the canvas lattice. */
    class DotBasedHalftoneTF : public BuiltInFilter
    {
    public:
        DotBasedHalftoneTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle gridSize;
    };

    /** Pixels at most "Raster threshold" grey become a one-pixel checkerboard of black and white
        on the canvas, the others white. */
    class RasterTransFilter : public BuiltInFilter
    {
    public:
        RasterTransFilter (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle threshold;
    };

    /** The scaled cell size of the halftones: "Grid Size" at the render scale, 2 below 3. */
    int halftoneGridSize (GenericFilter& filter);
}

#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    struct PencilSketchSettings;

    /** Redraws an image as a pencil drawing on paper: short, slightly bent lines on a jittered
        grid in several passes from long to short, along the stroke directions of an optional
        vector field (else of the image itself), dark where the image is darker than the drawing so
        far and optionally light where it is lighter, or in the image's own colours. The drawing
        takes the input's transparency.

        Whether a line is drawn depends on the lines drawn before it, and that chain reaches
        across the whole picture: the filter draws its whole output at once (it does not render
        partially), so that every tile is the part of the one drawing.
    */
    class PencilSketchTransFilter : public BuiltInFilter
    {
    public:
        /** The properties in their order (the tests and presets address them so). */
        enum PropertyIndex
        {
            lineLengthIndex = 0, lineWidthIndex, paperColourIndex, darkInkIndex, lightInkIndex, passesIndex,
            contrastIndex, densityIndex, coverageIndex, colouredPencilsIndex, useLightInkIndex,
            directionFilteringIndex, curvatureIndex, seedIndex
        };

        static constexpr int typeIndex = 8;

        PencilSketchTransFilter (const juce::String& name, const juce::String& description);

        /** "Input" (image), "Stroke directions" (vector field, optional), "Output". */
        void createPins() override;
        void declareProperties() override;

        /** "Use Light Ink" is hidden while a field gives the directions. */
        bool validateProperties() override;

        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The line length at the render scale: rounded (halves to even), 1 below 2. */
        int scaledLineLength();

        /** The margin a tile would need around it for the stroke reach, the direction blur and the
            edge angle (all of them together); the drawing is made whole, see the class. */
        int marginFor (const PencilSketchSettings& settings);

    private:
        /** The settings from the properties; `scaled` applies the render scale to the line width. */
        PencilSketchSettings settings (bool scaled);

        DoubleHandle lineLength, lineWidth;
        ColourHandle paperColour, darkInk, lightInk;
        IntHandle passes, contrast, density, coverage;
        BoolHandle colouredPencils, useLightInk;
        IntHandle directionFiltering, curvature, seedValue;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PencilSketchTransFilter)
    };
}

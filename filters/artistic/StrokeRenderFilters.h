#pragma once

#include "filters/BuiltInFilter.h"
#include "filters/artistic/BrushTipSnapshot.h"
#include "foundation/Strokes.h"

namespace quill
{
    // Vector strokes: traced along a field of stroke directions, and turned into pixels as bent
    // brush tips or by the stroke drawer.

    /** Traces curves along the "Directions" field from a grid of seeds and publishes them as
        strokes, coloured from the "Image" or with "Color". Each run fills a new list, published
        only when complete; the seeds are capped (see maximumSeeds). */
    class DirectedCurvesTF : public BuiltInFilter
    {
    public:
        /** The most seeds one run traces: denser settings widen the spacing. */
        static constexpr int maximumSeeds = 250000;

        DirectedCurvesTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        int getWorkPixelCount (const Area& area) override;
        int process (RenderContext* context) override;

        /** "Stroke Liberty" as the tracer's fraction: (value / 5) / 100. */
        static float libertyFraction (int liberty) noexcept     { return (float) (liberty / 5) / 100.0f; }

        /** The seed spacing for a field of that size: (1 - density / its maximum) x 20 x
            min (w, h) / 1000, at least 1, widened until at most maximumSeeds seeds fit. */
        int seedSpacing (int fieldWidth, int fieldHeight);

        /** Whether the curves take their colours from the image (the mode is shown and "From image"). */
        bool coloursFromImage();

    private:
        DoubleHandle density, smoothingRadius;
        IntHandle liberty;
        DoubleHandle minimumLength, maximumLength;
        IntHandle samplingRadius;
        BoolHandle convertToBezier;
        FloatHandle precision;
        EnumHandle colorizationMode;
        ColourHandle colour;
    };

    /** Bends a brush tip of "Brush family", coloured with each stroke's middle colour, along each
        stroke of its input. */
    class CurvedStrokesTF : public BuiltInFilter
    {
    public:
        CurvedStrokesTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int getWorkPixelCount (const Area& area) override;
        int process (RenderContext* context) override;

    private:
        BrushTipSnapshot tipSnapshot;
        TextHandle brushFamily;
        IntHandle brushWidth;
        BoolHandle hueDifferences;
        IntHandle seedValue;
    };

    /** Draws its input strokes unchanged or restyled (standard, bristles, simple line, airbrush),
        with widths and colourings of its own, optionally through a texture repeated over the
        picture. */
    class GenericStrokeRendererTF : public BuiltInFilter
    {
    public:
        GenericStrokeRendererTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        int getWorkPixelCount (const Area& area) override;
        int process (RenderContext* context) override;

        /** The render type's draw types: none for unchanged strokes, else 0, 1, 6, 5. */
        static int drawTypeFor (int renderType) noexcept;

    private:
        EnumHandle renderType;
        IntHandle strokeWidth;
        DoubleHandle startWidth, endWidth;
        EnumHandle strokeColoring;
        ColourHandle colour, startColour, middleColour, endColour;
        IntHandle bristleCount;
        DoubleHandle bristleWidth;
        IntHandle diffusion;
    };

    /** The brush family property every brush filter declares (type 11, key its name). */
    std::unique_ptr<Property> brushFamilyProperty (const juce::String& family);

    /** The family named by a brush family property. */
    juce::String brushFamilyValue (GenericFilter& filter, int index, const juce::String& fallback);
}

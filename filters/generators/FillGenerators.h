#pragma once

#include "filters/BuiltInImageGenerator.h"

namespace quill
{
    /** Fills exactly the requested rectangle with one colour; the "Edit Color" command picks it
        in the colour chooser as one undoable project change. */
    class ColorGenerator : public BuiltInImageGenerator
    {
    public:
        static constexpr int editColourAction = 18;

        ColorGenerator (const juce::String& name, const juce::String& description);

        void declareProperties() override;
        int process (RenderContext* context) override;
        /** One unit for a rectangle (a fill), none without one or while fed from outside. */
        int getWorkPixelCount (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        void getFilterActions (juce::Array<FilterActionEntry>& actions) override;
        bool performFilterAction (int actionId) override;

        /** Sets "Color" and invalidates the output (what the command and its undo do). */
        void applyColour (juce::Colour colour);

    private:
        ColourHandle colour;
    };

    /** Seeded white noise over the whole picture: grey levels, or black and white. Each tile
        starts the sequence at its own first pixel, so tiles and the whole picture agree. */
    class WhiteNoiseGenerator : public BuiltInImageGenerator
    {
    public:
        WhiteNoiseGenerator (const juce::String& name, const juce::String& description);

        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        BoolHandle grayscale;
        IntHandle seedValue;
    };
}

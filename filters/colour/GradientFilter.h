#pragma once

#include "filters/BuiltInFilter.h"
#include "kernels/PaletteKernels.h"

namespace quill
{
    /** A gradient of the colours of the "Palette" input (black to white without one), linear at
        any angle or radial, reversed and repeated, the transitions shaped by the "Transition"
        curve; with a "Map" image connected, the map's brightness picks the colours instead.
        Every tile draws only itself, from its position in the picture. */
    class PaletteToGradientImageTF : public BuiltInFilter
    {
    public:
        PaletteToGradientImageTF (const juce::String& name, const juce::String& description);

        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The gradient's colour table for a picture of W x H, from the current inputs. */
        std::vector<juce::Colour> buildTable (int width, int height);

    private:
        /** The colours in order (reversed, repeated), and whether a transition curve shapes them. */
        juce::Array<juce::Colour> colourList (bool& haveCurve, juce::uint8* curve);
        bool mapConnected()     { return isInputConnected (1); }
        IntHandle direction;
        BoolHandle radial, reverse;
        IntHandle repeatCount;
    };
}

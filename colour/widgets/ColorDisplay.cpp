/*
 * Paints a colour over a grey checkerboard, so that more of the pattern shows through the lower
 * the colour's alpha is.
 */
#include "colour/widgets/ColorDisplay.h"

namespace quill
{
    void fillColourCheckerboard (juce::Graphics& g, juce::Rectangle<float> area)
    {
        g.fillCheckerBoard (area, 5.0f, 5.0f, juce::Colour (0xffd3d3d3), juce::Colour (0xff555555));
    }

    void ColorDisplay::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().toFloat();
        fillColourCheckerboard (g, area);
        g.setColour (colour);
        g.fillRect (area);
    }
}

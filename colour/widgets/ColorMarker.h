#pragma once

#include "colour/widgets/ColorWheel.h"

namespace quill
{
    /** The small circular marker over a colour wheel at the point of a colour. It is the wheel's
        sibling in one parent (its bounds are in the parent's coordinates), follows the wheel's
        colour changes and hands its mouse events to the wheel, so grabbing it drags on the wheel. */
    class ColorMarker : public juce::Component,
                        public ColorWheelListener
    {
    public:
        /** With listen, the marker follows the wheel until either of them goes. */
        ColorMarker (ColorWheel& wheel, bool listen, juce::Colour colour, float size);
        ~ColorMarker() override;

        /** Stores the colour and moves the marker to its point. */
        void setColor (juce::Colour newColour);

        /** Moves the marker to the wheel's current colour (after the owner laid out the wheel). */
        void updatePosition();

        juce::Colour getColor() const noexcept      { return colour; }

        void colorChanged (ColorWheel&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        void placeAt (juce::Colour c);

        juce::Component::SafePointer<ColorWheel> wheel;
        bool listening;
        float size;
        juce::Colour colour;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorMarker)
    };
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Shows a drawing fitted into the component, centred and drawn in black inside a border. */
    class SVGViewer : public juce::Component
    {
    public:
        SVGViewer() = default;
        ~SVGViewer() override = default;

        /** The drawing to show (not owned; null for none). Repaints. */
        void setDrawing (juce::Drawable* newDrawing);
        juce::Drawable* getDrawing() const noexcept            { return drawing; }

        void setBorderColour (juce::Colour colour)             { borderColour = colour; repaint(); }
        juce::Colour getBorderColour() const noexcept          { return borderColour; }
        void setBorderThickness (int thickness)                { borderThickness = thickness; repaint(); }

        /** The transform that fits a drawing's bounds into a width x height view, with 4 pixels
            free on every side; false when either has no area. */
        static bool fitTransform (juce::Rectangle<float> bounds, int width, int height, juce::AffineTransform& transform);

        void paint (juce::Graphics& g) override;

    private:
        juce::Drawable* drawing = nullptr;
        juce::Colour borderColour { juce::Colours::black };
        int borderThickness = 2;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGViewer)
    };
}

/*
 * Keeps a round marker centred on the point of a colour wheel that belongs to a colour. The
 * wheel's change reaches colorChanged, which passes its colour through setColor to placeAt for the
 * new bounds. Mouse events go the other way, to the wheel, so a drag moves the marker only through
 * the wheel's report.
 */
#include "colour/widgets/ColorMarker.h"
#include <cmath>

namespace quill
{
    ColorMarker::ColorMarker (ColorWheel& w, bool listen, juce::Colour c, float markerSize)
        : wheel (&w), listening (listen), size (markerSize), colour (c)
    {
        if (listening)
            w.addListener (this);
    }

    ColorMarker::~ColorMarker()
    {
        // A wheel that outlives its marker must not call it any more.
        if (listening && wheel != nullptr)
            wheel->removeListener (this);
    }

    void ColorMarker::setColor (juce::Colour newColour)
    {
        colour = newColour;
        placeAt (colour);
        repaint();
    }

    void ColorMarker::updatePosition()
    {
        // Moves the marker only; the stored colour that paint uses stays as it is.
        if (wheel != nullptr)
            placeAt (wheel->getColor());
    }

    void ColorMarker::placeAt (juce::Colour c)
    {
        if (wheel == nullptr)
            return;

        float px, py;
        wheel->colorToPoint (c, px, py);
        const float x = px + (float) wheel->getX(), y = py + (float) wheel->getY();
        // nearbyint rounds halves to even in the default rounding mode
        auto near = [] (float v) { return (int) std::nearbyint (v); };
        // Centres the marker: point (50, 40) on a wheel at (10, 20) with size 12 gives the top
        // left corner (54, 54).
        setBounds (near (x - size * 0.5f), near (y - size * 0.5f), near (size), near (size));
    }

    void ColorMarker::colorChanged (ColorWheel& w)
    {
        setColor (w.getColor());
    }

    void ColorMarker::mouseDrag (const juce::MouseEvent& e)
    {
        if (wheel != nullptr)
            wheel->mouseDrag (e.getEventRelativeTo (wheel));
    }

    void ColorMarker::mouseUp (const juce::MouseEvent& e)
    {
        if (wheel != nullptr)
            wheel->mouseUp (e.getEventRelativeTo (wheel));
    }

    void ColorMarker::mouseDoubleClick (const juce::MouseEvent& e)
    {
        if (wheel != nullptr)
            wheel->mouseDoubleClick (e.getEventRelativeTo (wheel));
    }

    void ColorMarker::paint (juce::Graphics& g)
    {
        // Filled opaque, so a translucent colour does not let the wheel show through.
        g.setColour (colour.withAlpha (1.0f));
        g.fillEllipse (0.0f, 0.0f, size, size);
        g.setColour (juce::Colours::black);
        g.drawEllipse (juce::Rectangle<float> (0.0f, 0.0f, size, size).reduced (0.5f), 1.0f);
        g.setColour (juce::Colours::white);
        g.drawEllipse (juce::Rectangle<float> (1.0f, 1.0f, size - 2.0f, size - 2.0f).reduced (1.0f), 2.0f);
    }
}

/*
 * Draws a triangle for its state and flips that state on a click. The button listens to itself:
 * buttonClicked() calls setState(), which rebuilds the shape and then tells the registered
 * listeners.
 */
#include "app/savedialog/ExpanderButton.h"

namespace quill
{
    ExpanderButton::ExpanderButton (int initialState, const juce::String& name,
                                    juce::Colour normal, juce::Colour over, juce::Colour down)
        : juce::ShapeButton (name, normal, over, down)
    {
        // The qualification is needed because this class's own addListener() hides the base's.
        juce::Button::addListener (this);
        setState (initialState, false);
    }

    ExpanderButton::~ExpanderButton()
    {
        juce::Button::removeListener (this);
    }

    void ExpanderButton::setState (int newState, bool notify)
    {
        state = newState;
        juce::Path shape;

        if (state == collapsed || state == expanded)
        {
            shape.addTriangle (2.0f, 2.0f, 12.0f, 7.0f, 2.0f, 12.0f);

            // A quarter turn about (7, 7) moves the tip from (12, 7) to (7, 12), so it points
            // down.
            if (state == expanded)
                shape.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, 7.0f, 7.0f));
        }

        // The first flag is false so that the button keeps its bounds when the shape changes.
        setShape (shape, false, true, true);
        repaint();

        if (notify)
            for (int i = 0; i < listeners.size(); ++i)
                listeners.getUnchecked (i)->expanderStateChanged (this);
    }

    void ExpanderButton::addListener (IExpanderButtonListener* listener)
    {
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void ExpanderButton::removeListener (IExpanderButtonListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    // In the noShape state a click changes nothing and nobody is told.
    void ExpanderButton::buttonClicked (juce::Button*)
    {
        if (state == collapsed)
            setState (expanded, true);
        else if (state == expanded)
            setState (collapsed, true);
    }
}

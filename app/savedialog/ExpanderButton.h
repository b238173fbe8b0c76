#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class ExpanderButton;

    /** Told when an expander button changes between collapsed and expanded. */
    class IExpanderButtonListener
    {
    public:
        virtual ~IExpanderButtonListener() = default;
        virtual void expanderStateChanged (ExpanderButton* button) = 0;
    };

    /** The small triangle that collapses and expands a part of a panel: pointing right while
        collapsed, down while expanded, nothing at all in the "no shape" state. A click toggles
        between collapsed and expanded and tells the listeners. */
    class ExpanderButton : public juce::ShapeButton,
                           private juce::Button::Listener
    {
    public:
        enum State { noShape = 0, collapsed = 1, expanded = 2 };

        ExpanderButton (int initialState, const juce::String& name,
                        juce::Colour normal, juce::Colour over, juce::Colour down);
        ~ExpanderButton() override;

        /** Sets the state and its shape; with notify every listener hears of it. */
        void setState (int newState, bool notify);
        int getState() const noexcept            { return state; }
        bool isExpanded() const noexcept         { return state == expanded; }

        /** Adds a listener (not owned) unless it is there. */
        void addListener (IExpanderButtonListener* listener);
        void removeListener (IExpanderButtonListener* listener);

    private:
        void buttonClicked (juce::Button*) override;

        int state = noShape;
        juce::Array<IExpanderButtonListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpanderButton)
    };
}

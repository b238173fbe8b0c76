#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class DropButton2;

    class DropButtonListener
    {
    public:
        virtual ~DropButtonListener() = default;
        virtual void mainPartRightPressed (DropButton2* button) = 0;
        virtual void mainPartPressed (DropButton2* button) = 0;
        virtual void dropArrowClicked (DropButton2* button) = 0;
    };

    /** A main part (an image button) with a narrow drop-down arrow beside it: tells whether the main
        part was pressed with the left or the right button, or the arrow was clicked. */
    class DropButton2 : public juce::Component,
                        private juce::Button::Listener
    {
    public:
        /** Both parts become children; the drop button does not delete them. */
        DropButton2 (juce::Component* mainComponent, int mainWidth, juce::Button* arrowButton, const juce::String& arrowTooltip);
        ~DropButton2() override;

        void addListener (DropButtonListener* l)  { listeners.add (l); }
        void resized() override;
        void mouseDown (const juce::MouseEvent&) override;

        static constexpr int arrowWidth = 13;

    private:
        void buttonClicked (juce::Button*) override;

        juce::Component::SafePointer<juce::Component> mainComponent;
        juce::Component::SafePointer<juce::Button> arrow;
        const int mainWidth;
        juce::Array<DropButtonListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropButton2)
    };
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A pane of the simple layout that shows one borrowed component over its whole area. */
    class SimpleContentPane : public juce::Component
    {
    public:
        /** Takes the component in place of the previous one (null empties the pane); not owned. */
        void setContent (juce::Component* component)
        {
            if (content != nullptr)
                removeChildComponent (content);

            content = component;

            if (content != nullptr)
            {
                addAndMakeVisible (content);
                resized();
            }
        }

        juce::Component* getContent() const noexcept  { return content; }

        void resized() override
        {
            if (content != nullptr)
                content->setBounds (getLocalBounds());
        }

    private:
        juce::Component* content = nullptr;
    };

    /** The simple layout's compositing pane (the viewport frame). */
    class SimpleCompositing : public SimpleContentPane {};

    /** The simple layout's property pane (the property page). */
    class SimplePropertyEditor : public SimpleContentPane {};
}

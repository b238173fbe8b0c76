#pragma once

#include "colour/widgets/ColorSelectorImpl.h"

namespace quill
{
    /** A colour selector run inside a modal window: a double click in its colour space accepts
        the colour, ends the window's modal run with 1 and tells the listener. */
    class CustomColorSelector : public juce::Component
    {
    public:
        class Listener
        {
        public:
            virtual ~Listener() = default;
            /** The accepted colour. */
            virtual void colourAccepted (juce::Colour& colour) = 0;
        };

        explicit CustomColorSelector (int selectorFlags = ColorSelectorImpl::showColourAtTop | ColorSelectorImpl::showSliders
                                                          | ColorSelectorImpl::showColourspace);

        ColorSelectorImpl& getSelector() noexcept            { return selector; }
        void setListener (Listener* l) noexcept              { listener = l; }

        /** Ends the parent's modal state with 1, then hands the listener (when there is one) the
            selector's current colour. */
        void acceptColour();

        void resized() override;

    private:
        ColorSelectorImpl selector;
        Listener* listener = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomColorSelector)
    };
}

/*
 * Stretches a selector over the whole component and, on acceptance, reads the colour only when a
 * listener is set.
 */
#include "colour/widgets/CustomColorSelector.h"

namespace quill
{
    CustomColorSelector::CustomColorSelector (int selectorFlags) : selector (selectorFlags)
    {
        addAndMakeVisible (selector);
    }

    void CustomColorSelector::resized()
    {
        selector.setBounds (getLocalBounds());
    }

    void CustomColorSelector::acceptColour()
    {
        if (auto* parent = getParentComponent())
            parent->exitModalState (1);
        if (listener == nullptr)
            return;
        // A local, since the listener takes a non-const reference.
        auto colour = selector.getCurrentColour();
        listener->colourAccepted (colour);
    }
}

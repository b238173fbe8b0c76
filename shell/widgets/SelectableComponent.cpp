/*
 * Keeps a selection exclusive among siblings without a shared manager: the component being
 * selected looks through its parent's children and clears the others.
 */
#include "shell/widgets/SelectableComponent.h"

namespace quill
{
    void SelectableComponent::setSelected (bool shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();

        // Deselecting skips this search, so the nested setSelected (false) calls end at once, and
        // a group may have nothing selected.
        if (selected)
            if (auto* parent = getParentComponent())
                for (auto* sibling : parent->getChildren())
                    if (auto* other = dynamic_cast<SelectableComponent*> (sibling); other != nullptr && other != this && other->selected)
                        other->setSelected (false);
    }

    void SelectableComponent::mouseDown (const juce::MouseEvent&)
    {
        setSelected (true);
    }

    void SelectableComponent::paintSelection (juce::Graphics& g, int inset)
    {
        g.setColour (selected ? juce::Colour (0xffffa500) : juce::Colour (0xff808080).withAlpha (0.2f));
        g.drawRoundedRectangle (getLocalBounds().reduced (inset).toFloat(), 3.0f, 2.0f);
    }
}

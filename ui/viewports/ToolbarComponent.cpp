/*
 * Packs components into a strip from both ends with two running cursors: leftX is where the next
 * left item starts, rightX where the next right item ends. Only the right side depends on the
 * width, so a resize moves just those items.
 */
#include "ui/viewports/ToolbarComponent.h"

namespace quill
{
    ToolbarComponent::~ToolbarComponent()
    {
        // Deletes the items still on the strip; one that must outlive it has to come off through
        // clearItems() first.
        deleteAllChildren();
    }

    void ToolbarComponent::addItem (juce::Component* item, bool atLeft)
    {
        if (item == nullptr)
            return;
        addAndMakeVisible (item, 0);
        const int w = item->getWidth();
        if (atLeft)
        {
            leftItems.add (item);
            item->setTopLeftPosition (leftX, top);
            // Leaves a gap of 2: a 24-pixel item at x 4 puts the next at 30.
            leftX += w + 2;
        }
        else
        {
            rightItems.add (item);
            item->setTopLeftPosition (rightX - w, top);
            rightX -= w + 2;
        }
    }

    void ToolbarComponent::clearItems()
    {
        leftX = 4;
        top = 4;
        for (auto* item : leftItems)
            removeChildComponent (item);
        for (auto* item : rightItems)
            removeChildComponent (item);
        leftItems.clear();
        rightItems.clear();
        rightX = getWidth() - 4;
    }

    void ToolbarComponent::resized()
    {
        rightX = getWidth() - 5;
        for (int i = rightItems.size(); --i >= 0;)
        {
            auto* item = rightItems.getUnchecked (i);
            const int w = item->getWidth();
            item->setBounds (rightX - w, item->getY(), w, item->getHeight());
            rightX -= w + 2;
        }
    }
}

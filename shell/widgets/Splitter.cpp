/*
 * Turns double clicks and drags on a resizer bar into calls to a listener, which does the actual
 * layout work. The bar itself holds just the collapsed flag and, by item index, any layouts it was
 * asked to remember.
 */
#include "shell/widgets/Splitter.h"

namespace quill
{
    Splitter::Splitter (juce::StretchableLayoutManager* l, int itemIndex, bool isVerticalBar,
                        int id, ISplitContainer* listenerToUse)
        : juce::StretchableLayoutResizerBar (l, itemIndex, isVerticalBar),
          layout (l), identifier (id), listener (listenerToUse)
    {
    }

    void Splitter::toggle()
    {
        // Flipped before the call, because the listener reads isCollapsed to learn which way to
        // go.
        collapsed = ! collapsed;
        if (listener != nullptr)
            listener->toggleCollapsed (identifier);
    }

    void Splitter::rememberItem (int itemIndex)
    {
        ItemState s;
        // An index the layout does not know stores nothing, so remembers stays false for it.
        if (layout != nullptr && layout->getItemLayout (itemIndex, s.minimum, s.maximum, s.preferred))
        {
            s.size = layout->getItemCurrentAbsoluteSize (itemIndex);
            s.position = layout->getItemCurrentPosition (itemIndex);
            remembered[itemIndex] = s;
        }
    }

    Splitter::ItemState Splitter::getRemembered (int itemIndex) const
    {
        auto it = remembered.find (itemIndex);
        return it != remembered.end() ? it->second : ItemState();
    }

    void Splitter::mouseDoubleClick (const juce::MouseEvent&)
    {
        toggle();
    }

    void Splitter::hasBeenMoved()
    {
        // A listener replaces the base behaviour, which would have the parent component lay itself
        // out again.
        if (listener != nullptr)
            listener->layoutChanged (identifier);
        else
            juce::StretchableLayoutResizerBar::hasBeenMoved();
    }
}

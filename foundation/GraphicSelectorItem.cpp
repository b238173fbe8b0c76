/*
 * Creates thumbnail records and passes their state changes and selection requests on to the
 * registered listeners.
 */
#include "foundation/GraphicSelectorItem.h"

namespace quill
{
    GraphicSelectorItem::GraphicSelectorItem (const juce::String& n, const juce::String& l) : name (n), label (l) {}

    GraphicSelectorItem::Ptr GraphicSelectorItem::create (const juce::String& n, const juce::String& l,
                                                          const juce::String& e, const juce::String& source)
    {
        Ptr item = new GraphicSelectorItem (n, l.isEmpty() ? n : l);
        item->extra = e;
        item->imageSource = source;
        return item;
    }

    void GraphicSelectorItem::setState (bool newState, bool notify)
    {
        // The new state is stored before anyone is told, and listeners are called even when it
        // equals the old one.
        state = newState;
        if (notify)
            for (auto* l : juce::Array<GraphicSelectorItemListener*> (listeners))
                if (listeners.contains (l))
                    l->itemStateChanged (this);
    }

    void GraphicSelectorItem::requestSelection()
    {
        // The walk uses a copy, so a callback may add or remove listeners; the contains test skips
        // one that an earlier callback removed.
        for (auto* l : juce::Array<GraphicSelectorItemListener*> (listeners))
            if (listeners.contains (l))
                l->itemSelectionRequested (this);
    }
}

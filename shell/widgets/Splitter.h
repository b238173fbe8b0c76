#pragma once

#include "shell/widgets/ISplitContainer.h"
#include "base/QuillJuce.h"
#include <map>

namespace quill
{
    /** The dragging bar between two items of a stretchable layout. A double click collapses its pane
        and a second one expands it again; the splitter can remember an item's layout from before
        the collapse so that it comes back the same. */
    class Splitter : public juce::StretchableLayoutResizerBar
    {
    public:
        /** The item layout as remembered. */
        struct ItemState
        {
            int size = 0;
            double minimum = 0, maximum = 0, preferred = 0;
            int position = 0;
        };

        Splitter (juce::StretchableLayoutManager* layout, int itemIndex, bool isVerticalBar,
                  int identifier, ISplitContainer* listener);

        int getIdentifier() const noexcept                  { return identifier; }
        bool isCollapsed() const noexcept                   { return collapsed; }
        /** Sets the state without telling the listener (a layout read back from the settings). */
        void setCollapsed (bool shouldBeCollapsed) noexcept { collapsed = shouldBeCollapsed; }

        /** Collapses or expands, as a double click does, and tells the listener. */
        void toggle();

        /** Remembers the current layout of that item of the splitter's layout. */
        void rememberItem (int itemIndex);
        bool remembers (int itemIndex) const                { return remembered.count (itemIndex) > 0; }
        /** The remembered state (default values when none). */
        ItemState getRemembered (int itemIndex) const;
        void forget (int itemIndex)                         { remembered.erase (itemIndex); }

        juce::StretchableLayoutManager* getLayout() const noexcept  { return layout; }

        void mouseDoubleClick (const juce::MouseEvent&) override;
        void hasBeenMoved() override;

    protected:
        juce::StretchableLayoutManager* layout;
        int identifier;
        ISplitContainer* listener;
        bool collapsed = false;
        std::map<int, ItemState> remembered;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Splitter)
    };

    /** A splitter drawn as a thin bar that unfolds; it behaves as a Splitter. */
    class UnfoldableSplitter : public Splitter
    {
    public:
        using Splitter::Splitter;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnfoldableSplitter)
    };
}

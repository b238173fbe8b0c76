#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The strip that holds the main window's toolbar buttons: items packed from the left, and from
        the right end. It only places its items and draws nothing itself. */
    class ToolbarComponent : public juce::Component
    {
    public:
        ToolbarComponent() = default;
        ~ToolbarComponent() override;

        /** Adds the component as a visible child at its current size, after the items of that side. */
        void addItem (juce::Component* item, bool atLeft);

        /** Takes every item off (they are not deleted: whoever made them keeps them). */
        void clearItems();

        /** The left items. */
        int getItemCount() const noexcept                   { return leftItems.size(); }
        juce::Component* getItem (int index) const noexcept { return leftItems[index]; }

        void resized() override;

    private:
        juce::Array<juce::Component*> leftItems, rightItems;
        int leftX = 4, top = 4, rightX = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarComponent)
    };

    /** The gap between two groups of toolbar buttons. */
    class ToolbarSeparator : public juce::Component
    {
    public:
        ToolbarSeparator() = default;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarSeparator)
    };
}

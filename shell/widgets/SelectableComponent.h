#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A component with a selection frame, of which only one among its siblings is selected at a
        time (a cell of a strip of thumbnails, say). A mouse press selects it. */
    class SelectableComponent : public juce::Component
    {
    public:
        SelectableComponent() = default;

        /** Stores the flag and repaints; selecting it deselects every selectable sibling. */
        void setSelected (bool shouldBeSelected);
        bool isSelected() const noexcept  { return selected; }

        void mouseDown (const juce::MouseEvent&) override;

        /** The frame inset by `inset` on every side: orange when selected, a faint grey otherwise. */
        virtual void paintSelection (juce::Graphics& g, int inset);

    private:
        bool selected = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectableComponent)
    };
}

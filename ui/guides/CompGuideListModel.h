#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class CompGuideSelector;

    /** The rows of the guide selector's list: one per guide, its caption in the list's text
        colour, the chosen one outlined. Clicks and selection changes choose a guide; a double
        click closes the selector as "OK". */
    class CompGuideListModel : public juce::ListBoxModel
    {
    public:
        /** The outline of the selected row. */
        static constexpr juce::uint32 selectionColour = 0xFF8B4513;

        explicit CompGuideListModel (CompGuideSelector& owner) noexcept : selector (owner) {}

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
        void selectedRowsChanged (int lastRowSelected) override;

    private:
        CompGuideSelector& selector;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompGuideListModel)
    };
}

/*
 * Feeds the list box from the selector's guide list and turns list events into setSelection calls.
 * It keeps no state of its own, so the rows and the chosen guide live in the selector alone.
 */
#include "ui/guides/CompGuideListModel.h"
#include "ui/guides/CompGuideSelector.h"
#include "filters/guides/GuideList.h"

namespace quill
{
    int CompGuideListModel::getNumRows()
    {
        return selector.getGuideList().size();
    }

    void CompGuideListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        // Null for a row outside the list, which is then left blank.
        auto* record = selector.getGuideList()[row];

        if (record == nullptr)
            return;

        if (selected)
        {
            g.setColour (juce::Colour (selectionColour));
            g.drawRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 5.0f, 2.0f);
        }

        g.setColour (selector.getListBox().findColour (juce::ListBox::textColourId));
        g.setFont (juce::Font ((float) height * 0.7f).withHorizontalScale (0.9f));
        g.drawText (record->getCaption(), juce::Rectangle<int> (5, 0, width - 10, height),
                    juce::Justification::centredLeft, true);
    }

    void CompGuideListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
    {
        selector.setSelection (selector.getGuideList()[row]);
    }

    void CompGuideListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
    {
        // Chosen before closing, because the code that ran the dialog reads the selection
        // afterwards.
        selector.setSelection (selector.getGuideList()[row]);
        selector.closeWithResult (1);
    }

    void CompGuideListModel::selectedRowsChanged (int lastRowSelected)
    {
        // A negative row means that nothing is selected, which clears the choice.
        selector.setSelection (lastRowSelected >= 0 ? selector.getGuideList()[lastRowSelected] : nullptr);
    }
}

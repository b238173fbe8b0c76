/*
 * Shows a list of strings in a list box whose model is a member of the box itself. The box changes
 * the model's strings and then refreshes its rows, while the model draws them and passes selection
 * changes on to the listeners. A provider may supply a component for the selected row, as long as
 * it is the only one selected.
 */
#include "shell/widgets/StringListBox.h"

namespace quill
{
    StringListBoxModel::StringListBoxModel (StringListBox& o) : owner (o) {}

    int StringListBoxModel::getNumRows()
    {
        return strings.size();
    }

    void StringListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        // The list box may also ask for rows below the last one to fill its empty area; these stay
        // blank.
        if (! juce::isPositiveAndBelow (row, strings.size()))
            return;
        g.setColour (owner.findColour (juce::ListBox::textColourId));
        g.drawText (strings[row], 4, 0, width - 8, height, juce::Justification::centredLeft, true);
        if (selected)
        {
            g.setColour (juce::Colour (0xFFFFA500).withAlpha (0.8f));
            g.drawRect (0, 0, width, height, 2);
        }
    }

    juce::Component* StringListBoxModel::refreshComponentForRow (int row, bool selected, juce::Component* existing)
    {
        // The provider takes over `existing` and has to reuse or delete it. With two rows selected
        // neither gets a component.
        if (rowComponentProvider != nullptr && selected && owner.getNumSelectedRows() == 1 && owner.getSelectedRow() == row)
            return rowComponentProvider (owner, row, existing);
        delete existing;   // the list box hands ownership of a row component to its model
        return nullptr;
    }

    void StringListBoxModel::selectedRowsChanged (int)
    {
        for (auto* l : listeners)
            l->selectionChanged (owner);
    }

    //==============================================================================
    StringListBox::StringListBox (const juce::String& name) : juce::ListBox (name), model (*this)
    {
        // Set here and not through the base constructor, because the model is a member and does
        // not exist until the base is built.
        setModel (&model);
    }

    StringListBox::~StringListBox()
    {
        // The model is destroyed before the ListBox base, which must not be left holding a pointer
        // to it.
        setModel (nullptr);
    }

    // updateContent picks up the new row count; repaint redraws rows whose text changed while the
    // count did not, as when three items replace three others.
    void StringListBox::addItem (const juce::String& text)            { model.strings.add (text); updateContent(); repaint(); }
    void StringListBox::addItems (const juce::StringArray& texts)     { model.strings.addArray (texts); updateContent(); repaint(); }
    void StringListBox::setItems (const juce::StringArray& texts)     { model.strings = texts; updateContent(); repaint(); }
    // The selection goes by row number and does not follow the text: with row 2 selected, removing
    // row 0 leaves row 2 selected, now showing the former row 3 if there was one.
    void StringListBox::removeItem (int index)                        { model.strings.remove (index); updateContent(); repaint(); }

    bool StringListBox::getSelectedItems (juce::StringArray& out) const
    {
        const auto rows = getSelectedRows();
        if (rows.isEmpty())
            return false;
        // Texts are appended in row order and `out` is not cleared first. The result tells whether
        // rows are selected, not whether a text was added.
        for (int i = 0; i < rows.size(); ++i)
            if (juce::isPositiveAndBelow (rows[i], model.strings.size()))
                out.add (model.strings[rows[i]]);
        return true;
    }

    void StringListBox::addSelectionListener (StringListBoxListener* listener)
    {
        // A listener added twice is still told once per change.
        model.listeners.addIfNotAlreadyThere (listener);
    }

    void StringListBox::setRowComponentProvider (StringListBoxModel::RowComponentProvider provider)
    {
        model.rowComponentProvider = std::move (provider);
        // Makes the visible rows ask for their components again, so a new provider also applies to
        // a row already selected.
        updateContent();
    }
}

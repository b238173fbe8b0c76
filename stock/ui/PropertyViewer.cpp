/*
 * Lays out rows of read-only text editors, and optional radio toggles, by hand inside a content
 * component that a viewport scrolls vertically. Each row holder only points at its components,
 * while a separate array owns them. Column widths and font heights are read as a row is added, so
 * they must be set before the rows. Spacers take up a place in the layout but are skipped when
 * rows are numbered for callers.
 */
#include "stock/ui/PropertyViewer.h"

namespace quill::fotolia
{
    PropertyViewer::PropertyViewer (const juce::String& name, int columns, bool toggles)
        : juce::Component (name), numColumns (columns), withToggles (toggles)
    {
        // The content is a member, so the viewport must not delete it.
        viewport.setViewedComponent (&content, false);
        viewport.setScrollBarsShown (true, false);
        addAndMakeVisible (viewport);
    }

    PropertyViewer::~PropertyViewer()
    {
        clearRows();
    }

    void PropertyViewer::setColumnWidths (const juce::Array<int>& widths)
    {
        columnWidths = widths;
        content.setSize (getContentWidth(), rowHeight);
    }

    void PropertyViewer::setColumnFontHeight (int column, float height)
    {
        fontHeights.set (column, height);
    }

    int PropertyViewer::getContentWidth() const
    {
        int w = 0;
        for (int i = 0; i < numColumns; ++i)
            w += columnWidths[i];
        return w + (withToggles ? toggleWidth : 0);
    }

    void PropertyViewer::addRow (const juce::StringArray& cells)
    {
        // Taken before the holder is added, and with spacers counted: the third holder starts at 2
        // * 21 + 2 = 44.
        const int y = rows.size() * rowHeight + 2;
        auto* row = rows.add (new RowHolder());
        int x = 2;
        // The cells read as plain text on the viewer's background.
        const auto plain = juce::Colours::transparentBlack;
        for (int i = 0; i < cells.size(); ++i)
        {
            auto* cell = new juce::TextEditor();
            contentChildren.add (cell);
            content.addAndMakeVisible (cell);
            cell->setReadOnly (true);
            cell->setCaretVisible (false);
            cell->setScrollbarsShown (true);
            cell->setBorder (juce::BorderSize<int> (0));
            cell->setIndents (0, 0);
            for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                             juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
                cell->setColour (id, plain);
            // A text editor applies a new font only to text inserted later, so this has to come
            // before setText.
            if (fontHeights.contains (i) && fontHeights[i] != 0.0f)
                cell->setFont (cell->getFont().withHeight (fontHeights[i]));
            cell->setText (cells[i].contains ("invisibleheader") ? juce::String() : cells[i], false);
            // Puts the caret at the start so that a text too long for its cell shows its
            // beginning.
            cell->setCaretPosition (0);
            // A cell beyond the given widths gets none.
            const int w = i < columnWidths.size() ? columnWidths[i] : 0;
            cell->setBounds (x, y, w, rowHeight);
            x += w;
            row->components.add (cell);
        }
        if (withToggles)
        {
            auto* toggle = new juce::ToggleButton();
            contentChildren.add (toggle);
            toggle->setClickingTogglesState (true);
            // Radio groups work among siblings, so turning one toggle on turns off the others in
            // this content but not those of another viewer.
            toggle->setRadioGroupId (radioGroup);
            toggle->setBounds (x, y - 5, toggleWidth, rowHeight);
            toggle->addListener (this);
            content.addAndMakeVisible (toggle);
            row->components.add (toggle);
        }
        // The height ends at the row just added, while the width stays as setColumnWidths left it.
        content.setSize (content.getWidth(), y + rowHeight);
        viewport.setScrollBarsShown (true, false);
    }

    void PropertyViewer::addSpacerRow()
    {
        // Nothing is drawn for a spacer. The gap appears because the next addRow counts this
        // holder in its position, so a spacer at the end adds no height.
        rows.add (new RowHolder())->spacer = true;
    }

    void PropertyViewer::setProperties (const juce::StringPairArray& properties)
    {
        clearRows();
        for (int i = 0; i < properties.size(); ++i)
            addRow ({ properties.getAllKeys()[i], properties.getAllValues()[i] });
    }

    void PropertyViewer::clearRows()
    {
        // The holders' plain pointers go first, then the content lets go of its children, and only
        // then are the components deleted.
        rows.clear();
        content.removeAllChildren();
        contentChildren.clear();
    }

    int PropertyViewer::getSelectedRow() const
    {
        int count = 0;
        for (auto* row : rows)
        {
            // With a row, a spacer and a second row, the second row's toggle gives 1, although its
            // holder has index 2.
            if (row->spacer)
                continue;
            for (auto* c : row->components)
                if (auto* toggle = dynamic_cast<juce::ToggleButton*> (c); toggle != nullptr && toggle->getToggleState())
                    return count;
            ++count;
        }
        return -1;
    }

    void PropertyViewer::buttonClicked (juce::Button* button)
    {
        int count = 0;
        for (auto* row : rows)
        {
            if (row->spacer)
                continue;
            if (row->components.contains (button))
            {
                // A copy is walked so that a listener may add listeners during the call without
                // disturbing the loop.
                for (auto* l : juce::Array<PropertyViewerListener*> (listeners))
                    l->toggleClicked (*this, count, *button);
                return;
            }
            ++count;
        }
    }

    void PropertyViewer::resized()
    {
        viewport.setBounds (getLocalBounds());
    }
}

/*
 * Shows a list of keyed rows, optionally with tick boxes, on top of juce::ListBox. The rows live
 * in the list's own vector; the model has no copy and reads them for counting and painting, and
 * sends clicks and selection changes back to the list. Code that changes the number or order of
 * rows must end in refresh, while a tick change repaints just its row.
 */
#include "shell/CheckListBox.h"

namespace quill
{
    int CheckListBoxModel::getNumRows()   { return (int) list.rows.size(); }

    void CheckListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        // ListBox can ask for rows beyond the last one to fill its height, so the index is checked
        // before use.
        if (! juce::isPositiveAndBelow (row, (int) list.rows.size()))
            return;
        const auto& r = list.rows[(size_t) row];
        if (selected)
            g.fillAll (list.findColour (juce::TextEditor::highlightColourId));

        int textX = 2;
        if (list.showsCheckBoxes())
        {
            const int box = height - 8;
            list.getLookAndFeel().drawTickBox (g, list, 4.0f, 4.0f, (float) box, (float) box, r.ticked, true, false, false);
            textX = height - 6;
        }
        g.setColour (list.findColour (juce::ListBox::textColourId));
        g.drawText (r.text, textX, 0, width - textX, height, juce::Justification::centredLeft, true);
    }

    void CheckListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
    {
        list.clickRow (row, e.getPosition().withY (e.getPosition().y - row * list.getRowHeight()));
    }

    // The row may be -1 when nothing is selected any more; listeners receive it unchanged.
    void CheckListBoxModel::selectedRowsChanged (int lastRowSelected)
    {
        for (auto* l : list.listeners)
            l->rowSelected (list, lastRowSelected);
    }

    //==============================================================================
    CheckListBox::CheckListBox (int f) : flags (f)
    {
        setModel (&model);
    }

    CheckListBox::~CheckListBox()
    {
        // The model is a member and dies before the ListBox base, so it is detached first to leave
        // the base no dangling pointer.
        setModel (nullptr);
    }

    // Passing false for `refreshNow` lets a caller add many rows and refresh once at the end. Keys
    // are not checked for duplicates.
    void CheckListBox::addRow (const juce::String& text, bool ticked, const juce::String& key, bool refreshNow)
    {
        rows.push_back ({ text, ticked, key });
        if (refreshNow)
            refresh();
    }

    // Ignores case and returns the first match, so a later row with the same key cannot be reached
    // by key.
    int CheckListBox::indexOfKey (const juce::String& key) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key.equalsIgnoreCase (key))
                return (int) i;
        return -1;
    }

    void CheckListBox::setTicked (const juce::String& key, bool ticked)
    {
        if (const int i = indexOfKey (key); i >= 0)
        {
            rows[(size_t) i].ticked = ticked;
            repaintRow (i);
        }
    }

    bool CheckListBox::isTicked (const juce::String& key) const
    {
        const int i = indexOfKey (key);
        return i >= 0 && rows[(size_t) i].ticked;
    }

    juce::String CheckListBox::getSelectedKey() const
    {
        const int row = getSelectedRow();
        // The selected row is -1 without a selection, and can be out of date if rows changed
        // without a refresh.
        return juce::isPositiveAndBelow (row, (int) rows.size()) ? rows[(size_t) row].key : juce::String();
    }

    juce::StringArray CheckListBox::getKeys() const
    {
        juce::StringArray keys;
        for (auto& r : rows)
            keys.add (r.key);
        return keys;
    }

    void CheckListBox::selectKey (const juce::String& key)
    {
        if (const int i = indexOfKey (key); i >= 0)
            selectRow (i);
    }

    void CheckListBox::clearRows()
    {
        rows.clear();
        refresh();
    }

    // ListBox tracks the selection by row number, so it stays at `row` and does not follow the
    // moved entry.
    bool CheckListBox::moveUp (int row)
    {
        if (row <= 0 || row >= (int) rows.size())
            return false;
        std::swap (rows[(size_t) row], rows[(size_t) row - 1]);
        refresh();
        return true;
    }

    bool CheckListBox::moveDown (int row)
    {
        // With three rows, row 2 is refused because 2 + 1 reaches the size.
        if (row < 0 || row + 1 >= (int) rows.size())
            return false;
        std::swap (rows[(size_t) row], rows[(size_t) row + 1]);
        refresh();
        return true;
    }

    void CheckListBox::refresh()
    {
        // updateContent picks up a changed row count; the repaint covers swaps, where the count
        // stays the same.
        updateContent();
        repaint();
    }

    // `p` is relative to the row's top left corner. With a row height of 24 the box takes x and y
    // from 4 to 19; other clicks return false and leave the tick alone.
    bool CheckListBox::clickRow (int row, juce::Point<int> p)
    {
        const int h = getRowHeight();
        if (! showsCheckBoxes() || ! juce::isPositiveAndBelow (row, (int) rows.size())
             || p.x < 4 || p.y < 4 || p.x >= h - 4 || p.y >= h - 4)
            return false;
        rows[(size_t) row].ticked = ! rows[(size_t) row].ticked;
        repaintRow (row);
        return true;
    }
}

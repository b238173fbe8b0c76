#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class CheckListBox;

    /** Told when the selected row of a check list box changes. */
    class CheckListBoxListener
    {
    public:
        virtual ~CheckListBoxListener() = default;
        virtual void rowSelected (CheckListBox& list, int row) = 0;
    };

    /** The rows of a check list box and their drawing and clicks. */
    class CheckListBoxModel : public juce::ListBoxModel
    {
    public:
        struct Row
        {
            juce::String text;
            bool ticked = false;
            juce::String key;
        };

        explicit CheckListBoxModel (CheckListBox& owner) : list (owner) {}

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
        void selectedRowsChanged (int lastRowSelected) override;

    private:
        CheckListBox& list;
    };

    /** A list box whose rows (text, ticked state, key) may show check boxes; keys are compared
        ignoring case. */
    class CheckListBox : public juce::ListBox
    {
    public:
        /** Bit 0 of flags shows the check boxes. */
        explicit CheckListBox (int flags = 1);
        ~CheckListBox() override;

        void addRow (const juce::String& text, bool ticked, const juce::String& key, bool refreshNow = true);

        /** Nothing for a key that is not in the list. */
        void setTicked (const juce::String& key, bool ticked);
        /** False for a key that is not in the list. */
        bool isTicked (const juce::String& key) const;

        /** The selected row's key; empty when none. */
        juce::String getSelectedKey() const;
        juce::StringArray getKeys() const;
        int indexOfKey (const juce::String& key) const;
        void selectKey (const juce::String& key);
        void clearRows();

        /** False for the first (up) or last (down) row. */
        bool moveUp (int row);
        bool moveDown (int row);
        void refresh();

        /** Toggles the row when the point (within the row) lies in its tick box. */
        bool clickRow (int row, juce::Point<int> pointInRow);

        void addListener (CheckListBoxListener* l)      { listeners.addIfNotAlreadyThere (l); }
        void removeListener (CheckListBoxListener* l)   { listeners.removeAllInstancesOf (l); }

        bool showsCheckBoxes() const noexcept           { return (flags & 1) != 0; }
        const std::vector<CheckListBoxModel::Row>& getRows() const noexcept  { return rows; }

    private:
        friend class CheckListBoxModel;

        const int flags;
        std::vector<CheckListBoxModel::Row> rows;
        CheckListBoxModel model { *this };
        juce::Array<CheckListBoxListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckListBox)
    };
}

#pragma once

#include "base/QuillJuce.h"
#include "shell/widgets/StringListBoxListener.h"

namespace quill
{
    class StringListBox;

    /** The model of a StringListBox: its strings, an optional provider of a component for the one
        selected row, and the selection listeners. */
    class StringListBoxModel : public juce::ListBoxModel
    {
    public:
        /** Gives the component shown in the one selected row. */
        using RowComponentProvider = std::function<juce::Component* (StringListBox&, int row, juce::Component* existing)>;

        explicit StringListBoxModel (StringListBox& owner);

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
        void selectedRowsChanged (int lastRowSelected) override;

        juce::StringArray strings;
        RowComponentProvider rowComponentProvider;
        juce::Array<StringListBoxListener*> listeners;

    private:
        StringListBox& owner;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringListBoxModel)
    };

    //==============================================================================
    /** A list box over an array of strings (the profile lists of colour management). */
    class StringListBox : public juce::ListBox
    {
    public:
        explicit StringListBox (const juce::String& name);
        ~StringListBox() override;

        /** Appends a string; the list is updated. */
        void addItem (const juce::String& text);
        /** Appends each string; updated. */
        void addItems (const juce::StringArray& texts);
        /** Replaces the strings; updated. */
        void setItems (const juce::StringArray& texts);
        /** Removes the string at the index; updated. */
        void removeItem (int index);
        /** The strings. */
        const juce::StringArray& getItems() const noexcept    { return model.strings; }

        /** Appends the string of every selected row; false (nothing appended) when none is selected. */
        bool getSelectedItems (juce::StringArray& out) const;

        /** Adds a selection listener unless it is there already. */
        void addSelectionListener (StringListBoxListener* listener);

        /** Sets the provider of the selected row's component (null: none). */
        void setRowComponentProvider (StringListBoxModel::RowComponentProvider provider);

    private:
        StringListBoxModel model;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringListBox)
    };
}

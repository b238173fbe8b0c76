#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** One choice of an enumeration: its key, the text shown to the user and its meaning. */
    struct EnumItem
    {
        /** An empty description takes the name. */
        EnumItem (const juce::String& name, const juce::String& description, int value);

        juce::String name;
        juce::String description;
        int value;   ///< -1 for choices made from a plain list of names
    };

    /** The value of a drop-down property: an ordered list of choices and the selected index
        (-1 = nothing selected).

        The index is stored as given. Every query treats an index outside the list as no
        selection, so a value read from a file can never make them read outside the list.
    */
    class EnumProperty
    {
    public:
        EnumProperty() = default;

        /** Copies every item as it is and keeps the index. */
        EnumProperty (const juce::OwnedArray<EnumItem>& items, int selectedIndex);

        EnumProperty (const EnumProperty& other);
        EnumProperty& operator= (const EnumProperty& other);

        //==============================================================================
        /** Appends a new item (an empty description takes the name). */
        void addItem (const juce::String& name, const juce::String& description, int value);

        /** Appends a copy of an item as it is. */
        void addItemCopy (const EnumItem& item);

        /** One item per text, with that text as name and description and value -1. */
        void addItemsFromNames (const juce::StringArray& names);

        /** Appends every item's description in order (the texts of the drop-down). */
        void getDescriptions (juce::StringArray& descriptions) const;

        int getNumItems() const noexcept                     { return items.size(); }
        const EnumItem* getItem (int index) const noexcept   { return items[index]; }

        //==============================================================================
        int getSelectedIndex() const noexcept                { return selectedIndex; }

        /** True when the index names an item of the list. */
        bool hasSelection() const noexcept                   { return juce::isPositiveAndBelow (selectedIndex, items.size()); }

        /** Stores the index as it is. */
        void setSelected (int index) noexcept                { selectedIndex = index; }

        /** The selected item's name, empty when nothing (or nothing within the list) is selected. */
        juce::String getSelectedName() const;

        /** The selected item's description, empty when nothing is selected. */
        juce::String getSelectedDescription() const;

        /** The selected item's value, 0 when nothing is selected. */
        int getSelectedValue() const;

        /** Select the first item whose name / description (ignoring case) or value matches, or -1. */
        void selectByName (const juce::String& name);
        void selectByDescription (const juce::String& description);
        void selectByValue (int value);

        //==============================================================================
        /** True when every item of this value has an item of the same name (ignoring case) in the
            other and both select the same index; items only the other has are not looked at. */
        bool operator== (const EnumProperty& other) const;
        bool operator!= (const EnumProperty& other) const    { return ! operator== (other); }

    private:
        juce::OwnedArray<EnumItem> items;
        int selectedIndex = -1;
    };
}

/*
 * Holds a list of owned choices plus an index that is stored without a range check. The getters
 * for the selected item go through hasSelection() first, which is what makes their unchecked array
 * access valid. The selectBy methods search from the front and leave -1 when nothing matches.
 * Copies duplicate the items, so no two properties share one.
 */
#include "model/EnumProperty.h"

namespace quill
{
    EnumItem::EnumItem (const juce::String& n, const juce::String& d, int v)
        : name (n), description (d.isEmpty() ? n : d), value (v)
    {
    }

    EnumProperty::EnumProperty (const juce::OwnedArray<EnumItem>& source, int index)
        : selectedIndex (index)
    {
        // Entries are dereferenced without a test, so the source array must not contain null
        // pointers.
        for (auto* item : source)
            addItemCopy (*item);
    }

    EnumProperty::EnumProperty (const EnumProperty& other)
        : selectedIndex (other.selectedIndex)
    {
        for (auto* item : other.items)
            addItemCopy (*item);
    }

    EnumProperty& EnumProperty::operator= (const EnumProperty& other)
    {
        // Without this test, self-assignment would delete the items it is about to copy.
        if (&other != this)
        {
            items.clear();
            for (auto* item : other.items)
                addItemCopy (*item);
            selectedIndex = other.selectedIndex;
        }
        return *this;
    }

    void EnumProperty::addItem (const juce::String& name, const juce::String& description, int value)
    {
        items.add (new EnumItem (name, description, value));
    }

    // Uses the copy constructor, so an item whose description was emptied later keeps it empty,
    // whereas addItem would fill in the name.
    void EnumProperty::addItemCopy (const EnumItem& item)
    {
        items.add (new EnumItem (item));
    }

    void EnumProperty::addItemsFromNames (const juce::StringArray& names)
    {
        for (auto& n : names)
            addItem (n, n, -1);
    }

    void EnumProperty::getDescriptions (juce::StringArray& descriptions) const
    {
        for (auto* item : items)
            descriptions.add (item->description);
    }

    juce::String EnumProperty::getSelectedName() const
    {
        return hasSelection() ? items.getUnchecked (selectedIndex)->name : juce::String();
    }

    juce::String EnumProperty::getSelectedDescription() const
    {
        return hasSelection() ? items.getUnchecked (selectedIndex)->description : juce::String();
    }

    // 0 can also be the value of a real item; hasSelection() tells the two apart.
    int EnumProperty::getSelectedValue() const
    {
        return hasSelection() ? items.getUnchecked (selectedIndex)->value : 0;
    }

    void EnumProperty::selectByName (const juce::String& name)
    {
        selectedIndex = -1;
        for (int i = 0; i < items.size(); ++i)
            if (items.getUnchecked (i)->name.equalsIgnoreCase (name)) { selectedIndex = i; return; }
    }

    void EnumProperty::selectByDescription (const juce::String& description)
    {
        selectedIndex = -1;
        for (int i = 0; i < items.size(); ++i)
            if (items.getUnchecked (i)->description.equalsIgnoreCase (description)) { selectedIndex = i; return; }
    }

    // Items added from plain names all carry -1, so among them selectByValue (-1) picks the first.
    void EnumProperty::selectByValue (int value)
    {
        selectedIndex = -1;
        for (int i = 0; i < items.size(); ++i)
            if (items.getUnchecked (i)->value == value) { selectedIndex = i; return; }
    }

    bool EnumProperty::operator== (const EnumProperty& other) const
    {
        // Positions are compared, not the selected names.
        if (selectedIndex != other.selectedIndex)
            return false;

        // Values and descriptions play no part. With equal indices, a list {A} equals {a, B}, but
        // {a, B} does not equal {A}, because B is not found.
        for (auto* mine : items)
        {
            bool found = false;
            for (auto* theirs : other.items)
                if (theirs->name.equalsIgnoreCase (mine->name)) { found = true; break; }

            if (! found)
                return false;
        }

        return true;
    }
}

#pragma once

#include "model/FilterProperty.h"

namespace quill
{
    class HasProperties;

    /** One entry of an object's property list: a type id, an owned typed value, the wiring that
        ties a property exported by a style to a property of a filter inside it, and the flags the
        property panels use.

        Type ids (also the "type" attribute of the saved "property" element): 0 bool, 1 int,
        2 float, 3 double, 4 colour, 7 enumeration, 8 text, 9 file, 10 palette, 11 brush-family
        text, 12 label, 14 counted object.
    */
    class Property
    {
    public:
        enum TypeId
        {
            boolType = 0, intType = 1, floatType = 2, doubleType = 3, colourType = 4,
            enumType = 7, stringType = 8, fileType = 9, paletteType = 10, brushFamilyType = 11,
            labelType = 12, objectType = 14
        };

        /** Search bits of findPropertyIndexByName. */
        enum SearchBits
        {
            byAltName = 1, byName = 2, byNameAndInnerFilter = 4, byAltNameAndInnerFilter = 8
        };

        /** Takes ownership of the value and writes the type id into it. */
        Property (int typeId, std::unique_ptr<FilterPropertyCommon> value, bool listed);

        /** Convenience for declarations: takes ownership of a new value. */
        Property (int typeId, FilterPropertyCommon* value, bool listed);

        virtual ~Property();

        //==============================================================================
        /** A copy with the same type id, wiring, listed flag, owner, registry and group ids and a
            clone of the value (change counter included); the copy flag is set. */
        virtual std::unique_ptr<Property> clone() const;

        /** Lets the container build the editor row of the value's kind for this property. */
        virtual void createEditorRow (IPropertyContainer& container);

        /** Lets the container read the editor of the value's kind back into this property. */
        virtual void applyEditorValues (IPropertyContainer& container);

        //==============================================================================
        /** Assigns the other property's value: 2 for null, 13 when the type ids differ, else 0. */
        int assignValueFrom (const Property* other);

        /** Creates the "property" element into `out`; 2 when `out` already holds an element. */
        int writeXml (std::unique_ptr<juce::XmlElement>& out) const;

        /** Reads a "property" element back; 2 for null, else 0. Absent attributes take their
            defaults (the alternative name and description fall back to the declared ones). */
        int readXml (const juce::XmlElement* element);

        //==============================================================================
        int getTypeId() const noexcept                          { return typeId; }
        FilterPropertyCommon* getValue() const noexcept         { return value.get(); }

        /** Name, alternative name and label of the value; empty without a value. */
        juce::String getName() const;
        juce::String getAltName() const;
        juce::String getLabel() const;

        /** The exported flag of the value; false without a value. */
        bool isExported() const;

        /** The value's change counter; 0 without a value. */
        int getChangeCounter() const;

        void setExported (bool shouldBeExported);
        /** Sets the name and the alternative name to one text. */
        void setNameAndAltName (const juce::String& newName);
        void setAltName (const juce::String& newAltName);

        int getInnerFilterNumber() const noexcept               { return innerFilterNumber; }
        void setInnerFilterNumber (int number) noexcept         { innerFilterNumber = number; }
        const juce::String& getInnerPropertyName() const noexcept { return innerPropertyName; }
        void setInnerPropertyName (const juce::String& name)    { innerPropertyName = name; }

        bool isCopy() const noexcept                            { return copy; }
        bool isListed() const noexcept                          { return listed; }
        /** Shows or hides the property in the panels (a filter's range rules do this). */
        void setListed (bool shouldBeListed) noexcept           { listed = shouldBeListed; }

        HasProperties* getOwner() const noexcept                { return owner; }
        void setOwner (HasProperties* newOwner) noexcept        { owner = newOwner; }

        int getRegistryId() const noexcept                      { return registryId; }
        void setRegistryId (int id) noexcept                    { registryId = id; }

        int getGroupId() const noexcept                         { return groupId; }
        void setGroupId (int id) noexcept                       { groupId = id; }

        //==============================================================================
        /** The value as one typed kind, or null when it is of another class. */
        FilterProperty<bool>* asBoolProperty() const noexcept;
        FilterProperty<int>* asIntProperty() const noexcept;
        /** No property holds an unsigned integer, so this is always null; callers that accept
            either integer kind try asIntProperty first. */
        FilterProperty<juce::uint32>* asUIntProperty() const noexcept   { return nullptr; }
        FilterProperty<float>* asFloatProperty() const noexcept;
        FilterProperty<double>* asDoubleProperty() const noexcept;
        FilterProperty<juce::Colour>* asColourProperty() const noexcept;
        FilterProperty<EnumProperty>* asEnumProperty() const noexcept;
        FilterProperty<FileSourceProperty>* asFileSourceProperty() const noexcept;
        FilterProperty<juce::String>* asStringProperty() const noexcept;
        FilterProperty<PaletteProperty>* asPaletteProperty() const noexcept;
        FilterProperty<PropertyObjectPtr>* asObjectProperty() const noexcept;

        //==============================================================================
        /** The position of a property in a list, or -1. The searches run in this order and the
            first hit wins: byAltName, byName, byNameAndInnerFilter, byAltNameAndInnerFilter.
            Comparisons are exact. */
        static int findPropertyIndexByName (const juce::Array<Property*>& list, const juce::String& text,
                                            int searchBits, int innerFilterNumber = -1);
        static int findPropertyIndexByName (const juce::OwnedArray<Property>& list, const juce::String& text,
                                            int searchBits, int innerFilterNumber = -1);

    private:
        template <typename ListType>
        static int findIndexIn (const ListType& list, const juce::String& text, int searchBits, int innerFilterNumber);

        std::unique_ptr<FilterPropertyCommon> value;
        int typeId;
        int innerFilterNumber = -1;
        juce::String innerPropertyName;
        bool copy = false;
        bool listed;
        HasProperties* owner = nullptr;
        int registryId = 0;
        int groupId = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Property)
    };
}

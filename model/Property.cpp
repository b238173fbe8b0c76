/*
 * Wraps one typed value with what a property list needs around it: type id, listed flag, inner
 * filter link and owner. Most methods forward to the value, and a property without one answers
 * with empty text, false, 0 or null instead of failing. writeXml and readXml split the work, with
 * the common attributes handled here and the rest by the value. The index search at the end serves
 * both raw and owning lists.
 */
#include "model/Property.h"
#include "base/ResultCodes.h"

#include "foundation/XmlHelpers.h"
#include "model/PropertyText.h"

namespace quill
{
    Property::Property (int t, std::unique_ptr<FilterPropertyCommon> v, bool isListed)
        : value (std::move (v)), typeId (t), listed (isListed)
    {
        // Keeps the value's type id equal to the property's, whatever the value was created with.
        if (value != nullptr)
            value->setTypeId (typeId);
    }

    // Takes ownership of the raw pointer; the caller must not delete it afterwards.
    Property::Property (int t, FilterPropertyCommon* v, bool isListed)
        : Property (t, std::unique_ptr<FilterPropertyCommon> (v), isListed)
    {
    }

    Property::~Property() = default;

    std::unique_ptr<Property> Property::clone() const
    {
        // The value is cloned too, so editing the clone leaves this property's value alone. The
        // constructor takes only type, value and listed flag; the other fields are carried over
        // one by one, and a new field that should survive cloning needs its own line here.
        auto result = std::make_unique<Property> (typeId, value != nullptr ? value->clone() : nullptr, listed);
        result->innerFilterNumber = innerFilterNumber;
        result->innerPropertyName = innerPropertyName;
        result->owner = owner;
        result->registryId = registryId;
        result->groupId = groupId;
        // Set even when this property is an original, so a clone can be told from the property it
        // came from.
        result->copy = true;
        return result;
    }

    void Property::createEditorRow (IPropertyContainer& container)
    {
        if (value != nullptr)
            value->createEditorRow (container, *this);
    }

    void Property::applyEditorValues (IPropertyContainer& container)
    {
        if (value != nullptr)
            value->applyEditorValues (container, *this);
    }

    int Property::assignValueFrom (const Property* other)
    {
        if (other == nullptr)
            return ResultCode::nullArgument;

        // Checked before the value is touched, so a mismatch leaves this property unchanged. Equal
        // type ids are what lets the value take over the other one's content.
        if (other->typeId != typeId)
            return ResultCode::typeMismatch;

        if (value != nullptr)
            value->assignFrom (other->value.get());

        return 0;
    }

    //==============================================================================
    int Property::writeXml (std::unique_ptr<juce::XmlElement>& out) const
    {
        // The caller must pass an empty pointer; an element already held there is left as it is
        // and the call reports an error.
        if (out != nullptr)
            return ResultCode::nullArgument;

        auto element = std::make_unique<juce::XmlElement> ("property");
        element->setAttribute ("type", typeId);

        // The value writes first. Setting an attribute that already exists replaces it, so the
        // common attributes below win over any of the same name written by the value.
        if (value != nullptr)
            value->writeXml (*element);

        element->setAttribute ("name", getName());
        element->setAttribute ("altName", getAltName());
        element->setAttribute ("altDescription", value != nullptr ? value->getAltDescription() : juce::String());
        element->setAttribute ("exported", isExported() ? 1 : 0);
        element->setAttribute ("internalfilternum", innerFilterNumber);
        element->setAttribute ("internalpropertyname", innerPropertyName);
        element->setAttribute ("flags", value != nullptr ? value->getFlags() : 0);

        out = std::move (element);
        return 0;
    }

    int Property::readXml (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return ResultCode::nullArgument;

        if (value != nullptr)
        {
            // An element without alternative texts falls back to the value's own name and
            // description. A value named "Radius" read from an element with no altName therefore
            // gets "Radius" as its alternative name, not an empty one.
            value->setAltName (getAttributeIgnoringCase (element, "altName", value->getName()));
            value->setAltDescription (getAttributeIgnoringCase (element, "altDescription", value->getDescription()));
            // A missing attribute means not exported, even if the value was exported before the
            // read.
            value->setExported (hasAttributeIgnoringCase (element, "exported")
                                    && PropertyText::parseBool (getAttributeIgnoringCase (element, "exported")));
        }

        // Both links are overwritten on each read: without the attributes the number becomes -1
        // and the name empty.
        innerFilterNumber = getIntAttributeIgnoringCase (element, "internalfilternum", -1);
        innerPropertyName = getAttributeIgnoringCase (element, "internalpropertyname");

        if (value != nullptr)
        {
            // Flags are reset to 0 when absent. The value reads its own part last, after names,
            // exported state and flags are in place, so whatever it sets itself has the final
            // word.
            value->setFlags (getIntAttributeIgnoringCase (element, "flags", 0));
            value->readXml (*element);
        }

        return 0;
    }

    //==============================================================================
    juce::String Property::getName() const       { return value != nullptr ? value->getName() : juce::String(); }
    juce::String Property::getAltName() const    { return value != nullptr ? value->getAltName() : juce::String(); }
    juce::String Property::getLabel() const      { return value != nullptr ? value->getLabel() : juce::String(); }
    bool Property::isExported() const            { return value != nullptr && value->isExported(); }
    int Property::getChangeCounter() const       { return value != nullptr ? value->getChangeCounter() : 0; }

    void Property::setExported (bool b)
    {
        if (value != nullptr)
            value->setExported (b);
    }

    // Makes both names equal, so a lookup by either one finds the property; setAltName changes
    // just the alternative one.
    void Property::setNameAndAltName (const juce::String& n)
    {
        if (value != nullptr)
        {
            value->setName (n);
            value->setAltName (n);
        }
    }

    void Property::setAltName (const juce::String& n)
    {
        if (value != nullptr)
            value->setAltName (n);
    }

    //==============================================================================
    FilterProperty<bool>* Property::asBoolProperty() const noexcept                      { return dynamic_cast<FilterProperty<bool>*> (value.get()); }
    // Like its neighbours, this cast asks for one exact value type and converts nothing: a
    // property holding a float gives null here. Casting a null pointer yields null, so a property
    // without a value needs no check of its own.
    FilterProperty<int>* Property::asIntProperty() const noexcept                        { return dynamic_cast<FilterProperty<int>*> (value.get()); }
    FilterProperty<float>* Property::asFloatProperty() const noexcept                    { return dynamic_cast<FilterProperty<float>*> (value.get()); }
    FilterProperty<double>* Property::asDoubleProperty() const noexcept                  { return dynamic_cast<FilterProperty<double>*> (value.get()); }
    FilterProperty<juce::Colour>* Property::asColourProperty() const noexcept            { return dynamic_cast<FilterProperty<juce::Colour>*> (value.get()); }
    FilterProperty<EnumProperty>* Property::asEnumProperty() const noexcept              { return dynamic_cast<FilterProperty<EnumProperty>*> (value.get()); }
    FilterProperty<FileSourceProperty>* Property::asFileSourceProperty() const noexcept  { return dynamic_cast<FilterProperty<FileSourceProperty>*> (value.get()); }
    FilterProperty<juce::String>* Property::asStringProperty() const noexcept            { return dynamic_cast<FilterProperty<juce::String>*> (value.get()); }
    FilterProperty<PaletteProperty>* Property::asPaletteProperty() const noexcept        { return dynamic_cast<FilterProperty<PaletteProperty>*> (value.get()); }
    FilterProperty<PropertyObjectPtr>* Property::asObjectProperty() const noexcept       { return dynamic_cast<FilterProperty<PropertyObjectPtr>*> (value.get()); }

    //==============================================================================
    template <typename ListType>
    int Property::findIndexIn (const ListType& list, const juce::String& text, int bits, int inner)
    {
        // Runs one pass over the list and gives the first match, skipping null entries. The
        // comparisons below are case-sensitive.
        auto search = [&] (auto matches)
        {
            for (int i = 0; i < list.size(); ++i)
                if (auto* p = list.getUnchecked (i); p != nullptr && matches (*p))
                    return i;
            return -1;
        };

        int index = -1;

        // The requested criteria are tried in a fixed order, each with a full pass, and a later
        // one runs only if the earlier ones found nothing. Take a list with name "Size",
        // alternative "Width" at 0 and name "Width", alternative "Size" at 1: searching "Size"
        // with both bits gives 1, with byName alone 0.
        if ((bits & byAltName) != 0)
            index = search ([&] (const Property& p) { return p.getAltName() == text; });

        if (index < 0 && (bits & byName) != 0)
            index = search ([&] (const Property& p) { return p.getName() == text; });

        // The inner filter number counts only in this pass and the next. With two properties named
        // "Blur" at 0 and 1, whose inner numbers are 0 and 2, this bit alone and inner 2 give 1;
        // with byName added, the earlier pass already answers 0.
        if (index < 0 && (bits & byNameAndInnerFilter) != 0)
            index = search ([&] (const Property& p) { return p.getName() == text && p.innerFilterNumber == inner; });

        if (index < 0 && (bits & byAltNameAndInnerFilter) != 0)
            index = search ([&] (const Property& p) { return p.getAltName() == text && p.innerFilterNumber == inner; });

        return index;
    }

    int Property::findPropertyIndexByName (const juce::Array<Property*>& list, const juce::String& text, int bits, int inner)
    {
        return findIndexIn (list, text, bits, inner);
    }

    int Property::findPropertyIndexByName (const juce::OwnedArray<Property>& list, const juce::String& text, int bits, int inner)
    {
        return findIndexIn (list, text, bits, inner);
    }
}

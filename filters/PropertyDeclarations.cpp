/*
 * Builds the typed properties that filters declare and reads their current values back by index.
 * The builders for single values and palettes go through make, which wraps a FilterProperty of the
 * value's type in a Property carrying the matching type id. The readers look the property up, ask
 * it for its typed view and give the fallback (-1 for enumerations, null for palettes) when either
 * step yields null. An index is a place in the owner's property list, so readers depend on the
 * order of declaration.
 */
#include "filters/PropertyDeclarations.h"
#include "model/ObjectWithProperties.h"
#include "model/FilterProperty.h"

namespace quill::declared
{
    namespace
    {
        // Takes the limits before the value, while the public builders take the value first; all
        // three share one type, so a swapped pair would still compile. The type id must be the one
        // that belongs to T, as each caller pairs them by hand.
        template <typename T>
        std::unique_ptr<Property> make (int typeId, const T& minimum, const T& maximum, const T& value,
                                        const juce::String& name, const juce::String& description,
                                        bool sizeDependent, const juce::String& key)
        {
            return std::make_unique<Property> (typeId,
                                               std::make_unique<FilterProperty<T>> (minimum, maximum, value, name, description,
                                                                                    sizeDependent, key),
                                               true);
        }

        // The pointer stays owned by the object, and readers test it for null before using it.
        Property* find (const ObjectWithProperties& object, int index)
        {
            return object.getProperty (index);
        }
    }

    std::unique_ptr<Property> intProperty (const juce::String& name, int value, int minimum, int maximum,
                                           const juce::String& description, bool sizeDependent, bool emptyKey)
    {
        return make<int> (Property::intType, minimum, maximum, value, name, description, sizeDependent,
                          emptyKey ? juce::String() : name);
    }

    std::unique_ptr<Property> floatProperty (const juce::String& name, float value, float minimum, float maximum, bool emptyKey)
    {
        return make<float> (Property::floatType, minimum, maximum, value, name, {}, false, emptyKey ? juce::String() : name);
    }

    std::unique_ptr<Property> doubleProperty (const juce::String& name, double value, double minimum, double maximum,
                                              bool sizeDependent, bool emptyKey)
    {
        return make<double> (Property::doubleType, minimum, maximum, value, name, {}, sizeDependent,
                             emptyKey ? juce::String() : name);
    }

    std::unique_ptr<Property> boolProperty (const juce::String& name, bool value, const juce::String& description)
    {
        return make<bool> (Property::boolType, false, true, value, name, description, false, name);
    }

    std::unique_ptr<Property> enumProperty (const juce::String& name, const juce::StringArray& items,
                                            const juce::String& description, const juce::String& key)
    {
        EnumProperty value;
        // The items go in before the selection, so that index 0 has something to refer to. An
        // enumeration has no range, so the same value also fills both limits.
        value.addItemsFromNames (items);
        value.setSelected (0);
        return make<EnumProperty> (Property::enumType, value, value, value, name, description, false,
                                   key.isEmpty() ? name : key);
    }

    std::unique_ptr<Property> colourProperty (const juce::String& name, juce::Colour value, const juce::String& description,
                                              juce::Colour bound, bool emptyKey)
    {
        // The whole ARGB word is compared, so only 0x00000000 means "no bound given"; transparent
        // white, 0x00ffffff, is kept as a bound.
        const auto limit = bound.getARGB() == 0 ? value : bound;
        return make<juce::Colour> (Property::colourType, limit, limit, value, name, description, false,
                                   emptyKey ? juce::String() : name);
    }

    // Nothing is converted or limited: a float property read here gives the fallback, and an
    // out-of-range number comes back as stored.
    int intValue (const ObjectWithProperties& object, int index, int fallback)
    {
        if (auto* p = find (object, index))
            if (auto* v = p->asIntProperty())
                return v->getValue();
        return fallback;
    }

    int boundedInt (const ObjectWithProperties& object, int index, int fallback)
    {
        // Limits to the original range, unlike NumberHandle::value, which lets a size-dependent
        // value rise to its adapted maximum. With a range of 1 to 50, a stored 400 gives 50 and a
        // stored 0 gives 1. The fallback itself is not limited.
        if (auto* p = find (object, index))
            if (auto* v = p->asIntProperty())
                return juce::jlimit (v->getOriginalMinimum(), v->getOriginalMaximum(), v->getValue());
        return fallback;
    }

    bool boolValue (const ObjectWithProperties& object, int index, bool fallback)
    {
        if (auto* p = find (object, index))
            if (auto* v = p->asBoolProperty())
                return v->getValue();
        return fallback;
    }

    float floatValue (const ObjectWithProperties& object, int index, float fallback)
    {
        if (auto* p = find (object, index))
            if (auto* v = p->asFloatProperty())
                return v->getValue();
        return fallback;
    }

    double doubleValue (const ObjectWithProperties& object, int index, double fallback)
    {
        if (auto* p = find (object, index))
            if (auto* v = p->asDoubleProperty())
                return v->getValue();
        return fallback;
    }

    juce::Colour colourValue (const ObjectWithProperties& object, int index, juce::Colour fallback)
    {
        if (auto* p = find (object, index))
            if (auto* v = p->asColourProperty())
                return v->getValue();
        return fallback;
    }

    int enumIndex (const ObjectWithProperties& object, int index)
    {
        if (auto* p = find (object, index))
            if (auto* v = p->asEnumProperty())
            {
                // Both questions go to the one value fetched here; fetching twice could test one
                // selection and return the index of another.
                const auto e = v->getValue();
                return e.hasSelection() ? e.getSelectedIndex() : -1;
            }
        return -1;
    }

    std::unique_ptr<Property> paletteProperty (const juce::String& name, const XPalette* palette, const juce::String& description)
    {
        // The property gets its own palette, so later changes to the caller's do not reach it. The
        // counted reference is declared before the value built from its raw pointer, and so
        // outlives it.
        XPalette::Ptr held (palette != nullptr ? new XPalette (*palette) : new XPalette());
        const PaletteProperty value (held.get());
        return make<PaletteProperty> (Property::paletteType, value, value, value, name, description, false, name);
    }

    XPalette::Ptr namedPalette (const juce::String& name, std::initializer_list<juce::uint32> argb)
    {
        juce::Array<juce::Colour> colours;
        // Each word is read as 0xAARRGGBB: 0xffff0000 is opaque red, while 0x00ff0000 would be
        // fully transparent. The order given is the order kept.
        for (auto word : argb)
            colours.add (juce::Colour (word));
        XPalette::Ptr palette (new XPalette (name));
        palette->setColours (colours);
        return palette;
    }

    XPalette::Ptr paletteValue (const ObjectWithProperties& object, int index)
    {
        auto* p = find (object, index);
        auto* value = p != nullptr ? p->asPaletteProperty() : nullptr;
        if (value == nullptr)
            return nullptr;
        auto copy = value->getValue();
        // The result takes its own reference before the local copy is destroyed, so the palette
        // outlives this call.
        return XPalette::Ptr (copy.getPalette());
    }
}

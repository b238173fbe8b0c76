#pragma once

#include "model/Property.h"
#include "foundation/XPalette.h"

namespace quill
{
    class ObjectWithProperties;

    /** The typed properties the built-in filters declare, made in one place so that every frame
        (plain filters, image generators, curve generators) declares them alike. The key is the
        name unless given; an empty key stays empty only when `emptyKey` is set. */
    namespace declared
    {
        std::unique_ptr<Property> intProperty (const juce::String& name, int value, int minimum, int maximum,
                                               const juce::String& description = {}, bool sizeDependent = false,
                                               bool emptyKey = false);
        std::unique_ptr<Property> floatProperty (const juce::String& name, float value, float minimum, float maximum,
                                                 bool emptyKey = false);
        std::unique_ptr<Property> doubleProperty (const juce::String& name, double value, double minimum, double maximum,
                                                  bool sizeDependent = false, bool emptyKey = false);
        std::unique_ptr<Property> boolProperty (const juce::String& name, bool value, const juce::String& description = {});
        /** Plain item names (their values -1), the first selected. */
        std::unique_ptr<Property> enumProperty (const juce::String& name, const juce::StringArray& items,
                                                const juce::String& description = {}, const juce::String& key = {});
        /** Minimum and maximum are `bound` (the value itself when transparent black is given). */
        std::unique_ptr<Property> colourProperty (const juce::String& name, juce::Colour value,
                                                  const juce::String& description = {}, juce::Colour bound = {},
                                                  bool emptyKey = false);

        /** A palette property holding a copy of the palette (an empty palette when null). */
        std::unique_ptr<Property> paletteProperty (const juce::String& name, const XPalette* palette,
                                                   const juce::String& description = {});

        /** A palette of the given name with these colours (no harmony, index array 0 .. n - 1). */
        XPalette::Ptr namedPalette (const juce::String& name, std::initializer_list<juce::uint32> argb);

        /** Current values by index, through the properties' own locks; a missing property or one of
            another kind gives the fallback. */
        int intValue (const ObjectWithProperties& object, int index, int fallback = 0);
        /** The int value limited to the property's declared range (a file may hold any number). */
        int boundedInt (const ObjectWithProperties& object, int index, int fallback = 0);
        bool boolValue (const ObjectWithProperties& object, int index, bool fallback = false);
        float floatValue (const ObjectWithProperties& object, int index, float fallback = 0.0f);
        double doubleValue (const ObjectWithProperties& object, int index, double fallback = 0.0);
        juce::Colour colourValue (const ObjectWithProperties& object, int index, juce::Colour fallback = {});
        /** The selected item's index; -1 when nothing valid is selected. */
        int enumIndex (const ObjectWithProperties& object, int index);
        /** A copy of the palette property's palette, refilled from its palette source first (see
            PaletteProperty::getPalette); null for none or another kind. The copy is the caller's:
            the property's own palette may change meanwhile on the message thread. */
        XPalette::Ptr paletteValue (const ObjectWithProperties& object, int index);
    }
}

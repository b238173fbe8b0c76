/*
 * Adapts a property set to the editor's property interface, with all values kept as text. Reads
 * use the set's own conversions and fall back to the caller's default when the name is missing.
 * Writes convert to text and then pass through setString, so its check on the name covers every
 * setter.
 */
#include "ui/editor/ProperySetItf.h"
#include <charconv>

namespace quill
{
    namespace
    {
        juce::String numberText (double value)
        {
            char text[64];
            // Writes the shortest text that reads back as the same double, whatever the locale. It
            // adds no terminator, so the length must be passed on.
            const auto end = std::to_chars (text, text + sizeof (text), value).ptr;
            return juce::String (text, (size_t) (end - text));
        }
    }

    float ProperySetItf::getFloat (const juce::String& name, float defaultValue) const
    {
        return (float) set.getDoubleValue (name, (double) defaultValue);
    }

    int ProperySetItf::getInt (const juce::String& name, int defaultValue) const             { return set.getIntValue (name, defaultValue); }
    bool ProperySetItf::getBool (const juce::String& name, bool defaultValue) const          { return set.getBoolValue (name, defaultValue); }
    double ProperySetItf::getDouble (const juce::String& name, double defaultValue) const    { return set.getDoubleValue (name, defaultValue); }

    juce::String ProperySetItf::getString (const juce::String& name, const juce::String& defaultValue) const
    {
        return set.getValue (name, defaultValue);
    }

    void ProperySetItf::setString (const juce::String& name, const juce::String& value)
    {
        if (name.isNotEmpty())
            set.setValue (name, value);
    }

    void ProperySetItf::setColour (const juce::String& name, juce::Colour value)   { setString (name, value.toString()); }
    // Digits rather than words, because the set reads a bool back as a number that is not zero.
    void ProperySetItf::setBool (const juce::String& name, bool value)             { setString (name, value ? "1" : "0"); }
    void ProperySetItf::setDouble (const juce::String& name, double value)         { setString (name, numberText (value)); }
    // Widening first makes 0.1f come out as 0.10000000149011612; getFloat narrows it back to the
    // same float.
    void ProperySetItf::setFloat (const juce::String& name, float value)           { setString (name, numberText ((double) value)); }
    void ProperySetItf::setInt (const juce::String& name, int value)               { setString (name, juce::String (value)); }

    juce::Colour ProperySetItf::getColour (const juce::String& name, juce::Colour defaultValue) const
    {
        // The default takes the same route through text as a stored colour, so both are parsed
        // alike.
        return juce::Colour::fromString (set.getValue (name, defaultValue.toString()));
    }

    bool ProperySetItf::containsKey (const juce::String& name) const
    {
        return set.containsKey (name);
    }
}

#include "document/threed/ThreeDAttributes.h"
#include "foundation/XmlHelpers.h"
#include "model/PropertyText.h"

namespace quill::ThreeDAttributes
{
    void writeFloat (juce::XmlElement& e, const juce::String& name, float value)
    {
        e.setAttribute (name, PropertyText::formatDouble (value));
    }

    float readFloat (const juce::XmlElement& e, const juce::String& name, float defaultValue)
    {
        if (! hasAttributeIgnoringCase (&e, name))
            return defaultValue;

        return (float) PropertyText::parseDouble (getAttributeIgnoringCase (&e, name));
    }

    int readInt (const juce::XmlElement& e, const juce::String& name, int defaultValue)
    {
        return getIntAttributeIgnoringCase (&e, name, defaultValue);
    }

    void writeFloats (juce::XmlElement& e, const juce::String& base, const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            writeFloat (e, base + juce::String (i), values[i]);
    }

    void readFloats (const juce::XmlElement& e, const juce::String& base, float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            values[i] = readFloat (e, base + juce::String (i), values[i]);
    }
}

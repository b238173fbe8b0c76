/*
 * Converts numbers, float arrays and vectors to and from XML attributes for the 3-D objects.
 * Arrays and vectors are spread over numbered attributes, one per float, and all float traffic
 * ends in writeFloat and readFloat, so the text format is decided in one place. Names are written
 * as given but matched without regard to case when read.
 */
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
        // The default serves only an absent attribute; one that is present but empty still goes to
        // the parser.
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
        // The index is appended to the base name: "Position" with a count of 16 gives Position0 to
        // Position15. The array must hold at least count values.
        for (int i = 0; i < count; ++i)
            writeFloat (e, base + juce::String (i), values[i]);
    }

    void readFloats (const juce::XmlElement& e, const juce::String& base, float* values, int count)
    {
        // Each slot is its own default, so the caller must fill the array beforehand, and a partly
        // saved array changes only the slots found.
        for (int i = 0; i < count; ++i)
            values[i] = readFloat (e, base + juce::String (i), values[i]);
    }

    void writeVector (juce::XmlElement& e, const juce::String& base, const Vector3D& v)
    {
        const float values[3] = { v.x, v.y, v.z };
        writeFloats (e, base, values, 3);
    }

    void writeVector (juce::XmlElement& e, const juce::String& base, const Vector4D& v)
    {
        const float values[4] = { v.x, v.y, v.z, v.w };
        writeFloats (e, base, values, 4);
    }

    void readVector (const juce::XmlElement& e, const juce::String& base, Vector3D& v)
    {
        // Seeded from v so that missing components survive: with v at (0, 0, 1) and only
        // "direction1" saved as 0.5, the result is (0, 0.5, 1).
        float values[3] = { v.x, v.y, v.z };
        readFloats (e, base, values, 3);
        v.set (values[0], values[1], values[2]);
    }

    void readVector (const juce::XmlElement& e, const juce::String& base, Vector4D& v)
    {
        // The same scheme with w as index 3; this order must match the one in writeVector.
        float values[4] = { v.x, v.y, v.z, v.w };
        readFloats (e, base, values, 4);
        v.set (values[0], values[1], values[2], values[3]);
    }
}

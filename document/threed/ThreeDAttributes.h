#pragma once

#include "document/threed/Vector3D.h"
#include "document/threed/Vector4D.h"
#include "base/QuillJuce.h"

namespace quill::ThreeDAttributes
{
    /** Writes the floats as attributes named base0, base1, ... in the C locale. */
    void writeFloats (juce::XmlElement& e, const juce::String& base, const float* values, int count);

    /** Reads base0, base1, ... back; a missing attribute keeps the value. */
    void readFloats (const juce::XmlElement& e, const juce::String& base, float* values, int count);

    /** A vector as base0 .. base2 (or base3). */
    void writeVector (juce::XmlElement& e, const juce::String& base, const Vector3D& v);
    void writeVector (juce::XmlElement& e, const juce::String& base, const Vector4D& v);
    /** Reads a vector back; missing components keep their values. */
    void readVector (const juce::XmlElement& e, const juce::String& base, Vector3D& v);
    void readVector (const juce::XmlElement& e, const juce::String& base, Vector4D& v);

    void writeFloat (juce::XmlElement& e, const juce::String& name, float value);
    /** The attribute as a float, or the default when it is missing. */
    float readFloat (const juce::XmlElement& e, const juce::String& name, float defaultValue);
    /** The attribute's leading integer, or the default when it is missing. */
    int readInt (const juce::XmlElement& e, const juce::String& name, int defaultValue);
}

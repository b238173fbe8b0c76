#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** An object that saves itself into an XML element and reads itself back from one. */
    class Serializable
    {
    public:
        virtual ~Serializable() = default;

        /** Writes the object's state into the element (attributes and children). */
        virtual void writeToXml (juce::XmlElement& element) const = 0;

        /** Reads the object's state from the element; missing parts take their defaults. */
        virtual void readFromXml (const juce::XmlElement& element) = 0;
    };
}

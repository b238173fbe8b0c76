#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill::test
{
    /** Parses one element from text (null when it is not XML). */
    inline std::unique_ptr<juce::XmlElement> parse (const juce::String& xml)
    {
        return juce::parseXML (xml);
    }

    /** The element as one line of text, attributes in their order. */
    inline juce::String toText (const juce::XmlElement& element)
    {
        return element.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    }

    /** The names of the element's attributes, in their order. */
    inline juce::StringArray attributeNames (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add (element.getAttributeName (i));

        return names;
    }
}

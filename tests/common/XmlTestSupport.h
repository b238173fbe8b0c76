#pragma once

#include "platform/QuillJuce.h"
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
}

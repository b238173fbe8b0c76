#pragma once

#include "base/QuillJuce.h"
#include <stdexcept>

namespace quill
{
    //==============================================================================
    // Element and attribute names in the program's files are matched without regard to letter case.
    // JUCE's own lookups compare exactly (and hasTagName asserts on a case mismatch), so every reader
    // goes through these.

    /** True when the element's tag equals the name, ignoring case. Null gives false. */
    bool tagNameIs (const juce::XmlElement* element, juce::StringRef name) noexcept;

    /** The first child element whose tag equals the name ignoring case, or null. */
    juce::XmlElement* getChildByNameIgnoringCase (const juce::XmlElement* element, juce::StringRef name) noexcept;

    /** Index of the attribute with that name: an exact match first, else the first one equal
        ignoring case; -1 when there is none (or the element is null). */
    int findAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name) noexcept;

    /** Whether the element has the attribute, ignoring case. */
    bool hasAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name) noexcept;

    /** The attribute's value found ignoring case, or the default. */
    juce::String getAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name,
                                           const juce::String& defaultValue = {});

    /** The attribute read as a decimal integer the way the C library reads one, or the default. */
    int getIntAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name, int defaultValue = 0);

    /** The attribute read as a decimal number (the class library's locale-free reading), or the
        default when there is no such attribute. */
    double getDoubleAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name, double defaultValue = 0.0);

    //==============================================================================
    /** Reads a decimal integer as the C library's atoi does: leading blanks, an optional sign, digits
        up to the first other character; no digits give 0. Values beyond the int range saturate. */
    int parseLeadingInt (juce::StringRef text) noexcept;

    //==============================================================================
    /** Thrown by readChildBool for a text that is neither a true nor a false word. */
    class InvalidNodeValueException : public std::runtime_error
    {
    public:
        explicit InvalidNodeValueException (const std::string& nodeValue);

        /** The offending text, as 8-bit text. */
        const std::string& getValue() const noexcept { return value; }

    private:
        std::string value;
    };

    //==============================================================================
    // Typed values kept in the text of a child element. The first child with the tag (ignoring case)
    // counts; its text is the concatenation of its text nodes.

    /** The child's text, or the default when there is no such child. */
    juce::String readChildText (const juce::XmlElement* element, juce::StringRef tag, const juce::String& defaultValue);

    /** The child's text read as a decimal integer (C-library rules, no digits give 0), or the default. */
    int readChildInt (const juce::XmlElement* element, juce::StringRef tag, int defaultValue);

    /** "true", "yes", "1" give true, "false", "no", "0" false (case ignored); no child gives the
        default; any other text throws InvalidNodeValueException. */
    bool readChildBool (const juce::XmlElement* element, juce::StringRef tag, bool defaultValue);

    /** The identifier parsed from the child's text; without the child, a new random identifier. */
    juce::Uuid readChildUuid (const juce::XmlElement* element, juce::StringRef tag);

    /** Each appends a new child element with the tag holding one text node. */
    void writeChildText (juce::XmlElement* element, const juce::String& tag, const juce::String& text);
    void writeChildBool (juce::XmlElement* element, const juce::String& tag, bool value);

    /** Written with "%d": values above 2147483647 come out negative, as stored files expect. */
    void writeChildInt (juce::XmlElement* element, const juce::String& tag, juce::uint32 value);

    /** The identifier's 32 lower-case hexadecimal digits. */
    void writeChildUuid (juce::XmlElement* element, const juce::String& tag, const juce::Uuid& value);

    //==============================================================================
    /** The text format of the program's XML files: UTF-8 declaration, no document type, lines
        wrapped at 60. */
    juce::XmlElement::TextFormat getFileTextFormat();
}

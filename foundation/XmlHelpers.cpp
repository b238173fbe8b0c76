/*
 * Finds XML elements and attributes without regard to letter case and converts their text to and
 * from typed values. The attribute readers rest on findAttributeIgnoringCase and the child readers
 * on getChildByNameIgnoringCase; both accept a null element, so the readers then fall back to
 * their defaults. A default stands in for something absent, not for text that is present but
 * malformed. Integers from both sources go through parseLeadingInt, and the typed writers end in
 * writeChildText.
 */
#include "foundation/XmlHelpers.h"
#include <climits>

namespace quill
{
    bool tagNameIs (const juce::XmlElement* element, juce::StringRef name) noexcept
    {
        return element != nullptr && element->getTagName().equalsIgnoreCase (name);
    }

    juce::XmlElement* getChildByNameIgnoringCase (const juce::XmlElement* element, juce::StringRef name) noexcept
    {
        if (element == nullptr)
            return nullptr;

        // Looks at direct children only; a match deeper in the tree is not found.
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (child->getTagName().equalsIgnoreCase (name))
                return child;

        return nullptr;
    }

    int findAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name) noexcept
    {
        if (element == nullptr)
            return -1;

        const int n = element->getNumAttributes();

        // The exact pass must finish before the loose one starts. With attributes "name" and
        // "Name" in that order, asking for "Name" gives 1, while "NAME" gives 0.
        for (int i = 0; i < n; ++i)
            if (element->getAttributeName (i) == name)
                return i;

        for (int i = 0; i < n; ++i)
            if (element->getAttributeName (i).equalsIgnoreCase (name))
                return i;

        return -1;
    }

    bool hasAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name) noexcept
    {
        return findAttributeIgnoringCase (element, name) >= 0;
    }

    juce::String getAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name,
                                           const juce::String& defaultValue)
    {
        const int index = findAttributeIgnoringCase (element, name);
        // An index of 0 or more also proves the element is not null. An attribute that is present
        // but empty gives an empty text, not the default.
        return index >= 0 ? element->getAttributeValue (index) : defaultValue;
    }

    int getIntAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name, int defaultValue)
    {
        const int index = findAttributeIgnoringCase (element, name);
        // An attribute without leading digits gives 0, not the default.
        return index >= 0 ? parseLeadingInt (element->getAttributeValue (index)) : defaultValue;
    }

    double getDoubleAttributeIgnoringCase (const juce::XmlElement* element, juce::StringRef name, double defaultValue)
    {
        const int index = findAttributeIgnoringCase (element, name);
        return index >= 0 ? element->getAttributeValue (index).getDoubleValue() : defaultValue;
    }

    //==============================================================================
    int parseLeadingInt (juce::StringRef text) noexcept
    {
        auto p = text.text;

        while (! p.isEmpty() && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f'))
            ++p;

        bool negative = false;

        // Takes one sign at most, so "+-5" stops at the minus and gives 0, while " -12px" gives
        // -12.
        if (*p == '-' || *p == '+')
        {
            negative = (*p == '-');
            ++p;
        }

        long long value = 0;

        // The terminator is not a digit, so the loop also ends at the end of the text.
        while (*p >= '0' && *p <= '9')
        {
            value = value * 10 + (int) (*p - '0');
            // Capping at each step keeps a long run of digits from overflowing. The cap is one
            // above INT_MAX because the lowest int needs that magnitude: "-2147483648" comes out
            // exact.
            if (value > (long long) INT_MAX + 1)
                value = (long long) INT_MAX + 1;
            ++p;
        }

        if (negative)
            value = -value;

        // An unsigned "2147483648" passes the cap above and is brought down to 2147483647 here.
        return (int) juce::jlimit ((long long) INT_MIN, (long long) INT_MAX, value);
    }

    //==============================================================================
    InvalidNodeValueException::InvalidNodeValueException (const std::string& nodeValue)
        : std::runtime_error ("Invalid node value: " + nodeValue), value (nodeValue)
    {
    }

    namespace
    {
        const juce::XmlElement* findValueChild (const juce::XmlElement* element, juce::StringRef tag)
        {
            return getChildByNameIgnoringCase (element, tag);
        }

        juce::String collectText (const juce::XmlElement& child)
        {
            juce::String text;

            // Joins only the child's own text nodes; text inside nested elements is left out, so
            // a, then an element holding x, then c gives "ac".
            for (auto* node = child.getFirstChildElement(); node != nullptr; node = node->getNextElement())
                if (node->isTextElement())
                    text += node->getText();

            return text;
        }
    }

    juce::String readChildText (const juce::XmlElement* element, juce::StringRef tag, const juce::String& defaultValue)
    {
        // A child that exists but holds no text gives an empty text, not the default.
        if (auto* child = findValueChild (element, tag))
            return collectText (*child);

        return defaultValue;
    }

    int readChildInt (const juce::XmlElement* element, juce::StringRef tag, int defaultValue)
    {
        if (auto* child = findValueChild (element, tag))
            return parseLeadingInt (collectText (*child));

        return defaultValue;
    }

    bool readChildBool (const juce::XmlElement* element, juce::StringRef tag, bool defaultValue)
    {
        auto* child = findValueChild (element, tag);

        if (child == nullptr)
            return defaultValue;

        // The text is compared as it stands, without trimming, so an empty child or a word with
        // blanks around it reaches the throw.
        const auto text = collectText (*child);

        if (text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes") || text == "1")
            return true;

        if (text.equalsIgnoreCase ("false") || text.equalsIgnoreCase ("no") || text == "0")
            return false;

        throw InvalidNodeValueException (text.toStdString());
    }

    juce::Uuid readChildUuid (const juce::XmlElement* element, juce::StringRef tag)
    {
        if (auto* child = findValueChild (element, tag))
            return juce::Uuid (collectText (*child));

        // Default construction makes a random identifier, so two reads of the same missing child
        // give different values.
        return {};
    }

    void writeChildText (juce::XmlElement* element, const juce::String& tag, const juce::String& text)
    {
        // The other writers pass through here, so for them too a null element means nothing is
        // written.
        if (element == nullptr)
            return;

        auto* child = element->createNewChildElement (tag);
        child->addTextElement (text);
    }

    void writeChildBool (juce::XmlElement* element, const juce::String& tag, bool value)
    {
        // Both words are among those readChildBool accepts.
        writeChildText (element, tag, value ? "true" : "false");
    }

    void writeChildInt (juce::XmlElement* element, const juce::String& tag, juce::uint32 value)
    {
        // 4294967295 is written as "-1"; readChildInt returns -1, which converts back to the same
        // unsigned value.
        writeChildText (element, tag, juce::String ((int) value));
    }

    void writeChildUuid (juce::XmlElement* element, const juce::String& tag, const juce::Uuid& value)
    {
        writeChildText (element, tag, value.toString());
    }

    juce::XmlElement::TextFormat getFileTextFormat()
    {
        // Settings not named here keep JUCE's defaults. Palette files and palette texts both use
        // this format.
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        return format;
    }
}

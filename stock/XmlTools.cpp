/*
 * Turns XML-RPC elements into plain values and licence objects. The small helpers find a child and
 * trim its text; the typed readers build on them for one member, the path finders collect child
 * elements, and the two licence readers combine both. The element lists hold plain pointers into
 * the caller's tree, so that tree must outlive them. Licence details are only merged into licences
 * the item already holds, so those have to be read first.
 */
#include "stock/XmlTools.h"
#include "stock/FotoliaException.h"
#include "stock/SearchResultItem.h"
#include "foundation/XmlHelpers.h"

namespace quill::fotolia::XmlTools
{
    namespace
    {
        [[noreturn]] void throwNoValue (int line)
        {
            throw XmlException { "Value node is not found.", "XmlTools", line };
        }

        // The line number comes from the __LINE__ at the call, so the exception names the reader
        // that failed and not this helper. The reference is always valid, because throwNoValue
        // does not return.
        const juce::XmlElement& requireValue (const juce::XmlElement& member, int line)
        {
            auto* value = getChildByNameIgnoringCase (&member, "value");
            if (value == nullptr)
                throwNoValue (line);
            return *value;
        }

        // Null is accepted and gives empty text, so a lookup's result can be passed straight in;
        // the number readers then turn that empty text into 0.
        juce::String textOf (const juce::XmlElement* element)
        {
            return element != nullptr ? element->getAllSubText().trim() : juce::String();
        }

        // Looks anywhere in the name: "XV" and "v" match, "XL" does not.
        bool containsV (const juce::String& name)
        {
            return name.containsIgnoreCase ("V");
        }

        /** Walks all parts but the last; null when one is missing. */
        const juce::XmlElement* walk (const juce::XmlElement* node, const juce::StringArray& parts)
        {
            // For "value/struct/member" this takes two steps and leaves "member" to the caller,
            // who wants every match and not just the first. A path of one part takes no step and
            // gives back the node itself.
            for (int i = 0; node != nullptr && i < parts.size() - 1; ++i)
                node = getChildByNameIgnoringCase (node, parts[i]);
            return node;
        }
    }

    juce::String getMemberName (const juce::XmlElement& member)
    {
        return textOf (getChildByNameIgnoringCase (&member, "name"));
    }

    bool getScalarValue (const juce::XmlElement& member, juce::String& text)
    {
        auto* value = getChildByNameIgnoringCase (&member, "value");
        if (value == nullptr)
            return false;
        // The order of this list decides, not the order in the document. When no kind is present,
        // `text` keeps what the caller had in it.
        for (auto* kind : { "int", "string", "double", "i4", "boolean" })
        {
            if (auto* typed = getChildByNameIgnoringCase (value, kind))
            {
                text = textOf (typed);
                return true;
            }
        }
        return false;
    }

    int getIntMember (const juce::XmlElement& member, const juce::String& name)
    {
        if (name.isNotEmpty())
            (void) getMemberName (member);
        return textOf (getChildByNameIgnoringCase (&requireValue (member, __LINE__), "int")).getIntValue();
    }

    double getDoubleMember (const juce::XmlElement& member, const juce::String& name)
    {
        if (name.isNotEmpty())
            (void) getMemberName (member);
        auto& value = requireValue (member, __LINE__);
        // The first element present wins even when it is empty: an empty "double" gives 0 and the
        // "int" is not tried.
        if (auto* d = getChildByNameIgnoringCase (&value, "double"))
            return textOf (d).getDoubleValue();
        if (auto* i = getChildByNameIgnoringCase (&value, "int"))
            return textOf (i).getIntValue();
        return 0.0;
    }

    juce::String getStringMember (const juce::XmlElement& member, const juce::String& name)
    {
        if (name.isNotEmpty())
            (void) getMemberName (member);
        return textOf (getChildByNameIgnoringCase (&requireValue (member, __LINE__), "string"));
    }

    int getIntOrStringMember (const juce::XmlElement& member, const juce::String& name)
    {
        if (name.isNotEmpty())
            (void) getMemberName (member);
        auto& value = requireValue (member, __LINE__);
        // Serves numbers sent as text: a "string" of "42" gives 42, and one that does not start
        // with a number gives 0.
        if (auto* s = getChildByNameIgnoringCase (&value, "string"))
            return textOf (s).getIntValue();
        return textOf (getChildByNameIgnoringCase (&value, "int")).getIntValue();
    }

    bool findElements (const juce::XmlElement* node, const juce::String& path, ElementList& list)
    {
        // An empty path has no parts and finds nothing; without this check the last part below
        // would not exist.
        const auto parts = juce::StringArray::fromTokens (path, "/", {});
        if (parts.isEmpty())
            return false;
        auto* parent = walk (node, parts);
        if (parent == nullptr)
            return false;
        const auto& last = parts[parts.size() - 1];
        // Matches are appended and the list is not cleared, so the result compares sizes: entries
        // from an earlier call do not count as a find.
        const auto before = list.size();
        for (auto* child : parent->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (last))
                list.push_back (child);
        return list.size() > before;
    }

    // With five matching children, skipFirstChild set, `skip` 1 and `maximumCount` 2, the first
    // child is dropped, the second is skipped, the third and fourth are taken and the loop stops
    // at the fifth. A `maximumCount` of 0 or less takes nothing.
    bool findElementsRange (const juce::XmlElement* node, const juce::String& path, ElementList& list,
                            int skip, int maximumCount, bool skipFirstChild)
    {
        const auto parts = juce::StringArray::fromTokens (path, "/", {});
        if (parts.isEmpty())
            return false;
        auto* parent = walk (node, parts);
        if (parent == nullptr)
            return false;
        const auto& last = parts[parts.size() - 1];
        int index = 0, seen = 0, taken = 0;
        for (auto* child : parent->getChildIterator())
        {
            // The first child is passed over whatever its tag, and it does not use up any of
            // `skip`.
            if (index++ == 0 && skipFirstChild)
                continue;
            if (taken >= maximumCount)
                break;
            if (! child->getTagName().equalsIgnoreCase (last))
                continue;
            if (seen++ < skip)
                continue;
            list.push_back (child);
            ++taken;
        }
        return taken > 0;
    }

    // Fields are read by position: the first struct member is the name, the second the price, and
    // their own names are not compared. A field without a "value" throws, and the licences added
    // before it stay in the array.
    void readLicenses (const juce::XmlElement& member, juce::OwnedArray<LicenseInfo>& licences)
    {
        ElementList values;
        findElements (&member, "value/array/data/value", values);
        for (auto* value : values)
        {
            ElementList fields;
            // Besides passing over entries without members, this guarantees that fields[0] exists.
            if (! findElements (value, "struct/member", fields))
                continue;
            const auto name = getStringMember (*fields[0], "name");
            if (containsV (name))
                continue;
            const int price = fields.size() > 1 ? getIntMember (*fields[1], "price") : 0;
            licences.add (new LicenseInfo (name, price));
        }
    }

    void readLicenseDetails (const juce::XmlElement& member, SearchResultItem& item)
    {
        ElementList licences;
        findElements (&member, "value/struct/member", licences);
        for (auto* licence : licences)
        {
            // The struct member's own name serves until a "name" field inside replaces it, which
            // is why the "V" test waits until all fields are read.
            auto name = getMemberName (*licence);
            double ratio = 0, width = 0, height = 0;
            int dpi = 0;
            juce::String phrase, abbreviation;

            ElementList fields;
            findElements (licence, "value/struct/member", fields);
            for (auto* field : fields)
            {
                const auto key = getMemberName (*field);
                if (key.equalsIgnoreCase ("name"))              name = getStringMember (*field, key);
                else if (key.equalsIgnoreCase ("ratio"))        ratio = getDoubleMember (*field, key);
                else if (key.equalsIgnoreCase ("width"))        width = getDoubleMember (*field, key);
                else if (key.equalsIgnoreCase ("height"))       height = getDoubleMember (*field, key);
                else if (key.equalsIgnoreCase ("dpi"))          dpi = getIntMember (*field, key);
                else if (key.equalsIgnoreCase ("phrase"))       phrase = getStringMember (*field, key);
                else if (key.equalsIgnoreCase ("display_abbr")) abbreviation = getStringMember (*field, key);
            }

            if (containsV (name))
                continue;
            // Details for a licence the item does not have are dropped. For one it has, fields
            // that were absent are passed on as 0 or empty text.
            if (auto* target = LicenseInfo::findLicence (item.getLicences(), name, true))
                target->setDetails (ratio, width, height, dpi, phrase, abbreviation);
        }
    }
}

#pragma once

#include "base/QuillJuce.h"
#include <vector>

namespace quill::fotolia
{
    class LicenseInfo;
    class SearchResultItem;

    /** Readers of XML-RPC values shared by the commands and the search-result builder. Element
        names are compared without regard to ASCII letter case; a "member" is an XML-RPC struct
        member. The typed member readers throw XmlException ("Value node is not found.") when the
        member has no "value"; a "value" without the element they read gives empty or zero. */
    namespace XmlTools
    {
        using ElementList = std::vector<juce::XmlElement*>;

        /** The trimmed text of the member's "name" child (empty without one). */
        juce::String getMemberName (const juce::XmlElement& member);

        /** The trimmed text of the first present of "int", "string", "double", "i4", "boolean"
            inside the member's "value"; false when there is none. */
        bool getScalarValue (const juce::XmlElement& member, juce::String& text);

        /** The member's "int" value. The name documents the member expected; it is not compared. */
        int getIntMember (const juce::XmlElement& member, const juce::String& name);

        /** The member's "double" value, else its "int", else 0. */
        double getDoubleMember (const juce::XmlElement& member, const juce::String& name);

        /** The member's trimmed "string" value. */
        juce::String getStringMember (const juce::XmlElement& member, const juce::String& name);

        /** The member's "string" value, else its "int", as an integer. */
        int getIntOrStringMember (const juce::XmlElement& member, const juce::String& name);

        /** Walks "a/b/c": to the first "a", its first "b", then lists every "c" child in document
            order. True when the list is not empty. */
        bool findElements (const juce::XmlElement* node, const juce::String& path, ElementList& list);

        /** As findElements, passing over the first child when asked, then `skip` matching
            children, and taking at most `maximumCount`. True when one was taken. */
        bool findElementsRange (const juce::XmlElement* node, const juce::String& path, ElementList& list,
                                int skip, int maximumCount, bool skipFirstChild);

        /** Reads a "licenses" member: one licence (name, price) per array entry; names that
            contain "V" (any case) are passed over. */
        void readLicenses (const juce::XmlElement& member, juce::OwnedArray<LicenseInfo>& licences);

        /** Reads a "licenses_details" member into the item's non-subscription licences. */
        void readLicenseDetails (const juce::XmlElement& member, SearchResultItem& item);
    }
}

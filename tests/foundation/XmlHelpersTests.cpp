/*
 * Exercises the XML helpers: lookups of tags, attributes and children that ignore case, integer
 * reading in the C manner, and the typed readers and writers of child elements. The lookup and
 * reading tests parse literal XML, while the bool and round-trip tests build elements in memory
 * with the writers and read them back. One rule runs through the int, text and bool readers: the
 * caller's default stands in for a missing child, not for one whose text is empty or malformed.
 */
#include "foundation/XmlHelpers.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // A failed parse is recorded with its text but does not stop the test, so the caller can
    // receive null.
    std::unique_ptr<juce::XmlElement> parse (const char* text)
    {
        auto e = juce::XmlDocument::parse (juce::String (text));
        EXPECT_NE (e, nullptr) << text;
        return e;
    }
}

TEST (XmlHelpers, NamesMatchIgnoringCase)
{
    // XML names are case-sensitive, so Name and NAME are two legal attributes of one element.
    auto e = parse ("<Root Name='exact' NAME='upper' other='x'><Child id='1'/><child id='2'/><CHILD id='3'/></Root>");

    EXPECT_TRUE (tagNameIs (e.get(), "root"));
    EXPECT_TRUE (tagNameIs (e.get(), "ROOT"));
    EXPECT_FALSE (tagNameIs (e.get(), "roo"));
    EXPECT_FALSE (tagNameIs (nullptr, "root"));

    // An exact attribute match wins over an earlier one that differs in case.
    EXPECT_EQ (getAttributeIgnoringCase (e.get(), "NAME"), "upper");
    EXPECT_EQ (getAttributeIgnoringCase (e.get(), "Name"), "exact");
    // "name" equals neither spelling exactly, so the first attribute in document order that
    // matches without case, Name, is taken.
    EXPECT_EQ (getAttributeIgnoringCase (e.get(), "name"), "exact");
    EXPECT_EQ (getAttributeIgnoringCase (e.get(), "OTHER"), "x");
    EXPECT_EQ (getAttributeIgnoringCase (e.get(), "missing", "dflt"), "dflt");
    EXPECT_FALSE (hasAttributeIgnoringCase (e.get(), "missing"));
    EXPECT_FALSE (hasAttributeIgnoringCase (nullptr, "Name"));

    auto* child = getChildByNameIgnoringCase (e.get(), "CHILD");
    ASSERT_NE (child, nullptr);
    EXPECT_EQ (child->getStringAttribute ("id"), "1");   // the first one in document order
    EXPECT_EQ (getChildByNameIgnoringCase (e.get(), "nothing"), nullptr);
    EXPECT_EQ (getChildByNameIgnoringCase (nullptr, "child"), nullptr);
}

TEST (XmlHelpers, LeadingIntegerReadsLikeTheCLibrary)
{
    struct Case { const char* text; int expected; };
    // Leading whitespace is skipped, one sign is accepted and reading stops at the first
    // non-digit. So "0x10" gives 0, and "- 8" gives 0 because a blank parts the sign from the
    // digit. Values outside the int range are clamped to its nearer end instead of wrapping.
    const Case cases[] = {
        { "42abc", 42 }, { "abc", 0 }, { "", 0 }, { "  -17", -17 }, { "+8", 8 }, { "- 8", 0 },
        { "\t\n 5 6", 5 }, { "2147483647", 2147483647 }, { "99999999999999", 2147483647 },
        { "-99999999999999", (int) 0x80000000 }, { "0x10", 0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (parseLeadingInt (c.text), c.expected) << c.text;
}

TEST (XmlHelpers, ChildValuesRead)
{
    auto e = parse ("<e><Count>42 apples</Count><letters>abc</letters><Name>first</Name><name>second</name>"
                    "<split>ab<!-- c --><sub/>cd</split><empty/></e>");

    EXPECT_EQ (readChildInt (e.get(), "count", -1), 42);
    // The child exists, so text without a number reads as 0; -1 would mean that the child was not
    // found.
    EXPECT_EQ (readChildInt (e.get(), "letters", -1), 0);
    EXPECT_EQ (readChildInt (e.get(), "missing", -1), -1);
    EXPECT_EQ (readChildText (e.get(), "name", "d"), "first");
    EXPECT_EQ (readChildText (e.get(), "split", "d"), "abcd");   // text nodes joined
    EXPECT_EQ (readChildText (e.get(), "empty", "d"), "");
    EXPECT_EQ (readChildText (e.get(), "missing", "d"), "d");
    EXPECT_EQ (readChildText (nullptr, "name", "d"), "d");
}

TEST (XmlHelpers, ChildBoolWordsAndInvalidWords)
{
    struct Case { const char* text; bool expected; };
    const Case cases[] = {
        { "true", true }, { "TRUE", true }, { "Yes", true }, { "YES", true }, { "1", true },
        { "false", false }, { "False", false }, { "no", false }, { "NO", false }, { "0", false },
    };

    for (auto& c : cases)
    {
        juce::XmlElement e ("e");
        writeChildText (&e, "flag", c.text);
        // The default passed is the opposite of the expected value, so a fallback to it cannot
        // pass for a correct reading.
        EXPECT_EQ (readChildBool (&e, "flag", ! c.expected), c.expected) << c.text;
    }

    juce::XmlElement none ("e");
    EXPECT_TRUE (readChildBool (&none, "flag", true));
    EXPECT_FALSE (readChildBool (&none, "flag", false));

    // A child that is present with an unknown word throws, even though a default was given. "
    // true" shows that the text is not trimmed, "01" that it is compared as a word and not as a
    // number.
    for (auto* bad : { "maybe", "", "01", "t", " true" })
    {
        juce::XmlElement e ("e");
        writeChildText (&e, "flag", bad);
        try
        {
            readChildBool (&e, "flag", true);
            ADD_FAILURE() << "no exception for '" << bad << "'";
        }
        catch (const InvalidNodeValueException& ex)
        {
            EXPECT_EQ (ex.getValue(), std::string (bad));
        }
    }
}

TEST (XmlHelpers, ChildWritersRoundTrip)
{
    juce::XmlElement e ("e");
    const juce::Uuid id;
    // 4294967295 is 2^32 - 1; the same 32 bits taken as a signed int are -1, which is the text
    // expected below.
    writeChildInt (&e, "big", 4294967295u);
    writeChildInt (&e, "small", 12);
    writeChildBool (&e, "on", true);
    writeChildBool (&e, "off", false);
    writeChildUuid (&e, "id", id);
    writeChildText (&e, "text", "a < b & c");

    // Fatal on purpose: the lookups by index below rely on six children in the order they were
    // written.
    ASSERT_EQ (e.getNumChildElements(), 6);
    EXPECT_EQ (e.getChildElement (0)->getAllSubText(), "-1");
    EXPECT_EQ (e.getChildElement (2)->getAllSubText(), "true");
    EXPECT_EQ (e.getChildElement (3)->getAllSubText(), "false");
    EXPECT_EQ (e.getChildElement (4)->getAllSubText().length(), 32);
    EXPECT_TRUE (e.getChildElement (4)->getAllSubText().containsOnly ("0123456789abcdef"));

    // Going through text also proves that "<" and "&" are escaped on output and restored on
    // parsing.
    auto reread = juce::XmlDocument::parse (e.toString());
    ASSERT_NE (reread, nullptr);
    EXPECT_EQ (readChildInt (reread.get(), "big", 0), -1);
    EXPECT_EQ (readChildInt (reread.get(), "small", 0), 12);
    EXPECT_TRUE (readChildBool (reread.get(), "on", false));
    EXPECT_FALSE (readChildBool (reread.get(), "off", true));
    EXPECT_EQ (readChildUuid (reread.get(), "id"), id);
    EXPECT_EQ (readChildText (reread.get(), "text", {}), "a < b & c");

    // Without the child, a new random identifier each time.
    const auto a = readChildUuid (reread.get(), "missing");
    const auto b = readChildUuid (reread.get(), "missing");
    EXPECT_FALSE (a.isNull());
    EXPECT_NE (a, b);
}

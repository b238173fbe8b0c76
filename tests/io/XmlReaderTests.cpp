/*
 * Exercises the checked XML parsing calls, which return a document or null and put the reason for
 * a refusal into a string passed by the caller. Malformed input must be refused with a telling
 * reason, and well-formed input must give the same tree as the class library's own parser. Further
 * tests cover byte order marks, both sides of the nesting limit, and files that hold bad bytes or
 * cannot be read.
 */
#include "io/XmlReader.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // The result is well formed at every depth from 1 up, so a refusal can only come from the
    // depth: 2 gives <a><a></a></a>. Depth 0 gives an empty string.
    std::string nested (int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    }
}

// Each of these reaches the class library's parser only through the check; several of them make
// that parser loop for ever, read past its buffer, accept a cut document or overflow the stack.
TEST (XmlReader, RefusesMalformedDocumentsBeforeTheyAreParsed)
{
    struct Case { const char* name; std::string bytes; const char* reason; };
    const Case cases[] = {
        { "hangs the class library",   "<?\?><p e=\"\"><?\?>2",                     "line 1" },
        { "lone continuation byte",    "<a v=\"\x80\"/>",                          "not valid UTF-8 (byte 6)" },
        { "cut multi-byte sequence",   "<a>\xc3</a>",                              "not valid UTF-8" },
        { "overlong slash",            "<a>\xc0\xaf</a>",                          "not valid UTF-8" },
        { "surrogate",                 "<a>\xed\xa0\x80</a>",                      "not valid UTF-8" },
        { "past U+10FFFF",             "<a>\xf4\x90\x80\x80</a>",                  "not valid UTF-8" },
        { "unterminated start tag",    "<Information file=\"x\" version=\"3\"",   "line 1" },
        { "unterminated element",      "<a><b></b>",                               "line 1" },
        { "cut root name",             "<proje",                                   "line 1" },
        { "mismatched tag",            "<a><b></a></b>",                           "mismatched tag" },
        { "junk after the root",       "<a/>2",                                    "junk after document element" },
        { "entity expansion",          "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "document type declaration" },
        { "instruction, then text",    "<a><b>x<?p y?>z</b></a>",                 "text after a processing instruction" },
        { "and a comment between",     "<a> <?p?><!-- c --> z</a>",                "text after a processing instruction" },
        { "undefined entity",          "<a>&nbsp;</a>",                            "undefined entity" },
        { "empty text",                "",                                         "no element found" },
        { "nul byte",                  std::string ("<a>\0</a>", 8),              "line 1" },
        { "30,000 levels deep",        nested (30000),                             "nested more than 3000 levels" },
    };

    for (auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (parseXmlChecked (c.bytes.data(), c.bytes.size(), error), nullptr) << c.name;
        EXPECT_TRUE (error.contains (c.reason)) << c.name << ": " << error;

        // The text form refuses what its UTF-8 still carries.
        const auto asText = juce::String::fromUTF8 (c.bytes.data(), (int) c.bytes.size());
        // A juce::String cannot hold invalid UTF-8 or an embedded nul unchanged, so for those
        // cases the text form would be given a different document from the bytes.
        if (isValidUtf8 (c.bytes.data(), c.bytes.size()) && c.bytes.find ('\0') == std::string::npos)
            EXPECT_EQ (parseXmlChecked (asText, error), nullptr) << c.name;
    }
}

TEST (XmlReader, ReadsWellFormedDocumentsAsTheClassLibraryDoes)
{
    // The palette name holds characters of two, three and four UTF-8 bytes, so each multi-byte
    // length is read once.
    const char* texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"a\" val=\"&lt;1&gt; &amp; &#x263A;\"/>\n</PROPERTIES>",
        "<!-- before --><a x='1'>text <b>bold</b> tail<![CDATA[<raw>]]><?pi data?></a><!-- after -->",
        "<palette name=\"Gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x8e\xa8\"><colour v=\"ff00ff00\"/>\n\n</palette>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xc3\xa9</a>",   // read as UTF-8 whatever it says
    };

    for (auto* text : texts)
    {
        juce::String error;
        auto checked = parseXmlChecked (text, std::strlen (text), error);
        // Fatal, because the tree is dereferenced below.
        ASSERT_NE (checked, nullptr) << text << ": " << error;
        EXPECT_TRUE (error.isEmpty());

        auto plain = juce::parseXML (juce::String::fromUTF8 (text));
        ASSERT_NE (plain, nullptr);
        // Passing false makes the order of attributes count as well.
        EXPECT_TRUE (checked->isEquivalentTo (plain.get(), false)) << text;
    }
}

TEST (XmlReader, ByteOrderMarksAndTheDepthLimit)
{
    juce::String error;

    const char utf8Bom[] = "\xef\xbb\xbf<a v=\"\xc3\xa9\"/>";
    // The - 1 drops the literal's closing nul, which would otherwise count as part of the
    // document.
    auto a = parseXmlChecked (utf8Bom, sizeof (utf8Bom) - 1, error);
    ASSERT_NE (a, nullptr) << error;
    EXPECT_EQ (a->getStringAttribute ("v"), juce::String::fromUTF8 ("\xc3\xa9"));

    // Little-endian UTF-16: the mark FF FE, then <b/> with the low byte of each character first.
    // The array has no closing nul, so its full size is passed.
    const char utf16[] = { '\xff', '\xfe', '<', 0, 'b', 0, '/', 0, '>', 0 };
    auto b = parseXmlChecked (utf16, sizeof (utf16), error);
    ASSERT_NE (b, nullptr) << error;
    EXPECT_TRUE (b->hasTagName ("b"));

    // The limit itself is still accepted; one level more is refused.
    const auto deepest = nested (maxXmlNestingDepth);
    EXPECT_NE (parseXmlChecked (deepest.data(), deepest.size(), error), nullptr) << error;
    const auto tooDeep = nested (maxXmlNestingDepth + 1);
    EXPECT_EQ (parseXmlChecked (tooDeep.data(), tooDeep.size(), error), nullptr);
}

TEST (XmlReader, FilesAreCheckedAsBytes)
{
    auto folder = test::makeTempFolder ("xmlreader");
    auto file = folder.getChildFile ("bad.xml");
    // Here FF FE follows the root tag, so it is no byte order mark but invalid UTF-8.
    const char bytes[] = "<a>\xff\xfe\xfd</a>";
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes) - 1));

    juce::String error;
    EXPECT_EQ (parseXmlFileChecked (file, error), nullptr);
    EXPECT_TRUE (error.contains ("not valid UTF-8")) << error;

    EXPECT_EQ (parseXmlFileChecked (folder.getChildFile ("missing.xml"), error), nullptr);
    EXPECT_EQ (error, "the file cannot be read");
    // A folder in place of a file must also give null; its message is left open.
    EXPECT_EQ (parseXmlFileChecked (folder, error), nullptr);
}

/*
 * Checks how a palette stores, orders, edits, writes and reads its colours. A palette holds two
 * lists: colours by position, and an index array that says for each place in the display order
 * which position to show; a harmony, when set, supplies the colours instead. Most tests build a
 * palette from raw ARGB words or XML text, act on it, and turn both lists back into plain vectors
 * to compare. Round trips write a palette to XML, text or a file and read it into a second one,
 * which must equal the first. The last tests feed malformed files and the embedded palettes
 * through the same loaders.
 */
#include "foundation/XPalette.h"
#include "foundation/EmbeddedResources.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include <gtest/gtest.h>
#include <climits>

using namespace quill;

namespace
{
    // The words are unpremultiplied with alpha in the top byte, so 0x80000000 is half-transparent
    // black and 0x00ff0000 is a red that does not show.
    juce::Array<juce::Colour> argbList (std::initializer_list<juce::uint32> words)
    {
        juce::Array<juce::Colour> list;
        for (auto w : words)
            list.add (juce::Colour (w));
        return list;
    }

    // Keeps the stored order and the alpha, so a comparison also catches colours that were swapped
    // or lost their transparency.
    std::vector<juce::uint32> words (const juce::Array<juce::Colour>& list)
    {
        std::vector<juce::uint32> v;
        for (auto c : list)
            v.push_back (c.getARGB());
        return v;
    }

    std::vector<int> ints (const IndexArray& a)
    {
        return std::vector<int> (a.begin(), a.end());
    }

    // A text that does not parse is reported here but does not stop the test, and the callers
    // dereference the result at once. Give it only well-formed XML.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        auto e = juce::XmlDocument::parse (text);
        EXPECT_NE (e, nullptr) << text;
        return e;
    }
}

TEST (XPalette, ColourListText)
{
    EXPECT_EQ (XPalette::colourListToText (argbList ({ 0xffff0000, 0x80000000 })), "ffff0000,80000000");
    // Numbers are written without leading zeros: a fully transparent colour loses its alpha
    // digits, so 0x00000abc becomes "abc" and 0 becomes "0". The reader must therefore accept
    // entries shorter than eight digits.
    EXPECT_EQ (XPalette::colourListToText (argbList ({ 0xff000000, 0, 0x00000abc })), "ff000000,0,abc");
    EXPECT_EQ (XPalette::colourListToText ({}), "");

    // Commas separate entries, so one comma makes two colours even with nothing around it. The
    // empty text is the exception and gives no colour at all, which lets an empty palette
    // round-trip.
    struct Case { const char* text; std::vector<juce::uint32> expected; };
    const Case cases[] = {
        { "",                      {} },
        { "ff0000",                { 0x00ff0000 } },                // transparent red
        { "ff000000, ffffffff",    { 0xff000000, 0xffffffff } },    // the blank is ignored
        { "ff000000,",             { 0xff000000, 0 } },             // a trailing comma adds transparent black
        { ",",                     { 0, 0 } },
        { "0x12zz34",              { 0x001234 } },                  // x and z are no digits; the 0 shifts in
        { "123456789abc",          { 0x56789abc } },                // only the last eight digits count
        { "FFAABBCC",              { 0xffaabbcc } },
    };

    for (auto& c : cases)
        EXPECT_EQ (words (XPalette::colourListFromText (c.text)), c.expected) << c.text;
}

TEST (XPalette, WritesAndReadsItsElement)
{
    XPalette p ("Warm");
    p.setColours (argbList ({ 0xffff0000, 0x80000000, 0xff00ff00 }));
    // Place 0 now shows position 2, while the colours stay where they are. The index array goes
    // from 0,1,2 to 2,1,2: a position may appear twice and another not at all.
    p.setIndex (0, 2);

    // The caller chooses the tag name; writeToXml fills in attributes and children only.
    juce::XmlElement e ("Palette");
    p.writeToXml (e);

    // The attributes are looked up by number, so their order in the element is fixed as well as
    // their names.
    ASSERT_EQ (e.getNumAttributes(), 3);
    EXPECT_EQ (e.getAttributeName (0), "Name");
    EXPECT_EQ (e.getAttributeName (1), "Colors");
    EXPECT_EQ (e.getAttributeName (2), "Indexes");
    EXPECT_EQ (e.getAttributeValue (0), "Warm");
    EXPECT_EQ (e.getAttributeValue (1), "ffff0000,80000000,ff00ff00");
    EXPECT_EQ (e.getAttributeValue (2), "2,1,2");
    EXPECT_EQ (e.getNumChildElements(), 0);   // no harmony, no child

    XPalette back;
    back.readFromXml (e);
    EXPECT_EQ (back, p);
    EXPECT_EQ (back.getName(), "Warm");
    EXPECT_FALSE (back.hasHarmony());

    XPalette empty;
    juce::XmlElement e2 ("palette");
    empty.writeToXml (e2);
    // getStringAttribute also returns an empty string for an absent attribute, so these two lines
    // accept an empty attribute and a left-out one alike.
    EXPECT_EQ (e2.getStringAttribute ("Colors"), "");
    EXPECT_EQ (e2.getStringAttribute ("Indexes"), "");
    EXPECT_EQ (empty.getName(), "Custom noname");
}

TEST (XPalette, ReadingIndexesAndHarmony)
{
    {
        XPalette p;
        p.readFromXml (*parse ("<palette Name='a' Colors='ff000000,ffffffff,ff808080' Indexes='2,0,1'/>"));
        EXPECT_EQ (ints (p.getIndexes()), (std::vector<int> { 2, 0, 1 }));
        juce::Array<juce::Colour> ordered;
        p.getColoursInOrder (ordered);
        // Place 0 holds 2 and so shows the third colour; places 1 and 2 hold 0 and 1 and show the
        // first and second.
        EXPECT_EQ (words (ordered), (std::vector<juce::uint32> { 0xff808080, 0xff000000, 0xffffffff }));
    }
    {
        XPalette p;
        p.readFromXml (*parse ("<palette colors='ff000000,ffffffff' INDEXES='' name='x'/>"));   // names ignore case
        EXPECT_TRUE (p.getIndexes().isEmpty());
        EXPECT_EQ (p.getName(), "x");
        juce::Array<juce::Colour> ordered;
        p.getColoursInOrder (ordered);
        // With no index array the colours come out in stored order.
        EXPECT_EQ (words (ordered), (std::vector<juce::uint32> { 0xff000000, 0xffffffff }));
    }
    {
        XPalette p;
        p.readFromXml (*parse ("<palette Indexes='1,x,,3'/>"));
        // An entry without a number counts as 0 instead of being dropped, so later entries keep
        // their places. Entries are not checked against the colours while reading: this palette
        // has four entries and no colour.
        EXPECT_EQ (ints (p.getIndexes()), (std::vector<int> { 1, 0, 0, 3 }));
        EXPECT_TRUE (p.getColours().isEmpty());
        // Reading replaces the default name: without a Name attribute it becomes empty, not
        // "Custom noname".
        EXPECT_EQ (p.getName(), "");
    }
    {
        // Each entry read as the C library reads a number: blanks, a sign, digits up to the comma.
        XPalette p;
        p.readFromXml (*parse ("<palette Indexes=' 4,-2,+7,12x3, ,99999999999,'/>"));
        // Reading an entry stops at its first non-digit, so 12x3 gives 12. A number too large for
        // an int is held at INT_MAX, and the trailing comma adds a last 0.
        EXPECT_EQ (ints (p.getIndexes()), (std::vector<int> { 4, -2, 7, 12, 0, INT_MAX, 0 }));
    }

    struct HarmonyCase { const char* xml; int type; std::vector<juce::uint32> colours; };
    // The tag name may be in any case, but the type name must match exactly: 'triad' is unknown,
    // gives type 0 and leaves the palette's own colours in force. A known type takes over even
    // without colours, so the 'Shades' case shows an empty list and not ff0000ff.
    const HarmonyCase cases[] = {
        { "<p Colors='ff0000ff'><Harmony Type='triad' Colors='ff112233'/></p>",   0, { 0xff0000ff } },
        { "<p Colors='ff0000ff'><Harmony Type='Shades'/></p>",                    3, {} },
        { "<p Colors='ff0000ff'><harmony Type='Compound' Colors='1,2'/></p>",     6, { 1, 2 } },
        { "<p Colors='ff0000ff'><Harmony/></p>",                                  0, { 0xff0000ff } },
        { "<p Colors='ff0000ff'><Harmony Type='none' Colors='5'/></p>",           0, { 0xff0000ff } },
    };

    for (auto& c : cases)
    {
        XPalette p;
        p.readFromXml (*parse (c.xml));
        EXPECT_EQ (p.getHarmony().type, c.type) << c.xml;
        EXPECT_EQ (words (p.getColours()), c.colours) << c.xml;
    }
}

TEST (XPalette, HarmonyWritesChildAndRoundTrips)
{
    XPalette p ("h");
    p.setColours (argbList ({ 0xff010203 }));

    ColorHarmony h;
    h.type = ColorHarmony::analogous;
    h.colours = argbList ({ 0xffaa0000, 0xff00aa00 });
    h.parameter = 7;
    p.setHarmony (h);

    EXPECT_TRUE (p.hasHarmony());
    // getColours now answers with the harmony's list. The index array is rebuilt to match its
    // length: one own colour before, two harmony colours now, hence 0,1.
    EXPECT_EQ (words (p.getColours()), (std::vector<juce::uint32> { 0xffaa0000, 0xff00aa00 }));
    EXPECT_EQ (ints (p.getIndexes()), (std::vector<int> { 0, 1 }));

    juce::XmlElement e ("palette");
    p.writeToXml (e);
    EXPECT_EQ (e.getStringAttribute ("Colors"), "");   // own colours were cleared by the harmony
    auto* child = e.getChildByName ("Harmony");
    ASSERT_NE (child, nullptr);
    EXPECT_EQ (child->getStringAttribute ("Type"), "Analogous");
    EXPECT_EQ (child->getStringAttribute ("Colors"), "ffaa0000,ff00aa00");

    XPalette back;
    back.readFromXml (e);
    EXPECT_EQ (back, p);
    EXPECT_EQ (back.getHarmony().type, ColorHarmony::analogous);

    // XML stores the type by name, so each name must lead back to its own number or a saved
    // harmony would change its type on loading.
    for (int t = 0; t < ColorHarmony::numTypes; ++t)
        EXPECT_EQ (ColorHarmony::getTypeFromName (ColorHarmony::getTypeName (t)), t);
    EXPECT_EQ (ColorHarmony::getTypeName (1), "Triad");
    EXPECT_EQ (ColorHarmony::getTypeName (0), "none");
}

// Edits must keep the two lists in step: each entry has to go on showing the same colour after
// positions shift.
TEST (XPalette, EditingKeepsIndexArrayConsistent)
{
    auto p = XPalette::createFromColours (argbList ({ 0xff000001, 0xff000002, 0xff000003 }));
    EXPECT_EQ (ints (p->getIndexes()), (std::vector<int> { 0, 1, 2 }));

    p->setIndex (0, 2);
    p->setIndex (2, 0);
    // The return value is the new colour's position. Since an index array exists, that position is
    // also appended to it, so the new colour appears last.
    EXPECT_EQ (p->addColour (juce::Colour (0xff000004u)), 3);
    EXPECT_EQ (ints (p->getIndexes()), (std::vector<int> { 2, 1, 0, 3 }));

    // Removing the colour shown at place 1 (position 1) renumbers the entries above it.
    p->removeColour (1);
    EXPECT_EQ (words (p->getColours()), (std::vector<juce::uint32> { 0xff000001, 0xff000003, 0xff000004 }));
    // Taking place 1 out of 2,1,0,3 leaves 2,0,3. Position 1 is gone from the colours, so entries
    // above 1 drop by one: 1,0,2.
    EXPECT_EQ (ints (p->getIndexes()), (std::vector<int> { 1, 0, 2 }));

    // Removing place 0 (position 1 via the index array).
    p->removeColour (0);
    EXPECT_EQ (words (p->getColours()), (std::vector<juce::uint32> { 0xff000001, 0xff000004 }));
    // Place 0 held 1, so ff000003 goes and not the colour at position 0. The remaining 0,2 becomes
    // 0,1.
    EXPECT_EQ (ints (p->getIndexes()), (std::vector<int> { 0, 1 }));

    EXPECT_EQ (p->mapIndex (5), 0);   // beyond the array

    // The last argument decides whose alpha wins. With true the stored ff stays and only the
    // colour channels change; with false the new 10 is taken over too.
    p->setColourKeepingAlpha (0, juce::Colour (0xffabcdefu).withAlpha ((juce::uint8) 0x10), true);
    EXPECT_EQ (p->getColour (0).getARGB(), 0xffabcdefu);
    p->setColourKeepingAlpha (0, juce::Colour (0x10abcdefu), false);
    EXPECT_EQ (p->getColour (0).getARGB(), 0x10abcdefu);

    // Positions outside the colours are harmless.
    p->setColour (-1, juce::Colours::red);
    p->setColour (99, juce::Colours::red);
    // A read outside the colours gives transparent black, and removing a place that does not exist
    // leaves both colours in.
    EXPECT_EQ (p->getColour (99).getARGB(), 0u);
    p->removeColour (42);
    EXPECT_EQ (p->getColours().size(), 2);

    // An empty index array appends a new colour without inventing entries.
    XPalette plain;
    plain.addColour (juce::Colours::red);
    // An empty index array already means stored order, so adding a colour leaves it empty.
    EXPECT_TRUE (plain.getIndexes().isEmpty());
    // Setting an entry needs a real array, so one is built first from the single colour. Place 5
    // lies beyond it, and the entry lands at the end, at place 1, without filling the gap.
    plain.setIndex (5, 0);   // rebuilds [0] and appends
    EXPECT_EQ (ints (plain.getIndexes()), (std::vector<int> { 0, 0 }));
}

TEST (XPalette, HarmonyBecomesPlainOnEdit)
{
    XPalette p;
    p.setColours (argbList ({ 0xff111111 }));
    ColorHarmony h;
    h.type = ColorHarmony::triad;
    h.colours = argbList ({ 0xffaaaaaa, 0xffbbbbbb, 0xffcccccc });
    p.setHarmony (h);

    // An edit turns the harmony's colours into the palette's own and drops the harmony. The three
    // colours take positions 0 to 2 and the new one 3; the earlier ff111111 does not come back.
    EXPECT_EQ (p.addColour (juce::Colour (0xffddddddu)), 3);
    EXPECT_FALSE (p.hasHarmony());
    EXPECT_EQ (words (p.getColours()), (std::vector<juce::uint32> { 0xffaaaaaa, 0xffbbbbbb, 0xffcccccc, 0xffdddddd }));

    XPalette q;
    q.setHarmony (h);
    q.removeColour (0);
    EXPECT_FALSE (q.hasHarmony());
    EXPECT_EQ (words (q.getColours()), (std::vector<juce::uint32> { 0xffbbbbbb, 0xffcccccc }));
    // The first harmony colour is removed after the conversion, and the remaining entries 1,2 are
    // renumbered to 0,1.
    EXPECT_EQ (ints (q.getIndexes()), (std::vector<int> { 0, 1 }));

    // Setting the palette's own harmony again only rebuilds the index array.
    q.setHarmony (h);
    q.setHarmony (q.getHarmony());
    EXPECT_EQ (words (q.getColours()), (std::vector<juce::uint32> { 0xffaaaaaa, 0xffbbbbbb, 0xffcccccc }));
}

TEST (XPalette, EqualityCopiesAndAssignment)
{
    // createFromColours fills the index array, here with 0,1, which matters for the comparison
    // with an XML palette below.
    auto a = XPalette::createFromColours (argbList ({ 1, 2 }));
    a->setName ("a");
    a->setSecondaryText ("note");
    auto b = XPalette::createCopy (a.get());
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (*a, *b);
    EXPECT_EQ (b->getName(), "a");
    EXPECT_EQ (b->getSecondaryText(), "note");
    EXPECT_EQ (XPalette::createCopy (nullptr), nullptr);

    b->setName ("other");
    EXPECT_EQ (*a, *b);                   // names are not compared
    b->setIndex (0, 1);
    EXPECT_NE (*a, *b);                   // index arrays are
    *b = *a;
    EXPECT_EQ (*a, *b);
    *b = *b;
    // Assigning a palette to itself must leave its lists intact.
    EXPECT_EQ (*a, *b);

    XPalette plainOrder;
    plainOrder.readFromXml (*parse ("<p Colors='1,2'/>"));
    // Both palettes show the same colours in the same order, yet they differ, because the stored
    // arrays are compared and not the resulting order.
    EXPECT_NE (plainOrder, *a);           // empty index array differs from 0,1

    // A harmony hides its own colours from the comparison.
    XPalette h1, h2;
    h1.setColours (argbList ({ 5 }));
    ColorHarmony h;
    h.type = ColorHarmony::shades;
    h.colours = argbList ({ 9, 8 });
    h1.setHarmony (h);
    h2.setHarmony (h);
    EXPECT_EQ (h1, h2);
}

TEST (XPalette, Sorting)
{
    auto p = XPalette::createFromColours (argbList ({ 0xff000000, 0xffffffff, 0xff808080 }));
    p->sortByBrightness();
    // Sorting rewrites the index array only: black at 0, grey at 2, white at 1. Positions held
    // elsewhere stay valid because the colours do not move.
    EXPECT_EQ (ints (p->getIndexes()), (std::vector<int> { 0, 2, 1 }));
    EXPECT_EQ (words (p->getColours()), (std::vector<juce::uint32> { 0xff000000, 0xffffffff, 0xff808080 }));

    // Equal colours all point at the first of them.
    auto d = XPalette::createFromColours (argbList ({ 0xffffffff, 0xff000000, 0xffffffff }));
    d->sortByBrightness();
    // The order is black, white, white. Each white is looked up by value and found at position 0,
    // so position 2 no longer appears in the array.
    EXPECT_EQ (ints (d->getIndexes()), (std::vector<int> { 1, 0, 0 }));

    // Hue: red 0, green 1/3, blue 2/3.
    XPalette h;
    h.readFromXml (*parse ("<p Colors='ff0000ff,ffff0000,ff00ff00'/>"));   // empty index array: rebuilt first
    h.sortByHue();
    // Red is at position 1, green at 2 and blue at 0, which gives 1,2,0 in rising hue.
    EXPECT_EQ (ints (h.getIndexes()), (std::vector<int> { 1, 2, 0 }));
}

TEST (XPalette, PaletteFilesAndTexts)
{
    auto folder = test::makeTempFolder ("pal");
    auto file = folder.getChildFile ("warm.pal");

    auto p = XPalette::createFromColours (argbList ({ 0xffff0000, 0x80000000 }));
    // The name holds a two-byte UTF-8 character, so the round trip also shows that text outside
    // ASCII survives. The escape ends at the r, which is not a hex digit.
    p->setName (juce::CharPointer_UTF8 ("W\xc3\xa4rme"));
    ASSERT_TRUE (p->saveToFile (file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    auto root = juce::XmlDocument::parse (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Palette");

    auto back = XPalette::loadFromFile (file);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (*back, *p);
    EXPECT_EQ (back->getName(), p->getName());

    const auto xmlText = p->createXmlText();
    // The text form uses a lower-case tag and the file a capitalised one; the reader takes either.
    EXPECT_TRUE (xmlText.contains ("<palette "));
    auto fromText = XPalette::createFromXmlText (xmlText);
    ASSERT_NE (fromText, nullptr);
    EXPECT_EQ (*fromText, *p);

    // The palette may be the root in any case, or a direct child of another root, where siblings
    // with other tags are passed over. One level deeper it is no longer found, as the refused list
    // shows.
    for (auto* accepted : { "<palette Colors='1'/>", "<Palette Colors='1'/>", "<PALETTE Colors='1'/>",
                            "<palettes><other/><palette Colors='1'/></palettes>" })
    {
        auto q = XPalette::createFromXmlText (accepted);
        ASSERT_NE (q, nullptr) << accepted;
        EXPECT_EQ (words (q->getColours()), (std::vector<juce::uint32> { 1 })) << accepted;
    }

    for (auto* refused : { "<palettes><other/></palettes>", "not xml", "<a><b><palette/></b></a>" })
        EXPECT_EQ (XPalette::createFromXmlText (refused), nullptr) << refused;

    // Empty text is not an error: it yields an empty palette, while text that is not XML yields
    // null.
    auto emptyText = XPalette::createFromXmlText ({});
    ASSERT_NE (emptyText, nullptr);
    EXPECT_TRUE (emptyText->getColours().isEmpty());

    EXPECT_EQ (XPalette::loadFromFile (folder.getChildFile ("missing.pal")), nullptr);
}

TEST (XPalette, HostilePaletteFilesAreRefusedOrTolerated)
{
    const auto dir = test::fixtureFolder ("palettes");

    // Not XML at all, and a document cut off in the middle: no palette.
    EXPECT_EQ (XPalette::loadFromFile (dir.getChildFile ("truncated.pal")), nullptr);
    EXPECT_EQ (XPalette::loadFromFile (dir.getChildFile ("binary.pal")), nullptr);

    // Well-formed but hostile values: read as the rules say, nothing more.
    auto odd = XPalette::loadFromFile (dir.getChildFile ("odd-values.pal"));
    ASSERT_NE (odd, nullptr);
    EXPECT_EQ (words (odd->getColours()), (std::vector<juce::uint32> { 0xffffffff, 0, 0x00ff00ff }));
    EXPECT_EQ (ints (odd->getIndexes()), (std::vector<int> { -5, 2147483647, 0 }));
    EXPECT_EQ (odd->getHarmony().type, 0);

    // Index entries outside the colours never reach beyond them.
    juce::Array<juce::Colour> ordered;
    odd->getColoursInOrder (ordered);
    // The entries -5 and 2147483647 are kept as read, but when the order is resolved each gives
    // transparent black. Only the last entry, 0, reaches a colour.
    EXPECT_EQ (words (ordered), (std::vector<juce::uint32> { 0, 0, 0xffffffff }));
}

// Files that hang the class library's parser, make it read past its buffer or overflow the stack.
TEST (XPalette, MalformedAndInvalidUtf8PaletteFilesAreRefused)
{
    auto folder = test::makeTempFolder ("badpal");
    // The tags are never closed, so the text is nested 30,000 deep and also incomplete.
    std::string deep;
    for (int i = 0; i < 30000; ++i) deep += "<palette>";

    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        { "hangs the parser", "<?\?><p e=\"\"><?\?>2" },
        { "invalid UTF-8",    "<Palette Name=\"W\xe4rme\xff\" Colors=\"ffff0000\"/>" },
        { "cut UTF-8 at end", "<Palette Colors=\"1\"/>\xe2\x82" },
        { "30,000 deep",      deep },
    };

    for (auto& c : cases)
    {
        auto file = folder.getChildFile ("bad.pal");
        // The bytes are written raw, since going through a string class could alter the invalid
        // sequences before the loader sees them.
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_EQ (XPalette::loadFromFile (file), nullptr) << c.name;
    }

    // Text handed over in memory must be refused just like the same text in a file.
    EXPECT_EQ (XPalette::createFromXmlText ("<?\?><p e=\"\"><?\?>2"), nullptr);
}

TEST (XPalette, ShippedPalettesLoadFromResources)
{
    juce::StringArray names;
    listEmbeddedResources ("palette_", names);
    // At least two names are required, so the loop below cannot pass by having nothing to check.
    ASSERT_GE (names.size(), 2);

    for (auto& n : names)
    {
        EXPECT_TRUE (n.endsWith (".pal")) << n;
        auto p = XPalette::loadFromResource (n);
        ASSERT_NE (p, nullptr) << n;
        EXPECT_GE (p->getColours().size(), 2) << n;
        EXPECT_TRUE (p->getName().isNotEmpty()) << n;
        EXPECT_NE (XPalette::loadFromResource (n.toUpperCase()), nullptr) << n;   // lookup ignores case
    }

    EXPECT_EQ (XPalette::loadFromResource ("palette_does_not_exist.pal"), nullptr);
}

/*
 * Pins down the XML form of properties: which attributes are written, in what order and with what
 * text, and what reading makes of absent, odd or out-of-range text. A table of cases drives the
 * round trip, once in the default locale and once under a comma-decimal one; each case declares a
 * property, changes it, and compares the written element and a second property read from it.
 * Palettes have tests of their own because their value is a child element. The remaining tests
 * cover lookup by name, cloning and assignment, labels, and number text compared with Python's.
 */
#include "tests/kit/ModelTestSupport.h"
#include "platform/ChildProcess.h"

#include "model/LabelProperty.h"
#include "model/PropertyText.h"
#include "model/PropertyTypeNotExpectedException.h"
#include "tests/kit/TestSupport.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    // The items have the values 10, 20 and 30, but the element stores the index of the selected
    // one. Selecting the third therefore writes "2", not "30". One object serves as minimum,
    // maximum and default, all with index 0.
    std::unique_ptr<Property> makeEnumProperty()
    {
        EnumProperty choices;
        choices.addItem ("Soft", "Soft edge", 10);
        choices.addItem ("Hard", "", 20);
        choices.addItem ("Fuzzy", "Fuzzy edge", 30);
        choices.setSelected (0);
        return std::make_unique<Property> (Property::enumType, new FilterProperty<EnumProperty> (choices, choices, choices, "Edge"), true);
    }

    // Builds a new palette on each call, so a property that is read into does not start out
    // sharing colours with the one that was written. The local handle ends with the function, so
    // the property value has to keep what it needs alive.
    std::unique_ptr<Property> makePaletteProperty()
    {
        auto palette = XPalette::createFromColours ({ juce::Colour (0xffff0000), juce::Colour (0x80000000) });
        PaletteProperty p (palette.get());
        return std::make_unique<Property> (Property::paletteType, new FilterProperty<PaletteProperty> (p, p, p, "Colours"), true);
    }

    /** One kind of property: how to declare it, how to give it a distinct value, and the texts the
        element must then hold. */
    struct ElementCase
    {
        const char* label;
        // Called twice per case, for the property that is written and for the one that is read, so
        // it must build a new object with the same declaration each time.
        std::function<std::unique_ptr<Property>()> declare;
        // Has to move the value away from the declared default; otherwise a read that did nothing
        // would go unnoticed.
        std::function<void (Property&)> change;
        juce::StringArray expectedValueAttributes;   // value, min, max, step, orignaldefault, originalmin, originalmax
    };

    // The palette type is left out because it writes no value attributes. A case added here is
    // picked up by both the round-trip test and the locale test.
    std::vector<ElementCase> elementCases()
    {
        // The texts show the number formats. A float is widened to double and written with nine
        // significant digits, so 0.1f becomes "0.100000001" while the double 0.1 stays "0.1".
        // Colours are hexadecimal ARGB without leading zeros, so 0x01020304 becomes "1020304". For
        // text types the minimum and maximum slots hold the declared text.
        return {
            { "bool",
              [] { return std::make_unique<Property> (Property::boolType, new FilterProperty<bool> (false, true, false, "Flag"), true); },
              [] (Property& p) { p.asBoolProperty()->setValue (true); },
              { "1", "0", "1", "0", "0", "0", "1" } },
            { "int",
              [] { return std::make_unique<Property> (Property::intType, new FilterProperty<int> (-100, 100, 50, "Count"), true); },
              [] (Property& p) { p.asIntProperty()->setValue (-7); p.getValue()->setStep (1.0); },
              { "-7", "-100", "100", "1", "50", "-100", "100" } },
            { "float",
              [] { return std::make_unique<Property> (Property::floatType, new FilterProperty<float> (0.0f, 1.0f, 0.5f, "Amount"), true); },
              [] (Property& p) { p.asFloatProperty()->setValue (0.1f); p.getValue()->setStep (0.5); },
              { "0.100000001", "0", "1", "0.5", "0.5", "0", "1" } },
            { "double",
              [] { return std::make_unique<Property> (Property::doubleType, new FilterProperty<double> (-1.5, 1e10, 2.5, "Radius"), true); },
              [] (Property& p) { p.asDoubleProperty()->setValue (0.1); p.getValue()->setStep (0.001); },
              { "0.1", "-1.5", "1e+10", "0.001", "2.5", "-1.5", "1e+10" } },
            { "colour",
              [] { return std::make_unique<Property> (Property::colourType,
                                                     new FilterProperty<juce::Colour> (juce::Colour (0u), juce::Colour (0xffffffff), juce::Colour (0xff0000ff), "Tint"), true); },
              [] (Property& p) { p.asColourProperty()->setValue (juce::Colour (0x01020304)); },
              { "1020304", "0", "ffffffff", "0", "ff0000ff", "0", "ffffffff" } },
            { "enum",
              [] { return makeEnumProperty(); },
              [] (Property& p) { auto v = p.asEnumProperty()->getValue(); v.setSelected (2); p.asEnumProperty()->setValue (v); },
              { "2", "0", "0", "0", "0", "0", "0" } },
            { "text",
              [] { return std::make_unique<Property> (Property::stringType, new FilterProperty<juce::String> (juce::String ("plain"), "Caption"), true); },
              [] (Property& p) { p.asStringProperty()->setValue (juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e <&> \"x\""))); },
              { juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e <&> \"x\"")), "plain", "plain", "0", "plain", "plain", "plain" } },
            { "brush family",
              [] { return std::make_unique<Property> (Property::brushFamilyType, new FilterProperty<juce::String> (juce::String ("Pencil"), "Brush family"), true); },
              [] (Property& p) { p.asStringProperty()->setValue ("Oil"); },
              { "Oil", "Pencil", "Pencil", "0", "Pencil", "Pencil", "Pencil" } },
            { "file",
              [] { FileSourceProperty f ("", false, "*.svg");
                   // All three slots start with an empty path, so after the change only "value"
                   // holds a path, while the range and default attributes are empty strings. The
                   // step is "0" as for the other types without a step.
                   return std::make_unique<Property> (Property::fileType, new FilterProperty<FileSourceProperty> (f, f, f, "Image Path"), true); },
              [] (Property& p) { auto v = p.asFileSourceProperty()->getValue(); v.setPath ("/data/a b.svg"); p.asFileSourceProperty()->setValue (v); },
              { "/data/a b.svg", "", "", "0", "", "", "" } },
            { "label",
              [] { return std::make_unique<LabelProperty> ("Info", "What was loaded", "640 x 480", "Image info"); },
              [] (Property& p) { static_cast<LabelProperty&> (p).setText ("800 x 600"); },
              { "800 x 600", "640 x 480", "640 x 480", "0", "640 x 480", "640 x 480", "640 x 480" } },
        };
    }

    // Runs parallel to expectedValueAttributes, and the loops below count to 7, so the two lists
    // and the loops must change together. The names are compared letter by letter with the
    // element, which includes the spelling "orignaldefault".
    const char* const valueAttributeNames[] = { "value", "min", "max", "step", "orignaldefault", "originalmin", "originalmax" };

    // Sets each wiring attribute to something other than its declared state, for example inner
    // filter 3 where an untouched property has -1, and flags 2 where it has 0. The property must
    // hold a value, since getValue() is dereferenced.
    void giveWiring (Property& p)
    {
        p.setAltName ("Shown " + p.getName());
        p.getValue()->setAltDescription ("Described");
        p.setExported (true);
        p.setInnerFilterNumber (3);
        p.setInnerPropertyName ("Inner");
        p.getValue()->setFlags (2);
    }
}

//==============================================================================
TEST (PropertyElement, EveryTypeWritesItsAttributesInOrderAndReadsBack)
{
    // Each case goes from property to element to text to element to a second property, and is then
    // written once more.
    for (auto& c : elementCases())
    {
        SCOPED_TRACE (c.label);

        auto written = c.declare();
        c.change (*written);
        giveWiring (*written);

        // Has to start out null, because writeXml refuses a pointer that already holds an element.
        std::unique_ptr<juce::XmlElement> element;
        ASSERT_EQ (written->writeXml (element), 0);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getTagName(), "property");

        juce::StringArray names;
        for (int i = 0; i < element->getNumAttributes(); ++i)
            names.add (element->getAttributeName (i));

        // The expected order is the type, the seven value attributes, then the seven wiring
        // attributes. Comparing the joined names checks count and order at once, and a failure
        // prints both lists whole.
        juce::StringArray expectedNames { "type" };
        expectedNames.addArray (juce::StringArray (valueAttributeNames, 7));
        expectedNames.addArray ({ "name", "altName", "altDescription", "exported", "internalfilternum", "internalpropertyname", "flags" });
        EXPECT_EQ (names.joinIntoString (" "), expectedNames.joinIntoString (" "));

        EXPECT_EQ (element->getIntAttribute ("type"), written->getTypeId());
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (element->getStringAttribute (valueAttributeNames[i]), c.expectedValueAttributes[i]) << valueAttributeNames[i];

        EXPECT_EQ (element->getStringAttribute ("name"), written->getName());
        EXPECT_EQ (element->getStringAttribute ("altName"), "Shown " + written->getName());
        EXPECT_EQ (element->getStringAttribute ("exported"), "1");
        EXPECT_EQ (element->getStringAttribute ("internalfilternum"), "3");
        EXPECT_EQ (element->getStringAttribute ("flags"), "2");

        // Through text, as files carry it, into a freshly declared property.
        auto reparsed = parse (element->toString());
        ASSERT_NE (reparsed, nullptr);

        // Comes from the same declaration but without the change or the wiring, so whatever
        // matches the written property below was read from the element.
        auto read = c.declare();
        ASSERT_EQ (read->readXml (reparsed.get()), 0);

        EXPECT_TRUE (read->getValue()->sameValue (written->getValue()));
        EXPECT_EQ (read->getAltName(), "Shown " + written->getName());
        EXPECT_EQ (read->getValue()->getAltDescription(), "Described");
        EXPECT_TRUE (read->isExported());
        EXPECT_EQ (read->getInnerFilterNumber(), 3);
        EXPECT_EQ (read->getInnerPropertyName(), "Inner");
        EXPECT_EQ (read->getValue()->getFlags(), 2);
        // The step is compared separately, next to the value, because the int, float and double
        // cases set one too.
        EXPECT_EQ (read->getValue()->getStep(), written->getValue()->getStep());

        std::unique_ptr<juce::XmlElement> again;
        read->writeXml (again);
        // Writing the property that was read gives the same text again, so repeated loading and
        // saving does not let values drift.
        EXPECT_EQ (toText (*again), toText (*element));
    }
}

// File text must not depend on the user's locale. Both directions are tested, since a writer and a
// reader that both used commas would agree with each other and still produce different files.
TEST (PropertyElement, NumbersAreWrittenAndReadInTheCLocaleUnderACommaLocale)
{
    // The object has to stay in scope to the end of the test, because the checks after the loop
    // rely on the comma locale as well.
    CommaDecimalLocale locale;
    if (! locale.isActive())
        GTEST_SKIP() << "no comma-decimal locale available";

    char probe[32];
    // Confirms that the C library really prints a comma now; otherwise the rest would pass without
    // testing anything.
    std::snprintf (probe, sizeof (probe), "%.1f", 0.5);
    ASSERT_STREQ (probe, "0,5") << "the locale did not take effect";

    for (auto& c : elementCases())
    {
        SCOPED_TRACE (c.label);
        auto written = c.declare();
        c.change (*written);

        std::unique_ptr<juce::XmlElement> element;
        written->writeXml (element);
        // The same expected texts as in the default locale, so "0.5" must not turn into "0,5".
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (element->getStringAttribute (valueAttributeNames[i]), c.expectedValueAttributes[i]) << valueAttributeNames[i];

        auto read = c.declare();
        read->readXml (element.get());
        EXPECT_TRUE (read->getValue()->sameValue (written->getValue()));
        EXPECT_EQ (read->getValue()->getStep(), written->getValue()->getStep());
    }

    // Reading text that a comma locale would have produced is not a number in the file format.
    FilterProperty<double> d (0.0, 10.0, 1.0, "Radius");
    // Leading blanks, a plus sign and an exponent are accepted: " +0.5e1" is 0.5 * 10 = 5. Reading
    // stops at the first character that does not belong to the number, so "3,5" gives 3. A reader
    // that followed the locale would give 3.5 there and stop at 2 in "2.75".
    d.readXml (*parse ("<property value=\"2.75\" min=\" +0.5e1\" max=\"3,5\"/>"));
    EXPECT_EQ (d.getValue(), 2.75);
    EXPECT_EQ (d.getMinimum(), 5.0);
    EXPECT_EQ (d.getMaximum(), 3.0);
}

TEST (PropertyElement, AbsentAttributesTakeTheStatedDefaults)
{
    // One element without any value attributes is read by each kind below. Every object is first
    // moved away from its declared state where that state could hide the effect.
    auto bare = parse ("<property type=\"0\" name=\"x\"/>");

    // Numbers and flags fall back to their default; the other slots keep what they had.
    FilterProperty<float> f (0.0f, 1.0f, 0.25f, "Amount", "How much");
    // Value, range and step all differ from the declaration before the read. Afterwards the value
    // is the default 0.25 and the step is 0, but the range stays at -2 to 2 and does not return to
    // 0 to 1.
    f.setValue (0.75f);
    f.setRange (-2.0f, 2.0f);
    f.setStep (0.5);
    f.readXml (*bare);
    EXPECT_EQ (f.getValue(), 0.25f);
    EXPECT_EQ (f.getMinimum(), -2.0f);
    EXPECT_EQ (f.getMaximum(), 2.0f);
    EXPECT_EQ (f.getStep(), 0.0);

    FilterProperty<bool> b (false, true, true, "Flag");
    // The default is true, so the value is set to false to make the fallback visible.
    b.setValue (false);
    b.readXml (*bare);
    EXPECT_TRUE (b.getValue());

    FilterProperty<int> n (0, 9, 4, "Count");
    n.setValue (8);
    n.readXml (*bare);
    EXPECT_EQ (n.getValue(), 4);

    // A colour without "value" is transparent black, not its default.
    FilterProperty<juce::Colour> c (juce::Colour (0u), juce::Colour (0xffffffffu), juce::Colour (0xff00ff00u), "Tint");
    // The maximum becomes 0 as well, so for colours the range slots are not kept as they are for
    // floats.
    c.readXml (*bare);
    EXPECT_EQ (c.getValue().getARGB(), 0u);
    EXPECT_EQ (c.getMaximum().getARGB(), 0u);

    FilterProperty<juce::String> s (juce::String ("keep"), "Caption");
    // Text without "value" becomes empty instead of returning to the declared "keep".
    s.readXml (*bare);
    EXPECT_EQ (s.getValue(), "");

    FileSourceProperty declared ("/old.png", false, "*.png");
    FilterProperty<FileSourceProperty> file (declared, declared, declared, "Image Path");
    file.readXml (*bare);
    EXPECT_EQ (file.getValue().getPath(), "");
    // The wildcard comes from the declaration and not from the element, so it survives although
    // the path is cleared.
    EXPECT_EQ (file.getValue().getWildcard(), "*.png");

    // The wiring attributes reset to the declaration, whatever they were before.
    Property p (Property::floatType, new FilterProperty<float> (0.0f, 1.0f, 0.5f, "Amount", "How much"), true);
    giveWiring (p);
    ASSERT_EQ (p.readXml (bare.get()), 0);
    // The alternative name goes back to the property's name and the alternative description to the
    // declared description, not to empty text.
    EXPECT_EQ (p.getAltName(), "Amount");
    EXPECT_EQ (p.getValue()->getAltDescription(), "How much");
    EXPECT_FALSE (p.isExported());
    EXPECT_EQ (p.getInnerFilterNumber(), -1);
    EXPECT_EQ (p.getInnerPropertyName(), "");
    EXPECT_EQ (p.getValue()->getFlags(), 0);

    // A missing element is answered with code 2 instead of being read as one without attributes.
    EXPECT_EQ (p.readXml (nullptr), 2);
}

TEST (PropertyElement, FlagsAndIntegersFollowTheCLibraryReadings)
{
    // Blanks are skipped and the first character then decides: "1", "t", "T", "y" and "Y" give
    // true. This is not a test for non-zero, so "2" is false.
    struct { const char* text; bool expected; } flags[] = {
        { "1", true }, { "true", true }, { "T", true }, { "  yes", true }, { "Y", true },
        { "0", false }, { "no", false }, { "false", false }, { "", false }, { "2", false },
    };

    for (auto& f : flags)
    {
        Property p (Property::boolType, new FilterProperty<bool> (false, true, false, "Flag"), true);
        // The same text goes into a wiring flag and into a bool value, which must read alike. The
        // parsed element is a temporary that lives until the end of this statement, long enough
        // for readXml.
        p.readXml (parse (juce::String ("<property exported=\"") + f.text + "\" value=\"" + f.text + "\"/>").get());
        EXPECT_EQ (p.isExported(), f.expected) << f.text;
        EXPECT_EQ (p.asBoolProperty()->getValue(), f.expected) << f.text;
    }

    // Reading stops at the first character that is not a digit, and a number too large is held at
    // the largest int. "abc" gives 0 and not the default 4, so unreadable text differs from an
    // absent attribute.
    struct { const char* text; int expected; } ints[] = {
        { "42", 42 }, { "  -17xyz", -17 }, { "+8", 8 }, { "abc", 0 }, { "99999999999", 2147483647 },
    };

    for (auto& i : ints)
    {
        FilterProperty<int> n (0, 9, 4, "Count");
        n.readXml (*parse (juce::String ("<property value=\"") + i.text + "\"/>"));
        EXPECT_EQ (n.getValue(), i.expected) << i.text;
    }

    // Element and attribute names are matched without regard to letter case.
    FilterProperty<int> n (0, 9, 4, "Count");
    // Three different letter cases of attribute names are mixed here, together with an element
    // name in capitals.
    n.readXml (*parse ("<PROPERTY VALUE=\"7\" Min=\"1\" ORIGNALDEFAULT=\"3\"/>"));
    EXPECT_EQ (n.getValue(), 7);
    EXPECT_EQ (n.getMinimum(), 1);
    EXPECT_EQ (n.getOriginalDefault(), 3);
}

TEST (PropertyElement, WritingIntoAnOccupiedPointerIsRefused)
{
    Property p (Property::intType, new FilterProperty<int> (0, 9, 4, "Count"), true);
    auto existing = std::make_unique<juce::XmlElement> ("other");
    // The raw address is kept so that the last check can tell the untouched element from a
    // replacement.
    auto* before = existing.get();
    // Code 2 is the refusal; an element the caller still owns is neither overwritten nor released.
    EXPECT_EQ (p.writeXml (existing), 2);
    EXPECT_EQ (existing.get(), before);
}

TEST (PropertyElement, PaletteValueIsSavedAsItsPaletteChildOnly)
{
    auto written = makePaletteProperty();
    std::unique_ptr<juce::XmlElement> element;
    written->writeXml (element);

    // Neither the value nor the range slots appear as attributes, so the colours exist in the
    // element just once, in the child.
    EXPECT_FALSE (element->hasAttribute ("value"));
    EXPECT_FALSE (element->hasAttribute ("min"));
    auto* child = element->getChildByName ("palette");
    ASSERT_NE (child, nullptr);
    // Each colour is written as eight hexadecimal ARGB digits, separated by commas and in palette
    // order.
    EXPECT_EQ (child->getStringAttribute ("Colors"), "ffff0000,80000000");

    // Reading replaces the colours of the palette the value holds, in place.
    auto read = makePaletteProperty();
    auto* typed = read->asPaletteProperty();
    // The value is given a single white colour first, so the two colours expected below can only
    // come from the element.
    typed->setValue (PaletteProperty (XPalette::createFromColours ({ juce::Colours::white }).get()));
    read->readXml (parse (element->toString()).get());
    EXPECT_TRUE (read->getValue()->sameValue (written->getValue()));

    // Without a "palette" child nothing changes; a value without palette writes no child.
    auto before = typed->getValue();
    read->readXml (parse ("<property type=\"10\" name=\"Colours\"/>").get());
    EXPECT_TRUE (typed->getValue() == before);

    // A default-constructed PaletteProperty holds no palette. Writing still succeeds with 0, and
    // the element simply has no child.
    Property empty (Property::paletteType, new FilterProperty<PaletteProperty> (PaletteProperty(), PaletteProperty(), PaletteProperty(), "None"), true);
    std::unique_ptr<juce::XmlElement> emptyElement;
    EXPECT_EQ (empty.writeXml (emptyElement), 0);
    EXPECT_EQ (emptyElement->getNumChildElements(), 0);
}

TEST (PropertyElement, EnumerationIndexOutsideTheChoicesReadsAsNoSelection)
{
    // Offers three choices, so the valid indices are 0 to 2.
    auto p = makeEnumProperty();
    auto* e = p->asEnumProperty();

    // 3 is the first index past the end, and 2147483647 checks that a very large index is caught
    // too. Both become -1 rather than the nearest valid index.
    struct { const char* value; int expected; } cases[] = { { "1", 1 }, { "3", -1 }, { "-5", -1 }, { "2147483647", -1 }, { "-1", -1 } };

    for (auto& c : cases)
    {
        p->readXml (parse (juce::String ("<property value=\"") + c.value + "\"/>").get());
        auto v = e->getValue();
        EXPECT_EQ (v.getSelectedIndex(), c.expected) << c.value;
        EXPECT_EQ (v.getNumItems(), 3) << "the choices stay";
        if (c.expected < 0)
        {
            // Without a selection the name is empty and the value is 0, which is none of the
            // values 10, 20 and 30 that the items carry.
            EXPECT_EQ (v.getSelectedName(), "");
            EXPECT_EQ (v.getSelectedValue(), 0);
        }
    }

    // Without "value" the index is 0.
    p->readXml (parse ("<property/>").get());
    // The last case above left the selection at -1, so "Soft" shows that an absent attribute sets
    // index 0 and does not keep the old state.
    EXPECT_EQ (e->getValue().getSelectedName(), "Soft");
}

//==============================================================================
TEST (PropertyLookup, SearchBitsRunInOrderAndCompareExactly)
{
    juce::OwnedArray<Property> list;
    // Adds a property whose name, alternative name and inner filter number can each be matched
    // separately. The list owns it; the expected results below are positions in this order.
    auto add = [&] (const char* name, const char* alt, int inner)
    {
        auto* p = list.add (new Property (Property::intType, new FilterProperty<int> (0, 1, 0, name), true));
        p->setAltName (alt);
        p->setInnerFilterNumber (inner);
    };

    add ("Size", "Width", 1);     // 0
    add ("Width", "Breadth", 2);  // 1
    add ("Width", "Girth", 5);    // 2
    add ("Depth", "Depth", 5);    // 3

    // Holds the same properties without owning them, to run the same searches over the other
    // container type. The owning list must outlive it.
    juce::Array<Property*> pointers;
    for (auto* p : list)
        pointers.add (p);

    // With both bits set, "Width" finds index 0 by its alternative name although index 1 has it as
    // its name. With inner filter 5, index 1 is passed over because its number is 2, and index 2
    // is found. With no bits nothing is searched, even though "Girth" exists.
    struct { const char* text; int bits; int inner; int expected; } cases[] = {
        { "Width", Property::byAltName | Property::byName, -1, 0 },   // alternative name wins over an earlier name
        { "Width", Property::byName, -1, 1 },
        { "Width", Property::byNameAndInnerFilter, 5, 2 },
        { "Depth", Property::byAltNameAndInnerFilter, 5, 3 },
        { "Depth", Property::byAltNameAndInnerFilter, 4, -1 },
        { "width", Property::byAltName | Property::byName, -1, -1 },  // case matters
        { "Girth", 0, -1, -1 },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (Property::findPropertyIndexByName (list, c.text, c.bits, c.inner), c.expected) << c.text << " " << c.bits;
        EXPECT_EQ (Property::findPropertyIndexByName (pointers, c.text, c.bits, c.inner), c.expected) << c.text << " " << c.bits;
    }

    // The bits are given as plain numbers here: 2 finds "Size" by its name, 1 does not, and 3
    // finds "Width" through the alternative name at index 0. No match gives a null pointer.
    EXPECT_EQ (ObjectWithProperties::findPropertyValue (list, "Width", 3), list[0]->getValue());
    EXPECT_EQ (ObjectWithProperties::findPropertyValue (list, "Size", 2), list[0]->getValue());
    EXPECT_EQ (ObjectWithProperties::findPropertyValue (list, "Size", 1), nullptr);
    EXPECT_EQ (ObjectWithProperties::findPropertyValue (pointers, "Girth", 0), nullptr);
}

TEST (PropertyCopies, CloneKeepsWiringAndCounterAndAssignmentChecksTypes)
{
    Property p (Property::doubleType, new FilterProperty<double> (0.0, 10.0, 2.0, "Radius", "Blur radius", true, "Blur"), true);
    giveWiring (p);
    p.setRegistryId (111);
    p.setGroupId (3);
    p.asDoubleProperty()->setValue (4.0);
    // A second assignment, so that the copied change counter has a value of 2. Setting the range
    // and the default afterwards does not raise it.
    p.asDoubleProperty()->setValue (5.0);
    // Widens the current maximum to 20 while the original stays at 10; the clone must carry both.
    p.asDoubleProperty()->setRange (0.0, 20.0);
    p.asDoubleProperty()->setDefault (4.0);   // as a canvas scaling would

    auto copy = p.clone();
    // The copy mark belongs to the clone alone, and the source stays unmarked.
    EXPECT_TRUE (copy->isCopy());
    EXPECT_FALSE (p.isCopy());
    EXPECT_EQ (copy->getTypeId(), Property::doubleType);
    EXPECT_EQ (copy->getChangeCounter(), 2);
    EXPECT_EQ (copy->getInnerFilterNumber(), 3);
    EXPECT_EQ (copy->getInnerPropertyName(), "Inner");
    EXPECT_EQ (copy->getRegistryId(), 111);
    EXPECT_EQ (copy->getGroupId(), 3);
    EXPECT_EQ (copy->getAltName(), "Shown Radius");
    EXPECT_EQ (copy->getLabel(), "Blur");
    EXPECT_TRUE (copy->getValue()->isSizeDependent());

    auto* d = copy->asDoubleProperty();
    EXPECT_EQ (d->getValue(), 5.0);
    EXPECT_EQ (d->getMaximum(), 20.0);
    EXPECT_EQ (d->getOriginalMaximum(), 10.0);
    EXPECT_EQ (d->getDefault(), 4.0);
    EXPECT_EQ (d->getOriginalDefault(), 4.0) << "a clone takes the current default as its original";

    // Has the same name but another type, so the refusals below are due to the type.
    Property other (Property::intType, new FilterProperty<int> (0, 9, 1, "Radius"), true);
    EXPECT_EQ (p.assignValueFrom (nullptr), 2);
    // At the property level a type mismatch is answered with code 13, while the value level below
    // throws for the same mismatch. Callers that work on values directly have to check the types
    // first.
    EXPECT_EQ (p.assignValueFrom (&other), 13);
    EXPECT_THROW (p.getValue()->assignFrom (other.getValue()), PropertyTypeNotExpectedException);
    EXPECT_THROW (p.getValue()->sameValue (other.getValue()), PropertyTypeNotExpectedException);
    EXPECT_THROW (p.getValue()->sameRange (other.getValue()), PropertyTypeNotExpectedException);
    // A null value is just unequal and does not throw.
    EXPECT_FALSE (p.getValue()->sameValue (nullptr));

    // The source is still at 5, so the 9 read from it below must have come through the assignment.
    copy->asDoubleProperty()->setValue (9.0);
    EXPECT_EQ (p.assignValueFrom (copy.get()), 0);
    EXPECT_EQ (p.asDoubleProperty()->getValue(), 9.0);
}

// The order of choice is the value's own label if it is not empty, then the alternative name,
// which equals the name until it is set.
TEST (PropertyCopies, LabelFallsBackToTheTranslatedAlternativeName)
{
    Property p (Property::intType, new FilterProperty<int> (0, 9, 1, "Radius", "", false, ""), true);
    EXPECT_EQ (p.getLabel(), "Radius");
    p.setAltName ("Reach");
    EXPECT_EQ (p.getLabel(), "Reach");
    p.getValue()->setLabel ("Blur reach");
    EXPECT_EQ (p.getLabel(), "Blur reach");

    // A property may exist without a value. Its getters then answer with empty or zero defaults,
    // and writing still yields an element instead of failing.
    Property empty (Property::intType, std::unique_ptr<FilterPropertyCommon>(), true);
    EXPECT_EQ (empty.getName(), "");
    EXPECT_EQ (empty.getChangeCounter(), 0);
    EXPECT_FALSE (empty.isExported());
    std::unique_ptr<juce::XmlElement> element;
    EXPECT_EQ (empty.writeXml (element), 0);
    EXPECT_EQ (element->getStringAttribute ("flags"), "0");
}

// Nine significant digits mean that 123456789 stays in fixed form while 1234567890 becomes
// "1.23456789e+09". At the lower end 1.0001e-4 is still fixed, and 9.99999999e-5 already takes an
// exponent.
TEST (PropertyElement, FloatingPointTextMatchesTheCFormatOfAPeer)
{
    // Python's "%.9g" is the C library's; compare a spread of values, including the switches
    // between fixed and exponent forms, widened floats, subnormals and the special values.
    juce::Array<double> values { 0.0, -0.0, 0.1, (double) 0.1f, 1.0 / 3.0, 2.5, 1e-5, 1.0001e-4, 9.99999999e-5,
                                 123456789.0, 1234567890.0, 999999999.5, 1e16, -7.25e-300, 4.9e-324,
                                 (double) 3.4028235e38f, 1.7976931348623157e308, 100.0, 1e9, -1e-10 };
    // The fixed seed gives the same values on each run, so a failing index can be reproduced.
    juce::Random random (42);
    // The factor lies between -0.5 and 0.5 and the power of ten between -20 and 19, so both signs
    // and both text forms occur.
    for (int i = 0; i < 200; ++i)
        values.add ((random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt (40) - 20));

    juce::StringArray hexes, ours;
    for (auto v : values)
    {
        char hex[64];
        // The hexadecimal form carries the double exactly. Decimal text would bring its own
        // rounding into the comparison.
        std::snprintf (hex, sizeof (hex), "%a", v);
        hexes.add (hex);
        ours.add (PropertyText::formatDouble (v));
    }
    // These three are not in the input file; the script prints them itself after the lines it
    // reads, so they must be added last and in the same order.
    ours.add (PropertyText::formatDouble (std::numeric_limits<double>::infinity()));
    ours.add (PropertyText::formatDouble (-std::numeric_limits<double>::infinity()));
    ours.add (PropertyText::formatDouble (std::numeric_limits<double>::quiet_NaN()));

    auto input = makeTempFolder ("peer").getChildFile ("values.txt");
    ASSERT_TRUE (input.replaceWithText (hexes.joinIntoString ("\n")));

    quill::platform::ChildProcess python;
    // With -c the first argument after the script text is sys.argv[1], here the path of the input
    // file.
    ASSERT_TRUE (python.start (juce::StringArray { "/usr/bin/python3", "-c",
        "import sys\n"
        "for line in open(sys.argv[1]): print('%.9g' % float.fromhex(line.strip()))\n"
        "print('%.9g' % float('inf')); print('%.9g' % float('-inf')); print('%.9g' % float('nan'))\n",
        input.getFullPathName() }));

    // The trailing line break is removed first, so that it cannot add an empty last entry.
    auto theirs = juce::StringArray::fromLines (python.readAllProcessOutput().trimEnd());
    // Stops the test on a mismatch, because the loop pairs the lists by index: 20 fixed values,
    // 200 random ones and 3 special ones make 223.
    ASSERT_EQ (theirs.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i)
        EXPECT_EQ (ours[i], theirs[i]) << "value " << i;
}

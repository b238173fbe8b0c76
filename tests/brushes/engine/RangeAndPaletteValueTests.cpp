/*
 * Checks the two object-valued property kinds, ranges and palettes, through change counting,
 * copying, comparison, cloning, reset and XML. Two helpers build a fresh property per call, and
 * the tests then drive it through the FilterProperty interface. Ranges are held by
 * reference-counted pointer, so identity and content are tested separately. The XML tests write
 * one property and read it into another with different contents, so a match can only come from the
 * stored element.
 */
#include "ToolPropertyTestSupport.h"
#include "brushes/engine/properties/TabletProperties.h"
#include "foundation/XPalette.h"
#include "model/PropertyTypeNotExpectedException.h"

using namespace quill;
using namespace quill::test;

namespace
{
    std::unique_ptr<FilterProperty<PropertyObjectPtr>> rangeProperty (float lower, float upper)
    {
        // Each call repeats the registration, so registering the same factory again has to be
        // harmless.
        RangeInfo::registerFactory();
        // The property's own minimum and maximum stay null because the RangeInfo carries its
        // bounds, here 0 to 100, inside itself.
        auto p = std::make_unique<FilterProperty<PropertyObjectPtr>> (nullptr, nullptr, PropertyObjectPtr (new RangeInfo (lower, upper, 0, 100, 1)),
                                                                      "InputRange", juce::String(), false, juce::String());
        p->setTypeId (Property::objectType);
        return p;
    }

    std::unique_ptr<FilterProperty<PaletteProperty>> paletteProperty (std::initializer_list<juce::Colour> colours)
    {
        PaletteProperty value (XPalette::createFromColours (colours).get());
        // One value serves as minimum, maximum and default, so two properties built from equal
        // colours have equal ranges even though their palettes are separate objects.
        auto p = std::make_unique<FilterProperty<PaletteProperty>> (value, value, value, "Palette", juce::String(), false, juce::String());
        p->setTypeId (Property::paletteType);
        return p;
    }
}

TEST (RangeValue, ChangesAreCountedByObjectAndTypesAreChecked)
{
    auto property = rangeProperty (0, 100);
    auto same = property->getValue();
    // Setting the pointer already held leaves the counter at 0, while a new object with identical
    // numbers raises it to 1. The comparison is by object, not by content.
    property->setValue (same);
    EXPECT_EQ (property->getChangeCounter(), 0);
    property->setValue (PropertyObjectPtr (new RangeInfo (0, 100, 0, 100, 1)));
    EXPECT_EQ (property->getChangeCounter(), 1);

    // Copies share the value object; another type of property is refused.
    auto other = rangeProperty (5, 6);
    property->assignFrom (other.get());
    EXPECT_EQ (property->getValue(), other->getValue());
    EXPECT_TRUE (property->sameValue (other.get()));

    FilterProperty<int> number (0, 10, 1, "Count");
    number.setTypeId (Property::intType);
    EXPECT_THROW (property->assignFrom (&number), PropertyTypeNotExpectedException);
    EXPECT_THROW (property->sameValue (&number), PropertyTypeNotExpectedException);

    // A range's clone is its own object with the same numbers.
    auto* range = dynamic_cast<RangeInfo*> (property->getValue().get());
    auto copy = range->cloneObject();
    // The cast brings both pointers to the same base type, so this compares object identity.
    EXPECT_NE (copy.get(), static_cast<juce::ReferenceCountedObject*> (range));
    EXPECT_TRUE (dynamic_cast<RangeInfo*> (copy.get())->hasSameValues (*range));
}

TEST (RangeValue, XmlRoundTripKeepsTheLimits)
{
    auto property = rangeProperty (10, 90);
    // The helper sets no step, so it is set here to let the round trip show that it is stored.
    property->setStep (1.0);
    juce::XmlElement element ("property");
    property->writeXml (element);
    // The child is found by exactly this spelling, which the writer has to keep.
    ASSERT_NE (element.getChildByName ("orignaldefault"), nullptr);
    EXPECT_EQ (element.getChildByName ("value")->getStringAttribute ("classname"), "RangeInfo");

    // Starts from 0 to 100, so limits of 10 and 90 after the read must come from the element.
    auto read = rangeProperty (0, 100);
    read->readXml (element);
    auto* range = dynamic_cast<RangeInfo*> (read->getValue().get());
    ASSERT_NE (range, nullptr);
    EXPECT_FLOAT_EQ (range->getLower(), 10.0f);
    EXPECT_FLOAT_EQ (range->getUpper(), 90.0f);
    EXPECT_FLOAT_EQ (range->getMaximum(), 100.0f);
    EXPECT_NE (read->getOriginalDefault(), nullptr);
    EXPECT_EQ (read->getMinimum(), nullptr);
    EXPECT_DOUBLE_EQ (read->getStep(), 1.0);

    // A damaged range (crossed limits) reads as no value rather than a wrong one.
    element.getChildByName ("value")->setAttribute ("lower", "95");
    read->readXml (element);
    EXPECT_EQ (read->getValue(), nullptr);
}

TEST (PaletteValue, CloneEqualityResetAndBothXmlForms)
{
    auto property = paletteProperty ({ juce::Colours::red, juce::Colours::green });
    auto changed = property->getValue();
    // The default was built from the same PaletteProperty as this value. Setting a palette must
    // replace the one held by this copy; changing a shared one in place would turn the default
    // checked below blue and white too.
    changed.setPalette (XPalette::createFromColours ({ juce::Colours::blue, juce::Colours::white }).get());
    property->setValue (changed);

    // The clone keeps the default and the current value.
    auto clone = property->clone();
    auto* typedClone = dynamic_cast<FilterProperty<PaletteProperty>*> (clone.get());
    ASSERT_NE (typedClone, nullptr);
    EXPECT_EQ (typedClone->getDefault().getHeldPalette()->getColours(), juce::Array<juce::Colour> ({ juce::Colours::red, juce::Colours::green }));
    EXPECT_EQ (typedClone->getValue().getHeldPalette()->getColours(), juce::Array<juce::Colour> ({ juce::Colours::blue, juce::Colours::white }));

    // Equality looks at minimum, maximum and default, not the value.
    auto unchanged = paletteProperty ({ juce::Colours::red, juce::Colours::green });
    EXPECT_TRUE (property->sameRange (unchanged.get()));
    EXPECT_FALSE (property->sameValue (unchanged.get()));
    FilterProperty<int> number (0, 10, 1, "Count");
    number.setTypeId (Property::intType);
    EXPECT_THROW (property->sameRange (&number), PropertyTypeNotExpectedException);

    // Saved palettes (one "palette" child) read back unchanged.
    juce::XmlElement element ("property");
    property->writeXml (element);
    ASSERT_NE (element.getChildByName ("palette"), nullptr);
    unchanged->readXml (element);
    EXPECT_TRUE (unchanged->sameValue (property.get()));

    // The attribute form is read too.
    juce::XmlElement attributes ("property");
    // This element has no "palette" child, so the colours can only come from the text attribute.
    attributes.setAttribute ("value", XPalette::colourListToText ({ juce::Colours::yellow, juce::Colours::black }));
    unchanged->readXml (attributes);
    EXPECT_EQ (unchanged->getValue().getHeldPalette()->getColours(), juce::Array<juce::Colour> ({ juce::Colours::yellow, juce::Colours::black }));

    // Reset copies the default into the value.
    property->resetToDefault();
    EXPECT_EQ (property->getValue().getHeldPalette()->getColours(), juce::Array<juce::Colour> ({ juce::Colours::red, juce::Colours::green }));
}

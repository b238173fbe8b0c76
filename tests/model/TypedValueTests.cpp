/*
 * Pins down how property values behave: when an assignment counts as a change, how enumerations,
 * palettes, files and objects are compared and copied, and how object slots travel through XML.
 * Assignments are checked through the value and the change counter together, because one can move
 * without the other. Editor rows go to a recording container, so the order and text of the calls
 * can be compared as one string. The object tests register local factories in the shared
 * ObjectFactoryRegistry and put a null in their place before returning. They also share the static
 * failLoads flag, which has to be false again for later loads.
 */
#include "tests/kit/ModelTestSupport.h"

#include "model/IPaletteSourceProvider.h"
#include "model/LabelProperty.h"
#include "model/ObjectFactoryRegistry.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

TEST (TypedValue, ChangeCounterCountsOnlyRealChanges)
{
    // The arguments run minimum, maximum, default, and the value starts out at the default, so
    // both properties hold 5.
    FilterProperty<int> n (0, 10, 5, "Count");
    FilterProperty<int> other (0, 10, 5, "Count");

    n.assignFrom (&other);
    EXPECT_EQ (n.getChangeCounter(), 0) << "equal value";

    other.setValue (7);
    n.assignFrom (&other);
    EXPECT_EQ (n.getValue(), 7);
    EXPECT_EQ (n.getChangeCounter(), 1);

    // 7 was already taken over from other, so the counter stays at 1.
    n.setValue (7);
    EXPECT_EQ (n.getChangeCounter(), 1);

    n.resetToDefault();
    EXPECT_EQ (n.getValue(), 5);
    EXPECT_EQ (n.getChangeCounter(), 2);
    // The first reset went from 7 to 5 and counted; this one finds 5 in place and does not.
    n.resetToDefault();
    EXPECT_EQ (n.getChangeCounter(), 2);

    // A null source is accepted and ignored rather than treated as a reset.
    n.assignFrom (nullptr);
    EXPECT_EQ (n.getChangeCounter(), 2);

    // A NaN never equals anything, so it is always taken over.
    FilterProperty<double> d (0.0, 1.0, 0.5, "Amount");
    FilterProperty<double> nan (0.0, 1.0, std::nan (""), "Amount");
    d.assignFrom (&nan);
    // The second assignment counts although d already holds NaN, which is why the counter reaches
    // 2 here and would stay at 1 for an ordinary number.
    d.assignFrom (&nan);
    EXPECT_TRUE (std::isnan (d.getValue()));
    EXPECT_EQ (d.getChangeCounter(), 2);
    EXPECT_FALSE (d.sameValue (&nan));

    // Ranges compare minimum, maximum and default; values are never clamped.
    FilterProperty<double> a (0.0, 1.0, 0.5, "A"), b (0.0, 1.0, 0.5, "B");
    EXPECT_TRUE (a.sameRange (&b));
    // Minimum and maximum still agree at 0 and 1, so the default alone makes the ranges differ.
    b.setDefault (0.25);
    EXPECT_FALSE (a.sameRange (&b));
    // 7.0 lies far above the maximum of 1.0 and is still stored, so code that needs a value within
    // the range has to limit it itself.
    a.setValue (7.0);
    EXPECT_EQ (a.getValue(), 7.0);
}

TEST (TypedValue, EnumerationChoicesAndEquality)
{
    EnumProperty e;
    // An empty description falls back to the name: this item is shown as "Soft", while the next
    // one is shown as "Hard edge".
    e.addItem ("Soft", "", 10);
    e.addItem ("Hard", "Hard edge", 20);
    e.addItemsFromNames ({ "Fuzzy" });

    juce::StringArray shown;
    e.getDescriptions (shown);
    EXPECT_EQ (shown.joinIntoString ("|"), "Soft|Hard edge|Fuzzy");
    // Items added by name alone get the value -1, so several of them cannot be told apart by
    // value.
    EXPECT_EQ (e.getItem (2)->value, -1);

    EXPECT_EQ (e.getSelectedName(), "");
    // With nothing selected the value reads as 0, which is also what an item with the value 0
    // would give; only the index tells the two apart.
    EXPECT_EQ (e.getSelectedValue(), 0);

    e.selectByName ("HARD");
    EXPECT_EQ (e.getSelectedIndex(), 1);
    EXPECT_EQ (e.getSelectedDescription(), "Hard edge");
    // This item was added by name only, so its name serves as the description, and the search
    // ignores case as the one by name does.
    e.selectByDescription ("fuzzy");
    EXPECT_EQ (e.getSelectedIndex(), 2);
    e.selectByValue (10);
    EXPECT_EQ (e.getSelectedIndex(), 0);
    // A failed search clears the selection to -1 instead of keeping index 0 from the call before.
    e.selectByValue (99);
    EXPECT_EQ (e.getSelectedIndex(), -1);
    EXPECT_EQ (e.getSelectedName(), "");
    EXPECT_EQ (e.getSelectedValue(), 0);

    // An index beyond the list, as setSelected stores it, reads as no selection.
    e.setSelected (17);
    // The stored index comes back unchanged, so an index of zero or more does not prove that an
    // item is selected.
    EXPECT_EQ (e.getSelectedIndex(), 17);
    EXPECT_EQ (e.getSelectedName(), "");
    EXPECT_EQ (e.getSelectedDescription(), "");
    EXPECT_EQ (e.getSelectedValue(), 0);

    EnumProperty reordered;
    reordered.addItemsFromNames ({ "fuzzy", "SOFT", "hard" });
    // Equality compares the raw index and the set of names, ignoring case and order. Index 1 means
    // "Hard" here and "SOFT" in the other list, yet the two are equal; item values (20 against -1)
    // and descriptions play no part either.
    e.setSelected (1);
    reordered.setSelected (1);
    EXPECT_TRUE (e == reordered);
    reordered.setSelected (2);
    EXPECT_TRUE (e != reordered);

    // Only this value's items are looked for in the other.
    EnumProperty fewer;
    fewer.addItemsFromNames ({ "Soft" });
    // Index 1 is beyond this one-item list but still matches the index of e. "Soft" is found in e,
    // so fewer == e holds; the other way round "Hard" is not found, so the operator is not
    // symmetric.
    fewer.setSelected (1);
    EXPECT_TRUE (fewer == e);
    EXPECT_FALSE (e == fewer);

    // Copies own their items.
    EnumProperty copy (e);
    e.addItem ("Extra", "", 1);
    EXPECT_EQ (copy.getNumItems(), 3);
}

namespace
{
    // Hands out the same three colours whatever count is asked for, and records each request so
    // that a test can tell a refill from a plain read.
    struct FixedSource : public IPaletteSourceProvider
    {
        void getPaletteColours (juce::Array<juce::Colour>& colours, int count) override
        {
            ++calls;
            lastCount = count;
            // Appends to the array it is given and does not clear it first.
            colours.addArray (supplied);
        }

        juce::Array<juce::Colour> supplied { juce::Colours::red, juce::Colours::green, juce::Colours::blue };
        int calls = 0, lastCount = 0;
    };
}

TEST (TypedValue, PaletteValuesNeverShareButAssignInPlace)
{
    auto original = XPalette::createFromColours ({ juce::Colours::black, juce::Colours::white });
    PaletteProperty shared (original.get());
    EXPECT_EQ (shared.getHeldPalette(), original.get()) << "constructed from a palette: shared";

    // Copying, unlike construction from a pointer, makes a palette of its own. This copy therefore
    // keeps black and white when the original is overwritten below, and then differs from shared.
    PaletteProperty copy (shared);
    ASSERT_NE (copy.getHeldPalette(), nullptr);
    EXPECT_NE (copy.getHeldPalette(), original.get());
    EXPECT_TRUE (copy == shared);

    // Assigning into a value that holds a palette changes that palette, which every holder sees.
    auto replacement = XPalette::createFromColours ({ juce::Colours::red });
    PaletteProperty other (replacement.get());
    // The held pointer stays the same while the colours behind it go from two to one.
    shared = other;
    EXPECT_EQ (shared.getHeldPalette(), original.get());
    EXPECT_EQ (original->getColours().size(), 1);
    EXPECT_TRUE (shared == other);
    EXPECT_TRUE (copy != shared);

    PaletteProperty none, alsoNone;
    EXPECT_TRUE (none == alsoNone);
    // An empty value differs from a filled one whichever side it stands on, so the comparison has
    // to cope with a null palette on both sides.
    EXPECT_TRUE (none != shared);
    EXPECT_TRUE (shared != none);
    none.setPalette (nullptr);
    EXPECT_EQ (none.getHeldPalette(), nullptr);
    // Setting a palette on an empty value stores a copy, whereas passing the same pointer to the
    // constructor shares it.
    none.setPalette (replacement.get());
    ASSERT_NE (none.getHeldPalette(), nullptr);
    EXPECT_NE (none.getHeldPalette(), replacement.get());

    // The typed value hands out copies with palettes of their own.
    FilterProperty<PaletteProperty> value (copy, copy, copy, "Colours");
    // Each call returns a new object with its own palette, so editing one result cannot affect the
    // other.
    auto first = value.getValue(), second = value.getValue();
    EXPECT_NE (first.getHeldPalette(), second.getHeldPalette());
}

TEST (TypedValue, SmallPaletteIsRefilledFromItsSourceEachTime)
{
    FixedSource source;
    auto one = XPalette::createFromColours ({ juce::Colours::white });
    PaletteProperty p (one.get());
    // The property is given the address of source, which is declared first and so outlives it.
    p.setPaletteSource (&source);

    // One colour is below the limit of two, so this read asks the source. The result has three
    // colours, not four: the white one is replaced, not added to.
    EXPECT_EQ (p.getPalette()->getColours().size(), 3);
    EXPECT_EQ (source.calls, 1);
    EXPECT_EQ (source.lastCount, -1);

    // This getPalette finds three colours and makes no request. Cutting them to one makes the next
    // read refill again, which brings the calls to 2.
    p.getPalette()->setColours ({ juce::Colours::pink });
    EXPECT_EQ (p.getPalette()->getColours().size(), 3);
    EXPECT_EQ (source.calls, 2);

    p.getPalette();
    EXPECT_EQ (source.calls, 2) << "two colours or more need no refill";

    // A moved-from temporary hands over a refreshed copy and keeps no source.
    auto small = XPalette::createFromColours ({ juce::Colours::white });
    PaletteProperty temporary (small.get());
    temporary.setPaletteSource (&source);
    PaletteProperty taken (std::move (temporary));
    // Three colours show that the source was asked during the move, since taken has no source of
    // its own to ask afterwards.
    EXPECT_EQ (taken.getHeldPalette()->getColours().size(), 3);
    EXPECT_EQ (taken.getPaletteSource(), nullptr);
    EXPECT_NE (taken.getHeldPalette(), small.get());
}

TEST (TypedValue, FileValuesCompareBothFieldsAndReadOnlyThePath)
{
    // The two differ in the flag as well as the wildcard. Once the wildcards match they compare
    // equal, so the flag takes no part in equality.
    FileSourceProperty a ("/x.svg", false, "*.svg"), b ("/x.svg", true, "*.png");
    EXPECT_TRUE (a != b);
    b.setWildcard ("*.svg");
    EXPECT_TRUE (a == b);

    FilterProperty<FileSourceProperty> file (a, a, a, "Image Path");
    // Only the letter case of the wildcard differs from the stored "*.svg", and that is enough to
    // count as a change.
    FileSourceProperty other ("/x.svg", false, "*.SVG");
    file.setValue (other);
    EXPECT_EQ (file.getChangeCounter(), 1) << "a different wildcard is a change";

    file.readXml (*parse ("<property value=\"/y.svg\"/>"));
    EXPECT_EQ (file.getValue().getPath(), "/y.svg");
    // The wildcard is the one set by setValue above, not the constructor's "*.svg": reading XML
    // replaces the path and leaves the rest of the current value alone.
    EXPECT_EQ (file.getValue().getWildcard(), "*.SVG");

    FileSourceProperty self ("/z", false, "*");
    // Assigning a value to itself must not lose the path.
    self = self;
    EXPECT_EQ (self.getPath(), "/z");
}

TEST (TypedValue, LabelTextChangesCountNothingAndClonesCarryTheCurrentText)
{
    LabelProperty label ("Info", "Facts", "first", "Image info");
    label.setGroupId (1);
    // Replaces the text shown without touching the change counter, so a listener that relies on
    // the counter will not notice new label text.
    label.setText ("second");
    EXPECT_EQ (label.getText(), "second");
    EXPECT_EQ (label.getChangeCounter(), 0);
    EXPECT_EQ (label.getTypeId(), Property::labelType);
    EXPECT_TRUE (label.isListed());

    auto copy = label.clone();
    auto* copiedLabel = dynamic_cast<LabelProperty*> (copy.get());
    ASSERT_NE (copiedLabel, nullptr);
    EXPECT_EQ (copiedLabel->getText(), "second");
    EXPECT_EQ (copiedLabel->getLabel(), "Image info");
    EXPECT_EQ (copiedLabel->getGroupId(), 1);

    RecordingContainer container;
    label.createEditorRow (container);
    label.applyEditorValues (container);
    // Applying leaves no entry in the record: a label is shown but has nothing to read back from
    // its row.
    EXPECT_EQ (container.calls.joinIntoString (","), "createLabel:Info");
}

// The type id picks the editor row, while the class of the value decides the casts. "S" and "BF"
// both hold strings, yet they get different rows.
TEST (TypedValue, EditorRowsAreBuiltByKind)
{
    FileSourceProperty f;
    EnumProperty e;
    PaletteProperty pal;

    // The casts at the end address entries by position, for example 6 for the string and 10 for
    // the object, so new kinds belong at the end of the list.
    juce::OwnedArray<Property> list;
    list.add (new Property (Property::boolType, new FilterProperty<bool> (false, true, true, "B"), true));
    list.add (new Property (Property::intType, new FilterProperty<int> (0, 9, 4, "I"), true));
    list.add (new Property (Property::floatType, new FilterProperty<float> (0, 1, 0.5f, "F"), true));
    list.add (new Property (Property::doubleType, new FilterProperty<double> (0, 1, 0.25, "D"), true));
    list.add (new Property (Property::colourType, new FilterProperty<juce::Colour> ({}, {}, {}, "C"), true));
    list.add (new Property (Property::enumType, new FilterProperty<EnumProperty> (e, e, e, "E"), true));
    list.add (new Property (Property::stringType, new FilterProperty<juce::String> (juce::String ("t"), "S"), true));
    list.add (new Property (Property::brushFamilyType, new FilterProperty<juce::String> (juce::String ("Oil"), "BF"), true));
    list.add (new Property (Property::fileType, new FilterProperty<FileSourceProperty> (f, f, f, "P"), true));
    list.add (new Property (Property::paletteType, new FilterProperty<PaletteProperty> (pal, pal, pal, "L"), true));
    list.add (new Property (Property::objectType, new FilterProperty<PropertyObjectPtr> ({}, {}, {}, "O"), true));

    RecordingContainer container;
    for (auto* p : list)
    {
        p->createEditorRow (container);
        p->applyEditorValues (container);
    }

    EXPECT_EQ (container.calls.joinIntoString (","),
               "createBool:B,applyBool:B,createInt:I:4,applyInt:I,createFloat:F,applyFloat:F,"
               "createDouble:D:0.25,applyDouble:D,createColour:C,applyColour:C,createEnum:E,applyEnum:E,"
               "createText:S:t,applyText:S,createBrushFamily:BF:Oil,applyBrushFamily:BF,createFile:P,applyFile:P,"
               "createPalette:L,applyPalette:L,createObject:O,applyObject:O");

    // The casts go by the value's class.
    EXPECT_NE (list[6]->asStringProperty(), nullptr);
    EXPECT_EQ (list[6]->asIntProperty(), nullptr);
    // Entry 1 holds an int, and the cast to the unsigned kind gives null instead of converting.
    EXPECT_EQ (list[1]->asUIntProperty(), nullptr);
    EXPECT_NE (list[10]->asObjectProperty(), nullptr);
    EXPECT_EQ (list[9]->asEnumProperty(), nullptr);
}

//==============================================================================
namespace
{
    /** A counted object of an object-valued property, with every optional ability switchable. */
    class RangeObject : public ObjectWithProperties, public IPersistable, public ISerializable,
                        public IClonable, public ICanCopy
    {
    public:
        void declareProperties() override {}
        void propertyChanged (int, PropertyChangeContext*) override {}
        void propertiesChanged (PropertyChangeContext*) override {}
        int getDescriptor (FilterInfo*) override { return 0; }

        juce::String getClassName() const override { return "RangeObject"; }
        // Follows the convention of 0 for success and anything else for failure; the attributes go
        // straight onto the element passed in.
        int saveToXml (juce::XmlElement* e) override { if (e == nullptr) return 1; e->setAttribute ("low", low); e->setAttribute ("high", high); return 0; }
        int loadFromXml (const juce::XmlElement* e) override
        {
            // Refuses before either field is touched, so a failed load leaves low and high as they
            // were.
            if (e == nullptr || failLoads) return 1;
            // A missing attribute reads as 0, so an element without "high" gives 0 and not the
            // initial 100.
            low = e->getIntAttribute ("low"); high = e->getIntAttribute ("high"); return 0;
        }
        bool canSerialize() const override { return serializable; }
        PropertyObjectPtr cloneObject() override
        {
            // Only the bounds are carried over; the clone starts with serializable and copyable
            // both true.
            auto* c = new RangeObject();
            c->low = low; c->high = high;
            return c;
        }
        bool canCopy() const override { return copyable; }

        int low = 0, high = 100;
        bool serializable = true, copyable = true;
        // Static because the objects being loaded are made inside the factory, where a test cannot
        // reach them to set a flag on each.
        static inline bool failLoads = false;
    };

    /** Shares itself: no ICanCopy, no IClonable. */
    class SharedObject : public juce::ReferenceCountedObject {};

    /** Clonable, refuses copying. */
    class PinnedObject : public juce::ReferenceCountedObject, public ICanCopy
    {
    public:
        bool canCopy() const override { return false; }
    };

    // Counts what it makes, so a test can tell which of two factories was used.
    struct RangeFactory : public ObjectFactory
    {
        ObjectWithProperties* create (Scene*) override { ++created; return new RangeObject(); }
        int created = 0;
    };

    // Gives null for an empty pointer as well as for another class. The raw result holds no
    // reference, so it is valid only while some pointer still holds the object; a temporary from
    // getValue lasts to the end of the full expression.
    RangeObject* asRange (const PropertyObjectPtr& p)   { return dynamic_cast<RangeObject*> (p.get()); }
}

TEST (ObjectValue, CopyRuleDecidesWhatAnAssignmentTakes)
{
    FilterProperty<PropertyObjectPtr> target ({}, {}, {}, "Range");

    PropertyObjectPtr range (new RangeObject());
    asRange (range)->low = 7;
    target.setValue (range);
    ASSERT_NE (target.getValue(), nullptr);
    EXPECT_NE (target.getValue().get(), range.get()) << "a copyable clonable object is cloned";
    EXPECT_EQ (asRange (target.getValue())->low, 7);
    EXPECT_EQ (target.getChangeCounter(), 1);

    // getValue returns the held pointer itself, not a clone, so setting it back is recognised as
    // no change. A clone would have counted.
    auto held = target.getValue();
    target.setValue (held);
    EXPECT_EQ (target.getChangeCounter(), 1) << "the same pointer changes nothing";

    PropertyObjectPtr shared (new SharedObject());
    target.setValue (shared);
    EXPECT_EQ (target.getValue().get(), shared.get()) << "an object without copy rules is shared";

    PropertyObjectPtr pinned (new PinnedObject());
    target.setValue (pinned);
    EXPECT_EQ (target.getValue().get(), shared.get()) << "an object that refuses copying leaves the value";
    // The three counted assignments are range, shared and pinned. The last one moved the counter
    // without changing the value, so a higher count does not prove a new object.
    EXPECT_EQ (target.getChangeCounter(), 3) << "yet the attempt counts";

    target.setValue ({});
    EXPECT_EQ (target.getValue(), nullptr);

    // A clone clones clonable objects and drops the others.
    FilterProperty<PropertyObjectPtr> source ({}, {}, range, "Range");
    auto copy = source.clone();
    auto* typedCopy = dynamic_cast<FilterProperty<PropertyObjectPtr>*> (copy.get());
    ASSERT_NE (typedCopy, nullptr);
    ASSERT_NE (typedCopy->getValue(), nullptr);
    EXPECT_NE (typedCopy->getValue().get(), range.get());
    // Empty slots stay empty in the clone.
    EXPECT_EQ (typedCopy->getMinimum(), nullptr);

    // Assignment would share this object, but clone leaves the slot null because the object offers
    // no cloneObject.
    FilterProperty<PropertyObjectPtr> sharing ({}, {}, shared, "Shared");
    EXPECT_EQ (dynamic_cast<FilterProperty<PropertyObjectPtr>*> (sharing.clone().get())->getValue(), nullptr);
}

TEST (ObjectValue, SlotsAreSavedAsChildrenAndCreatedByClassName)
{
    auto* registry = ObjectFactoryRegistry::getInstance();
    ASSERT_NE (registry, nullptr);
    RangeFactory factory;
    // The registry is given the address of a local factory, so the entry has to be replaced before
    // this function returns.
    registry->registerFactory ("RangeObject", &factory);

    PropertyObjectPtr range (new RangeObject());
    asRange (range)->low = 3;
    asRange (range)->high = 9;

    Property p (Property::objectType, new FilterProperty<PropertyObjectPtr> ({}, {}, range, "Pressure range"), true);
    std::unique_ptr<juce::XmlElement> element;
    p.writeXml (element);

    // The text is cut at the first child, which leaves the property's own attributes to compare;
    // the children are checked one by one below.
    EXPECT_EQ (toText (*element).upToFirstOccurrenceOf ("<value", false, false),
               "<property type=\"14\" step=\"0\" name=\"Pressure range\" altName=\"Pressure range\" altDescription=\"\" exported=\"0\" "
               "internalfilternum=\"-1\" internalpropertyname=\"\" flags=\"0\">");

    juce::StringArray children;
    for (auto* c : element->getChildIterator())
        children.add (c->getTagName());
    // Both the order and the exact spelling of these names are part of the saved form, so they
    // have to match letter for letter.
    EXPECT_EQ (children.joinIntoString (" "), "value min max orignaldefault originalmin originalmax");

    auto* value = element->getChildByName ("value");
    // The slot writes its own attributes first, then the object adds low and high to the same
    // element.
    EXPECT_EQ (toText (*value), "<value empty=\"0\" classname=\"RangeObject\" valid=\"1\" low=\"3\" high=\"9\"/>");
    EXPECT_EQ (toText (*element->getChildByName ("min")), "<min empty=\"1\"/>");

    Property read (Property::objectType, new FilterProperty<PropertyObjectPtr> ({}, {}, {}, "Pressure range"), true);
    // The class name in each slot picks the factory, and the new object then loads low and high
    // from that slot's element. The property starts with all slots empty, so whatever it holds
    // afterwards came from the XML.
    read.readXml (parse (element->toString()).get());
    auto* typed = read.asObjectProperty();
    ASSERT_NE (asRange (typed->getValue()), nullptr);
    EXPECT_EQ (asRange (typed->getValue())->low, 3);
    EXPECT_EQ (asRange (typed->getValue())->high, 9);
    EXPECT_EQ (typed->getMinimum(), nullptr);
    EXPECT_NE (asRange (typed->getOriginalDefault()), nullptr);

    // Slots that cannot be made again read as empty, and a slot read empty drops its object.
    struct { const char* child; } unreadable[] = {
        { "<value empty=\"1\" classname=\"RangeObject\"/>" },
        { "<value empty=\"0\" classname=\"NoSuchClass\"/>" },
        { "<value empty=\"0\" classname=\"RangeObject\" valid=\"0\"/>" },
        { "<value classname=\"RangeObject\"/>" },
    };

    for (auto& u : unreadable)
    {
        // Fills the slot again in each round, so that a null afterwards comes from this read and
        // not from the one before.
        typed->setValue (range);
        ASSERT_NE (typed->getValue(), nullptr);
        read.readXml (parse (juce::String ("<property type=\"14\">") + u.child + "</property>").get());
        EXPECT_EQ (typed->getValue(), nullptr) << u.child;
    }

    RangeObject::failLoads = true;
    // This is the same element that loaded correctly above. The factory still makes an object, but
    // loadFromXml returns 1 and the object is dropped.
    read.readXml (parse (element->toString()).get());
    EXPECT_EQ (typed->getValue(), nullptr) << "an object that fails to read itself is not kept";
    RangeObject::failLoads = false;

    // An object that has nothing valid to write says so and writes no content.
    asRange (range)->serializable = false;
    Property invalid (Property::objectType, new FilterProperty<PropertyObjectPtr> ({}, {}, range, "R"), true);
    std::unique_ptr<juce::XmlElement> invalidElement;
    invalid.writeXml (invalidElement);
    // The class name is still written, but low and high are missing. Read back, such a slot ends
    // up empty, like the valid="0" case above.
    EXPECT_EQ (toText (*invalidElement->getChildByName ("value")), "<value empty=\"0\" classname=\"RangeObject\" valid=\"0\"/>");

    // Takes the local factory out of the registry before it is destroyed.
    registry->registerFactory ("RangeObject", nullptr);
}

TEST (ObjectValue, RegistryMatchesClassNamesExactly)
{
    auto* registry = ObjectFactoryRegistry::getInstance();
    RangeFactory first, second;
    registry->registerFactory ("RangeObject", &first);
    // A second registration under the same name replaces the first, so only second.created goes up
    // below.
    registry->registerFactory ("RangeObject", &second);

    juce::ReferenceCountedObjectPtr<ObjectWithProperties> out;
    EXPECT_EQ (registry->createObjectFromXml (nullptr, *parse ("<object classname=\"RangeObject\"/>"), out), 0);
    EXPECT_NE (out, nullptr);
    EXPECT_EQ (second.created, 1);
    EXPECT_EQ (first.created, 0);

    for (auto* name : { "rangeobject", "RangeObject ", "" })
    {
        // Letter case, a trailing space and an empty name all prevent a match. In the first round
        // out still holds the object made above, so the null check shows that a failure clears it.
        EXPECT_EQ (registry->createObjectFromXml (nullptr, *parse (juce::String ("<object classname=\"") + name + "\"/>"), out), 1);
        EXPECT_EQ (out, nullptr);
    }

    juce::MemoryOutputStream stream;
    stream.writeString ("Unknown");
    stream.writeString ("RangeObject");
    // Passing false makes the input read the output stream's memory without copying it, so stream
    // must outlive in and must not be written to meanwhile.
    juce::MemoryInputStream in (stream.getData(), stream.getDataSize(), false);
    // The failed call consumes exactly one string, "Unknown", which leaves the stream at
    // "RangeObject" for the next call to succeed.
    EXPECT_EQ (registry->createObjectFromStream (nullptr, in, out), 1);
    EXPECT_EQ (registry->createObjectFromStream (nullptr, in, out), 0);
    EXPECT_NE (out, nullptr);

    registry->registerFactory ("RangeObject", nullptr);
}

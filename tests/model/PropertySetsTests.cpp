/*
 * Checks how an object's properties are saved to and loaded from XML, updated from edited copies,
 * inherited through a parent chain and announced to listeners. Test objects get their properties
 * from a lambda passed to the constructor, and declarePropertiesNow is called before a property is
 * reached by index. Update tests take copies, change them and feed them back; a per-value change
 * counter then decides which side wins. TestObject records what happened in fields such as
 * changedIndices, updatedCodes and applications, and these accumulate until a test clears them.
 */
#include "tests/kit/ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** An object with two integer properties of the same name, a float and a text. */
    TestObject::Ptr makeObject()
    {
        TestObject::Ptr o (new TestObject ([] (TestObject& t) {
            t.add (Property::intType, new FilterProperty<int> (0, 100, 1, "Size"));
            // The shared name is what exercises duplicate matching. The differing defaults, 1 and
            // 2, show which of the two properties a load has filled.
            t.add (Property::intType, new FilterProperty<int> (0, 100, 2, "Size"));
            t.add (Property::floatType, new FilterProperty<float> (0.0f, 1.0f, 0.5f, "Amount"));
            // The final false leaves Caption unlisted: getPropertiesLocked returns three copies
            // without it, yet it is still written to XML.
            t.add (Property::stringType, new FilterProperty<juce::String> (juce::String ("x"), "Caption"), false);
        }));
        o->declarePropertiesNow();
        return o;
    }

    // The index must refer to an int property, since the result of asIntProperty is used
    // unchecked.
    int intAt (TestObject& o, int index)   { return o.getProperty (index)->asIntProperty()->getValue(); }

    // Builds one property element as text. A null name or alt omits that attribute, which differs
    // from writing an empty one. Nothing is escaped, so the arguments must not contain quotes or
    // other characters special to XML. The type is written as 1 in all cases, even when the
    // element is meant to reach the float Amount.
    juce::String propertyElement (const char* name, const char* alt, int value)
    {
        juce::String e = "<property type=\"1\" value=\"" + juce::String (value) + "\"";
        if (name != nullptr) e << " name=\"" << name << "\"";
        if (alt != nullptr)  e << " altName=\"" << alt << "\"";
        return e + "/>";
    }
}

TEST (PropertySets, WrittenFormHoldsIdentifiersAndOneSetInListOrder)
{
    auto o = makeObject();
    juce::XmlElement owner ("filter");
    // A return of 0 means success; a null element gives 2, as the end of this test shows.
    EXPECT_EQ (o->savePropertiesToXml (&owner), 0);

    EXPECT_EQ (owner.getStringAttribute ("globalid"), o->getGlobalId().toString());
    // The id is written as 32 hex digits without separators, a length the padding check in the
    // round-trip test also relies on.
    EXPECT_EQ (owner.getStringAttribute ("globalid").length(), 32);

    auto* sets = owner.getChildByName ("propertySets");
    ASSERT_NE (sets, nullptr);
    // The preset attributes appear only once a preset has been recorded, so a plain object writes
    // none here.
    EXPECT_EQ (sets->getNumAttributes(), 0) << "no applied preset recorded";
    ASSERT_EQ (sets->getNumChildElements(), 1);
    auto* set = sets->getChildElement (0);
    EXPECT_EQ (set->getTagName(), "propertySet");

    juce::StringArray names;
    for (auto* p : set->getChildIterator())
        names.add (p->getStringAttribute ("name"));
    EXPECT_EQ (names.joinIntoString (","), "Size,Size,Amount,Caption") << "unlisted properties are saved too";

    juce::Uuid applied;
    // The second argument is the modified flag, which comes out as the text "1" below.
    o->setAppliedPresetOrStyle (applied, true);
    juce::XmlElement withPreset ("filter");
    o->savePropertiesToXml (&withPreset);
    auto* presetSets = withPreset.getChildByName ("propertySets");
    EXPECT_EQ (presetSets->getStringAttribute ("appliedpresetorstyle"), applied.toString());
    EXPECT_EQ (presetSets->getStringAttribute ("appliedpresetorstylemodified"), "1");

    // An object without properties writes one empty set.
    TestObject::Ptr empty (new TestObject());
    juce::XmlElement bare ("object");
    empty->savePropertiesToXml (&bare);
    EXPECT_EQ (toText (*bare.getChildByName ("propertySets")), "<propertySets><propertySet/></propertySets>");

    // Null is reported through the return code 2, for saving and loading alike.
    EXPECT_EQ (o->savePropertiesToXml (nullptr), 2);
    EXPECT_EQ (o->loadPropertiesFromXml (nullptr), 2);
}

TEST (PropertySets, ReadingMatchesNamesThenAlternativeNamesOncePerSet)
{
    struct Case
    {
        const char* label;
        juce::String sets;
        // Expected values of the two Size properties after loading. A 1 or 2 here, like 0.5 for
        // the amount, is the default and means that property was not touched.
        int size0, size1;
        float amount;
    };

    // In the second case, 10 and 20 use up both Size properties. The third element, also named
    // Size, then finds no free match by name, goes by its alternative name to Amount and sets it
    // to 0. The fourth has no usable alternative, so its 99 goes nowhere.
    const Case cases[] = {
        { "two elements of one name fill both properties in order",
          "<propertySet>" + propertyElement ("Size", nullptr, 10) + propertyElement ("Size", nullptr, 20) + "</propertySet>", 10, 20, 0.5f },
        { "a third falls back to the alternative name, else it is ignored",
          "<propertySet>" + propertyElement ("Size", nullptr, 10) + propertyElement ("Size", nullptr, 20)
            + propertyElement ("Size", "Amount", 0) + propertyElement ("Size", "Nothing", 99) + "</propertySet>", 10, 20, 0.0f },
        { "names compare exactly",
          "<propertySet>" + propertyElement ("size", nullptr, 10) + propertyElement ("Sizes", "SIZE", 10) + "</propertySet>", 1, 2, 0.5f },
        { "each set starts unmatched, so the later set wins",
          "<propertySet>" + propertyElement ("Size", nullptr, 10) + "</propertySet><propertySet>"
            + propertyElement ("Size", nullptr, 30) + "</propertySet>", 30, 2, 0.5f },
        { "element names ignore letter case",
          "<PROPERTYSET>" + propertyElement ("Size", nullptr, 40).replace ("<property", "<Property") + "</PROPERTYSET>", 40, 2, 0.5f },
        { "an element without a name matches by its alternative name only",
          "<propertySet>" + propertyElement (nullptr, "Size", 50) + "</propertySet>", 50, 2, 0.5f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A new object for each case keeps values loaded by one case from looking like defaults or
        // results in the next.
        auto o = makeObject();
        auto xml = parse ("<filter globalid=\"00112233445566778899aabbccddeeff\"><propertySets>" + c.sets + "</propertySets></filter>");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (o->loadPropertiesFromXml (xml.get()), 0);
        EXPECT_EQ (intAt (*o, 0), c.size0);
        EXPECT_EQ (intAt (*o, 1), c.size1);
        // Exact comparison is fine because 0.5 and 0 have exact float representations.
        EXPECT_EQ (o->getProperty (2)->asFloatProperty()->getValue(), c.amount);
        EXPECT_EQ (o->getGlobalId().toString(), "00112233445566778899aabbccddeeff");
    }
}

TEST (PropertySets, IdentifiersAndAppliedPresetRoundTrip)
{
    auto o = makeObject();
    // 0.125 is a power of two with a short decimal form, so it can pass through text and still
    // compare equal.
    o->getProperty (2)->asFloatProperty()->setValue (0.125f);
    juce::Uuid preset;
    // The preset is recorded as unmodified and the flag is then raised separately, so the loaded
    // object must get true from the saved flag.
    o->setAppliedPresetOrStyle (preset, false);
    o->setAppliedPresetOrStyleModified (true);

    juce::XmlElement saved ("object");
    o->savePropertiesToXml (&saved);

    auto loaded = makeObject();
    // The parsed element is a temporary that lives until the end of this full expression, long
    // enough for the load to use the raw pointer.
    ASSERT_EQ (loaded->loadPropertiesFromXml (parse (saved.toString()).get()), 0);
    EXPECT_EQ (loaded->getGlobalId(), o->getGlobalId());
    EXPECT_EQ (loaded->getAppliedPresetOrStyleId(), preset);
    EXPECT_TRUE (loaded->isAppliedPresetOrStyleModified());
    // Loading restores the recorded id without counting as applying the preset.
    EXPECT_EQ (loaded->applications, 0) << "reading is no new application of the preset";
    EXPECT_EQ (loaded->getProperty (2)->asFloatProperty()->getValue(), 0.125f);

    // A short identifier text fills the leading bytes; the rest stay zero.
    auto partial = makeObject();
    partial->loadPropertiesFromXml (parse ("<o globalid=\"ABCDEF\"/>").get());
    // Six hex digits fill three bytes, and 26 zeros complete the 32. The upper-case input also
    // comes back in lower case.
    EXPECT_EQ (partial->getGlobalId().toString(), "abcdef" + juce::String::repeatedString ("0", 26));

    // Without "globalid" every load makes a new random id; without "propertySets" values stay.
    auto fresh = makeObject();
    fresh->getProperty (0)->asIntProperty()->setValue (77);
    auto bare = parse ("<o/>");
    fresh->loadPropertiesFromXml (bare.get());
    // auto makes a copy here, so the second load cannot change the id being compared against.
    auto firstId = fresh->getGlobalId();
    fresh->loadPropertiesFromXml (bare.get());
    EXPECT_NE (fresh->getGlobalId(), firstId);
    EXPECT_FALSE (firstId.isNull());
    EXPECT_EQ (intAt (*fresh, 0), 77);

    // An empty applied text leaves the recorded preset alone.
    o->loadPropertiesFromXml (parse ("<o><propertySets appliedpresetorstyle=\"\" appliedpresetorstylemodified=\"0\"/></o>").get());
    // The modified text "0" is ignored along with the empty id: the two are taken together or not
    // at all.
    EXPECT_EQ (o->getAppliedPresetOrStyleId(), preset);
    EXPECT_TRUE (o->isAppliedPresetOrStyleModified());

    o->clearAppliedPresetOrStyle();
    EXPECT_TRUE (o->getAppliedPresetOrStyleId().isNull());
    EXPECT_FALSE (o->isAppliedPresetOrStyleModified());

    // Read only now because the load above had no globalid and so has already replaced the id.
    auto before = o->getGlobalId();
    o->regenerateGlobalId();
    EXPECT_NE (o->getGlobalId(), before);
}

TEST (PropertySets, UpdateTakesOnlyValuesWithAHigherCounter)
{
    auto o = makeObject();
    juce::OwnedArray<Property> copies;
    ASSERT_EQ (o->getPropertiesLocked (&copies, true), 0);
    ASSERT_EQ (copies.size(), 3) << "only the listed ones";

    // Equal counters: nothing is taken even though the values differ.
    copies[2]->asFloatProperty()->setValue (0.9f);
    // Copy and original have each been set once since the copy was made, so their counters tie and
    // 0.1 stays in place of 0.9.
    o->getProperty (2)->asFloatProperty()->setValue (0.1f);
    PropertyChangeContext quiet;
    EXPECT_EQ (o->updatePropertiesFrom (&copies, &quiet), 0);
    EXPECT_EQ (o->getProperty (2)->asFloatProperty()->getValue(), 0.1f);
    EXPECT_TRUE (o->changedIndices.isEmpty());
    EXPECT_FALSE (o->isAppliedPresetOrStyleModified());
    EXPECT_EQ (quiet.getDescription(), "");
    // With nothing taken, no update is recorded either, although the call still returns 0.
    EXPECT_TRUE (o->updatedCodes.isEmpty());

    // A higher counter wins; the label names the change; the object is marked modified.
    copies[2]->asFloatProperty()->setValue (0.8f);
    // Only the copy gets this label, which lets the description check below tell whose label was
    // used.
    copies[2]->getValue()->setLabel ("Strength");
    PropertyChangeContext context;
    o->updatePropertiesFrom (&copies, &context);
    EXPECT_EQ (o->getProperty (2)->asFloatProperty()->getValue(), 0.8f);
    EXPECT_EQ (o->changedIndices, juce::Array<int> ({ 2 }));
    EXPECT_EQ (o->lastContext, &context);
    EXPECT_EQ (o->propertiesChangedCount, 1);
    EXPECT_EQ (o->updatedCodes, juce::Array<int> ({ 0 }));
    EXPECT_TRUE (o->isAppliedPresetOrStyleModified());
    EXPECT_EQ (context.getDescription(), "Amount") << "the own property's label, not the source's";

    // Exported flag and alternative texts always follow the source.
    copies[0]->setExported (true);
    copies[0]->setAltName ("Breadth");
    // Copy 0 and own property 1 now share an alternative name, and property 1 is the one that ends
    // up exported. Position in the list therefore does not decide which property a copy updates.
    o->getProperty (1)->setAltName ("Breadth");
    // The earlier update left index 2 in this list; without clearing it, the emptiness check below
    // would fail.
    o->changedIndices.clear();
    // The context is optional, unlike the list of copies, whose absence returns 2.
    o->updatePropertiesFrom (&copies, nullptr);
    EXPECT_TRUE (o->getProperty (1)->isExported());
    EXPECT_TRUE (o->changedIndices.isEmpty());

    EXPECT_EQ (o->updatePropertiesFrom (nullptr, nullptr), 2);
}

TEST (PropertySets, ExcludedTypesAreSkipped)
{
    TestObject::Ptr o (new TestObject ([] (TestObject& t) {
        FileSourceProperty f ("/a.png", false, "*.png");
        t.add (Property::fileType, new FilterProperty<FileSourceProperty> (f, f, f, "Image Path"));
        t.add (Property::intType, new FilterProperty<int> (0, 100, 1, "Size"));
    }));
    o->declarePropertiesNow();

    juce::OwnedArray<Property> copies;
    o->cloneChainedProperties (&copies);
    for (auto* c : copies)
        c->getValue()->resetToDefault();

    // This is a local copy of the value, so the new path takes effect only when it is passed to
    // setValue.
    auto path = copies[0]->asFileSourceProperty()->getValue();
    path.setPath ("/b.png");
    copies[0]->asFileSourceProperty()->setValue (path);
    // Both copies now hold new values. The int acts as the control: it must arrive while the
    // excluded file path stays behind.
    copies[1]->asIntProperty()->setValue (5);

    PropertyChangeContext context;
    context.addExcludedType (Property::fileType);
    EXPECT_TRUE (context.isExcludedType (Property::fileType));
    EXPECT_FALSE (context.isExcludedType (Property::intType));
    o->updatePropertiesFrom (&copies, &context);

    EXPECT_EQ (o->getProperty (0)->asFileSourceProperty()->getValue().getPath(), "/a.png");
    EXPECT_EQ (o->getProperty (1)->asIntProperty()->getValue(), 5);
}

TEST (PropertySets, LookupsByNameIgnoreTheCaseOfPlainLettersOnly)
{
    TestObject::Ptr o (new TestObject ([] (TestObject& t) {
        t.add (Property::intType, new FilterProperty<int> (0, 1, 0, "Size"));
        // The first letter takes two UTF-8 bytes. A hex escape runs on through following hex
        // digits, so it ends correctly here only because "r" is not one.
        t.add (Property::intType, new FilterProperty<int> (0, 1, 0, juce::String (juce::CharPointer_UTF8 ("\xc3\x84rger"))));
    }));
    o->declarePropertiesNow();
    // From here the two lookups part: getPropertyByName goes by the alternative name, now "Width",
    // while indexOfPropertyNamed still goes by "Size".
    o->getProperty (0)->setAltName ("Width");

    EXPECT_EQ (o->getPropertyByName ("WIDTH"), o->getProperty (0));
    EXPECT_EQ (o->getPropertyByName ("Size"), nullptr) << "by alternative name";
    EXPECT_EQ (o->indexOfPropertyNamed ("sIZE"), 0);
    // Differs from the stored name only in the case of the first, non-ASCII letter, which is not
    // folded, so nothing is found. The next check changes only the plain letters and succeeds.
    EXPECT_EQ (o->indexOfPropertyNamed (juce::String (juce::CharPointer_UTF8 ("\xc3\xa4rger"))), -1);
    EXPECT_EQ (o->indexOfPropertyNamed (juce::String (juce::CharPointer_UTF8 ("\xc3\x84RGER"))), 1);
    EXPECT_EQ (o->indexOfProperty (o->getProperty (1)), 1);
    // An index past either end gives null, so callers can probe without checking the count first.
    EXPECT_EQ (o->getProperty (2), nullptr);
    EXPECT_EQ (o->getProperty (-1), nullptr);
    EXPECT_EQ (o->getNoPropertiesText(), " has no properties.");
    EXPECT_EQ (o->getKind(), 6);
    EXPECT_EQ (o->getObject(), o.get());
}

TEST (PropertyChains, NearerMembersOverrideAndUpdatesFollowTheChain)
{
    // parent: Size 10, Amount 0.5; child: Size 20, Own 3.
    TestObject::Ptr parent (new TestObject ([] (TestObject& t) {
        t.add (Property::intType, new FilterProperty<int> (0, 100, 10, "Size"));
        t.add (Property::floatType, new FilterProperty<float> (0.0f, 1.0f, 0.5f, "Amount"));
        // Unlisted, so it must be absent from the chained results below.
        t.add (Property::intType, new FilterProperty<int> (0, 100, 4, "Hidden"), false);
    }));
    TestObject::Ptr child (new TestObject ([] (TestObject& t) {
        // The different letter case shows that overriding an inherited property ignores case.
        t.add (Property::intType, new FilterProperty<int> (0, 100, 20, "SIZE"));
        t.add (Property::intType, new FilterProperty<int> (0, 100, 3, "Own"));
    }));
    parent->declarePropertiesNow();
    child->declarePropertiesNow();
    child->parent = parent.get();

    juce::OwnedArray<Property> copies;
    ASSERT_EQ (child->cloneChainedProperties (&copies), 0);
    juce::StringArray names;
    for (auto* c : copies)
        names.add (c->getName() + "=" + c->getValue()->getLabel());
    // The parent's listed properties come first, giving Size and Amount. The child's SIZE takes
    // over the first slot, and Own, which has no counterpart, is appended.
    EXPECT_EQ (names.joinIntoString (","), "SIZE=SIZE,Amount=Amount,Own=Own") << "the nearer Size replaced the farther in place";
    EXPECT_EQ (copies[0]->asIntProperty()->getValue(), 20);
    // The owner of a copy tells which member of the chain it came from, even though the child was
    // the one asked.
    EXPECT_EQ (copies[0]->getOwner(), child.get());
    EXPECT_EQ (copies[1]->getOwner(), parent.get());

    // Unlike the clones, these are the objects' own properties, so the array must not own them.
    juce::Array<Property*> chained;
    child->getChainedProperties (&chained);
    ASSERT_EQ (chained.size(), 3);
    EXPECT_EQ (chained[0], child->getProperty (0));
    EXPECT_EQ (chained[1], parent->getProperty (1));

    // A newer inherited value the object does not have becomes an override of its own.
    copies[1]->asFloatProperty()->setValue (0.75f);
    copies[2]->asIntProperty()->setValue (9);
    PropertyChangeContext context;
    ASSERT_EQ (child->updateChainedPropertiesFrom (&copies, &context), 0);

    EXPECT_EQ (child->getNumProperties(), 3);
    EXPECT_EQ (child->getProperty (2)->getName(), "Amount");
    EXPECT_EQ (child->getProperty (2)->asFloatProperty()->getValue(), 0.75f);
    EXPECT_EQ (parent->getProperty (1)->asFloatProperty()->getValue(), 0.5f) << "the parent keeps its value";
    EXPECT_EQ (child->getProperty (1)->asIntProperty()->getValue(), 9);
    // Changes follow the order of the copies: Amount comes first and is appended as index 2, then
    // Own is updated at index 1.
    EXPECT_EQ (child->changedIndices, juce::Array<int> ({ 2, 1 }));
    // Two values changed, but the closing notification is counted once for the whole update.
    EXPECT_EQ (child->propertiesChangedCount, 1);
    EXPECT_EQ (child->updatedCodes, juce::Array<int> ({ 0 }));
    EXPECT_FALSE (child->isAppliedPresetOrStyleModified()) << "the chained path leaves the flag alone";
    EXPECT_EQ (context.getDescription(), "Own");

    // Now the override shadows the parent's property for the next round.
    juce::OwnedArray<Property> again;
    child->cloneChainedProperties (&again);
    EXPECT_EQ (again.size(), 3);
    // Amount keeps its middle slot, set by the parent's order, but the copy now comes from the
    // child.
    EXPECT_EQ (again[1]->getOwner(), child.get());
    EXPECT_EQ (again[1]->asFloatProperty()->getValue(), 0.75f);

    // A property chain that loops back is walked once.
    parent->parent = child.get();
    juce::OwnedArray<Property> looped;
    EXPECT_EQ (child->cloneChainedProperties (&looped), 0);
    EXPECT_EQ (looped.size(), 3);
    // Opens the loop again so that the chain is not left circular after this check.
    parent->parent = nullptr;

    EXPECT_EQ (child->cloneChainedProperties (nullptr), 2);
    EXPECT_EQ (child->getChainedProperties (nullptr), 2);
    EXPECT_EQ (child->updateChainedPropertiesFrom (nullptr, nullptr), 2);
}

namespace
{
    // Records what it is told, and can be set to unregister itself during a notification or to
    // claim a request as handled.
    struct Listener : public IPropertyChangeListener
    {
        void propertyChanged (HasProperties* source, const juce::String& name, PropertyChangeContext* context) override
        {
            heard.add (name);
            lastSource = source;
            lastContext = context;
            // Runs while the source is still going through its listeners, which is the situation
            // the removal check needs.
            if (removeSelfFrom != nullptr)
                removeSelfFrom->removeListener (this);
        }

        void handlePropertyChange (HasProperties*, const juce::String& name, bool& handled) override
        {
            requests.add (name);
            // Assigned in both cases, so a listener that declines also overwrites whatever the
            // caller's flag held.
            handled = handles;
        }

        juce::StringArray heard, requests;
        HasProperties* lastSource = nullptr;
        PropertyChangeContext* lastContext = nullptr;
        // Not owned; while null, the listener stays registered.
        NotifyPropertyChangedImpl* removeSelfFrom = nullptr;
        bool handles = false;
    };

    // Overrides only propertyChanged, so a call to handlePropertyChange reaches the base class
    // version.
    struct DefaultListener : public IPropertyChangeListener
    {
        void propertyChanged (HasProperties*, const juce::String&, PropertyChangeContext*) override {}
    };
}

TEST (PropertyListeners, NotifyInOrderAndStopWhenHandled)
{
    auto o = makeObject();
    // Declared after o, so they are destroyed before it. Those still registered are removed at the
    // end, so that o is not left pointing at dead listeners.
    Listener first, second, third;
    o->addListener (&first);
    o->addListener (&second);
    // Adding the same listener again or adding null has no effect, so the count stays at 2.
    o->addListener (&first);
    o->addListener (nullptr);
    EXPECT_EQ (o->getNumListeners(), 2);

    // A listener that removes itself while being told does not make the next one miss out.
    first.removeSelfFrom = o.get();
    o->addListener (&third);
    PropertyChangeContext context;
    o->notifyPropertyChanged (o.get(), "Amount", &context);
    EXPECT_EQ (first.heard, juce::StringArray ("Amount"));
    EXPECT_EQ (second.heard, juce::StringArray ("Amount"));
    EXPECT_EQ (third.heard, juce::StringArray ("Amount"));
    EXPECT_EQ (second.lastSource, o.get());
    EXPECT_EQ (second.lastContext, &context);
    // Three were registered and the first removed itself, leaving second and third.
    EXPECT_EQ (o->getNumListeners(), 2);

    second.handles = true;
    bool handled = false;
    o->notifyUntilHandled (o.get(), "Select brush", handled);
    EXPECT_TRUE (handled);
    EXPECT_EQ (second.requests.size(), 1);
    // Second is asked before third and claims the request, so the round stops there.
    EXPECT_EQ (third.requests.size(), 0);

    DefaultListener plain;
    // Starts as true so that the false written by the default handler can be seen.
    bool plainHandled = true;
    plain.handlePropertyChange (nullptr, {}, plainHandled);
    EXPECT_FALSE (plainHandled);

    o->removeListener (&second);
    o->removeListener (&third);
    EXPECT_EQ (o->getNumListeners(), 0);
}

#include "tests/kit/ModelTestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    class SharedObject : public juce::ReferenceCountedObject
    {
    public:
        explicit SharedObject (int v) : value (v) {}
        const int value;
    };

    TestObject::Ptr makeRenderTarget()
    {
        TestObject::Ptr o (new TestObject ([] (TestObject& t) {
            t.add (Property::stringType, new FilterProperty<juce::String> (juce::String ("start"), "Text"));
            auto palette = XPalette::createFromColours ({ juce::Colours::black, juce::Colours::white });
            PaletteProperty p (palette.get());
            t.add (Property::paletteType, new FilterProperty<PaletteProperty> (p, p, p, "Colours"));
            PropertyObjectPtr start (new SharedObject (0));
            t.add (Property::objectType, new FilterProperty<PropertyObjectPtr> ({}, {}, start, "Range"));
            t.add (Property::intType, new FilterProperty<int> (0, 1000, 1, "Size"));
            EnumProperty e;
            e.addItemsFromNames ({ "a", "b", "c" });
            e.setSelected (0);
            t.add (Property::enumType, new FilterProperty<EnumProperty> (e, e, e, "Mode"));
        }));
        o->declarePropertiesNow();
        return o;
    }
}

// Render threads read texts, palettes and object values while the message thread assigns them,
// copies lists back in and reloads the object; the readers must always see whole values.
TEST (PropertyConcurrency, ReadersSeeWholeValuesWhileTheWriterAssigns)
{
    auto target = makeRenderTarget();
    auto* text = target->getProperty (0)->asStringProperty();
    auto* colours = target->getProperty (1)->asPaletteProperty();
    auto* range = target->getProperty (2)->asObjectProperty();
    auto* size = target->getProperty (3)->asIntProperty();
    auto* mode = target->getProperty (4)->asEnumProperty();

    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };
    std::atomic<long> reads { 0 };

    auto reader = [&]
    {
        while (! stop.load())
        {
            auto t = text->getValue();
            if (! (t == "start" || t.startsWith ("text ")))
                ++badReads;

            auto p = colours->getValue();
            auto n = p.getHeldPalette() != nullptr ? p.getHeldPalette()->getColours().size() : -1;
            if (n != 2 && n != 3)
                ++badReads;

            // Empty for a moment after a reload (the object is not persistable); else whole.
            auto object = range->getValue();
            if (object != nullptr && dynamic_cast<SharedObject*> (object.get()) == nullptr)
                ++badReads;

            if (size->getValue() < 0 || mode->getValue().getNumItems() != 3)
                ++badReads;

            if (target->getPropertyByName ("Text") == nullptr || target->getGlobalId().isNull())
                ++badReads;

            ++reads;
        }
    };

    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back (reader);

    auto three = XPalette::createFromColours ({ juce::Colours::red, juce::Colours::green, juce::Colours::blue });
    auto two = XPalette::createFromColours ({ juce::Colours::red, juce::Colours::green });

    juce::XmlElement saved ("filter");
    target->savePropertiesToXml (&saved);

    // On a busy machine the readers may not have started yet: writing begins once they read.
    while (reads.load() < 4)
        std::this_thread::yield();

    for (int i = 0; i < 3000; ++i)
    {
        text->setValue ("text " + juce::String (i) + juce::String::repeatedString ("x", i % 50));
        colours->setValue (PaletteProperty ((i % 2 == 0 ? three : two).get()));
        range->setValue (PropertyObjectPtr (new SharedObject (i)));
        size->setValue (i);

        auto m = mode->getValue();
        m.setSelected (i % 3);
        mode->setValue (m);

        if (i % 100 == 0)
        {
            // A panel's round trip: copies, a newer value, back in.
            juce::OwnedArray<Property> copies;
            target->cloneChainedProperties (&copies);
            copies[0]->asStringProperty()->setValue ("text from panel " + juce::String (i));
            target->updateChainedPropertiesFrom (&copies, nullptr);

            // Reloading keeps whole values too; the object value reads back empty and gets a new one.
            target->loadPropertiesFromXml (&saved);
            range->setValue (PropertyObjectPtr (new SharedObject (-1)));
        }
    }

    stop.store (true);
    for (auto& t : readers)
        t.join();

    EXPECT_EQ (badReads.load(), 0);
    EXPECT_GT (reads.load(), 0);
}

namespace
{
    /** An object whose list grows and shrinks after declaration, as the result filter's does
        when layers come and go. */
    class GrowingObject : public TestObject
    {
    public:
        void insertAt (int index, const juce::String& name)
        {
            insertProperty (index, std::make_unique<Property> (Property::intType, std::make_unique<FilterProperty<int>> (0, 100, 7, name), true));
        }

        void removeAt (int start, int count)   { removeProperties (start, count); }
    };
}

// Tile workers read settings by position while the message thread inserts and removes
// properties (the list's storage is reallocated under them): a reader always finds the property
// that stays, and reads the list itself only while no change moves it.
TEST (PropertyConcurrency, ReadersFindWholePropertiesWhileTheListGrowsAndShrinks)
{
    juce::ReferenceCountedObjectPtr<GrowingObject> target (new GrowingObject());
    target->declarePropertiesNow();
    target->insertAt (0, "Kept");

    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };
    std::atomic<long> reads { 0 }, found { 0 };

    auto reader = [&]
    {
        while (! stop.load())
        {
            // The first property is never removed; the others come and go.
            auto* kept = target->getProperty (0);
            if (kept == nullptr || kept->getName() != "Kept")
                ++badReads;

            // Only the list is read for these: a removed property may be deleted at once.
            for (int i = 1; i < 40; ++i)
                found += target->getProperty (i) != nullptr ? 1 : 0;

            ++reads;
        }
    };

    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back (reader);

    // Waits (a bounded time: the machine may be loaded) until the readers have made `count`
    // more passes.
    auto waitForReads = [&] (long count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        const auto goal = reads.load() + count;
        while (reads.load() < goal && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };

    waitForReads (4);

    for (int round = 0; round < 300; ++round)
    {
        for (int i = 0; i < 30; ++i)
            target->insertAt (1 + (i * 7) % (target->getNumProperties()), "Layer " + juce::String (i));

        // Now and then the grown list is held until a reader has read it whole, so that the
        // readers are seen to find the layers however little time a loaded machine gives them.
        if (round % 10 == 0)
            waitForReads (2);

        target->removeAt (1, 10);
        target->removeAt (5, 100);   // clipped to the list
        target->removeAt (1, target->getNumProperties() - 1);
    }

    stop.store (true);
    for (auto& t : readers)
        t.join();

    EXPECT_EQ (badReads.load(), 0);
    EXPECT_GT (found.load(), 0);
    EXPECT_EQ (target->getNumProperties(), 1);
    EXPECT_EQ (target->getProperty (0)->getName(), "Kept");
    EXPECT_EQ (target->getProperty (1), nullptr);
    EXPECT_EQ (target->getProperty (-1), nullptr);
}

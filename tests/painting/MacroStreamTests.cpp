/*
 * Tests how macro items are stored, as a byte stream and as XML, and the list operations of Macro
 * itself. One known painting is compared with a stored file, while other streams are written by
 * hand, field by field, to imitate old versions and damage. Those go through the fixture's read
 * helper, which returns whatever the macro could take from the bytes. Round trips are judged by
 * comparing each item's written bytes, so a field added to an item is covered as soon as it is
 * written.
 */
#include "tests/painting/PaintingTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "document/Project.h"
#include "model/ObjectFactoryRegistry.h"
#include "model/ObjectWithProperties.h"

using namespace quill;
using namespace quill::test;

namespace
{
    struct MacroStreamTest : ::testing::Test
    {
        void SetUp() override  { registerMacroItems(); }

        // Returns the macro even when the stream is cut or damaged, so tests can look at what was
        // kept. The counter is dropped here; a test that needs it calls readFromStream itself.
        static Macro::Ptr read (const juce::MemoryBlock& data, MacroStreamContext context = {}, bool withHeader = true)
        {
            Macro::Ptr m (new Macro());
            // The stream reads the block in place without copying, so the block has to outlive it.
            juce::MemoryInputStream in (data, false);
            int counter = 0;
            m->readFromStream (in, context, withHeader, counter);
            return m;
        }
    };

    juce::MemoryBlock golden()
    {
        return fileBytes (getTestDataFolder().getChildFile ("painting/macro-stream.bin"));
    }
}

TEST_F (MacroStreamTest, WritesTheFormatByteForByteAndReadsItBack)
{
    MacroRecorderImpl recorder;
    recordGoldenPainting (recorder);

    const auto written = recorder.writeStream();
    // Makes sure the stored file was really found and read before anything is compared with it.
    ASSERT_GT (golden().getSize(), 0u);
    EXPECT_EQ (written, golden());
    EXPECT_EQ (recorder.getMacro()->size(), 7) << "the canvas item only travels in the stream";

    // Starts at 0 and is filled in by the reader; the recorder needs it to go on numbering after a
    // load.
    int counter = 0;
    MacroStreamContext context;
    Macro::Ptr back (new Macro());
    juce::MemoryInputStream in (written, false);
    back->readFromStream (in, context, true, counter);

    EXPECT_EQ (counter, 6);
    EXPECT_EQ (back->getCanvasMode(), 1);
    EXPECT_EQ (back->getCanvasColour(), juce::Colours::red);
    ASSERT_EQ (back->size(), 7);
    for (int i = 0; i < back->size(); ++i)
    {
        EXPECT_EQ (back->getItem (i)->index, i);
        // Comparing bytes covers the written fields of each item without naming them one by one.
        EXPECT_EQ (itemBytes (*back->getItem (i)), itemBytes (*recorder.getMacro()->getItem (i))) << i;
    }

    auto* begin = dynamic_cast<MacroStrokeBegin*> (back->getItem (0));
    ASSERT_NE (begin, nullptr);
    EXPECT_EQ (begin->activeBrushes, (juce::StringArray { "a", "b" }));
    ASSERT_NE (begin->cloningSource, nullptr);
    EXPECT_EQ (begin->cloningSource->transform, juce::AffineTransform::translation (5.0f, -7.0f));
    EXPECT_EQ (begin->cloningSource->mode, 2);
}

TEST_F (MacroStreamTest, OlderStreamsLackFieldsAndHeader)
{
    // State version 4: pen values, but no eraser, scatter or blending mode.
    juce::MemoryOutputStream out;
    // The header is written by hand: the version, sixteen zero bytes, the counter and the number
    // of items.
    out.writeInt (1);
    out.writeInt (0); out.writeInt (0); out.writeInt (0); out.writeInt (0);
    out.writeInt (9);
    out.writeInt (1);
    out.writeString ("MacroStrokeSegment");
    out.writeInt (0); out.writeFloat (0.0f); out.writeFloat (1.0f); out.writeFloat (2.0f);
    out.writeBool (true);
    for (float f : { 3.0f, 4.0f, 0.5f, 0.0f }) out.writeFloat (f);
    out.writeInt (9); out.writeInt (1); out.writeInt ((int) 0xff00ff00);
    // Pressure is the last of these floats, 0.3, and the state ends right after it.
    for (float f : { 0.1f, 0.2f, 0.3f }) out.writeFloat (f);

    MacroStreamContext v4;
    // Tells the reader which fields to expect. Reading past the pen values would run into whatever
    // follows in the stream.
    v4.stateVersion = 4;
    auto m = read (out.getMemoryBlock(), v4);
    ASSERT_EQ (m->size(), 1);
    auto& state = dynamic_cast<MacroStrokeSegment&> (*m->getItem (0)).state;
    EXPECT_FLOAT_EQ (state.pressure, 0.3f);
    EXPECT_FALSE (state.eraser);
    EXPECT_EQ (state.scatter, 0.0f);
    // Fields absent from the stream take their defaults, here 25 for the blending mode.
    EXPECT_EQ (state.blendingMode, 25);

    // A project below version 3 starts at the counter.
    juce::MemoryOutputStream old;
    old.writeInt (5);
    old.writeInt (1);
    old.writeString ("MacroInvertImageItem");
    old.writeInt (4);
    // With the header switched off, the first integer is taken as the counter and the second as
    // the number of items.
    auto o = read (old.getMemoryBlock(), {}, false);
    ASSERT_EQ (o->size(), 1);
    EXPECT_NE (dynamic_cast<MacroInvertImageItem*> (o->getItem (0)), nullptr);
}

TEST_F (MacroStreamTest, DamagedStreamsReadWhatTheyHoldAndConstructNothingElse)
{
    // A factory under a name that is not an item's: never asked, whatever the stream says.
    struct Counting : ObjectFactory
    {
        // Counts the request and returns null, so even a single call shows up in the check below.
        ObjectWithProperties* create (Scene*) override  { ++made; return nullptr; }
        int made = 0;
    } counting;
    ObjectFactoryRegistry::getInstance()->registerFactory ("PaintingTestObject", &counting);

    // The scope operator is needed because the new local variable hides the function of the same
    // name.
    auto golden = ::golden();
    juce::MemoryOutputStream crafted;
    crafted.writeInt (1);
    crafted.writeRepeatedByte (0, 16);
    crafted.writeInt (0);
    // The reader cannot rely on this number for allocation or for its end; it has to stop when the
    // bytes run out.
    crafted.writeInt (0x7fffffff);                   // N claims two billion items
    crafted.writeString ("PaintingTestObject");
    crafted.writeString ("NoSuchClass");
    crafted.writeString ("CanvasModeMacroItem");
    // The colour is stored as a double, and 1e12 is beyond the largest 32-bit value, 4294967295.
    // The colour then reads as 0 while the mode, 1, is kept.
    crafted.writeInt (-1); crafted.writeInt (1); crafted.writeDouble (1.0e12);   // no 32-bit colour
    crafted.writeString ("MacroInvertImageItem");
    crafted.writeInt (0);

    auto m = read (crafted.getMemoryBlock());
    EXPECT_EQ (counting.made, 0);
    // Two unknown names are passed over, and the canvas item sets the macro's mode and colour
    // instead of joining the list, which leaves the inversion.
    EXPECT_EQ (m->size(), 1);
    EXPECT_EQ (m->getCanvasMode(), 1);
    EXPECT_EQ (m->getCanvasColour().getARGB(), 0u);

    // A name cut inside a UTF-8 sequence at the end of the stream reads as nothing.
    juce::MemoryOutputStream broken;
    broken.writeInt (1);
    broken.writeRepeatedByte (0, 16);
    broken.writeInt (0);
    broken.writeInt (2);
    broken.writeString ("MacroInvertImageItem");
    broken.writeInt (0);
    broken.writeString ("MacroStrokeBegin");
    broken.writeInt (1); broken.writeInt (1);
    broken.writeFloat (1); broken.writeFloat (1); broken.writeFloat (1);
    // These are the first two bytes of a three-byte character, with no terminating zero after
    // them.
    broken.write ("\xe2\x82", 2);
    auto b = read (broken.getMemoryBlock());
    // The stroke start is kept although its data breaks off; its tool name is empty.
    ASSERT_EQ (b->size(), 2);
    EXPECT_EQ (dynamic_cast<MacroStrokeBegin&> (*b->getItem (1)).tool, juce::String());
    // A stored string ends at its first zero byte, and the rest is not part of it.
    EXPECT_EQ (readStreamString (*std::make_unique<juce::MemoryInputStream> ("ab\0cd", 5, false)), "ab");

    // Every truncation of a good stream reads without fault and keeps the items before the cut.
    for (size_t cut = 0; cut < golden.getSize(); ++cut)
    {
        juce::MemoryBlock part (golden.getData(), cut);
        auto t = read (part);
        // Just an upper bound, because an item cut in the middle may still be kept, as in the
        // broken stream above.
        EXPECT_LE (t->size(), 7);
    }
}

TEST_F (MacroStreamTest, XmlFormsRoundTripWithTheirDefaults)
{
    MacroRecorderImpl recorder;
    recordGoldenPainting (recorder);
    // Puts the canvas item at position 0, which moves the stroke start to position 1 for the
    // checks below and brings the canvas item into the round trip.
    recorder.getMacro()->prependCanvasModeItem();

    for (auto* item : recorder.getMacro()->getItems())
    {
        juce::XmlElement e ("item");
        item->saveToXml (e);
        auto copy = createMacroItem (item->getTypeName());
        ASSERT_NE (copy, nullptr);
        copy->loadFromXml (e);
        EXPECT_EQ (itemBytes (*copy), itemBytes (*item)) << item->getTypeName() << "\n" << e.toString();
    }

    juce::XmlElement begin ("item");
    recorder.getMacro()->getItem (1)->saveToXml (begin);
    EXPECT_EQ (begin.getStringAttribute ("color"), "ff00ff00");
    auto* canvas = recorder.getMacro()->getItem (0);
    juce::XmlElement canvasXml ("item");
    canvas->saveToXml (canvasXml);
    EXPECT_EQ (canvasXml.getStringAttribute ("canvascolor"), "ffff0000");

    // Colours without leading zeros; "strokestate" read defaults.
    MacroStrokeSegment segment;
    segment.state.setColour (juce::Colour (0x00012345u));
    segment.state.isValid = true;
    juce::XmlElement s ("item");
    segment.saveToXml (s);
    // The alpha of 0 and the leading zero of 012345 disappear from the text, so a reader must not
    // count on eight digits.
    EXPECT_EQ (s.getChildByName ("strokestate")->getStringAttribute ("color"), "12345");

    // The state carries nothing but its validity flag, so each value checked below is a default.
    auto bare = juce::parseXML (R"(<item index="3"><strokestate isvalid="1"/></item>)");
    MacroStrokeSegment read;
    read.loadFromXml (*bare);
    EXPECT_EQ (read.index, 3);
    EXPECT_EQ (read.state.colour.getARGB(), 0xff000000u);
    EXPECT_EQ (read.state.pressure, 0.5f);
    EXPECT_EQ (read.state.blendingMode, 25);
    EXPECT_EQ (read.state.pixelSource, 9);

    // The bar at the end stands for a third, empty brush name. The absent index reads as -1, and
    // without cloning data the pointer stays null.
    auto trailing = juce::parseXML (R"(<item activebrushes="a|b|"/>)");
    MacroStrokeBegin b;
    b.loadFromXml (*trailing);
    EXPECT_EQ (b.activeBrushes, (juce::StringArray { "a", "b", "" }));
    EXPECT_EQ (b.index, -1);
    EXPECT_EQ (b.cloningSource, nullptr);
}

TEST (MacroText, SplitKeepsEmptyPiecesAndJoinsBack)
{
    struct Case { const char* text; juce::StringArray pieces; };
    // Each separator adds a piece, so three bars give four pieces and a lone bar gives two empty
    // ones. Empty text is the exception and gives none.
    const Case cases[] = { { "a||b|", { "a", "", "b", "" } }, { "", {} }, { "|", { "", "" } }, { "one", { "one" } } };
    for (auto& c : cases)
    {
        EXPECT_EQ (splitToStringArray (c.text, '|'), c.pieces) << c.text;
        EXPECT_EQ (joinStringArray (c.pieces, '|'), juce::String (c.text));
    }
}

TEST_F (MacroStreamTest, SavingKeepsARecordedCanvasChangeThatLeads)
{
    MacroRecorderImpl r;
    r.beginSession();   // makes the macro
    r.getMacro()->appendItem (new CanvasModeMacroItem (2, {}));
    r.recordInvertImage();
    // The recorded canvas change is first in the list, where the stream's own canvas item also
    // goes. Writing must leave both recorded items in place.
    r.writeStream();
    EXPECT_EQ (r.getMacro()->size(), 2);
}

TEST_F (MacroStreamTest, ListOperationsAndQueries)
{
    Macro::Ptr m (new Macro());
    EXPECT_EQ (m->getItemsOfLastStroke(), nullptr);

    auto addSegment = [&] (float x, float y) { auto* s = new MacroStrokeSegment(); s->x = x; s->y = y; m->appendItem (s); };
    m->appendItem (new MacroInvertImageItem());
    addSegment (9.5f, 3.0f);
    // A segment without a stroke start before it does not count as a stroke, so the result is
    // still null.
    EXPECT_EQ (m->getItemsOfLastStroke(), nullptr);
    EXPECT_EQ (m->getItemsOfLastSession()->size(), 2) << "no marker: everything";

    // The right edge, 10, is outside the rectangle. Halves round to the even neighbour, which
    // takes 9.5 out of it and keeps 8.5 inside.
    const juce::Rectangle<int> r (0, 0, 10, 10);
    EXPECT_FALSE (m->hasItemsInRect (&r)) << "9.5 rounds to 10";
    addSegment (8.5f, 3.0f);
    EXPECT_TRUE (m->hasItemsInRect (&r)) << "8.5 rounds to 8";
    EXPECT_TRUE (m->hasItemsInRect (nullptr));

    Macro::Ptr other (new Macro());
    other->appendItem (new MacroInvertImageItem());
    // Items are matched by identity: an equal inversion from another macro removes nothing from
    // this one.
    m->removeItems (*other->getAllItems());
    EXPECT_EQ (m->size(), 3);

    auto* begin = new MacroStrokeBegin();
    begin->brushType = 2;
    begin->imageWidth = 0.0f;   // a damaged start: estimates count at scale 1
    m->appendItem (begin);
    addSegment (1.0f, 1.0f);
    // The last stroke runs from its start item onwards: the start and one segment, without the
    // three items before it.
    EXPECT_EQ (m->getItemsOfLastStroke()->size(), 2);
    EXPECT_TRUE (m->hasStrokesOfBrushType (2));
    EXPECT_FALSE (m->hasStrokesOfBrushType (1));
    EXPECT_EQ (m->estimateUnits ({ 0, 0, 5, 5 }), 1);

    m->appendItem (new BitmapEditorSessionMarker());
    addSegment (2.0f, 2.0f);
    // The last session includes its marker, so the marker and one segment make two.
    EXPECT_EQ (m->getItemsOfLastSession()->size(), 2);
}

/*
 * Exercises MacroRecorderImpl from recording to storage: item numbers and versions across undo,
 * session markers, saving as text or to a side file, damaged and old input, and drawing ids shared
 * between copies. Strokes come from small helpers, and results are mostly judged by comparing
 * written streams byte for byte. The last test replays on three threads while the main thread
 * keeps recording, saving, loading and undoing on the same recorder.
 */
#include "tests/painting/PaintingTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "document/Project.h"
#include "foundation/MemoryBlockText.h"

using namespace quill;
using namespace quill::test;

namespace
{
    struct MacroRecorderTest : ::testing::Test
    {
        // Reading a stream creates items by class name, so the classes have to be registered
        // before a test loads anything.
        void SetUp() override  { registerMacroItems(); }

        // Adds four items, a start, two segments and an end, and returns the number given to the
        // start, or -1 when the recorder refuses.
        static int recordStroke (MacroRecorderImpl& r, float x = 1.0f)
        {
            const int first = r.recordStrokeBegin (2, "Rectangle Fill", {}, {}, juce::Colours::black, 0, 0, 0,
                                                   100, 100, 0, nullptr, nullptr);
            r.recordStrokeSegment (0, x, x, nullptr);
            r.recordStrokeSegment (0, x + 1, x + 1, nullptr);
            r.recordStrokeEnd (x + 1, x + 1);
            return first;
        }
    };
}

TEST_F (MacroRecorderTest, NumbersItemsAcrossUndoAndMarksSessions)
{
    MacroRecorderImpl r;
    r.beginSession();
    EXPECT_EQ (r.getMacro()->size(), 0) << "no marker on an empty macro";

    const auto v0 = r.getVersion();
    EXPECT_EQ (recordStroke (r), 0);
    EXPECT_NE (r.getVersion(), v0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (r.getMacro()->getItem (i)->index, i);
    EXPECT_EQ (r.getItemCounter(), 4);

    // The list is kept past removeItems so that the same items can be put back below, as a redo
    // would.
    auto stroke = r.getItemsOfLastStroke();
    ASSERT_NE (stroke, nullptr);
    auto v1 = r.getVersion();
    r.removeItems (*stroke);
    EXPECT_NE (r.getVersion(), v1);
    EXPECT_EQ (r.getMacro()->size(), 0);
    // Numbers 0 to 3 are used up by the removed stroke, so the new one starts at 4.
    EXPECT_EQ (recordStroke (r), 4) << "undo never lowers the counter";
    v1 = r.getVersion();
    r.addItems (*stroke);
    EXPECT_NE (r.getVersion(), v1);

    r.beginSession();
    r.beginSession();
    // Two strokes make eight items and the marker a ninth; a second beginSession right after the
    // first adds no further marker.
    EXPECT_EQ (r.getMacro()->size(), 9);
    EXPECT_NE (dynamic_cast<BitmapEditorSessionMarker*> (r.getMacro()->getItem (8)), nullptr);
    EXPECT_EQ (r.getItemCounter(), 8) << "markers take no number";

    r.setPlaying (true);
    EXPECT_EQ (recordStroke (r), -1);
    EXPECT_EQ (r.recordInvertImage(), -1);
    r.setPlaying (false);
    EXPECT_EQ (r.getMacro()->size(), 9) << "nothing is recorded while the recording replays";
}

TEST_F (MacroRecorderTest, SavesAsTextOrSideFileAndReadsBack)
{
    MacroRecorderImpl empty;
    juce::XmlElement nothing ("owner");
    // An empty recorder succeeds without writing a child element, and loading from an element
    // without one succeeds too.
    EXPECT_EQ (empty.saveToXml (nothing, {}), 0);
    EXPECT_EQ (nothing.getNumChildElements(), 0);
    EXPECT_EQ (empty.loadFromXml (nothing, {}), 0);

    MacroRecorderImpl r;
    recordGoldenPainting (r);
    juce::XmlElement owner ("owner");
    ASSERT_EQ (r.saveToXml (owner, {}), 0);
    auto* macro = owner.getChildByName ("macro");
    ASSERT_NE (macro, nullptr);
    EXPECT_EQ (macro->getStringAttribute ("drawingid"), r.getDrawingId().toString());
    EXPECT_EQ (macro->getIntAttribute ("binary"), 0);
    const auto text = macro->getAllSubText();
    // The text begins with the number of bytes in decimal and a full stop, followed by the encoded
    // data.
    EXPECT_TRUE (text.startsWith (juce::String ((int) r.writeStream().getSize()) + "."));
    juce::MemoryBlock libraryForm;
    ASSERT_TRUE (libraryForm.fromBase64Encoding (text));
    EXPECT_EQ (libraryForm, r.writeStream()) << "the class library's own text form";

    MacroRecorderImpl back;
    const auto versionBefore = back.getVersion();
    ASSERT_EQ (back.loadFromXml (owner, {}), 0);
    EXPECT_NE (back.getVersion(), versionBefore);
    EXPECT_EQ (back.writeStream(), r.writeStream());
    EXPECT_EQ (back.getItemCounter(), 6);
    EXPECT_EQ (back.getMacro()->getCanvasMode(), 1);
    EXPECT_NE (back.getDrawingId(), r.getDrawingId()) << "r still lives: its id is not taken over";

    // Inside a snapshot the stream goes to the side file, written from its start.
    const auto folder = makeTempFolder ("painting");
    const auto side = folder.getChildFile ("snapshot.owner.painting");
    // All 5000 old bytes must go: anything left around the stream would break the byte comparison
    // below.
    side.replaceWithText (juce::String::repeatedString ("x", 5000));
    juce::XmlElement snapshot ("owner");
    ASSERT_EQ (r.saveToXml (snapshot, side), 0);
    // The attribute says 1 and the element carries no text, so the loader has to fetch the stream
    // from the side file it is given.
    EXPECT_EQ (snapshot.getChildByName ("macro")->getIntAttribute ("binary"), 1);
    EXPECT_TRUE (snapshot.getChildByName ("macro")->getAllSubText().isEmpty());
    EXPECT_EQ (fileBytes (side), r.writeStream());

    MacroRecorderImpl restored;
    ASSERT_EQ (restored.loadFromXml (snapshot, side), 0);
    EXPECT_EQ (restored.writeStream(), r.writeStream());

    // A missing side file: an empty painting.
    MacroRecorderImpl lost;
    EXPECT_EQ (lost.loadFromXml (snapshot, folder.getChildFile ("gone.painting")), 0);
    EXPECT_EQ (lost.getMacro()->size(), 0);
    folder.deleteRecursively();
}

TEST_F (MacroRecorderTest, RefusesDamagedTextBeforeAllocating)
{
    // The texts claim far too many bytes, a negative count, a huge count with no data, no count at
    // all, and 40 bytes backed by two characters, which can hold 12 bits.
    for (auto* text : { "999999999999.AAAA", "-5.AAAA", "4000000000.", "no full stop", "40.AB" })
    {
        auto xml = juce::parseXML (juce::String ("<owner><macro binary=\"0\">") + text + "</macro></owner>");
        MacroRecorderImpl r;
        // Recorded first so that the test can see a failed load empty the macro instead of leaving
        // the old stroke in place.
        recordStroke (r);
        EXPECT_EQ (r.loadFromXml (*xml, {}), 16) << text;
        EXPECT_EQ (r.getMacro()->size(), 0) << text;
    }
}

TEST_F (MacroRecorderTest, DrawingIdsStayUniqueAmongLiveRecorders)
{
    const juce::Uuid stored;
    auto xml = juce::parseXML ("<owner><macro drawingid=\"" + stored.toString() + "\" binary=\"0\">"
                               + encodeMemoryBlockText (MacroRecorderImpl().writeStream()) + "</macro></owner>");

    // Held by pointer so that its lifetime, and with it the claim on the id, can be ended in the
    // middle of the test.
    auto first = std::make_unique<MacroRecorderImpl>();
    ASSERT_EQ (first->loadFromXml (*xml, {}), 0);
    EXPECT_EQ (first->getDrawingId(), stored);

    MacroRecorderImpl copy;   // a pasted copy of the same element
    ASSERT_EQ (copy.loadFromXml (*xml, {}), 0);
    EXPECT_NE (copy.getDrawingId(), stored);

    first.reset();
    MacroRecorderImpl later;  // once the first is gone the id is free again
    ASSERT_EQ (later.loadFromXml (*xml, {}), 0);
    EXPECT_EQ (later.getDrawingId(), stored);
}

TEST_F (MacroRecorderTest, ProjectsBelowVersionThreeHaveNoHeader)
{
    // The old layout starts directly with the counter, 3, then the number of items, 1, the class
    // name and the item's index, 2.
    juce::MemoryOutputStream old;
    old.writeInt (3);
    old.writeInt (1);
    old.writeString ("MacroInvertImageItem");
    old.writeInt (2);
    auto xml = juce::parseXML ("<owner><macro binary=\"0\">" + encodeMemoryBlockText (old.getMemoryBlock()) + "</macro></owner>");

    EXPECT_EQ (Project::getVersionBeingRead(), Project::currentVersion);
    MacroRecorderImpl r;
    {
        // The version applies only inside these braces; the check after them confirms that the
        // current one is back.
        const Project::ScopedVersionBeingRead reading (2);
        ASSERT_EQ (r.loadFromXml (*xml, {}), 0);
    }
    EXPECT_EQ (Project::getVersionBeingRead(), Project::currentVersion);
    ASSERT_EQ (r.getMacro()->size(), 1);
    EXPECT_EQ (r.getItemCounter(), 3);

    // A header of 20 bytes is taken off the 33 here, which puts the counter and the item count on
    // letters of the class name. The five bytes left name no item.
    MacroRecorderImpl current;   // read as a current stream the old one holds nothing usable
    ASSERT_EQ (current.loadFromXml (*xml, {}), 0);
    EXPECT_EQ (current.getMacro()->size(), 0);
}

#include "foundation/XImage.h"
#include "tests/kit/RealRecorderSupport.h"
#include <thread>

TEST_F (MacroRecorderTest, ReplaysOnRenderThreadsWhileTheToolsRecord)
{
    const RealRecorderScope tools;
    MacroRecorderImpl r;
    // Qualified because the fixture's own recordStroke would otherwise be found first.
    test::recordStroke (r);
    std::atomic<bool> stop { false };
    std::vector<std::thread> workers;
    // The loop variable is captured by value, since it changes while the threads run. Each thread
    // paints its own tile, a third of the 60-pixel width.
    for (int t = 0; t < 3; ++t)
        workers.emplace_back ([&, t]
        {
            XImage tile (20, 20, true);
            while (! stop.load())
                if (r.hasItemsInRect ({}))
                    r.play (tile, { 20 * t, 0, 20, 20 }, 60, 60, false, nullptr);
        });

    for (int i = 0; i < 200; ++i)
    {
        test::recordStroke (r);
        // At 49, 99, 149 and 199 the recorder is saved, reloaded into itself and loses its last
        // stroke, so the macro is replaced while the workers may be replaying it.
        if (i % 50 == 49)
        {
            juce::XmlElement owner ("owner");
            r.saveToXml (owner, {});
            r.loadFromXml (owner, {});
            r.removeItems (*r.getItemsOfLastStroke());
        }
    }
    // Has to come before the joins, or the workers would loop forever.
    stop = true;
    for (auto& w : workers)
        w.join();

    XImage picture (60, 60, true);
    // With the workers finished, a full replay must still succeed and leave paint, which shows
    // that the recording came through intact.
    EXPECT_EQ (r.play (picture, {}, 60, 60, false, nullptr), 0);
    EXPECT_NE (picture.getImage().getPixelAt (1, 1).getAlpha(), 0);
}

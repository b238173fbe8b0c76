// The painted objects of the document on the real recorder: what start-up installs.

#include "tests/painting/PaintingTestSupport.h"
#include "document/DocumentAlphaMap.h"
#include "document/DocumentState.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "foundation/XImage.h"
#include "painting/BitmapEditorToolFactory.h"
#include "ui/editor/ToolContext.h"
#include "tests/painting/BoxTool.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Records box strokes into the macro of an alpha map and checks that they survive saving,
    // loading, cloning and undo snapshots. Data goes one way: paintBox feeds a map's recorder, the
    // map writes itself to an XmlElement, a fresh map loads that element, and replayOf paints the
    // loaded macro on a new image whose pixels are then read. Strokes name their tool, so "Test
    // Box" has to be registered before a replay looks it up; the fixture does this for the length
    // of each test.
    struct OwnerRecordingTest : ::testing::Test
    {
        OwnerRecordingTest()   { BitmapEditorToolFactory::getInstance().registerTool ("Test Box", std::make_shared<ToolCreator<BoxTool>> (nullptr)); }
        // The factory is a singleton, so without this the name would stay registered for tests
        // that run later in the same process.
        ~OwnerRecordingTest() override  { BitmapEditorToolFactory::getInstance().removeTool ("Test Box"); }

        /** One box stroke on a picture of 100 x 100. */
        static void paintBox (IMacroRecorder& r, juce::Rectangle<float> box, juce::Colour colour)
        {
            // 100, 100 is the picture size the coordinates refer to. A replay on another size
            // scales from it.
            r.recordStrokeBegin (2, "Test Box", {}, {}, colour, 0, 1, 0, 100, 100, 0, nullptr, nullptr);
            r.recordStrokeSegment (0, box.getX(), box.getY(), nullptr);
            r.recordStrokeSegment (0, box.getRight(), box.getBottom(), nullptr);
            r.recordStrokeEnd (box.getRight(), box.getBottom());
        }

        static std::unique_ptr<XImage> replayOf (AlphaMap& map, int size)
        {
            auto image = std::make_unique<XImage> (size, size, true);
            map.replayPaintMacro (*image, size, size, nullptr);
            return image;
        }

        // Constructed before a test body runs and destroyed after it, so it covers both recording
        // and replay.
        PaintingServices services;
    };
}

TEST_F (OwnerRecordingTest, AMaskPaintingTravelsInItsElementAndReplaysScaled)
{
    auto map = DocumentAlphaMap::createMap();
    ASSERT_NE (dynamic_cast<MacroRecorderImpl*> (map->getMacroRecorder()), nullptr) << "start-up's recorder";
    EXPECT_FALSE (map->hasPaintMacro());

    paintBox (*map->getMacroRecorder(), { 10, 10, 20, 30 }, juce::Colours::white);
    EXPECT_TRUE (map->hasPaintMacro());

    juce::XmlElement e ("alphaMap");
    ASSERT_EQ (map->saveToXml (&e), 0);
    auto* macro = e.getChildByName ("macro");
    ASSERT_NE (macro, nullptr);
    // Outside a snapshot the attribute is 0; the next test expects 1 while SnapshotState::Writing
    // is alive.
    EXPECT_EQ (macro->getIntAttribute ("binary"), 0);

    auto loaded = DocumentAlphaMap::createMap();
    ASSERT_EQ (loaded->loadFromXml (&e), 0);
    // The box runs from (10, 10) to (30, 40). At 200 the corners double to (20, 20) and (60, 80),
    // so (59, 79) is the last painted pixel and (61, 81) lies outside.
    const auto twice = replayOf (*loaded, 200);
    EXPECT_EQ (twice->getImage().getPixelAt (25, 25), juce::Colours::white);
    EXPECT_EQ (twice->getImage().getPixelAt (59, 79), juce::Colours::white);
    EXPECT_EQ (twice->getImage().getPixelAt (61, 81).getAlpha(), 0);
    EXPECT_FALSE (loaded->getMacroRecorder()->isPlaying());
}

TEST_F (OwnerRecordingTest, ADuplicatedPaintingKeepsItsOwnSideFileInASnapshot)
{
    auto original = DocumentAlphaMap::createMap();
    paintBox (*original->getMacroRecorder(), { 0, 0, 50, 50 }, juce::Colours::white);

    // Cloned between the two strokes: the copy holds both, the original only the first.
    auto copy = cloneAlphaMap (original.get());
    ASSERT_NE (copy, nullptr);
    auto* originalRecorder = dynamic_cast<MacroRecorderImpl*> (original->getMacroRecorder());
    auto* copyRecorder = dynamic_cast<MacroRecorderImpl*> (copy->getMacroRecorder());
    ASSERT_NE (copyRecorder, nullptr);
    EXPECT_NE (copyRecorder->getDrawingId(), originalRecorder->getDrawingId()) << "the copy's painting has an id of its own";
    paintBox (*copy->getMacroRecorder(), { 50, 50, 50, 50 }, juce::Colours::grey);

    const juce::Uuid snapshot;
    juce::XmlElement first ("alphaMap"), second ("alphaMap");
    {
        // The scope object marks both saves as part of the snapshot and ends with the block,
        // before the files are checked.
        const SnapshotState::Writing writing (snapshot);
        ASSERT_EQ (original->saveToXml (&first), 0);
        ASSERT_EQ (copy->saveToXml (&second), 0);
    }
    const auto firstFile = UndoSnapshotFiles::getSideFile (snapshot, original->getGlobalId(), "painting");
    const auto secondFile = UndoSnapshotFiles::getSideFile (snapshot, copy->getGlobalId(), "painting");
    EXPECT_NE (firstFile, secondFile);
    EXPECT_TRUE (firstFile.existsAsFile());
    EXPECT_TRUE (secondFile.existsAsFile());
    EXPECT_EQ (first.getChildByName ("macro")->getIntAttribute ("binary"), 1);

    // Each restores from its own file and replays its own painting.
    auto restoredFirst = DocumentAlphaMap::createMap();
    auto restoredSecond = DocumentAlphaMap::createMap();
    // The side file is looked up by global id, so the fresh maps take over the ids of the saved
    // ones before they load.
    restoredFirst->setGlobalId (original->getGlobalId());
    restoredSecond->setGlobalId (copy->getGlobalId());
    {
        const SnapshotState::Restoring restoring (snapshot);
        ASSERT_EQ (restoredFirst->loadFromXml (&first), 0);
        ASSERT_EQ (restoredSecond->loadFromXml (&second), 0);
    }
    // (25, 25) lies only in the white box, (75, 75) only in the grey one, so these two pixels tell
    // which strokes each file held.
    const auto a = replayOf (*restoredFirst, 100), b = replayOf (*restoredSecond, 100);
    EXPECT_EQ (a->getImage().getPixelAt (75, 75).getAlpha(), 0);
    EXPECT_EQ (a->getImage().getPixelAt (25, 25), juce::Colours::white);
    EXPECT_EQ (b->getImage().getPixelAt (75, 75), juce::Colours::grey);
    EXPECT_EQ (b->getImage().getPixelAt (25, 25), juce::Colours::white) << "the copy holds the original's stroke too";

    UndoSnapshotFiles::deleteFilesOf (snapshot);
    EXPECT_FALSE (firstFile.existsAsFile());
    EXPECT_FALSE (secondFile.existsAsFile());
}

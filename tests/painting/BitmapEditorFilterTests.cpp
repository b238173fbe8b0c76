// The painting filter (type 22) on a small graph: replay at any size, the painted-picture cache,
// lock, the editor session through a recording control, saved form, menu and action.

#include "tests/painting/PaintingTestSupport.h"
#include "tests/painting/BoxTool.h"
#include "tests/kit/ResultTestSupport.h"
#include "tests/kit/TestImages.h"
#include "graph/catalogue/FilterFactory.h"
#include "document/DocumentState.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "painting/BitmapEditorFilter.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/PaintingRecallProps.h"
#include "ui/editor/ToolContext.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    // Atomic because sixteen worker threads may reach the replay in the tile test. The count is
    // shared by every test of the file, so a test that reads it must set it to zero after
    // recording its strokes and before rendering.
    std::atomic<int> boxStrokesReplayed { 0 };

    /** The box tool, counting the strokes it replays. */
    struct CountingBoxTool : BoxTool
    {
        // Counting at the press gives one per stroke, however many drag points follow it.
        void canvasMouseDown (juce::Point<float> p) override  { BoxTool::canvasMouseDown (p); ++boxStrokesReplayed; }
    };

    // Opaque ARGB words, in the form getPixelWord() returns, so pixels can be compared with them
    // directly.
    constexpr juce::uint32 grey = 0xff808080u, blue = 0xff0000ffu, red = 0xffff0000u;

    // Each test gets a fresh graph in which a plain grey 40 x 30 source feeds the painting
    // filter's first input. The tests change either end of that connection and read the result at
    // the output pin.
    struct BitmapEditorFilterTest : ResultTest
    {
        void SetUp() override
        {
            ResultTest::SetUp();
            // Recorded strokes name their tool by this string, so it must be registered before a
            // painting is replayed. The factory is a singleton that outlives the test, hence the
            // removal under the same name in TearDown().
            BitmapEditorToolFactory::getInstance().registerTool ("Test Box", std::make_shared<ToolCreator<CountingBoxTool>> (nullptr));
            environment.control = &control;
            graph = makeGraph (grey, 40, 30);
            GenericFilter::Ptr made;
            ASSERT_EQ (0, createFilter (BitmapEditorFilter::typeIndex, &made));
            // The assignment to the member takes a second reference, which keeps the filter alive
            // when the local pointer goes. If the cast fails, the next assertion ends SetUp() and
            // gtest skips the test body.
            filter = dynamic_cast<BitmapEditorFilter*> (made.get());
            ASSERT_NE (nullptr, filter);
            graph->addFilter (filter.get(), "Painting");
            ASSERT_EQ (0, graph->connectPins (source->getOutputPin (0), filter->getInputPin (0)));
            source->invalidate();
        }

        // Filter, graph and source are let go while the tool is still registered, and the base
        // class comes last, the reverse of SetUp().
        void TearDown() override
        {
            filter = nullptr;
            graph = nullptr;
            source = nullptr;
            BitmapEditorToolFactory::getInstance().removeTool ("Test Box");
            ResultTest::TearDown();
        }

        /** One box stroke recorded on a picture of 40 x 30. */
        static void paintBox (IMacroRecorder& r, juce::Rectangle<float> box, juce::Colour colour)
        {
            // The 40 and 30 are the size the stroke coordinates belong to. Replay scales from them
            // to the size being rendered, so a box outside 40 x 30 would not show fully.
            r.recordStrokeBegin (2, "Test Box", {}, {}, colour, 0, 1, 0, 40, 30, 0, nullptr, nullptr);
            // Two points are enough: BoxTool keeps the press point and fills from there to the
            // drag point, with the right and bottom edges left out.
            r.recordStrokeSegment (0, box.getX(), box.getY(), nullptr);
            r.recordStrokeSegment (0, box.getRight(), box.getBottom(), nullptr);
            r.recordStrokeEnd (box.getRight(), box.getBottom());
        }

        // The area is in pixels of the output picture, and pixel (0, 0) of the result is the
        // area's top left corner. The result can be null, so tests check it before reading pixels
        // they depend on.
        std::unique_ptr<XImage> output (juce::Rectangle<int> area)
        {
            return filter->getOutputPin (0)->getResult (area);
        }

        // The area is asked of the pin on each call, so the picture follows a source replaced in
        // the middle of a test. Without an area the answer is null.
        std::unique_ptr<XImage> wholeOutput()
        {
            auto area = filter->getOutputPin (0)->getOutputArea();
            return area.has_value() ? output (*area) : nullptr;
        }

        /** A new grey source of that size in place of the current one. */
        void replaceSource (int w, int h, juce::uint32 colour = grey)
        {
            // Connecting to the occupied input puts the new source in the old one's place. The old
            // one stays alive in the fixture but no longer feeds the painting, and the new one is
            // kept in the array so that a test can change its colour later.
            juce::ReferenceCountedObjectPtr<ColourFilter> bigger (new ColourFilter (colour, w, h, GenericFilter::generatorKind, "Other"));
            graph->addFilter (bigger.get());
            ASSERT_EQ (0, graph->connectPins (bigger->getOutputPin (0), filter->getInputPin (0)));
            bigger->invalidate();
            others.add (bigger);
        }

        // Uses EXPECT because gtest's fatal assertions need a function returning void. After a
        // failed save the pointer may be null, which is left to the caller.
        static std::unique_ptr<juce::XmlElement> saved (BitmapEditorFilter& f)
        {
            std::unique_ptr<juce::XmlElement> xml;
            EXPECT_EQ (0, f.saveToXml (xml));
            return xml;
        }

        // Members are destroyed in reverse order, so the services and the control outlive the
        // graph and the filter that use them.
        PaintingServices services;
        RecordingEditorControl control;
        GraphManager::Ptr graph;
        BitmapEditorFilter::Ptr filter;
        juce::ReferenceCountedArray<ColourFilter> others;
    };
}

TEST_F (BitmapEditorFilterTest, IsTheFactorysTypeTwentyTwoWithItsFourPins)
{
    // The number is written out instead of taken from typeIndex, so that renumbering the type
    // fails here.
    EXPECT_STREQ ("BitmapEditorFilter", getFilterClassName (22));
    ASSERT_EQ (3, filter->getNumInputPins());
    ASSERT_EQ (1, filter->getNumOutputPins());
    EXPECT_EQ ("Input", filter->getInputPin (0)->getName());
    EXPECT_EQ ("Cloning source", filter->getInputPin (1)->getName());
    EXPECT_EQ ("Reference image", filter->getInputPin (2)->getName());
    EXPECT_EQ ("Output", filter->getOutputPin (0)->getName());
    EXPECT_EQ (22, filter->getTypeIndex());
}

TEST_F (BitmapEditorFilterTest, PassesItsInputUntilPaintedThenReplaysAtTheRenderedSize)
{
    // No macro, then a macro without items: the input as it is.
    EXPECT_TRUE (samePixels (source->getOutputPin (0)->getResult (Rect (40, 30)).get(), wholeOutput().get()));
    filter->beginSession();
    filter->invalidate();
    EXPECT_EQ (grey, wholeOutput()->getPixelWord (10, 10));

    paintBox (*filter, { 4, 4, 10, 6 }, juce::Colour (red));
    // The grey picture was rendered before the stroke was recorded, so the filter must hear of a
    // change before its output is read again.
    filter->upstreamPropertiesUpdated (0);
    auto painted = wholeOutput();
    ASSERT_NE (nullptr, painted);
    // The box starts at (4, 4) and is 10 x 6, so it covers x 4 to 13 and y 4 to 9. (13, 9) is its
    // last pixel and (15, 11) lies just outside.
    EXPECT_EQ (red, painted->getPixelWord (5, 5));
    EXPECT_EQ (red, painted->getPixelWord (13, 9));
    EXPECT_EQ (grey, painted->getPixelWord (15, 11));

    // A tile is cut out of the painted picture at its place.
    auto tile = output ({ 10, 8, 8, 4 });
    ASSERT_NE (nullptr, tile);
    // Tile pixel (0, 0) is picture pixel (10, 8), inside the box; tile pixel (7, 3) is (17, 11),
    // outside it.
    EXPECT_EQ (red, tile->getPixelWord (0, 0));
    EXPECT_EQ (grey, tile->getPixelWord (7, 3));

    // Twice the input size: the box at doubled coordinates.
    replaceSource (80, 60);
    auto big = wholeOutput();
    ASSERT_NE (nullptr, big);
    ASSERT_EQ (80, big->getWidth());
    // Replayed at 80 x 60, the box runs from (8, 8) to (28, 20), so (9, 9) and (27, 19) are
    // inside, while (6, 6) and (30, 22) are not.
    EXPECT_EQ (red, big->getPixelWord (9, 9));
    EXPECT_EQ (red, big->getPixelWord (27, 19));
    EXPECT_EQ (grey, big->getPixelWord (30, 22));
    EXPECT_EQ (grey, big->getPixelWord (6, 6));
}

TEST_F (BitmapEditorFilterTest, UpstreamChangesRepaintUnlessLockedAndScaleOrSizeChangesAlways)
{
    // The small box leaves (20, 20) to show which input colour was used, while (2, 2) shows the
    // painting itself.
    paintBox (*filter, { 0, 0, 5, 5 }, juce::Colour (red));
    filter->invalidate();
    EXPECT_EQ (grey, wholeOutput()->getPixelWord (20, 20));

    struct Step { const char* what; std::function<void()> change; juce::uint32 expected; };
    // The steps run in order on one filter, and each expects the state the one before left. While
    // locked, a new source colour is held back: the source turns grey but the output stays blue
    // until the scale changes. One more row of height, 30 to 31, is enough to break through the
    // lock too. In the last step the first source is no longer connected, so its grey must not
    // appear and the red of the replacement must.
    const Step steps[] = {
        { "upstream change",          [&] { source->colour = blue; source->invalidate(); source->propertiesUpdated (0); }, blue },
        { "lock",                     [&] { EXPECT_FALSE (filter->performFilterAction (19)); }, blue },
        { "upstream change locked",   [&] { source->colour = grey; source->invalidate(); source->propertiesUpdated (0); }, blue },
        { "preview scale change",     [&] { source->propertiesUpdated (1); }, grey },
        { "upstream change locked 2", [&] { source->colour = blue; source->invalidate(); source->propertiesUpdated (0); }, grey },
        { "input size change",        [&] { replaceSource (40, 31, blue); }, blue },
        { "unlock, change",           [&] { filter->performFilterAction (19); source->colour = grey; others[0]->colour = red;
                                            others[0]->invalidate(); others[0]->propertiesUpdated (0); }, red },
    };

    for (auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.change();
        auto image = wholeOutput();
        ASSERT_NE (nullptr, image);
        EXPECT_EQ (s.expected, image->getPixelWord (20, 20));
        EXPECT_EQ (red, image->getPixelWord (2, 2));   // the painting on top throughout
    }
}

TEST_F (BitmapEditorFilterTest, SixteenTilesAskedAtOnceReplayThePaintingOnce)
{
    paintBox (*filter, { 2, 2, 30, 20 }, juce::Colour (red));
    filter->upstreamPropertiesUpdated (0);
    // Set to zero right before the threads start, so that only replays caused by their requests
    // count.
    boxStrokesReplayed = 0;

    std::vector<std::thread> workers;
    // The workers only count mismatches; the assertions run on the test's own thread after the
    // join.
    std::atomic<int> wrong { 0 };
    for (int i = 0; i < 16; ++i)
        workers.emplace_back ([&, i]
        {
            // Four by four tiles of 10 x 7, each sampled at its pixel (5, 3). The box ends before
            // (32, 22): the tile at (20, 14) samples (25, 17) and is red, the one at (30, 21)
            // samples (35, 24) and is grey.
            const Rect tile ((i % 4) * 10, (i / 4) * 7, 10, 7);
            auto image = output (tile);
            if (image == nullptr || image->getPixelWord (5, 3) != (tile.getX() < 30 && tile.getY() < 20 ? red : grey))
                ++wrong;
        });
    // Joining comes before the counts are read and before the locals the lambdas refer to go away.
    // Destroying a thread that is still joinable would end the program.
    for (auto& w : workers)
        w.join();

    // The painting holds one stroke, so 1 means that all tiles were cut from one replayed picture;
    // a replay for each tile would give 16.
    EXPECT_EQ (1, boxStrokesReplayed.load());
    EXPECT_EQ (0, wrong.load());
}

TEST_F (BitmapEditorFilterTest, WhileOpenTheOutputIsTheEditorCanvasAtItsOwnSizeOnly)
{
    paintBox (*filter, { 0, 0, 10, 10 }, juce::Colour (red));
    filter->invalidate();

    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    EXPECT_TRUE (filter->isEditing());
    EXPECT_EQ (filter->getGlobalId(), control.getEditedObjectId());
    // The whole list is compared, so an added, missing or reordered call fails. The 0 after
    // resetView belongs to a first opening; opening again at the same size gives 1.
    EXPECT_EQ ((juce::StringArray { "beginSession", "addChangeListener", "setImage", "activatePaintTool",
                                    "focusEditor", "restoreToolSettings 0", "resetView 0" }),
               control.calls);
    EXPECT_TRUE (control.ownsImage);
    EXPECT_FALSE (control.keepAsOriginal);
    EXPECT_TRUE (control.originalGiven);
    ASSERT_NE (nullptr, control.canvas);
    // The canvas handed to the control already has the recorded strokes on it.
    EXPECT_EQ (red, control.canvas->getPixelWord (5, 5));

    // The editor paints blue everywhere (no macro item): the output shows the canvas.
    fillImage (*control.canvas, juce::Colour (blue), nullptr);
    // Blue can only come from the canvas, since the input is grey and the one recorded stroke is
    // red. This code reports a change and leaves the session open.
    filter->bitmapChanged (&control, 1, nullptr);
    EXPECT_EQ (blue, wholeOutput()->getPixelWord (20, 20));
    EXPECT_TRUE (environment.log.contains ("refreshPropertyPanePreview"));

    // A render of twice the size meanwhile (a save) replays instead of stretching the canvas.
    replaceSource (80, 60);
    auto big = wholeOutput();
    ASSERT_NE (nullptr, big);
    // The box of 10 x 10 doubles to 20 x 20, so (15, 15) is red. At (40, 40) the grey input shows,
    // although the canvas is blue there.
    EXPECT_EQ (red, big->getPixelWord (15, 15));
    EXPECT_EQ (grey, big->getPixelWord (40, 40));

    // Another object's session is ignored; the end of this one closes it.
    RecordingEditorControl other;
    // The same code is sent twice, so only the sender decides: from a foreign control it changes
    // nothing, from the filter's own control it ends the session.
    filter->bitmapChanged (&other, 15, nullptr);
    EXPECT_TRUE (filter->isEditing());
    PaintingRecallProps::Ptr settings (new PaintingRecallProps());
    filter->bitmapChanged (&control, 15, settings.get());
    EXPECT_FALSE (filter->isEditing());
    // The same object is expected, not an equal copy, so the filter shares the settings with
    // whoever passed them.
    EXPECT_EQ (settings.get(), filter->getRecallProps());
    EXPECT_TRUE (environment.log.contains ("refreshPreview"));
}

TEST_F (BitmapEditorFilterTest, OpeningAgainWithTheSameSizeKeepsTheViewAndCancellingEndsTheSession)
{
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    // Drops the calls of the first opening, so that the check below sees the second one only. The
    // first session is still open at that point.
    control.calls.clear();
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    EXPECT_TRUE (control.calls.contains ("resetView 1"));

    filter->editingCancelled (&control);
    EXPECT_FALSE (filter->isEditing());
    // Opening registered the filter as a listener, and cancelling must undo that, or the control
    // would go on holding a pointer to it.
    EXPECT_FALSE (control.listeners.contains (filter.get()));
}

TEST_F (BitmapEditorFilterTest, SavedFormKeepsPaintingFlagsCloningPlaceAndToolSettings)
{
    paintBox (*filter, { 1, 1, 6, 6 }, juce::Colour (red));
    // Both actions toggle a flag that starts out off: 19 the lock, 20 the automatic commit. They
    // show up below as the attributes "locked" and "autocommit".
    filter->performFilterAction (19);
    filter->performFilterAction (20);
    filter->getCloningLocation().transform = juce::AffineTransform::translation (3.0f, -2.0f);
    filter->getCloningLocation().mode = 2;
    PaintingRecallProps::Ptr settings (new PaintingRecallProps());
    settings->properties.setValue ("brushpreset.category", "Charcoal");
    settings->properties.setValue ("Size", 12.5);
    filter->bitmapChanged (&control, 0, nullptr);   // not editing: ignored
    EXPECT_EQ (nullptr, filter->getRecallProps());
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    // Now that a session is open, the settings that come with the call are taken over.
    filter->bitmapChanged (&control, 12, settings.get());

    auto xml = saved (*filter);
    ASSERT_NE (nullptr, xml);
    EXPECT_NE (nullptr, xml->getChildByName ("macro"));
    EXPECT_EQ (1, xml->getIntAttribute ("autocommit"));
    EXPECT_EQ (1, xml->getIntAttribute ("locked"));

    // This filter is in no graph and has no input, so everything it holds afterwards comes from
    // the XML.
    BitmapEditorFilter::Ptr loaded (new BitmapEditorFilter ("Bitmap Editor", {}));
    ASSERT_EQ (0, loaded->loadFromXml (xml.get()));
    EXPECT_TRUE (loaded->isLocked());
    EXPECT_TRUE (loaded->isAutoCommit());
    EXPECT_TRUE (loaded->getCloningLocation() == filter->getCloningLocation());
    auto* props = dynamic_cast<PaintingRecallProps*> (loaded->getRecallProps());
    ASSERT_NE (nullptr, props);
    EXPECT_EQ ("Charcoal", props->properties.getValue ("brushpreset.category"));
    EXPECT_DOUBLE_EQ (12.5, props->properties.getDoubleValue ("Size"));
    // Saving the loaded filter again must give the same macro text, which shows that nothing in
    // the painting was lost or altered on the way.
    EXPECT_EQ (xml->getChildByName ("macro")->getAllSubText(), saved (*loaded)->getChildByName ("macro")->getAllSubText());
}

TEST_F (BitmapEditorFilterTest, AGarbledPaintingOrToolSettingsLoadAndTheInputShows)
{
    paintBox (*filter, { 0, 0, 20, 20 }, juce::Colour (red));
    PaintingRecallProps::Ptr settings (new PaintingRecallProps());
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    filter->bitmapChanged (&control, 12, settings.get());
    auto xml = saved (*filter);

    // The flag also decides the expected pixel: where the settings survive, it is the painting
    // that was spoiled.
    struct Case { const char* what; std::function<void (juce::XmlElement&)> spoil; bool settingsKept; };
    const Case cases[] = {
        { "macro text",      [] (juce::XmlElement& e) { auto* m = e.getChildByName ("macro"); m->deleteAllTextElements(); m->addTextElement ("12.#!garbage"); }, true },
        { "recallinfo",      [] (juce::XmlElement& e) { e.getChildByName ("recallinfo")->deleteAllChildElements(); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case damages its own copy, so the damage of one does not reach the next.
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        c.spoil (*copy);
        // Damaged parts are dropped and the load still reports 0. The same filter is loaded each
        // time, so settings it held before must not survive a load that brings none.
        ASSERT_EQ (0, filter->loadFromXml (copy.get()));
        EXPECT_EQ (c.settingsKept, filter->getRecallProps() != nullptr);
        filter->bitmapChanged (&control, 8, nullptr);
        filter->invalidate();
        auto image = wholeOutput();
        ASSERT_NE (nullptr, image);
        // An unreadable macro leaves the grey input showing; with only the settings spoiled, the
        // red box is still replayed.
        EXPECT_EQ (c.settingsKept ? grey : red, image->getPixelWord (5, 5));
        // Opens the editor again so that the next case starts as the first did, with a session
        // under way.
        ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    }
}

TEST_F (BitmapEditorFilterTest, MenuActionAndEditTitle)
{
    juce::Array<FilterActionEntry> entries;
    filter->getFilterActions (entries);
    ASSERT_EQ (2, entries.size());
    EXPECT_EQ ("Edit", entries[0].caption);
    EXPECT_EQ (18, entries[0].actionId);
    EXPECT_EQ (1, entries[0].flag);
    EXPECT_EQ ("Lock", entries[1].caption);
    EXPECT_EQ (19, entries[1].actionId);

    // The result does not say whether an action was carried out: 18 opens the editor and returns
    // true, 19 toggles the lock but returns false, as does 21.
    EXPECT_TRUE (filter->performFilterAction (18));
    EXPECT_TRUE (environment.log.contains ("openInPaintingEditor"));
    EXPECT_FALSE (filter->performFilterAction (19));
    EXPECT_TRUE (filter->isLocked());
    // Emptied first, so that index 1 below is the caption for the locked state and not the earlier
    // entry.
    entries.clear();
    filter->getFilterActions (entries);
    EXPECT_EQ ("Unlock", entries[1].caption);
    EXPECT_FALSE (filter->performFilterAction (21));

    juce::StringArray names;
    EXPECT_TRUE (filter->listActions (names));
    EXPECT_EQ (juce::StringArray ("Open Editor"), names);
    juce::String caption;
    int width = 0, first = 0, second = 0;
    IFilterActionHandler* handler = nullptr;
    // The button goes by the name listActions() gives, not by the menu caption "Edit".
    EXPECT_FALSE (filter->getActionButton ("Edit", caption, width, first, second, handler));
    ASSERT_TRUE (filter->getActionButton ("Open Editor", caption, width, first, second, handler));
    EXPECT_EQ ("Open Editor", caption);
    EXPECT_EQ (100, width);
    EXPECT_EQ (-1, first);
    EXPECT_EQ (6, second);
    // The handler is the filter itself, so the pointer is good only as long as the filter lives.
    EXPECT_EQ (filter.get(), dynamic_cast<BitmapEditorFilter*> (handler));
    // The menu action above logged the same word. Clearing the log lets the exact comparison prove
    // that "Open Editor" opened the editor once and "Close" did nothing.
    environment.log.clear();
    EXPECT_TRUE (handler->performAction ("Open Editor", 0, nullptr));
    EXPECT_FALSE (handler->performAction ("Close", 0, nullptr));
    EXPECT_EQ (juce::StringArray ("openInPaintingEditor"), environment.log);

    // The edit title: 9 without input (title untouched), 1 without a selected layer, else 0.
    juce::String title ("untouched");
    BitmapEditorFilter::Ptr loose (new BitmapEditorFilter ("Loose", {}));
    EXPECT_EQ (9, loose->getEditTitle (title));
    EXPECT_EQ ("untouched", title);
    environment.objectName = "Cat";
    EXPECT_EQ (1, filter->getEditTitle (title));
    environment.layerName = "Sketch";
    environment.selectedLayer = 0;
    environment.layerFilters = { "Painting" };
    EXPECT_EQ (0, filter->getEditTitle (title));
    EXPECT_EQ ("Cat-Sketch:Painting", title);

    // Every filter of the layer, in the order they apply (the list starts at the layer's input).
    for (int layer : { 0, 2 })
    {
        environment.selectedLayer = layer;
        environment.layerFilters = { "Painting", "Blur", "Posterize" };
        EXPECT_EQ (0, filter->getEditTitle (title));
        // The list runs from the layer's input, Painting, Blur, Posterize, and the title shows it
        // backwards. Layers 0 and 2 give the same text, so the index itself does not enter the
        // title.
        EXPECT_EQ ("Cat-Sketch:Posterize>Blur>Painting", title);
    }
}

TEST (PaintingRecallPropsTest, KeepsEveryKeyAndRefusesAnElementWithoutProperties)
{
    PaintingRecallProps props;
    props.properties.setValue ("brushpreset.category", "Charcoal");
    props.properties.setValue ("brushpreset.preset", "Simple charcoal");
    props.properties.setValue ("brushcolor", "ff102030");
    props.properties.setValue ("Size", 3);
    juce::XmlElement element ("recallinfo");
    ASSERT_EQ (0, props.saveToXml (element));
    ASSERT_NE (nullptr, element.getChildByName ("properties"));
    EXPECT_NE (nullptr, element.getChildByName ("properties")->getChildByName ("VALUE"));

    PaintingRecallProps read;
    ASSERT_EQ (0, read.loadFromXml (element));
    EXPECT_EQ (props.properties.getAllProperties(), read.properties.getAllProperties());

    const juce::XmlElement bare ("recallinfo");
    // A refused element gives 1 and leaves the object as it was: the four keys read before are
    // still there.
    EXPECT_EQ (1, read.loadFromXml (bare));
    EXPECT_EQ (4, read.properties.getAllProperties().size());
}

TEST_F (BitmapEditorFilterTest, AnUndoSnapshotKeepsThePaintingInASideFileOfTheUndoFolder)
{
    paintBox (*filter, { 1, 1, 6, 6 }, juce::Colour (red));
    // A default juce::Uuid is random, so the files of this snapshot do not collide with those of
    // another run.
    const juce::Uuid snapshot;
    std::unique_ptr<juce::XmlElement> xml;
    {
        // The object works through its scope, so it needs a name: an unnamed temporary would be
        // gone before the save.
        const SnapshotState::Writing writing (snapshot);
        ASSERT_EQ (0, filter->saveToXml (xml));
    }
    // The path follows from the snapshot, the filter's id and a kind, and the kind becomes the
    // file extension.
    const auto side = UndoSnapshotFiles::getSideFile (snapshot, filter->getGlobalId(), "painting");
    EXPECT_TRUE (side.existsAsFile());
    EXPECT_EQ (UndoSnapshotFiles::getFolder(), side.getParentDirectory());
    EXPECT_EQ (".painting", side.getFileExtension());
    EXPECT_EQ (1, xml->getChildByName ("macro")->getIntAttribute ("binary"));

    BitmapEditorFilter::Ptr restored (new BitmapEditorFilter ("Painting", {}));
    {
        // Loading needs the same snapshot id in force, because the XML only marks the macro as
        // binary and the strokes are in the side file.
        const SnapshotState::Restoring restoring (snapshot);
        ASSERT_EQ (0, restored->loadFromXml (xml.get()));
    }
    ASSERT_NE (nullptr, restored->getMacro());
    EXPECT_EQ (filter->getMacro()->size(), restored->getMacro()->size());
    // Comes last, since restoring reads the side file.
    UndoSnapshotFiles::deleteFilesOf (snapshot);
    EXPECT_FALSE (side.existsAsFile());
}

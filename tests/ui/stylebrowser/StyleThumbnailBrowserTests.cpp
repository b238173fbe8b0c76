/*
 * Tests the grid of style cells together with the cells: stored size, empty text, keys, clicks,
 * file drops, scroll buttons, thumbnail requests and the painted look. The fixture builds a grid
 * from a list of names, and a recorder collects what the grid reports back. A cell asks for its
 * picture while it paints, which puts a request into one queue shared by the process; a loader,
 * stepped by hand or running on its own thread, takes the request and delivers the image to the
 * cell. Because the queue and the settings outlive a grid, the fixture resets them around each
 * test. Grid, cells and nodes are released in that order.
 */
#include "tests/ui/stylebrowser/StyleGridTestSupport.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/PinnedTypeface.h"
#include "core/AppProperties.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    class StyleGrid : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            createAppProperties();
            // The queue is a singleton. A request left over from another test would falsify the
            // size checks and could be taken in place of the expected one.
            ThumbnailRequestQueue::getInstance()->resetForTests();
        }

        void TearDown() override
        {
            // The grid refers to the cells and the cells to the nodes, so they are released from
            // the outside in.
            grid.reset();
            cells.clear();
            nodes.clear();
            ThumbnailRequestQueue::getInstance()->resetForTests();
            // The switch is static and is also written to the settings, so it is put back while
            // the application properties still exist.
            StyleThumbnailBrowser::setShowScrollButtons (true);
            destroyAppProperties();
            getMainSettingsFile().deleteFile();
        }

        /** A grid of cells for items of these names (an empty name: a folder without item). */
        void makeGrid (juce::StringArray names, int width = 300, int height = 400, bool gridDeletesCells = false)
        {
            // A second call in the same test replaces the grid but appends to cells and nodes, so
            // cells[0] remains the first grid's first cell. With gridDeletesCells set, the caller
            // must empty the cells array without deleting, or each cell would be deleted twice.
            grid = std::make_unique<StyleThumbnailBrowser> (nullptr, &events, 0, gridDeletesCells, "stylebrowser.cellsize");
            grid->setSize (width, height);
            // Far more columns than fit, so the width of the grid and not this limit decides the
            // layout.
            grid->setMaxColumns (99);
            for (auto& name : names)
            {
                // A leading slash makes a node without an item: "/abacus folder" becomes a folder
                // captioned "abacus folder". Other names get a GridItem.
                CategoryTreeItem::Ptr node = name.startsWith ("/") ? new CategoryTreeItem (name.substring (1))
                                                                   : new CategoryTreeItem (new GridItem (name));
                // This array holds the reference that keeps the node alive; the cell below is
                // handed only a plain pointer.
                nodes.add (node);
                auto* cell = new StyleThumbnailComponent (nullptr, node->getCaption(), node.get());
                cells.add (cell);
                grid->addThumbnail (cell);
            }
            grid->relayout();
        }

        juce::MouseEvent event (juce::Component* c, juce::ModifierKeys mods)
        {
            const auto now = juce::Time::getCurrentTime();
            // The press and the release share one position and one time, with a click count of 1
            // and no drag, so the grid sees a plain single click.
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     c, c, now, { 5.0f, 5.0f }, now, 1, false);
        }

        GridEvents events;
        juce::ReferenceCountedArray<CategoryTreeItem> nodes;
        juce::OwnedArray<StyleThumbnailComponent> cells;   // the grid's owner keeps the cells
        std::unique_ptr<StyleThumbnailBrowser> grid;
    };
}

TEST_F (StyleGrid, TheStoredCellSizeCountsAsTheUsersOnlyWhenItDiffersFromTheDefault)
{
    struct Case { int stored; int size; int user; int afterDefault75; };
    // The value -1 stands for nothing stored, and the size is then 100. A stored 100 equals that
    // default, so it is not taken as the user's and gives way to a new default of 75. A stored 130
    // is the user's and stays, yielding only to the forced 80.
    for (auto c : { Case { -1, 100, -1, 75 }, Case { 100, 100, -1, 75 }, Case { 130, 130, 130, 130 } })
    {
        if (c.stored < 0)
            AppSettings::remove ("stylebrowser.cellsize");
        else
            AppSettings::set ("stylebrowser.cellsize", c.stored);
        // Hides the fixture's grid on purpose: the constructor reads the stored size, so each case
        // needs a grid created after its setting is written.
        StyleThumbnailBrowser grid (nullptr, &events, 0, false, "stylebrowser.cellsize");
        EXPECT_EQ (c.size, grid.getCellSize()) << c.stored;
        EXPECT_EQ (c.user, grid.getUserCellSize()) << c.stored;
        grid.setDefaultCellSize (75, false, false, false);
        EXPECT_EQ (c.afterDefault75, grid.getCellSize()) << c.stored;
        grid.setDefaultCellSize (80, false, false, true);
        EXPECT_EQ (80, grid.getCellSize()) << "forced";
    }
}

TEST_F (StyleGrid, TheEmptyTextShowsCentredOnlyWhenGivenAndComesBackWithTheLastCell)
{
    makeGrid ({});
    grid->setEmptyText ({});
    EXPECT_FALSE (grid->getEmptyLabel().isVisible());

    grid->setEmptyText ("Nothing here");
    grid->resized();
    auto& label = grid->getEmptyLabel();
    EXPECT_TRUE (label.isVisible());
    // The label is inset by 4 on each side: 300 - 8 = 292 and 400 - 8 = 392.
    EXPECT_EQ (juce::Rectangle<int> (4, 4, 292, 392), label.getBounds());
    EXPECT_EQ (juce::Justification::centred, label.getJustificationType().getFlags());

    // Not added to the fixture's cells, because removeThumbnail deletes it; an owner there would
    // delete it again. A cell without a node is accepted.
    auto* cell = new StyleThumbnailComponent (nullptr, "one", nullptr);
    grid->addThumbnail (cell);
    EXPECT_FALSE (label.isVisible());
    grid->removeThumbnail (cell);   // the grid deletes a removed cell
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ ("Nothing here", label.getText());

    // Clearing keeps the label and the scroll buttons as children.
    grid->clearThumbnails();
    EXPECT_EQ (grid.get(), label.getParentComponent());
    EXPECT_EQ (grid.get(), grid->getTopScroller().getParentComponent());
    EXPECT_EQ (grid.get(), grid->getBottomScroller().getParentComponent());
}

TEST_F (StyleGrid, TypeAheadSelectsTheFirstStyleStartingWithThePrefixAndRestartsAfterASecond)
{
    makeGrid ({ "Apple", "/abacus folder", "aBstract", "Abyss", "Birch", "7 Seas" });
    juce::int64 now = 10000;
    // The test supplies the time, so the one-second limit is checked without waiting. The variable
    // is captured by reference, so each advance is seen by the next key.
    grid->setClock ([&] { return now; });

    struct Step { juce::juce_wchar key; int advanceMs; juce::String expected; };
    // Matching ignores case and takes the first hit in grid order. The pause is measured from the
    // previous key, not from the start of the prefix: "y" comes 500 + 999 = 1499 ms after "a" and
    // still extends it.
    const Step steps[] = {
        { 'a', 0, "Apple" },
        { 'b', 500, "aBstract" },      // "ab": the folder "abacus" has no item and is passed over
        { 'y', 999, "Abyss" },         // "aby", still within a second of the last key
        { 'b', 1001, "Birch" },        // more than a second: the prefix restarts with "b"
        { '7', 1500, "7 Seas" },
    };
    for (auto& s : steps)
    {
        now += s.advanceMs;
        // Emptied before each key, so the single entry expected below belongs to this step.
        events.selected.clear();
        EXPECT_TRUE (grid->keyPressed (juce::KeyPress (s.key, 0, s.key)));
        ASSERT_EQ (1, events.selected.size()) << s.expected;
        EXPECT_EQ (s.expected, events.selected[0]->getCaption());
        EXPECT_FALSE (events.mouse[0]);
    }

    events.selected.clear();
    EXPECT_TRUE (grid->keyPressed (juce::KeyPress ('z', 0, 'z')));   // handled, nothing matches
    EXPECT_TRUE (events.selected.isEmpty());
    EXPECT_FALSE (grid->keyPressed (juce::KeyPress ('-', 0, '-')));
}

TEST_F (StyleGrid, DeleteAndBackspaceAskToDeleteTheCurrentCell)
{
    makeGrid ({ "one", "two" });
    // Both keys are consumed even when no cell is current, but then nothing is asked. The grid
    // only reports the wish to delete: the cell still exists and is used again for the second key.
    for (int code : { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey })
    {
        events.deletes.clear();
        cells[1]->setCurrent (false);
        EXPECT_TRUE (grid->keyPressed (juce::KeyPress (code)));
        EXPECT_TRUE (events.deletes.isEmpty());
        cells[1]->setCurrent (true);
        EXPECT_TRUE (grid->keyPressed (juce::KeyPress (code)));
        ASSERT_EQ (1, events.deletes.size());
        EXPECT_EQ (cells[1], events.deletes[0]);
    }
}

TEST_F (StyleGrid, ARightClickAsksForTheMenuUnlessCtrlIsHeld)
{
    makeGrid ({ "one" });
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // Of the four clicks only this one may ask for the menu. The others differ by Ctrl, by the
    // button, or by hitting the grid itself, so one entry at the end covers them all.
    grid->mouseUp (event (cells[0], right));
    grid->mouseUp (event (cells[0], right.withFlags (juce::ModifierKeys::ctrlModifier)));
    grid->mouseUp (event (cells[0], juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    grid->mouseUp (event (grid.get(), right));   // free space: no cell, no menu
    ASSERT_EQ (1, events.menus.size());
    EXPECT_EQ (cells[0], events.menus[0]);
}

TEST_F (StyleGrid, AFileDropOnACellCountsOnlyWhenEveryFileIsAStyleFile)
{
    makeGrid ({ "one" });
    // The extensions .style and .stylez count in either case. One other file rejects the whole
    // drop, and .stylex shows that merely starting with .style is not enough.
    struct Case { juce::StringArray files; bool reported; };
    const Case cases[] = {
        { { "/in/a.style" }, true },
        { { "/in/a.STYLE", "/in/b.StyleZ" }, true },
        { { "/in/a.style", "/in/photo.png" }, false },
        { { "/in/a.stylex" }, false },
        { { "/in/a.preset" }, false },
    };
    for (auto& c : cases)
    {
        events.drops.clear();
        cells[0]->filesDropped (c.files, 1, 1);
        EXPECT_EQ (c.reported ? 1 : 0, events.drops.size()) << c.files.joinIntoString (" ");
        if (c.reported)
            EXPECT_EQ (cells[0], events.dropCells[0]);
    }
}

TEST_F (StyleGrid, ScrollButtonsFollowWhatCanScrollAndNeverShowWhenSwitchedOff)
{
    // Eight cells do not fit into 150 by 300, so there is something to scroll. At the top only the
    // lower button has anywhere to go; one step down makes the upper one appear as well.
    makeGrid ({ "a", "b", "c", "d", "e", "f", "g", "h" }, 150, 300);
    auto& top = grid->getTopScroller();
    auto& bottom = grid->getBottomScroller();
    grid->updateScrollers();
    EXPECT_FALSE (top.isVisible());
    EXPECT_TRUE (bottom.isVisible());
    EXPECT_TRUE (grid->canScroll (&bottom));

    bottom.scrollSteps (1);
    EXPECT_TRUE (top.isVisible());
    EXPECT_TRUE (grid->canScroll (&top));

    StyleThumbnailBrowser::setShowScrollButtons (false);
    // The fallback passed here is true, so reading false proves that the switch was really written
    // to the settings.
    EXPECT_FALSE (AppSettings::getBool ("stylebrowser.showscrollbars", true));
    makeGrid ({ "a", "b", "c", "d", "e", "f", "g", "h" }, 150, 300);
    grid->updateScrollers();
    grid->getBottomScroller().scrollSteps (1);
    EXPECT_FALSE (grid->getTopScroller().isVisible());
    EXPECT_FALSE (grid->getBottomScroller().isVisible());

    AppSettings::set ("stylebrowser.showscrollbars", true);
    // The setting was changed directly, without the grid's setter, and readSettings has to pick it
    // up.
    StyleThumbnailBrowser::readSettings();
    EXPECT_TRUE (StyleThumbnailBrowser::getShowScrollButtons());
}

TEST_F (StyleGrid, TheThumbnailIsRequestedOnTheFirstPaintThatShowsImagesAndDeliveredByTheLoader)
{
    makeGrid ({ "one" });
    auto* cell = cells[0];
    auto* queue = ThumbnailRequestQueue::getInstance();

    grid->setCellsShowImage (false);
    {
        juce::Image canvas (juce::Image::ARGB, 120, 160, true);
        juce::Graphics g (canvas);
        // Painted by hand into an image, as the grid is on no screen. The request is made inside
        // paint, so this is what triggers it.
        cell->paint (g);
    }
    EXPECT_EQ (0, queue->size()) << "captions only: no request";

    grid->setCellsShowImage (true);
    for (int i = 0; i < 2; ++i)
    {
        juce::Image canvas (juce::Image::ARGB, 120, 160, true);
        juce::Graphics g (canvas);
        cell->paint (g);
    }
    // The second paint finds the first request still pending and adds none.
    EXPECT_EQ (1, queue->size()) << "one request however often it paints";
    EXPECT_TRUE (cell->isRequestPending());

    StyleThumbnailLoaderThread loader;
    loader.setQueueHeadPriorityQuery ([] { return 0; });
    // The loader is stepped on this thread and never started, so the image has arrived by the time
    // the call returns.
    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::served, loader.runOnePass());
    ASSERT_NE (nullptr, cell->getImage());
    EXPECT_EQ (40, cell->getImage()->getWidth());
    EXPECT_FALSE (cell->isRequestPending());

    // Drops the cell's image but not the thumbnail its item now holds, so the next paint can take
    // that one without the queue.
    cell->releaseImages();
    EXPECT_EQ (nullptr, cell->getImage());
    {
        juce::Image canvas (juce::Image::ARGB, 120, 160, true);
        juce::Graphics g (canvas);
        cell->paint (g);
    }
    // The item has its thumbnail now: handed over at once, no request.
    EXPECT_EQ (0, queue->size());
    EXPECT_NE (nullptr, cell->getImage());
}

TEST_F (StyleGrid, ACellWithoutParentPaintsNothingAndRequestsNothing)
{
    CategoryTreeItem::Ptr node = new CategoryTreeItem (new GridItem ("loose", 1, 1));
    StyleThumbnailComponent cell (nullptr, "loose", node.get());
    cell.setBounds (0, 0, 100, 126);
    // The image starts fully transparent, so a single drawn pixel would show up as a nonzero value
    // in the loop below.
    juce::Image canvas (juce::Image::ARGB, 100, 126, true);
    {
        juce::Graphics g (canvas);
        cell.paint (g);
    }
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            ASSERT_EQ (0u, canvas.getPixelAt (x, y).getARGB()) << x << "," << y;
    EXPECT_EQ (0, ThumbnailRequestQueue::getInstance()->size());
}

TEST_F (StyleGrid, CellsDeletedWhileTheLoaderDeliversAreSafe)
{
    // The loader thread runs for real while the message thread deletes cells whose requests it
    // is serving; under the sanitizers a delivery into a deleted cell would be reported.
    StyleThumbnailLoaderThread loader;
    loader.setQueueHeadPriorityQuery ([] { return 0; });
    loader.startThread();

    for (int round = 0; round < 30; ++round)
    {
        // Kept on clear: the grid deletes its cells without cancelling first, so each cell's
        // own destructor has to meet the delivery.
        makeGrid ({ "a", "b", "c", "d", "e", "f" }, 300, 400, true);
        for (auto* cell : cells)
        {
            juce::Image canvas (juce::Image::ARGB, 120, 160, true);
            juce::Graphics g (canvas);
            cell->paint (g);
        }
        // Waits 0 to 3 ms in turn, so the deletion meets the loader at different points: requests
        // still queued, being served or already delivered.
        juce::Thread::sleep (round % 4);
        // Gives up the pointers without deleting them. The grid owns these cells and deletes them
        // on the next line.
        cells.clear (false);
        grid->clearThumbnails();               // deleted with requests queued or in delivery
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);   // the posted repaints find no cell
        grid.reset();
        nodes.clear();
    }
    // The thread is stopped before the loader goes out of scope. The test has no expectation of
    // its own; it fails by a crash or a sanitizer report.
    loader.stopThread (2000);
    SUCCEED();
}

TEST_F (StyleGrid, ARequestNamesItsCellNoLongerThanTheCellWaitsForIt)
{
    auto paint = [] (StyleThumbnailComponent* cell)
    {
        juce::Image canvas (juce::Image::ARGB, 120, 160, true);
        juce::Graphics g (canvas);
        cell->paint (g);
    };
    auto* queue = ThumbnailRequestQueue::getInstance();

    // Delivered on the loader's thread: finished for good, so the loader deleting it later
    // never tells a cell that may be gone by then.
    makeGrid ({ "one", "two" });
    paint (cells[0]);
    auto delivered = queue->takeFirst();
    ASSERT_NE (nullptr, delivered);
    auto picture = std::make_unique<XImage> (40, 30, true);
    // Delivered from another thread but joined at once, so the checks below run after the delivery
    // has ended. The picture is declared outside the thread and outlives it.
    std::thread loader ([&] { delivered->deliver (picture.get()); });
    loader.join();
    EXPECT_TRUE (delivered->isDone());
    EXPECT_FALSE (cells[0]->isRequestPending());

    // Images dropped while a request still waits: that request goes with them, so the next
    // paint's request is the only one naming the cell.
    paint (cells[1]);
    ASSERT_EQ (1, queue->size());
    // Taken out of the queue first, so releaseImages cannot find the request there and has to
    // finish it through the cell's own link to it.
    auto waiting = queue->takeFirst();
    cells[1]->releaseImages();
    EXPECT_TRUE (waiting->isDone());

    delivered.reset();
    waiting.reset();
}

namespace
{
    /** The cell painted into an image of its own size. */
    std::unique_ptr<XImage> paintCell (StyleThumbnailComponent& cell)
    {
        auto image = std::make_unique<XImage> (cell.getWidth(), cell.getHeight(), true);
        // A juce::Image is a shared handle to its pixels, so drawing into this copy changes the
        // image that is returned.
        auto view = image->getImage();
        juce::Graphics g (view);
        cell.paint (g);
        // The decorations are a separate step, drawn after paint so that they lie on top.
        cell.paintDecorations (g);
        return image;
    }
}

TEST_F (StyleGrid, PinBarsAndTheShortcutBadgeAsGoldens)
{
    // Text has to look the same on every machine for the comparison, so the pinned typeface stays
    // in place until the test ends.
    ScopedPinnedDefaultTypeface pinnedTypeface;

    // Inputs image + curve, outputs palette + strokes + vector field; the shortcut in both modes.
    grid = std::make_unique<StyleThumbnailBrowser> (nullptr, &events, 0, false, "stylebrowser.cellsize");
    grid->setSize (300, 400);
    grid->setMaxColumns (99);
    auto* item = new GridItem ("Pins", 1 | 2, 4 | 8 | 32);
    item->hasThumbnail = true;
    CategoryTreeItem::Ptr plain = new CategoryTreeItem (item);
    // Both nodes share one item and differ only in the shortcut flag, so the badge is what sets
    // the first two goldens apart.
    CategoryTreeItem::Ptr shortcut = new CategoryTreeItem (item);
    shortcut->setShortcut (true);
    nodes.add (plain);
    nodes.add (shortcut);

    auto picture = std::make_unique<XImage> (40, 30, false);
    picture->getImage().clear (picture->getImage().getBounds(), juce::Colours::steelblue);
    for (auto* node : { plain.get(), shortcut.get() })
    {
        // The picture is handed over at construction, so these cells do not depend on a loader to
        // show one.
        auto* cell = new StyleThumbnailComponent (picture.get(), node->getCaption(), node);
        cells.add (cell);
        grid->addThumbnail (cell);
    }
    grid->relayout();

    expectMatchesGolden (*paintCell (*cells[0]), "stylebrowser", "cell-pins");
    expectMatchesGolden (*paintCell (*cells[1]), "stylebrowser", "cell-shortcut");
    grid->setCellsShowImage (false);
    expectMatchesGolden (*paintCell (*cells[1]), "stylebrowser", "cell-shortcut-captions");
}

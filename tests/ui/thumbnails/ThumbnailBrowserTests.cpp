/*
 * Checks how the thumbnail grid lays out, scrolls, resizes, selects and removes its cells, how a
 * cell builds its image, and how a scrolled grid later snaps to a row. The tests call the
 * browser's handlers directly and compare bounds, scroll offsets and a recorded list of callbacks.
 * Plain wheel scrolling also queues a request with the wheel service, whose queue, clock and
 * pointer source are static and so shared by every browser in the process. Tests that scroll by
 * wheel therefore reset the service, and the snapping tests serve its queue by hand on a clock
 * they move themselves.
 */
#include "ui/thumbnails/ThumbnailBrowser.h"
#include "ui/thumbnails/ThumbnailBrowserWheelThread.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    // Every kind of callback goes into one list of strings, so a single comparison checks the
    // kinds, their order and that nothing extra was reported.
    struct RecordingCallbacks : ThumbnailBrowserCallbacks
    {
        void thumbnailClicked (int id, int index) override                         { events.add ("click " + juce::String (id) + " " + juce::String (index)); }
        void thumbnailDoubleClicked (int, int index, ThumbnailBrowser*) override     { events.add ("double " + juce::String (index)); }
        void cellSizeChanged (int, int size, bool shift) override                   { events.add ("size " + juce::String (size) + (shift ? " shift" : "")); }
        void thumbnailDragStarted (int, int index) override                         { events.add ("drag " + juce::String (index)); }
        void thumbnailRemoved (ThumbnailBrowser*, ThumbnailComponent*) override     { events.add ("removed"); }
        juce::StringArray events;
    };

    /** A browser of n cells, maxColumns columns at most, laid out at the given size. */
    struct Grid
    {
        // The browser gets the address of callbacks, which is declared first and so is built
        // before it and destroyed after it. The 7 is the id that comes back in events such as
        // "click 7 2".
        Grid (int n, int maxColumns, int width = 500, int height = 400) : browser (&callbacks, 7)
        {
            browser.setMaxColumns (maxColumns);
            for (int i = 0; i < n; ++i)
                browser.addThumbnail (new ThumbnailComponent (nullptr, "cell " + juce::String (i)));
            // The size is set last, so the layout it causes sees the column limit and every cell.
            browser.setSize (width, height);
        }
        RecordingCallbacks callbacks;
        ThumbnailBrowser browser;
    };

    /** The wheel service served by the test itself, on a clock and pointer of its own. */
    class WheelSnap : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ThumbnailBrowserWheelThread::resetForTests();
            // Without the thread nothing leaves the queue until a test calls servePendingBatch, so
            // the counts of queued requests can be checked exactly.
            ThumbnailBrowserWheelThread::setThreadAllowed (false);
            ThumbnailBrowserWheelThread::setClock ([this] { return clock; });
            ThumbnailBrowserWheelThread::setPointerSource ([this] { return pointer; });
        }
        void TearDown() override
        {
            // The lambdas from SetUp read members of this fixture, so they must be replaced before
            // it is destroyed.
            ThumbnailBrowserWheelThread::setClock ({});
            ThumbnailBrowserWheelThread::setPointerSource ({});
            ThumbnailBrowserWheelThread::resetForTests();
        }
        // Starting well above 0 keeps a real wheel stamp apart from the 0 that getLastWheelTime
        // gives once a snap is done.
        juce::int64 clock = 1000000;
        juce::Point<int> pointer { 10, 5 };   // the browsers sit at (0, 0) without a window
    };
}

TEST (ThumbnailBrowser, LaysCellsOutInRowsWithTheGapAndPitchOfTheWidth)
{
    Grid grid (7, 99, 500);
    auto& b = grid.browser;
    // cell 100: 500 / 120 = 4 columns, gap (500 - 400) / 4 = 25, top margin min (12, 10) = 10.
    EXPECT_EQ (4, b.getColumns());
    EXPECT_EQ (25, b.getGap());
    EXPECT_EQ (juce::Rectangle<int> (12, 10, 100, 126), b.getThumbnail (0)->getBounds());
    // The pitch is cell plus gap, 100 + 25 = 125, so the fourth cell starts at 387 and ends at
    // 487, inside the width of 500.
    EXPECT_EQ (juce::Rectangle<int> (12 + 3 * 125, 10, 100, 126), b.getThumbnail (3)->getBounds());
    // Cell 4 is the first of the second row. The row pitch is 141: the cell's height of 126 plus
    // 15.
    EXPECT_EQ (juce::Rectangle<int> (12, 10 + 141, 100, 126), b.getThumbnail (4)->getBounds());
    // The picture inside a cell is 10 pixels narrower than the cell.
    EXPECT_EQ (90, b.getThumbnail (0)->getInnerSize());
    EXPECT_FALSE (b.getThumbnail (0)->getShowsDetails());
}

TEST (ThumbnailBrowser, ANarrowBrowserShowsOneNarrowerColumnAndTheCellSizeComesBack)
{
    Grid grid (3, 99, 90);
    auto& b = grid.browser;
    // 90 / 120 gives 0 columns, which is raised to 1. The cell then shrinks to 90 - 20 = 70, while
    // the chosen cell size stays at 100 for when there is room again.
    EXPECT_EQ (1, b.getColumns());
    EXPECT_EQ (70, b.getThumbnail (0)->getWidth());
    EXPECT_EQ (100, b.getCellSize());

    b.setSize (600, 400);
    EXPECT_EQ (100, b.getThumbnail (0)->getWidth());
    // 600 / 120 = 5.
    EXPECT_EQ (5, b.getColumns());
}

TEST (ThumbnailBrowser, ListModeIsOneColumnWithDetailsAndAFullWidthHighlight)
{
    // The height has to take in row 5: getPixelAt gives a transparent colour outside the image, so
    // the last check would pass there without testing anything.
    Grid grid (10, 1, 400, 1600);
    auto& b = grid.browser;
    EXPECT_EQ (1, b.getColumns());
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (b.getThumbnail (i)->getShowsDetails());

    b.selectThumbnail (2);
    const auto picture = b.createComponentSnapshot (b.getLocalBounds(), false);
    // The highlight spans the row, well right of the selected cell; the other rows have none.
    const auto* cell = b.getThumbnail (2);
    const int rightOfCell = cell->getRight() + 40, rowY = cell->getY() + 20;
    EXPECT_GT (picture.getPixelAt (rightOfCell, rowY).getAlpha(), 0);
    EXPECT_EQ (0, picture.getPixelAt (rightOfCell, b.getThumbnail (5)->getY() + 20).getAlpha());
}

TEST (ThumbnailBrowser, CtrlWheelChangesTheCellSizeWithinItsLimits)
{
    // A whole wheel unit is worth 10 pixels. 195 + 10 is held at the upper limit of 200, 65 - 10
    // at the lower limit of 60, and 100 + 0.5 * 10 gives 105. The last case also shows that Alt
    // works like Ctrl and that Shift is passed on to the callback.
    struct Case { int size; float delta; juce::ModifierKeys mods; int expected; const char* event; };
    for (const auto& c : { Case { 195, 1.0f, juce::ModifierKeys::ctrlModifier, 200, "size 200" },
                           Case { 65, -1.0f, juce::ModifierKeys::ctrlModifier, 60, "size 60" },
                           Case { 100, 0.5f, juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier, 105, "size 105 shift" } })
    {
        Grid grid (4, 99);
        ThumbnailBrowserWheelThread::setThreadAllowed (false);
        // This must not report a size itself, as the events are expected to hold just the one from
        // the wheel.
        grid.browser.setCellSize (c.size, true, false);
        grid.browser.wheelMoved (c.mods, 0.0f, c.delta);
        EXPECT_EQ (c.expected, grid.browser.getCellSize());
        EXPECT_EQ (juce::StringArray (c.event), grid.callbacks.events);
        ThumbnailBrowserWheelThread::resetForTests();
    }
}

TEST (ThumbnailBrowser, WheelScrollingStopsAtBothEnds)
{
    ThumbnailBrowserWheelThread::setThreadAllowed (false);
    ThumbnailBrowserWheelThread::resetForTests();
    Grid grid (40, 99, 500, 400);   // 10 rows of 141 pixels
    auto& b = grid.browser;

    b.wheelMoved ({}, 0.0f, 0.5f);   // at the top: ignored, nothing queued
    EXPECT_EQ (0, b.getScrollOffset());
    EXPECT_EQ (0, ThumbnailBrowserWheelThread::getNumQueued());

    b.wheelMoved ({}, 0.0f, -0.5f);
    // A delta of 0.5 scrolls 100 pixels, which takes cell 0 from its top margin of 10 to -90.
    EXPECT_EQ (100, b.getScrollOffset());
    EXPECT_EQ (-90, b.getThumbnail (0)->getY());
    EXPECT_TRUE (b.canScrollUp());
    EXPECT_EQ (1, ThumbnailBrowserWheelThread::getNumQueued());

    // This asks for 5000 more pixels, far beyond the 1410 of the ten rows, so the end must stop
    // it.
    for (int i = 0; i < 50; ++i)
        b.wheelMoved ({}, 0.0f, -0.5f);
    EXPECT_FALSE (b.canScrollDown());
    const int atEnd = b.getScrollOffset();
    b.wheelMoved ({}, 0.0f, -0.5f);
    EXPECT_EQ (atEnd, b.getScrollOffset());
    // At the end the last row is wholly visible, with some space left below it.
    EXPECT_LT (b.getThumbnail (39)->getBottom(), b.getHeight());
    ThumbnailBrowserWheelThread::resetForTests();
}

TEST (ThumbnailBrowser, HeldArrowKeysScrollTwentyPixelsATick)
{
    // Replaces the query for the real keyboard, so the test decides which arrow key counts as
    // held.
    struct Keys : ThumbnailBrowser
    {
        using ThumbnailBrowser::ThumbnailBrowser;
        bool isArrowKeyDown (bool down) const override { return down ? downHeld : upHeld; }
        bool downHeld = false, upHeld = false;
    };
    RecordingCallbacks callbacks;
    Keys b (&callbacks, 1);
    b.setMaxColumns (99);
    for (int i = 0; i < 30; ++i)
        b.addThumbnail (new ThumbnailComponent (nullptr, {}));
    b.setSize (500, 300);

    b.downHeld = true;
    // True means an arrow key is held and the browser acts on it. Timer 0 scrolls down and timer 1
    // scrolls up.
    EXPECT_TRUE (b.keyStateChanged (true));
    EXPECT_TRUE (b.isTimerRunning (0));
    EXPECT_EQ (10, b.getTimerInterval (0));
    // The ticks are called by hand. No message loop runs in this test, so the real timer adds none
    // of its own, and two ticks make 2 * 20 = 40.
    b.timerCallback (0);
    b.timerCallback (0);
    EXPECT_EQ (40, b.getScrollOffset());

    b.downHeld = false;
    b.upHeld = true;
    EXPECT_TRUE (b.keyStateChanged (true));
    // Changing direction must stop the other timer, or the two would pull against each other.
    EXPECT_FALSE (b.isTimerRunning (0));
    b.timerCallback (1);
    EXPECT_EQ (20, b.getScrollOffset());

    b.upHeld = false;
    EXPECT_FALSE (b.keyStateChanged (false));
    EXPECT_FALSE (b.isTimerRunning (1));
}

TEST (ThumbnailBrowser, ClicksSelectOneCellAndDragsNotifyOncePerPress)
{
    Grid grid (4, 99);
    auto& b = grid.browser;
    auto* cell = b.getThumbnail (2);
    const auto now = juce::Time::getCurrentTime();
    auto source = juce::Desktop::getInstance().getMainMouseSource();

    // Builds a left-button event as if it came from component c, with its own press position. The
    // drag distance follows from pos and down, so no real mouse movement is needed.
    auto event = [&] (juce::Component* c, juce::Point<float> pos, juce::Point<float> down)
    {
        return juce::MouseEvent (source, pos, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 c, c, now, down, now, 1, false);
    };

    // Selecting from code is reported like a click, which accounts for the "click 7 1" at the head
    // of the expected list.
    b.selectThumbnail (1);
    b.mouseDown (event (cell, { 5, 5 }, { 5, 5 }).getEventRelativeTo (cell));
    EXPECT_FALSE (b.getThumbnail (1)->isSelected());
    EXPECT_EQ (cell, b.getSelectedThumbnail());

    b.mouseDrag (event (cell, { 8, 8 }, { 5, 5 }));    // 4.2 pixels: not yet
    b.mouseDrag (event (cell, { 12, 5 }, { 5, 5 }));
    // Now 25 pixels from the press, but the drag at 7 pixels has already been reported, so this
    // one adds nothing.
    b.mouseDrag (event (cell, { 30, 5 }, { 5, 5 }));
    b.mouseUp (event (cell, { 30, 5 }, { 5, 5 }));

    // Over the gap between cells: no notification, but the press is used up.
    b.mouseDrag (event (&b, { 5, 300 }, { 5, 290 }));
    // At 25 pixels over a cell this would be reported, had the drag over the gap not ended the
    // press's one chance.
    b.mouseDrag (event (cell, { 30, 5 }, { 5, 5 }));
    b.mouseUp (event (&b, { 5, 300 }, { 5, 290 }));

    EXPECT_EQ (juce::StringArray ({ "click 7 1", "click 7 2", "drag 2" }), grid.callbacks.events);
}

TEST (ThumbnailBrowser, RemovingACellTellsTheCallbacksAndRelaysOut)
{
    Grid grid (3, 99);
    auto& b = grid.browser;
    b.removeThumbnail (b.getThumbnail (1));
    EXPECT_EQ (2, b.getNumThumbnails());
    // The removed cell must leave the component tree too, not just the browser's own list.
    EXPECT_EQ (2, b.getNumChildComponents());
    EXPECT_EQ (juce::StringArray ("removed"), grid.callbacks.events);

    b.clearThumbnails();
    EXPECT_EQ (0, b.getNumChildComponents());
    EXPECT_EQ (nullptr, b.getSelectedThumbnail());
    // Without cells there is nothing to scroll over, so the offset has to stay at 0.
    b.scroll (-1.0f);
    EXPECT_EQ (0, b.getScrollOffset());
    EXPECT_FALSE (b.canScrollUp());
    EXPECT_FALSE (b.canScrollDown());
}

TEST (ThumbnailComponent, ACellWithoutPictureShowsAGreyQuestionMark)
{
    ThumbnailComponent empty (nullptr, "none");
    empty.setCellWidth (60);
    const auto* image = empty.getCellImage();
    ASSERT_NE (nullptr, image);
    // 60 - 10 = 50.
    ASSERT_EQ (50, image->getWidth());

    int grey = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (const auto c = image->getPixelAt (x, y); c.getAlpha() == 255)
            {
                EXPECT_EQ (c.getRed(), c.getGreen());
                EXPECT_EQ (c.getRed(), c.getBlue());
                ++grey;
            }
    EXPECT_GT (grey, 20);

    XImage red (20, 10, false);
    fillImage (red, juce::Colours::red, nullptr);
    ThumbnailComponent full (&red, "red");
    full.setCellWidth (60);
    // 20 x 10 fitted into 50 x 50: 50 x 25, centred.
    EXPECT_EQ (juce::Colours::red, full.getCellImage()->getPixelAt (25, 25));
    // The fitted picture leaves about 12 rows free above and below, so row 5 stays transparent.
    EXPECT_EQ (0, full.getCellImage()->getPixelAt (25, 5).getAlpha());
}

TEST (ThumbnailComponent, TheSameWidthAndPictureKeepTheCellImageAndANewPictureRebuildsIt)
{
    XImage blue (10, 10, false);
    fillImage (blue, juce::Colours::blue, nullptr);
    ThumbnailComponent cell (nullptr, {});
    cell.setCellWidth (100);
    const auto* first = cell.getCellImage();
    cell.setCellWidth (100);
    // The same address shows that an unchanged width doesn't build the image again.
    EXPECT_EQ (first, cell.getCellImage());

    cell.setImage (&blue, false);
    // The width is still 100, so here the new picture alone has to cause the rebuild.
    cell.setCellWidth (100);
    EXPECT_EQ (juce::Colours::blue, cell.getCellImage()->getPixelAt (45, 45));
    cell.setCellWidth (80);
    EXPECT_EQ (70, cell.getCellImage()->getWidth());
}

TEST (ThumbnailBrowser, SetsItsDropShadow)
{
    Grid grid (1, 99);
    // The cast gives null both for no effect and for an effect of another type.
    auto* effect = dynamic_cast<juce::DropShadowEffect*> (grid.browser.getComponentEffect());
    ASSERT_NE (nullptr, effect);
}

//==============================================================================
TEST_F (WheelSnap, TheOlderRequestIsDoneAtOnceAndTheNewestWaitsForFiveQuietSeconds)
{
    Grid grid (40, 99, 500, 400);
    auto& b = grid.browser;
    b.wheelMoved ({}, 0.0f, -0.5f);            // offset 100: cell 0 ends at 36, across the margin
    clock += 2000;
    b.wheelMoved ({}, 0.0f, -0.05f);           // offset 110
    EXPECT_EQ (2, ThumbnailBrowserWheelThread::getNumQueued());

    // One batch a browser: the older request is folded into the newer one.
    clock += 1000;
    EXPECT_TRUE (ThumbnailBrowserWheelThread::servePendingBatch());
    EXPECT_EQ (1, ThumbnailBrowserWheelThread::getNumQueued());   // re-queued: not quiet yet
    EXPECT_EQ (110, b.getScrollOffset());

    // The older stamp alone is done at once.
    EXPECT_TRUE (b.snapToTop (clock - 3000, 5000));

    // The newest stamp is now 1007000 - 1002000 = 5000 old, exactly the quiet time, which is
    // already enough.
    clock += 4000;
    EXPECT_TRUE (ThumbnailBrowserWheelThread::servePendingBatch());
    EXPECT_EQ (0, ThumbnailBrowserWheelThread::getNumQueued());
    EXPECT_EQ (0, b.getLastWheelTime());
    // Cell 0 spanned -100 .. 26, across the margin 10: moved by 26 + 10.
    EXPECT_EQ (146, b.getScrollOffset());
    EXPECT_FALSE (ThumbnailBrowserWheelThread::servePendingBatch());
}

TEST_F (WheelSnap, OnlyAPointerNearTheTopOrBottomEdgeKeepsTheRequest)
{
    Grid grid (40, 99, 500, 400);
    // 200 pixels from either edge, against a cell height of 126: the request is dropped without a
    // snap.
    pointer = { 10, 200 };                      // the middle: farther than one cell height
    grid.browser.wheelMoved ({}, 0.0f, -0.5f);
    EXPECT_TRUE (ThumbnailBrowserWheelThread::servePendingBatch());
    EXPECT_EQ (0, ThumbnailBrowserWheelThread::getNumQueued());

    // 10 pixels from the bottom edge. The clock hasn't moved, so the request isn't quiet yet and
    // goes back into the queue.
    pointer = { 10, 390 };
    grid.browser.wheelMoved ({}, 0.0f, -0.5f);
    EXPECT_TRUE (ThumbnailBrowserWheelThread::servePendingBatch());
    EXPECT_EQ (1, ThumbnailBrowserWheelThread::getNumQueued());
}

TEST_F (WheelSnap, ADestroyedBrowserTakesItsRequestsAlong)
{
    Grid kept (40, 99);
    {
        Grid gone (40, 99);
        gone.browser.wheelMoved ({}, 0.0f, -0.5f);
        // The kept browser's request lies between the two others, so removal has to go by owner
        // and not by position.
        kept.browser.wheelMoved ({}, 0.0f, -0.5f);
        gone.browser.wheelMoved ({}, 0.0f, -0.5f);
        EXPECT_EQ (3, ThumbnailBrowserWheelThread::getNumQueued());
    }
    EXPECT_EQ (1, ThumbnailBrowserWheelThread::getNumQueued());
}

TEST (WheelThread, StopEndsTheServiceWithItsLogLinesAndServesNothingAfterwards)
{
    ThumbnailBrowserWheelThread::resetForTests();
    ThumbnailBrowserWheelThread::setThreadAllowed (true);
    LogCapture log;
    {
        Grid grid (40, 99);
        grid.browser.wheelMoved ({}, 0.0f, -0.5f);
        grid.browser.wheelMoved ({}, 0.0f, -0.5f);
        ThumbnailBrowserWheelThread::stop();
        grid.browser.wheelMoved ({}, 0.0f, -0.5f);
        // Checked while the grid still exists, because its destruction would empty the queue
        // anyway.
        EXPECT_EQ (0, ThumbnailBrowserWheelThread::getNumQueued());
    }
    juce::StringArray expected;
    // Step 4 is expected twice in a row.
    for (auto n : { 1, 2, 3, 4, 4, 5, 6, 7 })
        expected.add ("ThumbnailBrowserWheelThread::stop " + juce::String (n));
    juce::StringArray stops;
    for (auto& line : log.getLines())
        if (line.contains ("ThumbnailBrowserWheelThread::stop"))
            stops.add (line.fromFirstOccurrenceOf ("ThumbnailBrowserWheelThread", true, false));
    EXPECT_EQ (expected, stops);

    ThumbnailBrowserWheelThread::stop();   // a second stop has no thread to end
    // Step 2 is logged when there is a thread to end, so its count stays at 1.
    EXPECT_EQ (1, log.count ("ThumbnailBrowserWheelThread::stop 2"));
    ThumbnailBrowserWheelThread::resetForTests();
    // Leaves the thread switched off for the tests that follow.
    ThumbnailBrowserWheelThread::setThreadAllowed (false);
}

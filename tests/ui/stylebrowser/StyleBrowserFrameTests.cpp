// The style browser frame: its toolbar, the views' layout and the sliding panel, the stored
// view and drawing mode, the mirroring of the views (Locate), the Delete key, and the orderly
// stop of the browser threads at shut-down.

#include "tests/ui/stylebrowser/StyleCatalogueTestSupport.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/SharedDisplay.h"
#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "ui/thumbnails/ThumbnailBrowserWheelThread.h"
#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include "styledb/StyleItemInfo.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Builds no frame in SetUp, so that a test can first write the stored settings or change the
    // database. makeFrame only creates and sizes the frame; its views are filled when the test
    // calls buildAndRestoreSettings.
    class StyleBrowserFrameTest : public StyleCatalogueTest
    {
    protected:
        using B = StyleBrowserFrame;

        void SetUp() override
        {
            StyleCatalogueTest::SetUp();
            // The queue is shared by the process, so requests left by another test are dropped
            // before a frame adds its own.
            ThumbnailRequestQueue::getInstance()->resetForTests();
            // Every page of these tests draws in the pinned face: the renderer keeps the glyphs
            // it drew for the whole process, and the screenshots must not meet another face's.
            usePinnedTypeface (juce::LookAndFeel::getDefaultLookAndFeel());
            // Fonts already looked up would keep their old face, so the cache is emptied after the
            // pinned face is set.
            juce::Typeface::clearTypefaceCache();
        }

        void TearDown() override
        {
            // The frame goes first, while the typeface, the loader and the queue it uses are still
            // in place.
            frame.reset();
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
            juce::Typeface::clearTypefaceCache();
            // The loader the frame started goes with it (the other tests serve their queue
            // themselves), and what a shut-down ended, the next test has again.
            StyleThumbnailLoaderThread::resetInstanceForTests();
            ThumbnailRequestQueue::getInstance()->resetForTests();
            StyleCatalogueTest::TearDown();
        }

        void makeFrame (int w = 400, int h = 500)
        {
            // The frame is created before the pointer gives up an earlier one, so a test that
            // needs several resets it in between to avoid having two at once.
            frame = std::make_unique<StyleBrowserFrame> (8);
            frame->setSize (w, h);
        }

        /** Steps the running slide to its end; the heights the panel had on the way. */
        juce::Array<int> slideToEnd()
        {
            juce::Array<int> heights;
            // The ticks are called directly, so the heights do not depend on a timer; the limit of
            // 100 ends the loop if a slide never finishes.
            for (int i = 0; i < 100 && frame->isSliding(); ++i)
            {
                frame->slideTick();
                heights.add (frame->getInfoPanel().getHeight());
            }
            return heights;
        }

        std::unique_ptr<StyleBrowserFrame> frame;
    };
}

TEST_F (StyleBrowserFrameTest, TheToolbarIsPlacedFromTheRightWithGapsBetweenGroups)
{
    makeFrame (400, 300);
    struct Case { B::ButtonIndex index; const char* name; const char* tooltip; int radio; int x; };
    // Each button is 32 wide, starting 5 from the right edge: 400 - 5 - 32 = 363. A new group
    // leaves 10 more: 363 - 32 - 10 = 321, then 321 - 32 = 289 within the group. The info toggle
    // stands alone at the left. Radio groups 1 and 2 make the drawing modes and the views exclude
    // each other; 0 means no group.
    const Case cases[] = {
        { B::favouritesIndex,   "Send to favorites",  "Send to favorites",       0, 363 },
        { B::deleteIndex,       "Delete Category",    "Delete Category",         0, 321 },
        { B::addCategoryIndex,  "Add New Category",   "Add New Category",        0, 289 },
        { B::thumbnailIndex,    "Thumbnail Browser",  "Thumbnail Style Browser", 1, 247 },
        { B::compactIndex,      "Caption Only",       "Compact Style Browser",   1, 215 },
        { B::listIndex,         "List View",          "List View",               2, 173 },
        { B::hierarchicalIndex, "Hierarchical View",  "Hierarchical View",       2, 141 },
        { B::infoToggleIndex,   "Style info Toggle",  "Style info Toggle",       0, 5 },
    };
    for (auto& c : cases)
    {
        auto& button = frame->getButton (c.index);
        EXPECT_EQ (juce::String (c.name), button.getName());
        EXPECT_EQ (juce::String (c.tooltip), button.getTooltip());
        EXPECT_EQ (c.radio, button.getRadioGroupId()) << c.name;
        // The toolbar band is the bottom 32 of the 300, so it begins at 268, and the buttons sit 3
        // lower, at 271.
        EXPECT_EQ (juce::Rectangle<int> (c.x, 271, 32, 32), button.getBounds()) << c.name;
    }

    // A hidden button is skipped without moving the others' places.
    frame->getButton (B::deleteIndex).setVisible (false);
    // Changing visibility does not lay out the toolbar by itself here, so it is asked to. The
    // remaining buttons close up by 32: "Add New Category" takes the free place at 321, and the
    // next group follows at 321 - 32 - 10 = 279.
    frame->layoutToolbar();
    EXPECT_EQ (321, frame->getButton (B::addCategoryIndex).getX());
    EXPECT_EQ (279, frame->getButton (B::thumbnailIndex).getX());

    // Both views leave the toolbar band.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 400, 268), frame->getHierarchicalBrowser().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 400, 268), frame->getFlatBrowser().getBounds());
}

TEST_F (StyleBrowserFrameTest, ThePanelSlidesInTo200ThenTakes234AndAToggleDuringTheSlideIsUndone)
{
    makeFrame (400, 500);
    auto& toggle = frame->getButton (B::infoToggleIndex);
    // The synchronous notification runs the button's handler before the call returns, so the slide
    // can be checked at once.
    toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (frame->isSliding());
    EXPECT_TRUE (frame->getInfoPanel().isVisible());

    // A second click while it slides is refused and undone.
    toggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (frame->isSliding());

    const auto heights = slideToEnd();
    // Each tick adds 30. After 180 the next would be 210, which passes 200, so the panel takes its
    // full 234 in that tick.
    EXPECT_EQ (juce::Array<int> ({ 30, 60, 90, 120, 150, 180, 234 }), heights);
    // The panel sits above the toolbar: 500 - 234 - 32 = 234 is its top, and also the height left
    // to the browser.
    EXPECT_EQ (juce::Rectangle<int> (0, 500 - 234 - 32, 400, 234), frame->getInfoPanel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 400, 500 - 234 - 32), frame->getHierarchicalBrowser().getBounds());
    EXPECT_EQ (juce::String ("No item to display."), frame->getInfoPanel().getNoItemLabel().getText());

    toggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (frame->isSliding());
    const auto out = slideToEnd();
    // The slide out starts from the full height, so the first tick gives 234 - 30 = 204.
    EXPECT_EQ (204, out.getFirst());
    EXPECT_FALSE (frame->getInfoPanel().isVisible());
    // Once the panel is hidden the browser has everything above the toolbar again: 500 - 32 = 468.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 400, 468), frame->getHierarchicalBrowser().getBounds());
}

TEST_F (StyleBrowserFrameTest, TheStoredViewAndDrawingModeAreRestoredAndSwitchesAreStored)
{
    struct Case { const char* view; bool list, tree, listShown; };
    // "columns" stands for a stored value that is neither view: no view button is on, and the tree
    // is shown all the same.
    const Case cases[] = { { "flat", true, false, true }, { "tree", false, true, false }, { "columns", false, false, false } };
    for (auto& c : cases)
    {
        AppSettings::set (B::viewKey, c.view);
        AppSettings::set (B::drawModeKey, 0);
        makeFrame();
        // Creating the frame reads no view yet; that happens in buildAndRestoreSettings, so the
        // settings must be written before that call.
        EXPECT_FALSE (frame->isBuilt());
        frame->buildAndRestoreSettings();
        EXPECT_TRUE (frame->isBuilt());
        EXPECT_EQ (c.list, frame->getButton (B::listIndex).getToggleState()) << c.view;
        EXPECT_EQ (c.tree, frame->getButton (B::hierarchicalIndex).getToggleState()) << c.view;
        EXPECT_EQ (c.listShown, frame->getFlatBrowser().isVisible()) << c.view;
        EXPECT_EQ (! c.listShown, frame->getHierarchicalBrowser().isVisible()) << c.view;
        // The list is built when it is first shown, so with the tree in front it must still be
        // unbuilt.
        EXPECT_EQ (c.listShown, frame->getFlatBrowser().isBuilt()) << c.view;
        EXPECT_TRUE (frame->getButton (B::compactIndex).getToggleState());
        EXPECT_FALSE (frame->getHierarchicalBrowser().getColumn (0)->getCellsShowImage());
        // The old frame is gone before the next round writes other settings and creates its own.
        frame.reset();
    }

    makeFrame();
    // The last case left "columns" stored, so both view buttons start off. Turning the list on is
    // therefore a real change; setting a button to the state it already has would notify nobody.
    frame->buildAndRestoreSettings();
    frame->getButton (B::listIndex).setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (juce::String ("flat"), AppSettings::getString (B::viewKey));
    frame->getButton (B::hierarchicalIndex).setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (juce::String ("tree"), AppSettings::getString (B::viewKey));
    frame->getButton (B::thumbnailIndex).setToggleState (true, juce::sendNotificationSync);
    // The fallback of -1 cannot be mistaken for a stored mode, so a value that was never written
    // fails the check.
    EXPECT_EQ (1, AppSettings::getInt (B::drawModeKey, -1));
    // The tree is in front at this point, so the drawing mode has to reach the hidden list as
    // well.
    EXPECT_TRUE (frame->getFlatBrowser().getGrid().getCellsShowImage());
}

TEST_F (StyleBrowserFrameTest, LocateInTheListShowsTheStyleInTheTreeAsCurrent)
{
    makeFrame (600, 500);
    frame->buildAndRestoreSettings();
    frame->getButton (B::listIndex).setToggleState (true, juce::sendNotificationSync);
    auto& list = frame->getFlatBrowser();
    // findCell below needs the cells to be there, so the test stops here if the list does not show
    // the whole catalogue.
    ASSERT_TRUE (listShows (list, everything)) << captionsOf (list.getGrid()).toStdString();

    auto* cell = list.getGrid().findCell (oil);
    ASSERT_NE (nullptr, cell);
    list.getGrid().selectNode (oil);
    EXPECT_EQ (oil, list.getCurrentItem());
    CategoryMenuBuilder moveMenu, shortcutMenu;
    // Runs the command as if it had been picked in the menu of the cell for oil; the two empty
    // builders fill the parameters for the move and shortcut menus.
    list.runMenuCommand (cell, NoneHierachicalStyleBrowser::locateCommand, moveMenu, shortcutMenu);

    auto& tree = frame->getHierarchicalBrowser();
    // One command has to change four things together: the visible view, the toggle state of the
    // view button, the tree's current item and the open columns.
    EXPECT_TRUE (tree.isVisible());
    EXPECT_FALSE (list.isVisible());
    EXPECT_TRUE (frame->getButton (B::hierarchicalIndex).getToggleState());
    EXPECT_EQ (oil, tree.getCurrentItem());
    EXPECT_NE (nullptr, tree.findColumnShowing (oil)) << "the style's category is open";
}

TEST_F (StyleBrowserFrameTest, DeleteOutsideATextFieldGoesToTheTreeAndASelectionReachesThePanel)
{
    makeFrame (600, 500);
    frame->buildAndRestoreSettings();
    auto& list = frame->getFlatBrowser();
    // The second argument is the component the key came from. For the search field the frame must
    // answer false, so that Delete still edits the text there.
    EXPECT_FALSE (frame->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), &list.getSearchField()));
    EXPECT_TRUE (frame->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), &list.getGrid()));
    // Keys other than Delete are left to others, even when they come from the grid.
    EXPECT_FALSE (frame->keyPressed (juce::KeyPress ('x'), &list.getGrid()));

    // A selection in either view is shown in the panel.
    frame->nodeSelected (&list, photo);
    EXPECT_EQ (juce::String ("Photo"), frame->getInfoPanel().getNameLabel().getText());
    // A category has no author to show, so that label gives the kind of node instead.
    EXPECT_EQ (juce::String ("Category"), frame->getInfoPanel().getAuthorLabel().getText());
}

TEST_F (StyleBrowserFrameTest, TheDatabaseSeesBothViewsCells)
{
    makeFrame (600, 500);
    frame->buildAndRestoreSettings();
    auto* tree = frame->getView (0);
    ASSERT_NE (nullptr, tree);
    // The tree has entries as soon as it is built, and each entry leads back to its node.
    EXPECT_GT (tree->getNumEntries(), 0);
    EXPECT_NE (nullptr, tree->getEntry (0)->getNode());
    ASSERT_NE (nullptr, frame->getView (1));
    EXPECT_EQ (0, frame->getView (1)->getNumEntries()) << "the list was never shown";
    // Index 0 is the tree and 1 the list; null ends the views, so a caller can count up until it
    // meets null.
    EXPECT_EQ (nullptr, frame->getView (2));
}

TEST_F (StyleBrowserFrameTest, NothingIsBuiltWhileAMergeIsDueWithoutAMergeLog)
{
    makeFrame();
    db().setMergeRequired (true);
    // Makes sure of the second half of the case: a merge is due and there is no log of one.
    ASSERT_FALSE (db().hasMergeLog());
    frame->buildAndRestoreSettings();
    EXPECT_FALSE (frame->isBuilt());
    // No view button may be on either: the call has to return before it restores the settings.
    EXPECT_FALSE (frame->getButton (B::hierarchicalIndex).getToggleState());

    db().setMergeRequired (false);
    frame->buildAndRestoreSettings();   // asked again on the next showing
    EXPECT_TRUE (frame->isBuilt());
}

TEST_F (StyleBrowserFrameTest, ADrawingModeSwitchKeepsTheFirstVisibleCellInPlace)
{
    for (int i = 0; i < 60; ++i)
        addStyle ("Many " + juce::String (i).paddedLeft ('0', 2), photo);
    AppSettings::set (B::viewKey, "flat");
    AppSettings::set (B::drawModeKey, 0);
    makeFrame (400, 400);
    frame->buildAndRestoreSettings();
    auto& grid = frame->getFlatBrowser().getGrid();
    runMessageLoopUntil ([&] { return grid.getNumThumbnails() == 65; }, 10000);
    // The catalogue brings five styles of its own: 60 + 5 = 65. All must be in the grid, or cells
    // arriving later could move the ones being compared.
    ASSERT_EQ (65, grid.getNumThumbnails());

    // Finds the node of the first cell whose top lies below the grid's upper edge. It is worked
    // out anew after each switch, and nodes are compared because the same place can belong to
    // another cell.
    auto firstVisible = [&]() -> CategoryTreeItem*
    {
        for (int i = 0; i < grid.getNumThumbnails(); ++i)
            if (grid.getCell (i)->getY() > 0)
                return grid.getCell (i)->getNode();
        return nullptr;
    };
    grid.scrollRows (4);
    auto* anchor = firstVisible();
    ASSERT_NE (nullptr, anchor);
    // If the scroll had done nothing, the first cell would be the anchor and staying in place
    // would prove nothing.
    ASSERT_NE (grid.getCell (0)->getNode(), anchor);

    // The stored mode is 0, so going to 1 and then back to 0 makes each step a change; starting
    // with 0 would send no notification.
    for (int mode : { 1, 0 })
    {
        frame->getButton (mode == 1 ? B::thumbnailIndex : B::compactIndex).setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (mode, AppSettings::getInt (B::drawModeKey, -1));
        EXPECT_EQ (mode == 1, grid.getCellsShowImage());
        EXPECT_EQ (anchor, firstVisible()) << "mode " << mode;
    }
}

TEST_F (StyleBrowserFrameTest, TheViewsMirrorEachOther)
{
    makeFrame (600, 500);
    frame->buildAndRestoreSettings();
    frame->getButton (B::listIndex).setToggleState (true, juce::sendNotificationSync);
    auto& list = frame->getFlatBrowser();
    auto& tree = frame->getHierarchicalBrowser();
    // The list has to be full first, or finding it empty after the reset would mean nothing.
    ASSERT_TRUE (listShows (list, everything));

    // The tree cleared with notice clears the list too.
    tree.resetColumns (true);
    EXPECT_EQ (0, list.getGrid().getNumThumbnails());
    EXPECT_TRUE (list.getModel().cellsByItem.empty());

    // A node shown from the list opens its place in the tree.
    tree.rebuild();
    frame->nodeShown (&list, oil);
    EXPECT_NE (nullptr, tree.findColumnShowing (oil));

    // Installing goes through the tree, which is shown first (cancelled here).
    dialogs.addAnswer (0);
    // The answer is queued before the call, because the dialog is answered while
    // installIntoCategory is still running.
    EXPECT_EQ (17, frame->installIntoCategory ("User/My Styles"));
    EXPECT_TRUE (tree.isVisible());
    EXPECT_FALSE (list.isVisible());
    EXPECT_TRUE (frame->getButton (B::hierarchicalIndex).getToggleState());
    // No further answer is queued for this path, which gives a different result from the cancelled
    // one.
    EXPECT_EQ (5, frame->installIntoCategory ("User/Nowhere"));
}

TEST_F (StyleBrowserFrameTest, DeleteInTheListsGridDeletesTheTreesCurrentStyle)
{
    makeFrame (600, 500);
    frame->buildAndRestoreSettings();
    auto& tree = frame->getHierarchicalBrowser();
    // The category is opened first, since findColumnShowing can find a style only in a column that
    // shows it.
    tree.showNode (myStyles);
    auto* target = myStyles->findChildByName ("Soil");   // a style without presets stays current
    auto* column = tree.findColumnShowing (target);
    ASSERT_NE (nullptr, column);
    column->selectNode (target);
    ASSERT_EQ (target, tree.getCurrentItem());

    // The tree is hidden now but keeps its current style, which is the one Delete acts on,
    // although the key comes from the list's grid.
    frame->getButton (B::listIndex).setToggleState (true, juce::sendNotificationSync);
    dialogs.addAnswer (1);   // "Yes" to the question, should it be asked
    EXPECT_TRUE (frame->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), &frame->getFlatBrowser().getGrid()));
    // Looked up again by name: the target pointer may no longer be valid once its style has been
    // deleted.
    EXPECT_EQ (nullptr, myStyles->findChildByName ("Soil"));
}

TEST_F (StyleBrowserFrameTest, TheStoredListViewOpensWithTheFocusInItsFieldAndTabMovesItToTheGrid)
{
    AppSettings::set (B::viewKey, "flat");
    makeFrame (600, 500);
    juce::DocumentWindow window ("Styles", juce::Colours::lightgrey, 0, true);
    window.setUsingNativeTitleBar (true);
    // The fixture owns the frame, so the window must only borrow it. It is taken out again at the
    // end, before the window is destroyed.
    window.setContentNonOwned (frame.get(), true);
    window.setVisible (true);
    // A component can take the keyboard focus only in a window on screen, so the checks below mean
    // nothing unless the window is active.
    ASSERT_TRUE (activateWindow (window));
    // Called after the window is active, because restoring the list view is what moves the focus
    // into the search field.
    frame->buildAndRestoreSettings();
    auto& list = frame->getFlatBrowser();
    // The argument true also counts a focused child component as having the focus.
    EXPECT_TRUE (list.getSearchField().hasKeyboardFocus (true));

    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::tabKey), &list.getSearchField()));
    EXPECT_TRUE (list.getGrid().hasKeyboardFocus (true));

    // "Clear Filter" puts the caret back into the field.
    list.getSearchField().setText ("oil", false);
    list.getClearButton().triggerClick();
    // triggerClick only posts the click, so the loop runs until the focus is back; the checks
    // after it report a failure if the time runs out.
    runMessageLoopUntil ([&] { return list.getSearchField().hasKeyboardFocus (true); }, 2000);
    EXPECT_TRUE (list.getSearchField().hasKeyboardFocus (true));
    EXPECT_TRUE (list.getSearchField().isEmpty());
    window.clearContentComponent();
}

namespace
{
    /** A style whose file thumbnail takes a while: the loader is busy with it. */
    struct SlowItem : StyleDBItem
    {
        explicit SlowItem (juce::WaitableEvent& s) : StyleDBItem ("Slow"), started (s) {}
        void getItemInfo (StyleItemInfo& out) override   { out.name = "Slow"; }
        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override
        {
            // Both branches hand out a request, so the loader finds the thumbnail still wanted
            // when it asks without a listener and goes on to load it.
            if (listener == nullptr)
                return std::make_unique<ThumbnailRequest> (this, nullptr);   // the loader's check: still missing
            return std::make_unique<ThumbnailRequest> (this, listener);
        }
        std::unique_ptr<XImage> loadFileThumbnail() override
        {
            // Signals before it sleeps: whoever waits on the event then knows that the loader is
            // inside this call and will stay there for about 300 ms.
            started.signal();
            juce::Thread::sleep (300);
            return makeImage (40, 30, 0xff808080);
        }
        // Borrowed from the test, so the event has to live longer than any load of this item.
        juce::WaitableEvent& started;
    };
}

TEST_F (StyleBrowserFrameTest, StopAllThreadsEndsABusyBuilderAndLoaderInOrder)
{
    for (int i = 0; i < 200; ++i)
        addStyle ("Many " + juce::String (i), photo);
    makeFrame (600, 500);
    frame->buildAndRestoreSettings();
    // The test never starts the loader itself; it must be running because the frame has been
    // built.
    auto* loader = StyleThumbnailLoaderThread::getInstance();
    ASSERT_NE (nullptr, loader);
    EXPECT_TRUE (loader->isThreadRunning());

    // The builder mid-batch: the list view is filling.
    frame->getButton (B::listIndex).setToggleState (true, juce::sendNotificationSync);
    auto& grid = frame->getFlatBrowser().getGrid();
    runMessageLoopUntil ([&] { return grid.getNumThumbnails() >= 3; }, 5000);
    ASSERT_GE (grid.getNumThumbnails(), 3);
    // The whole list is 200 + 5 = 205 cells. Having at least 3 but fewer than 205 shows that the
    // builder is stopped in the middle of its work.
    ASSERT_LT (grid.getNumThumbnails(), 205);

    // The loader busy with the panel's thumbnail.
    juce::WaitableEvent loading;
    StyleDBItem::Ptr slow (new SlowItem (loading));
    frame->getInfoPanel().showItem (photo->addChild (new CategoryTreeItem (slow.get())));
    // The event proves that the load has begun; stopping before that would only test an idle
    // loader.
    ASSERT_TRUE (loading.wait (5000));

    // The capture starts just before the stop, so the lines belong to this one call.
    LogCapture log;
    const auto began = juce::Time::getMillisecondCounter();
    StyleBrowserFrame::stopAllThreads();
    // The counter is unsigned, so the difference stays right even if it wraps round in between.
    const auto took = juce::Time::getMillisecondCounter() - began;
    EXPECT_LT (took, 5000u) << "bounded, never a deadlock";

    juce::StringArray steps;
    for (auto& line : log.getLines())
        if (line.contains ("StyleBrowserFrame::stopAllThreads "))
            steps.add (line.fromFirstOccurrenceOf ("StyleBrowserFrame::", true, false));
    juce::StringArray expected;
    for (int i = 1; i <= 6; ++i)
        expected.add ("StyleBrowserFrame::stopAllThreads " + juce::String (i));
    // Comparing the whole array checks that the six steps come in order and that none is missing
    // or repeated.
    EXPECT_EQ (expected, steps);

    EXPECT_EQ (nullptr, BrowserBuilderThread::getInstanceIfExists()) << "ended and deleted";
    EXPECT_EQ (nullptr, StyleThumbnailLoaderThread::getInstance()) << "never made again";
    // With the queue disabled as well as the threads gone, the frame can stay alive without
    // starting new work.
    EXPECT_FALSE (ThumbnailRequestQueue::getInstance()->isEnabled());
    runMessageLoopUntil ([] { return false; }, 400);   // posts that were under way find the frame still there
    frame.reset();
    // TearDown does not reset the wheel thread, so it is done here, after the frame is gone.
    ThumbnailBrowserWheelThread::resetForTests();
}

TEST_F (StyleBrowserFrameTest, StopAllThreadsMakesAndStopsTheBuilderEvenWhenTheListWasNeverShown)
{
    makeFrame();
    frame->buildAndRestoreSettings();
    // Takes away any builder there is, so that stopAllThreads has to cope without one.
    BrowserBuilderThread::deleteInstance();
    LogCapture log;
    StyleBrowserFrame::stopAllThreads();
    // Step 6 is the last, so finding it shows that the stop ran to its end.
    EXPECT_TRUE (log.contains ("StyleBrowserFrame::stopAllThreads 6"));
    EXPECT_EQ (nullptr, BrowserBuilderThread::getInstanceIfExists());
    frame.reset();
    ThumbnailBrowserWheelThread::resetForTests();
}

namespace
{
    /** The Styles page on the catalogue, drawn in the pinned typeface. */
    class StylesPageScreenshot : public StyleBrowserFrameTest
    {
    protected:
        void SetUp() override
        {
            StyleBrowserFrameTest::SetUp();
            // Both settings are written before the frame is built, so each picture starts from the
            // tree with thumbnails, whatever an earlier test stored.
            AppSettings::set (B::viewKey, "tree");
            AppSettings::set (B::drawModeKey, 1);
            makeFrame (420, 560);
            frame->buildAndRestoreSettings();
        }

        void TearDown() override
        {
            StyleBrowserFrameTest::TearDown();
        }

        void openPanel()
        {
            // The button only takes on the look here; with a notification its handler would open
            // the panel a first time before the direct call below.
            frame->getButton (B::infoToggleIndex).setToggleState (true, juce::dontSendNotification);
            frame->toggleInfoPanel (true, false);
        }

        /** The page once every thumbnail it asked for has arrived. */
        XImage snapshot()
        {
            // An empty queue can still leave a thumbnail being loaded or on its way as a message,
            // so another 200 ms of messages follow.
            runMessageLoopUntil ([] { return ThumbnailRequestQueue::getInstance()->isEmpty(); }, 5000);
            runMessageLoopUntil ([] { return false; }, 200);
            // Over the pane's tab background, as the page is seen.
            juce::Image canvas (juce::Image::ARGB, frame->getWidth(), frame->getHeight(), true);
            {
                // The inner block ends the Graphics before the image is wrapped, so that all
                // drawing has reached the canvas.
                juce::Graphics g (canvas);
                g.fillAll (juce::Colour (0xFFD3D3D3));
                frame->paintEntireComponent (g, false);
            }
            return XImage (canvas);
        }
    };
}

TEST_F (StylesPageScreenshot, TreeViewWithThePanelOnAStyle)
{
    frame->getHierarchicalBrowser().showNode (myStyles);
    auto* column = frame->getHierarchicalBrowser().findColumnShowing (oil);
    ASSERT_NE (nullptr, column);
    // The selection marks the style in its column, so the picture shows it as current next to its
    // details in the panel.
    column->selectNode (oil);
    openPanel();
    frame->getInfoPanel().showItem (oil);
    expectMatchesGolden (snapshot(), "stylebrowser", "styles-page-tree-panel");
}

TEST_F (StylesPageScreenshot, ListViewAfterSearchingOil)
{
    frame->getButton (B::listIndex).setToggleState (true, juce::sendNotificationSync);
    auto& list = frame->getFlatBrowser();
    // The argument true sends the change to the field's listeners, which is what filters the list.
    list.getSearchField().setText ("oil", true);
    // The search finds text anywhere in a name and ignores case: "oil" is in "Oil Painting" and
    // also in "Soil".
    ASSERT_TRUE (listShows (list, "Oil Painting,Soil"));
    openPanel();
    ASSERT_NE (nullptr, list.getGrid().getCell (1));
    list.getGrid().selectNode (list.getGrid().getCell (1)->getNode());
    // The panel is not filled by hand here, so the name shows that the selection in the grid
    // reached it through the frame.
    EXPECT_EQ (juce::String ("Soil"), frame->getInfoPanel().getNameLabel().getText());
    expectMatchesGolden (snapshot(), "stylebrowser", "styles-page-list-oil");
}

TEST_F (StylesPageScreenshot, ThePanelOnACategory)
{
    frame->getHierarchicalBrowser().showNode (photo);
    openPanel();
    // The panel is given a category, whose details differ from those of a style, so this layout
    // has a picture of its own.
    frame->getInfoPanel().showItem (photo);
    expectMatchesGolden (snapshot(), "stylebrowser", "styles-page-category-panel");
}

// In plug-in mode the pane's first tab is "Styles", so the frame is built inside the pane's
// constructor, before anything has a size: the tree's grids then have zero-wide columns.
TEST_F (StyleBrowserFrameTest, AFrameBuiltBeforeItHasASizeLaysOutLater)
{
    AppSettings::set (B::viewKey, "tree");
    makeFrame (0, 0);
    // Getting through this call with a width and height of 0 is the main point of the test.
    frame->buildAndRestoreSettings();
    EXPECT_TRUE (frame->isBuilt());
    // The change of size makes the frame lay itself out again, now with room for its views.
    frame->setSize (400, 500);
    EXPECT_TRUE (frame->getHierarchicalBrowser().isVisible());
}

// The style browser's list view: search, sorting, the builder thread's batches and commands,
// the empty text, its menu and commands, and the cells of removed items.

#include "tests/ui/stylebrowser/StyleCatalogueTestSupport.h"
#include "ui/stylebrowser/StyleBrowser.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Keeps what the list reports in the order it arrives, so a test can check both the number of
    // calls and each entry by index. The arrays hold plain pointers and do not keep the nodes
    // alive.
    struct ListEvents : StyleBrowserCallbacks
    {
        void nodeCommand (juce::Component*, int command, CategoryTreeItem* node) override { commands.add ({ command, node }); }
        void nodeSelected (juce::Component*, CategoryTreeItem* node) override              { selected.add (node); }
        juce::Array<std::pair<int, CategoryTreeItem*>> commands;
        juce::Array<CategoryTreeItem*> selected;
    };

    class StyleListTest : public StyleCatalogueTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture is set up before the list and torn down after it, so the list is
            // created and destroyed while everything the base prepares is in place.
            StyleCatalogueTest::SetUp();
            list = std::make_unique<NoneHierachicalStyleBrowser>();
            list->setSize (400, 300);
            list->addStyleBrowserCallbacks (&events);
        }

        void TearDown() override
        {
            list.reset();
            StyleCatalogueTest::TearDown();
        }

        /** The builder driven on this thread, pass by pass (the thread itself not started). */
        BrowserBuilderThread& stepper()
        {
            // A fresh one: a thread told to exit once keeps the flag until it is started again.
            BrowserBuilderThread::deleteInstance();
            // The instance was deleted just above, so this makes a new one. Tests therefore call
            // stepper() before they queue a search or a rebuild.
            auto* thread = BrowserBuilderThread::getInstance();
            // The 5 is the number of cells added in one pass: twelve results reach the grid as 5,
            // 10 and then 12 cells.
            thread->setTarget (list.get(), &list->getModel(), 5);
            return *thread;
        }

        /** Types the text as the user does (the field's own notice comes later, by message). */
        void search (const juce::String& text)
        {
            // The false keeps the field from sending its own change notice. The handler is called
            // directly on the next line instead, so the search is requested before this helper
            // returns.
            list->getSearchField().setText (text, false);
            list->textEditorTextChanged (list->getSearchField());
        }

        // Reads only the top level: a submenu gives its own title but not its entries. Separators
        // are skipped and the order is kept, so positions in the result can be compared.
        static juce::StringArray menuTexts (const juce::PopupMenu& menu)
        {
            juce::StringArray texts;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (! it.getItem().isSeparator)
                    texts.add (it.getItem().text);
            return texts;
        }

        // Declared before the list because members are destroyed in reverse order: the list must
        // go before the listener it was given.
        ListEvents events;
        std::unique_ptr<NoneHierachicalStyleBrowser> list;
    };
}

TEST_F (StyleListTest, SearchListsEachMatchingStyleOnceByNameAndClearFilterListsAllAgain)
{
    list->startBuilding();
    EXPECT_TRUE (list->isBuilt());
    // Sorted by the first letter or digit; the style in two categories once; no preset.
    EXPECT_TRUE (listShows (*list, everything)) << captionsOf (list->getGrid()).toStdString();

    // Lower-case "oil" finds both "Oil Painting" and "Soil", so the match ignores case and may
    // start anywhere in the name.
    list->getSearchField().setText ("oil", true);
    EXPECT_TRUE (listShows (*list, "Oil Painting,Soil")) << captionsOf (list->getGrid()).toStdString();

    list->getClearButton().triggerClick();
    // triggerClick posts the click instead of performing it, so the message loop has to run before
    // the field can be empty. The condition never becomes true, so the wait ends by its limit of
    // 50.
    runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_TRUE (list->getSearchField().isEmpty());
    EXPECT_TRUE (listShows (*list, everything)) << captionsOf (list->getGrid()).toStdString();
}

TEST_F (StyleListTest, TypingFastEndsOnTheLastTextsResult)
{
    list->startBuilding();
    // The texts are set without running the loop in between, so notices and searches overlap. A
    // stale result would show: "so" matches "Soil" but not "Oil Painting".
    for (auto* text : { "w", "wa", "o", "oi", "s", "so", "oil" })
        list->getSearchField().setText (text, true);
    EXPECT_TRUE (listShows (*list, "Oil Painting,Soil")) << captionsOf (list->getGrid()).toStdString();
}

TEST_F (StyleListTest, CellsArriveFiveAtATimeAndAReusedCellIsNoLongerCurrent)
{
    // Seven extra styles bring the catalogue to 12, deliberately not a multiple of five, so the
    // last batch is a short one of two.
    for (int i = 0; i < 7; ++i)
        addStyle ("Extra " + juce::String (i), photo);
    auto& builder = stepper();
    list->rebuildList();                       // reset, then a search for everything

    EXPECT_TRUE (builder.runOnePass());        // the reset
    EXPECT_TRUE (builder.runOnePass());        // the search
    EXPECT_EQ (12, list->getModel().results.size());
    // The search pass only fills the model's results. Cells are made by the passes after it, so
    // the grid is still empty here.
    EXPECT_EQ (0, list->getGrid().getNumThumbnails());

    const int expected[] = { 5, 10, 12 };
    for (int count : expected)
    {
        EXPECT_TRUE (builder.runOnePass());
        EXPECT_EQ (count, list->getGrid().getNumThumbnails());
        EXPECT_EQ (count, list->getModel().addedCount);
    }
    // A pass returns false once no work is left, which is what lets the other tests drain the
    // builder with an empty while loop.
    EXPECT_FALSE (builder.runOnePass()) << "nothing left to do";
    EXPECT_EQ (12, (int) list->getModel().cellsByItem.size());

    // A second search reuses the cells it made, none left current.
    auto* first = list->getGrid().getCell (0);
    // Marked by hand so that the rebuild has something to clear. The same pointer at index 0
    // afterwards shows that the cell was reused and not made again.
    first->setCurrent (true);
    list->rebuildList();
    while (builder.runOnePass()) {}
    EXPECT_EQ (first, list->getGrid().getCell (0));
    EXPECT_FALSE (first->isCurrent());
}

TEST_F (StyleListTest, AnEmptyResultShowsNoStylesFoundWhenTheTimerFires)
{
    auto& builder = stepper();
    search ("nothing like this");
    while (builder.runOnePass()) {}
    EXPECT_EQ (0, list->getGrid().getNumThumbnails());

    auto& timer = *list->getModel().emptyTextTimer;
    ASSERT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (2000, timer.getTimerInterval());
    // Fired by hand to spare the two-second wait. The callback also stops the timer, so the text
    // is set once for each empty result.
    timer.timerCallback();
    EXPECT_EQ (juce::String ("No styles found."), list->getGrid().getEmptyLabel().getText());
    EXPECT_TRUE (list->getGrid().getEmptyLabel().isVisible());
    EXPECT_FALSE (timer.isTimerRunning());

    // A result with cells stops it.
    search ("oil");
    while (builder.runOnePass()) {}
    EXPECT_FALSE (timer.isTimerRunning());
}

TEST_F (StyleListTest, TabMovesToTheGridAndTheCellSizeIsKept)
{
    // The field is passed as the key's origin. Tab is consumed to leave it, while "a" is refused
    // so that the field can still type it.
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::tabKey), &list->getSearchField()));
    EXPECT_FALSE (list->keyPressed (juce::KeyPress ('a'), &list->getSearchField()));

    list->cellSizeChanged (1, 120, false);
    EXPECT_EQ (120, AppSettings::getInt (NoneHierachicalStyleBrowser::cellSizeKey, 0));

    // The layout of the field, its label, the clear button and the grid.
    EXPECT_EQ (juce::Rectangle<int> (13, 8, 66, 21), list->getSearchLabel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (79, 8, 308, 21), list->getSearchField().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (366, 8, 21, 21), list->getClearButton().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 29, 400, 271), list->getGrid().getBounds());
}

TEST_F (StyleListTest, TheMenuOffersInstallLocateAndMergeLogAlwaysAndLocateNamesTheSelectedStyle)
{
    auto& builder = stepper();
    search ("soil");
    while (builder.runOnePass()) {}
    auto* cell = list->getGrid().getCell (0);
    ASSERT_NE (nullptr, cell);

    // The same two builders go into building the menu and into running a command from it, so they
    // have to live across both calls.
    CategoryMenuBuilder moveMenu, shortcutMenu;
    const auto texts = menuTexts (list->buildContextMenu (cell, moveMenu, shortcutMenu));
    for (auto* always : { "Install...", "Locate", "Merge Log..." })
        EXPECT_TRUE (texts.contains (always)) << always;
    EXPECT_LT (texts.indexOf ("Install..."), texts.indexOf ("Locate"));
    EXPECT_LT (texts.indexOf ("Locate"), texts.indexOf ("Merge Log..."));
    EXPECT_FALSE (texts.contains ("Add Child Category...")) << "the list has no category commands";

    // Locate reports the selected style, so the node is selected in the grid before the command
    // runs.
    list->getGrid().selectNode (cell->getNode());
    list->runMenuCommand (cell, NoneHierachicalStyleBrowser::locateCommand, moveMenu, shortcutMenu);
    ASSERT_EQ (1, events.commands.size());
    EXPECT_EQ (0x40000000, events.commands[0].first);
    EXPECT_EQ (cell->getNode(), events.commands[0].second);
}

TEST_F (StyleListTest, InstallTargetsACategoryNeverAStyle)
{
    auto* mine = db().addCategory (myStyles, "Mine", nullptr);
    auto* inMine = addStyle ("Deep", mine);
    // installTargetFor is static and looks only at the node, so these cases need neither a filled
    // list nor the builder. A null node is a valid input.
    struct Case { CategoryTreeItem* node; CategoryTreeItem* target; };
    const Case cases[] = {
        { oil, myStyles },          // a style of "User/My Styles": that category
        { inMine, mine },           // a style further down it: its own category
        { soil, myStyles },         // a style elsewhere: "User/My Styles"
        { photo, myStyles },        // a category elsewhere
        { nullptr, myStyles },
    };
    for (auto& c : cases)
        EXPECT_EQ (c.target, NoneHierachicalStyleBrowser::installTargetFor (c.node))
            << (c.node != nullptr ? c.node->getCaption() : juce::String ("none"));

    // Cancelled: 17 and nothing changes.
    dialogs.addAnswer (0);
    auto& builder = stepper();
    list->rebuildList();
    while (builder.runOnePass()) {}
    EXPECT_EQ (17, list->installFromDialog (list->getGrid().getCell (0)));
}

TEST_F (StyleListTest, ARemovedItemsCellLeavesTheGridAndIsDeleted)
{
    auto& builder = stepper();
    list->rebuildList();
    while (builder.runOnePass()) {}
    auto* cell = list->getGrid().findCell (oil);
    ASSERT_NE (nullptr, cell);
    // A SafePointer becomes null when its component is deleted, so the check below never touches
    // the freed cell. The plain pointer must not be used after itemRemoved.
    juce::Component::SafePointer<juce::Component> watch (cell);

    // The notice is delivered directly, without removing the style from the database. One of the
    // five cells goes, and its entry in cellsByItem must go with it, or the map would keep a
    // pointer to a deleted cell.
    list->itemRemoved (&db(), oil->getItem(), myStyles);
    EXPECT_EQ (nullptr, watch.getComponent()) << "deleted, not left in the grid";
    EXPECT_EQ (nullptr, list->getGrid().findCell (oil));
    EXPECT_EQ (4, list->getGrid().getNumThumbnails());
    EXPECT_EQ (4, (int) list->getModel().cellsByItem.size());

    // Clearing deletes every cell it made.
    list->clearList (false);
    EXPECT_EQ (0, list->getGrid().getNumThumbnails());
    EXPECT_TRUE (list->getModel().cellsByItem.empty());
}

TEST_F (StyleListTest, ASelectedCellIsCurrentAndIsReported)
{
    auto& builder = stepper();
    list->rebuildList();
    while (builder.runOnePass()) {}
    auto* a = list->getGrid().getCell (0);
    auto* b = list->getGrid().getCell (1);
    // Called as the grid would call it, once with each value of the flag. Both calls are reported
    // to the listener, and the second takes the current mark away from the first cell.
    list->cellSelected (&list->getGrid(), a, true);
    list->cellSelected (&list->getGrid(), b, false);
    EXPECT_FALSE (a->isCurrent());
    EXPECT_TRUE (b->isCurrent());
    EXPECT_EQ (b, list->getCurrentCell());
    EXPECT_EQ (b->getNode(), list->getCurrentItem());
    ASSERT_EQ (2, events.selected.size());
    EXPECT_EQ (b->getNode(), events.selected[1]);
    EXPECT_NE (nullptr, list->getDoubleClickTimer()) << "the click's timer waits for a double click";
}

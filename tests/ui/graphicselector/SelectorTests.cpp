/*
 * Tests for the complete selector and the windows around it: buttons, category menu, tabs, group
 * bar, saved settings, modal dialog and palette. makeModel() builds predictable models, and the
 * SelectorTest fixture gives every test an empty settings store and scripted answers in place of
 * real dialogs. Clicks and resize timers depend on messages and elapsed time, so the tests run the
 * message loop for clicks, while for resizing they sleep and call the timer themselves. Saved
 * state passes through AppSettings, under keys that start with the selector's or dialog's id.
 */
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "core/AppProperties.h"
#include "tests/kit/ShellTestEnvironment.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;
using test::ScriptedDialogService;

namespace
{
    // Listens to items rather than cells, so it counts changes whether or not an item has a cell
    // on view. It must be removed from the items before it is destroyed.
    struct Counter : GraphicSelectorItemListener
    {
        int changes = 0;
        void itemStateChanged (GraphicSelectorItem*) override { ++changes; }
        void itemSelectionRequested (GraphicSelectorItem*) override {}
    };

    struct Refuser : IGraphicSelectorListener
    {
        bool validateSelection (GraphicSelectorModel*, juce::String& m) override { m = "Pick a texture first."; return false; }
    };

    /** A model of groups with numbered categories of numbered items. */
    GraphicSelectorModel::Ptr makeModel (int groups, int categoriesPerGroup, int itemsPerCategory, const juce::String& name = "test")
    {
        GraphicSelectorModel::Ptr m = new GraphicSelectorModel (name);
        for (int g = 0; g < groups; ++g)
        {
            // Names count from 0 but group ids from 1: "Group0" has id 1, and "C1_2" is the third
            // category of the second group. Item names such as "item0" repeat in every category,
            // while their image sources begin with the category's name.
            m->addGroup (GraphicSelectorCategoryGroup::create ("Group" + juce::String (g), g + 1));
            for (int c = 0; c < categoriesPerGroup; ++c)
            {
                auto cat = GraphicSelectorCategory::create ("C" + juce::String (g) + "_" + juce::String (c), {}, g + 1, 0, nullptr);
                for (int i = 0; i < itemsPerCategory; ++i)
                    cat->addItem (GraphicSelectorItem::create ("item" + juce::String (i), {}, {}, cat->getName() + juce::String (i)));
                m->addCategory (cat);
            }
        }
        return m;
    }

    // The order of the members matters: the scope refers to dialogs, so it is declared last and
    // destroyed first. The store is cleared at both ends, so settings do not leak from one test
    // into another.
    struct SelectorTest : ::testing::Test
    {
        test::ScopedSettingsStore store { test::ScopedSettingsStore::clearAtBothEnds };
        ScriptedDialogService dialogs;
        ScopedDialogService scope { dialogs };
    };
}

TEST_F (SelectorTest, ModeBitsDecideTheButtons)
{
    auto m = makeModel (1, 2, 3);
    struct Case { int mode; bool ok, selectAll, deselectAll, category, tabs; };
    // Traced: 0x80 removes the bottom bar and so hides OK and Cancel even with 0x10 set. The bits
    // 0x2 and 0x4 show the select and deselect buttons only together with 0x1. With 0x40 the
    // category button takes the place of the tabs.
    for (auto c : { Case { 0x80 | 0x10, false, false, false, false, true }, Case { 0x10, true, false, false, false, true },
                    Case { 0x1 | 0x2 | 0x4, false, true, true, false, true }, Case { 0x2 | 0x4, false, false, false, false, true },
                    Case { 0x40, false, false, false, true, false } })
    {
        GraphicSelector s;
        s.setSize (570, 400);
        s.setModel (c.mode, 100, m.get());
        EXPECT_EQ (s.getOkButton().isVisible(), c.ok) << c.mode;
        EXPECT_EQ (s.getCancelButton().isVisible(), c.ok) << c.mode;
        EXPECT_EQ (s.getSelectAllButton().isVisible(), c.selectAll) << c.mode;
        EXPECT_EQ (s.getDeselectAllButton().isVisible(), c.deselectAll) << c.mode;
        EXPECT_EQ (s.getCategoryButton().isVisible(), c.category) << c.mode;
        EXPECT_EQ (s.getTabs().isVisible(), c.tabs) << c.mode;
        if ((c.mode & 0x80) != 0)
            EXPECT_EQ (s.getGrid().getBottom(), 400);       // no bottom bar
    }

    GraphicSelector compact;
    compact.setModel (0x40, 100, m.get());
    EXPECT_EQ (compact.buildCategoryMenu().getNumItems(), 0);   // one group: an empty menu
    auto* before = m->getCurrentCategory();
    // With a single group there is nothing to choose from, so the call has to return without
    // changing the current category.
    compact.showCategoryMenu();
    EXPECT_EQ (m->getCurrentCategory(), before);
}

TEST_F (SelectorTest, CategoryMenuIdsPickGroupAndCategory)
{
    auto m = makeModel (2, 3, 2);
    GraphicSelector s;
    s.setSize (570, 400);
    s.setModel (0x40, 100, m.get());
    auto menu = s.buildCategoryMenu();
    EXPECT_EQ (menu.getNumItems(), 6);
    // The id is 2 * 1000 + 2: the thousands give the group, counted from 1, and the rest the
    // category, counted from 0, hence "Group1" and "C1_2". Counting groups from 1 also keeps the
    // ids away from 0, which JUCE menus return when nothing was chosen.
    s.categoryMenuChosen (2002);
    EXPECT_EQ (m->getCurrentGroup()->getName(), "Group1");
    EXPECT_EQ (m->getCurrentCategory()->getName(), "C1_2");
}

TEST_F (SelectorTest, SelectAllRaisesEveryItemsStateChange)
{
    auto m = makeModel (1, 1, 40);
    GraphicSelector s;
    s.setSize (570, 400);
    s.setModel (0x1 | 0x2 | 0x4, 100, m.get());
    Counter counter;
    auto* c = m->getCurrentCategory();
    for (int i = 0; i < 40; ++i)
        c->getItem (i)->addListener (&counter);
    // triggerClick() only posts a message, so the click takes effect while the message loop runs
    // on the next line.
    s.getSelectAllButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Exactly one change for each of the 40 items: neither a skipped item nor a second
    // notification would pass.
    EXPECT_EQ (counter.changes, 40);
    for (int i = 0; i < s.getGrid().getNumCells(); ++i)
        EXPECT_TRUE (s.getGrid().getCell (i)->getToggle().getToggleState());
    for (int i = 0; i < 40; ++i)
        c->getItem (i)->removeListener (&counter);
}

TEST_F (SelectorTest, RefusedOkShowsTheListenersTextInAWarning)
{
    auto m = makeModel (1, 1, 3);
    Refuser refuser;
    m->addListener (&refuser);
    GraphicSelector s;
    s.setModel (0x10, 100, m.get());
    // No modal frame is set yet, so the selector asks the model's listeners itself and shows the
    // refusal text in one message box.
    s.acceptSelection();
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].kind, ScriptedDialogService::Kind::messageBox);
    EXPECT_EQ (dialogs.getCalls()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
    EXPECT_EQ (dialogs.getCalls()[0].message, "Pick a texture first.");

    struct Frame : IGraphicSelectorModalFrame
    {
        int oks = 0;
        void okPressed (GraphicSelector*) override { ++oks; }
        void cancelPressed (GraphicSelector*) override {}
    } frame;
    // With a frame set, accepting goes straight to okPressed(). The refusing listener is still
    // registered, so an unchanged dialog count shows that it was not consulted.
    s.modalFrameHandler = &frame;
    s.acceptSelection();
    EXPECT_EQ (frame.oks, 1);
    EXPECT_EQ (dialogs.getCalls().size(), 1u);      // listeners not asked
    m->removeListener (&refuser);
}

TEST_F (SelectorTest, SavedStateAppliesOnlyToAnEmptyCategoryButTheIconSizeAlways)
{
    AppSettings::set ("sel.selector.category", "C0_1");
    AppSettings::set ("sel.selector.selection", "item1");
    AppSettings::set ("sel.selector.iconsize", 1);
    {
        auto m = makeModel (1, 2, 3);
        GraphicSelector s;
        // The id is the prefix of the settings keys, so it has to be set before setModel() reads
        // the saved state.
        s.setId ("sel");
        s.setSize (570, 400);
        s.setModel (0x200, 100, m.get());
        // The saved "C0_1" is ignored here because "C0_0" already has items, while the saved icon
        // size is applied all the same.
        EXPECT_EQ (m->getCurrentCategory()->getName(), "C0_0");   // the current category has items
        EXPECT_TRUE (s.isLargeIcons());
    }
    EXPECT_EQ (AppSettings::getString ("sel.selector.category"), "C0_0");     // saved by the destructor
    EXPECT_EQ (AppSettings::getInt ("sel.selector.iconsize"), 1);
    // The first selector overwrote this key with "C0_0" when it was destroyed, so the value has to
    // be stored again for the second half.
    AppSettings::set ("sel.selector.category", "C0_1");
    // Written in capitals, so that finding "item1" below also shows that case is ignored.
    AppSettings::set ("sel.selector.selection", "ITEM1");
    {
        GraphicSelectorModel::Ptr m = new GraphicSelectorModel ("sel");
        m->addGroup (GraphicSelectorCategoryGroup::create ("G", 1));
        // The first category becomes the current one and has no items, which is the condition for
        // applying the saved category and selection.
        m->addCategory (GraphicSelectorCategory::create ("Empty", {}, 1, 0, nullptr));
        auto full = GraphicSelectorCategory::create ("C0_1", {}, 1, 0, nullptr);
        full->addItem (GraphicSelectorItem::create ("item0", {}, {}, "a"));
        full->addItem (GraphicSelectorItem::create ("item1", {}, {}, "b"));
        m->addCategory (full);
        GraphicSelector s;                              // no id: the model's name is the prefix
        s.setSize (570, 400);
        s.setModel (0x200, 100, m.get());
        EXPECT_EQ (m->getCurrentCategory()->getName(), "C0_1");
        ASSERT_NE (m->getCurrentItem(), nullptr);
        EXPECT_EQ (m->getCurrentItem()->getName(), "item1");
    }
}

//==============================================================================
TEST_F (SelectorTest, TabsScrollByWholeTabsAndStayInRange)
{
    auto m = makeModel (1, 12, 1);
    GraphicSelector s;
    s.setSize (570, 400);
    s.setModel (0, 100, m.get());
    auto& tabs = s.getTabs();
    tabs.setSize (100, 240);                          // the container is 200 high
    ASSERT_EQ (tabs.getContainer().getHeight(), 200);
    // Twelve tabs of 26 each make 312, which is more than the container's 200, so only the end
    // scroller is needed at first.
    EXPECT_EQ (tabs.getTab (11)->getBottom(), 312);
    EXPECT_TRUE (tabs.getEndScroller().isVisible());
    EXPECT_FALSE (tabs.getStartScroller().isVisible());

    // The steps add up to more than the tabs can move, and the last is only a fraction of one, so
    // the position has to stop at the end by itself.
    for (float d : { -1.0f, -1.0f, -3.0f, -5.0f, -0.2f })
        tabs.wheel (d);
    // Seven whole tabs fit into 200, so the first visible index can reach 12 - 7 = 5. The last tab
    // then ends at 312 - 5 * 26 = 182, between 174 and 200.
    EXPECT_LE (tabs.getTab (11)->getBottom(), 200);   // the last tab within the container
    EXPECT_GT (tabs.getTab (11)->getBottom(), 200 - 26);
    EXPECT_FALSE (tabs.getEndScroller().isVisible());
    // More than enough to return to the start; the index has to stop at 0 and not go below it.
    for (float d : { 2.0f, 7.0f, 0.3f })
        tabs.wheel (d);
    EXPECT_EQ (tabs.getFirstVisible(), 0);
    EXPECT_TRUE (tabs.getEndScroller().isVisible());

    tabs.setSize (100, 400);                          // all fit now: no index below 0
    tabs.wheel (1.0f);
    EXPECT_EQ (tabs.getFirstVisible(), 0);
}

TEST_F (SelectorTest, GroupBarButtonsOnlyForSeveralGroupsAndKeptOnResize)
{
    {
        auto m = makeModel (1, 2, 1);
        GraphicSelector s;
        s.setSize (570, 400);
        s.setModel (0, 100, m.get());
        EXPECT_EQ (s.getGroupBar().getNumButtons(), 0);
    }
    auto m = makeModel (3, 2, 1);
    GraphicSelector s;
    s.setSize (570, 400);
    s.setModel (0, 130, m.get());
    ASSERT_EQ (s.getGroupBar().getNumButtons(), 3);
    const auto before = s.getGroupBar().getButton (2)->getBounds();
    // The buttons are 40 wide and start 5 from the left, so the third covers 85 to 125.
    EXPECT_EQ (before, juce::Rectangle<int> (5 + 2 * 40, 2, 40, 24));
    s.setSize (800, 500);
    // Resizing the selector and then the bar itself must leave the button where it was: its bounds
    // do not follow the bar's current width.
    s.getGroupBar().setSize (300, 32);
    EXPECT_EQ (s.getGroupBar().getButton (2)->getBounds(), before);
    s.getGroupBar().getButton (1)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (m->getCurrentGroup()->getName(), "Group1");
    // Choosing another group also replaces the tabs, so the first one now belongs to "Group1".
    EXPECT_EQ (s.getTabs().getTab (0)->getCategory()->getName(), "C1_0");
}

//==============================================================================
TEST_F (SelectorTest, ModalDialogSizesAndSelection)
{
    auto m = makeModel (1, 1, 3);
    struct Case { int savedW, savedH, expectW, expectH; };   // 0: the size that fits the caller's 570 x 400
    // The saved size counts only if both numbers are set. With 0 x 640 or 700 x 0 neither is used,
    // and the content gets the caller's size.
    for (auto c : { Case { 0, 640, 0, 0 }, Case { 700, 0, 0, 0 }, Case { 700, 500, 700, 500 } })
    {
        AppSettings::set ("dlg.bounds.w", c.savedW);
        AppSettings::set ("dlg.bounds.h", c.savedH);
        ScriptedDialogService::Answer cancel;
        int seenW = 0, seenH = 0, contentW = 0, contentH = 0;
        // Runs while the scripted dialog is up, the only time its window can be measured; the
        // results are copied out for the checks after the call.
        cancel.action = [&]
        {
            auto& calls = dialogs.getCalls();
            if (auto* content = calls.back().parent)
            {
                contentW = content->getWidth();
                contentH = content->getHeight();
                // The saved size is that of the whole window, while the caller's 570 x 400 is that
                // of the content, so both are recorded.
                if (auto* w = content->getTopLevelComponent()) { seenW = w->getWidth(); seenH = w->getHeight(); }
            }
        };
        cancel.result = 0;
        // The answer has to be queued before the call below, which does not return until the
        // dialog is answered.
        dialogs.addAnswer (cancel);
        GraphicSelectorSelection selection;
        EXPECT_FALSE (runGraphicSelectorModal ("dlg", m.get(), 0x10, 100, nullptr, &selection, "Select", nullptr, 570, 400));
        if (c.expectW == 0)
        {
            EXPECT_EQ (contentW, 570) << c.savedW << "x" << c.savedH;
            EXPECT_EQ (contentH, 400) << c.savedW << "x" << c.savedH;
        }
        else
        {
            EXPECT_EQ (seenW, c.expectW);
            EXPECT_EQ (seenH, c.expectH);
        }
        EXPECT_EQ (AppSettings::getInt ("dlg.bounds.w"), seenW);     // written on cancel too
        EXPECT_EQ (AppSettings::getInt ("dlg.bounds.h"), seenH);
        // A cancelled dialog leaves the caller's selection empty, although the model may have a
        // current item.
        EXPECT_EQ (selection.item, nullptr);
    }

    // Removed so that the last check can tell whether the run without an id wrote this key again.
    AppSettings::remove ("dlg.bounds.w");
    ScriptedDialogService::Answer pick;
    // Picks the third item while the dialog is up. With the accepting result 1, that item is
    // handed to the caller.
    pick.action = [&] { m->getCurrentCategory()->getSelectedItem(); m->selectItem (m->getCurrentCategory()->getItem (2), nullptr, false); };
    pick.result = 1;
    dialogs.addAnswer (pick);
    GraphicSelectorSelection selection;
    EXPECT_TRUE (runGraphicSelectorModal ("", m.get(), 0x10, 100, nullptr, &selection, "Select", nullptr, 570, 400));
    ASSERT_NE (selection.item, nullptr);
    EXPECT_EQ (selection.item->getName(), "item2");
    // An empty id means that no size is saved: not under a key with an empty prefix, nor under the
    // id used before.
    EXPECT_FALSE (AppSettings::contains (".bounds.w"));
    EXPECT_FALSE (AppSettings::contains ("dlg.bounds.w"));
}

TEST_F (SelectorTest, PaletteTitleAndRebuildAfterSettling)
{
    AppSettings::set ("floatwindowsondesktop", false);
    juce::Component parent;
    parent.setSize (1000, 800);
    auto m = makeModel (2, 2, 2);
    std::unique_ptr<GraphicSelectorPalette> palette (createGraphicSelectorPalette (&parent, 400, 300, "Brushes", m.get(), nullptr, 0, 100));
    EXPECT_EQ (palette->getParentComponent(), &parent);
    // The palette was created as "Brushes" but already shows the current group and category.
    EXPECT_EQ (palette->getName(), "Group0: C0_0");      // a title holding ':' is used as it is
    // A title without a colon gets the palette's own title in front.
    palette->setContainerTitle ("Round");
    EXPECT_EQ (palette->getName(), "Brushes: Round");
    palette->setContainerTitle ("Brushes: Mine");
    EXPECT_EQ (palette->getName(), "Brushes: Mine");

    // A settle rebuilds only after more than two further changes.
    auto& timer = palette->getResizeTimer();
    // Creating and placing the palette may already have started the timer. Stopping it lets the
    // count of changes begin at zero.
    timer.stopTracking();
    auto bounds = palette->getBounds();
    // The first change starts the tracking and the next two are further changes, which is not yet
    // more than two, so the timer keeps running after all three. Each round uses a new width,
    // because setting equal bounds would not count as a change.
    for (int n = 1; n <= 3; ++n)
    {
        palette->setBounds (bounds.withWidth (bounds.getWidth() + n));
        // Longer than the 500 ms of quiet the timer waits for. The sleep blocks the message loop,
        // so the callback is called by hand.
        juce::Thread::sleep (520);
        timer.timerCallback();
        EXPECT_EQ (timer.isTracking(), true) << n;
    }
    // The fourth change is the third further one, so this time the quiet period ends the tracking.
    palette->setBounds (bounds.withWidth (bounds.getWidth() + 10));
    juce::Thread::sleep (520);
    timer.timerCallback();
    EXPECT_FALSE (timer.isTracking());
    palette->detachFromParent();
    EXPECT_EQ (palette->getParentComponent(), nullptr);
    AppSettings::remove ("floatwindowsondesktop");
}

TEST_F (SelectorTest, ModalFrameRebuildsAfterOneFurtherChangeAndQuiet)
{
    auto m = makeModel (1, 1, 2);
    GraphicSelectorInModalFrame frame ("Select");
    // Created with plain new because setContentOwned() hands it to the frame, which deletes it.
    // The model is declared before the frame and so outlives both.
    auto* selector = new GraphicSelector();
    selector->setModel (0x10, 100, m.get());
    selector->setSize (300, 200);
    frame.setContentOwned (selector, true);
    auto& timer = frame.getResizeTimer();
    // Clears what fitting the frame to its content may have started, so that the next change is
    // the first one counted.
    timer.stopTracking();
    const auto bounds = frame.getBounds();

    frame.setBounds (bounds.withWidth (bounds.getWidth() + 5));     // a single change only starts tracking
    juce::Thread::sleep (520);
    timer.timerCallback();
    // The time has passed, but a first change has no further change after it, so the timer goes on
    // waiting.
    EXPECT_TRUE (timer.isTracking());
    // One further change is enough here, where the palette needs three. The quiet time is counted
    // anew from this change, so the callback right after it must not end the tracking.
    frame.setBounds (bounds.withWidth (bounds.getWidth() + 9));     // one further change, then quiet
    timer.timerCallback();
    EXPECT_TRUE (timer.isTracking());                               // not yet 500 ms
    juce::Thread::sleep (520);
    timer.timerCallback();
    EXPECT_FALSE (timer.isTracking());
}

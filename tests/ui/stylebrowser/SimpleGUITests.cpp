/*
 * Checks the simple layout from the outside: its tabs, the queue of thumbnail renders, its menus,
 * the target of its property page and the popup. The fixture builds four root categories and lets
 * a test choose the active object with setActive, which has to happen before activate because the
 * layout takes its source picture then. Many results arrive through threads or posted messages, so
 * the tests pump the message loop before they look. Plug-in mode, the popup and the installed
 * content are shared by the process, and TearDown puts them back.
 */
#include "ui/thumbnails/RecentlyOpenedImageList.h"
#include "tests/ui/stylebrowser/StyleBrowserTestSupport.h"
#include "ui/stylebrowser/PopupViewer.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "core/AppFlags.h"
#include "shell/services/LanguageMgr.h"
#include "shell/widgets/AppCommandManager.h"
#include "tests/shell/services/FakeContentRoles.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** Every command the simple layout's menus name, so that the menus can list them. */
    struct AllCommands : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& ids) override
        {
            // registerAllCommandsForTarget asks for this list and then for the details of each
            // command in it. A command added to a menu has to be added here too, or the command
            // manager does not know it.
            for (int id : { 8214, 8195, 8192, 8193, 8204, 8201, 8203, 8202, 8245, 8246, 4097, 8209, 8210, 8207, 8205, 8208,
                            8222, 8224, 8235, 8236, 8237, 8241, 8243, 8244, 8279, 8251, 8252, 8253, 8254,
                            8261, 8260, 8263, 8270, 8271, 8264, 8268, 8269 })
                ids.add (id);
        }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            // The command manager expects a name for each command, so one is made from the number;
            // the tests compare numbers and not names.
            info.setInfo ("command " + juce::String (id), {}, "test", 0);
        }
        bool perform (const InvocationInfo&) override { return true; }
    };

    /** The identifiers of a menu's items in order, separators as 0, sub-menus as -1. */
    juce::String idsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray ids;
        // The iterator does not go into sub-menus, so a sub-menu counts as a single -1 whatever it
        // holds.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            ids.add (item.isSeparator ? "0" : item.subMenu != nullptr ? "-1" : juce::String (item.itemID));
        }
        return ids.joinIntoString (" ");
    }

    /** The shell's content as far as the active object goes. */
    struct ContentWithObject : FakeContentRoles
    {
        // Returns a borrowed pointer; the test that calls setActive owns the object and has to
        // keep it alive while it is active.
        Object* getActiveObject() const override { return active; }
        Object* active = nullptr;
    };

    struct ApplyRecorder : StyleFolderContentListener
    {
        // Records names in the order of the calls, so a test can check both which style was
        // applied and how often.
        void applyStyle (StyleDBStyleFactory* f) override { applied.add (f->getItem()->getName()); }
        juce::StringArray applied;
    };

    class SimpleGUITest : public StyleBrowserTest
    {
    protected:
        void SetUp() override
        {
            StyleBrowserTest::SetUp();
            db().removeRootCategory (folder);
            // The tests rely on this order: roots[2] is photo and roots[3] is User. The first two
            // roots are there to show that they get no tab.
            for (auto* name : { "building blocks", "History", "photo", "User" })
                roots.add (db().addCategory (nullptr, name, nullptr));
            favourites = db().addCategory (roots[3], "Favorites", nullptr);
            for (int i = 0; i < 3; ++i)
                addStyle ("Photo " + juce::String (i), roots[2]);
            // One style under User against three under photo, so the number of queued renders
            // tells which tab made them.
            addStyle ("Mine", roots[3]);
        }

        void TearDown() override
        {
            content.uninstall();
            PopupViewer::destroyPopup();
            // A test that stops early in plug-in mode would otherwise leave it on for the tests
            // after it.
            AppFlags::pluginMode = false;
            StyleBrowserTest::TearDown();
        }

        juce::Array<CategoryTreeItem*> roots;
        CategoryTreeItem* favourites = nullptr;
        void setActive (Object* object)
        {
            content.active = object;
            // With an object the fake content is installed for the code under test to ask; null
            // takes it away again.
            if (object != nullptr)
                content.install();
            else
                content.uninstall();
        }

        ApplyRecorder shell;
        ContentWithObject content;
    };
}

TEST_F (SimpleGUITest, TheRootsGiveThePhotoTheUsersAndTheFavouritesTabsWithPhotoSelected)
{
    SimpleGUI gui (&shell);
    gui.setSize (900, 600);
    gui.activate();

    auto& tabs = gui.getStyleBrowser().getTabs();
    // Four roots give three tabs: photo, User under the caption "My styles", and Favorites, which
    // is a child of User and not a root. The spaces are part of the captions.
    ASSERT_EQ (3, tabs.getNumTabs());
    EXPECT_EQ ("    photo    ", tabs.getTabNames()[0]);
    EXPECT_EQ ("     My styles     ", tabs.getTabNames()[1]);
    EXPECT_EQ ("    Favorites    ", tabs.getTabNames()[2]);
    EXPECT_EQ (0, tabs.getCurrentTabIndex());
    EXPECT_EQ (0, gui.getStyleBrowser().getCurrentIndex());
    EXPECT_TRUE (gui.getStyleBrowser().getStrip (2)->isFavouritesFolderStrip());

    // The photo tab was filled on selection; the others wait until they are shown.
    EXPECT_EQ (3, gui.getStyleBrowser().getStrip (0)->getModelCount());
    // User does hold the style "Mine", so an empty strip shows that filling was put off and not
    // that there was nothing to show.
    EXPECT_TRUE (gui.getStyleBrowser().getStrip (1)->isEmpty());

    // A click in a strip applies through the shell's listener.
    gui.getStyleBrowser().getStrip (0)->getPanel (1)->getThumbnail().click();
    // The listener may be called after click has returned, so the loop runs until one name has
    // been recorded.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return shell.applied.size() == 1; }, 2000));
    EXPECT_EQ ("Photo 1", shell.applied[0]);
    gui.clearViewAndPage();
}

TEST_F (SimpleGUITest, LeavingATabCancelsItsRendersAndSelectionIsOneAcrossTabs)
{
    auto object = makeImage (makePicture (60, 40));
    // Done before activate, so that the layout finds a picture and queues renders for it.
    setActive (object.get());
    SimpleGUI gui (&shell);
    gui.setSize (900, 600);
    gui.activate();
    auto* photo = gui.getStyleBrowser().getStrip (0);
    // The strip's own thread hands in the requests, so the queue is counted only after that thread
    // has ended.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! photo->getRenderThread().isThreadRunning(); }, 20000));

    // The picture is the active object's, scaled into 300 x 300.
    auto picture = gui.getStyleBrowser().getSourceImage();
    ASSERT_NE (nullptr, picture);
    // The picture already fits into 300 by 300 and is not enlarged: 60 by 40 stays 60 wide.
    EXPECT_EQ (60, picture->getWidth());
    EXPECT_EQ (3, (int) RenderManager::getInstance()->getQueuedRequests().size());

    // Leaving the tab takes its renders out of the queue; the new tab starts its own.
    photo->getPanel (0)->getThumbnail().select();
    gui.getStyleBrowser().getTabs().setCurrentTabIndex (1);
    auto* mine = gui.getStyleBrowser().getStrip (1);
    // The new tab's thread must have ended too, or its one request might not be in the queue yet.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! mine->getRenderThread().isThreadRunning(); }, 20000));
    auto queued = RenderManager::getInstance()->getQueuedRequests();
    // Three photo requests are gone and the one for "Mine" has come: 3 - 3 + 1 = 1.
    ASSERT_EQ (1, (int) queued.size());
    // The queue stores the callbacks interface, so the model is cast to that base before the
    // addresses are compared.
    EXPECT_EQ (static_cast<IRenderCallbacks*> (mine->getModel (0)), queued[0].callbacks);

    gui.getStyleBrowser().getStrip (1)->getPanel (0)->getThumbnail().select();
    // Panel 0 of the photo strip was selected before the tab changed; selecting in the other strip
    // has to clear it, although its strip is no longer shown.
    EXPECT_FALSE (photo->getModel (0)->isSelected());
    gui.clearViewAndPage();
}

TEST_F (SimpleGUITest, TheMenusFollowTheTableAndPluginMode)
{
    juce::ApplicationCommandManager manager;
    AllCommands commands;
    manager.registerAllCommandsForTarget (&commands);
    // Declared after the manager, so it is undone before the manager is destroyed.
    AppCommandManager::Scoped installed (manager);
    SimpleGUI gui (&shell);

    EXPECT_EQ ("File,Edit,Objects,Styles,Render,Options,Help", gui.getMenuBarNames().joinIntoString (","));

    struct Case { bool plugin; int index; const char* ids; };
    // The index is the place in the menu bar, from 0 for File to 6 for Help. Plug-in mode adds a
    // group of three commands to File and drops the last group of Objects. Options, index 5, is
    // checked further down because its end depends on the languages.
    const Case cases[] = {
        { false, 0, "8214 8195 0 8192 8193 0 8204 0 8245 8246 4097" },
        { true,  0, "8214 8195 0 8192 8193 0 8204 0 8201 8203 8202 0 8245 8246 4097" },
        { false, 1, "8209 8210 8207 0 8205 8208" },
        { false, 2, "8222 8214 0 8224" },
        { true,  2, "8222 8214" },
        { false, 3, "8235 8236 8237 0 8241" },
        { false, 4, "8243 8244" },
        { false, 6, "8261 8260 8263 0 8270 8271 0 8264 8268 8269 0" },
    };

    for (auto& c : cases)
    {
        // The flag is set before the menu is asked for, since the one layout has to answer for
        // both modes.
        AppFlags::pluginMode = c.plugin;
        EXPECT_EQ (c.ids, idsOf (gui.getMenuForIndex (c.index, {}))) << c.index << " plug-in " << c.plugin;
    }
    AppFlags::pluginMode = false;

    // Recent images only when there are some, and not in plug-in mode.
    RecentlyOpenedImageList recent (makeTempFolder ("thumbs"));
    // The list is handed over empty, so the File menu must look as it did before; the same list is
    // then filled and the next menu must show it.
    gui.setRecentImages ({ &recent, nullptr });
    EXPECT_EQ ("8214 8195 0 8192 8193 0 8204 0 8245 8246 4097", idsOf (gui.getMenuForIndex (0, {})));
    recent.restoreFromString (juce::StringArray ({ "/photos/a.jpg", "/photos/b.jpg" }).joinIntoString ("\n"));
    // The two images appear as one sub-menu straight after the first command, hence the single -1.
    EXPECT_EQ ("8214 -1 8195 0 8192 8193 0 8204 0 8245 8246 4097", idsOf (gui.getMenuForIndex (0, {})));

    // The languages: every one but the current, as 8291 + its id.
    auto options = gui.getMenuForIndex (5, {});
    auto* languages = LanguageMgr::getInstance();
    // The fixed part ends with a separator, and the loop appends the languages in the order of the
    // entries: one with id 2 would be listed as 8293.
    juce::String expected = "8279 8251 8252 0 8253 0 8254 0";
    for (auto& entry : languages->getEntries())
        if (entry.code != languages->getCurrentCode())
            expected << " " << (8291 + entry.id);
    EXPECT_EQ (expected, idsOf (options));
    // With no entries the loop above would add nothing and the comparison would say nothing about
    // languages.
    EXPECT_FALSE (languages->getEntries().isEmpty());
}

TEST_F (SimpleGUITest, ThePageTargetsTheFilterAfterTheFirstResultFilterElseTheObject)
{
    auto object = makeImage (makePicture (20, 20));
    auto* graph = object->getGraphManager();
    juce::ReferenceCountedArray<GenericFilter> filters;
    graph->getAllFilters (filters);
    int resultIndex = -1;
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i]->getKind() == GenericFilter::resultKind)
            resultIndex = i;
    // Without this check a missing result filter would go unnoticed: -1 + 1 = 0 would pick the
    // first filter.
    ASSERT_GE (resultIndex, 0);

    auto* expected = filters[resultIndex + 1].get();
    // The function returns the HasProperties base, so the filter is cast to it before the pointers
    // are compared.
    EXPECT_EQ (static_cast<HasProperties*> (expected), SimpleGUI::findPropertyTarget (object.get()));
    EXPECT_EQ (nullptr, SimpleGUI::findPropertyTarget (nullptr));

    setActive (object.get());
    SimpleGUI gui (&shell);
    juce::Component frame, page;
    HasProperties* target = nullptr;
    int cleared = 0;
    // The page comes with two callbacks, one that takes the target and one that clears. Setting
    // the page must call the clearing one once and hand the other the same target that
    // findPropertyTarget gives.
    gui.setViewAndPage (&frame, { &page, [&] (HasProperties* t) { target = t; }, [&] { ++cleared; } });
    EXPECT_EQ (&frame, gui.getCompositing().getContent());
    EXPECT_EQ (&page, gui.getPropertyEditor().getContent());
    EXPECT_EQ (1, cleared);
    EXPECT_EQ (SimpleGUI::findPropertyTarget (object.get()), target);
    // The frame is declared after the layout and so is destroyed before it; clearing takes it out
    // while both still exist.
    gui.clearViewAndPage();
    EXPECT_EQ (nullptr, gui.getCompositing().getContent());
}

TEST_F (SimpleGUITest, ShownAgainTheThumbnailsTakeThePictureOfTheObjectActiveNow)
{
    // The standard layout opened another project while this one was hidden; nobody told it.
    auto first = makeImage (makePicture (60, 40));
    // The widths differ, 60 and 30, so the width alone tells whose picture the thumbnails use.
    auto second = makeImage (makePicture (30, 20));
    setActive (first.get());
    SimpleGUI gui (&shell);
    gui.setSize (900, 600);
    gui.activate();
    auto* photo = gui.getStyleBrowser().getStrip (0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! photo->getRenderThread().isThreadRunning(); }, 20000));
    ASSERT_NE (nullptr, gui.getStyleBrowser().getSourceImage());
    EXPECT_EQ (60, gui.getStyleBrowser().getSourceImage()->getWidth());

    gui.clearViewAndPage();
    // Only the active object changes here; the layout gets no call until it is activated again.
    setActive (second.get());
    gui.activate();
    // The strip found before the layout was hidden is used again, so a second activate must keep
    // the same strips.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! photo->getRenderThread().isThreadRunning(); }, 20000));
    ASSERT_NE (nullptr, gui.getStyleBrowser().getSourceImage());
    EXPECT_EQ (30, gui.getStyleBrowser().getSourceImage()->getWidth());
    gui.clearViewAndPage();
}

TEST_F (SimpleGUITest, HidingTheLayoutDestroysThePopup)
{
    SimpleGUI gui (&shell);
    auto picture = makePicture (50, 40);
    // The popup is opened without an owner and without going through the layout, so hiding the
    // layout has to close whichever popup is open.
    PopupViewer::showPopup (nullptr, *picture, { 10, 10 });
    ASSERT_NE (nullptr, PopupViewer::getPopupWindow());
    EXPECT_TRUE (PopupViewer::getPopupWindow()->isVisible());
    gui.setVisible (false);
    EXPECT_EQ (nullptr, PopupViewer::getPopupWindow());
}

TEST (PopupPlacement, ThePopupStaysInsideTheWorkArea)
{
    const juce::Rectangle<int> work (0, 0, 1000, 700);
    struct Case { juce::Point<int> point, expected; };
    // The popup goes 4 right of and 4 below the point and is then pushed back inside. For 200 by
    // 150 in 1000 by 700 the largest place is 800, 550: -50 + 4 = -46 becomes 0, and 690 + 4 = 694
    // becomes 550.
    const Case cases[] = {
        { { 100, 100 }, { 104, 104 } },
        { { -50, -20 }, { 0, 0 } },
        { { 950, 100 }, { 800, 104 } },   // 954 + 200 passes 1000 by 154
        { { 100, 690 }, { 104, 550 } },
    };
    for (auto& c : cases)
        EXPECT_EQ (c.expected, PopupViewer::placeWithin (c.point, { 200, 150 }, work)) << c.point.toString();
}

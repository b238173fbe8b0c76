// The property pane: its tabs, the lazily built style browser, docking and its limits, exploding
// into floating windows and back, the settings it keeps.

#include "tests/kit/ShellTestEnvironment.h"
#include "tests/kit/TestSupport.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "shell/AppStatusMgr.h"
#include "ui/properties/PropertyPage.h"
#include "ui/propertypane/PropertyPane.h"
#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "styledb/StyleDB.h"
#include "ui/thumbnails/ProjectBrowser.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    struct Projects : ProjectBrowserHost
    {
        void startNewProject() override                                {}
        void openProjectFile (const juce::File&) override              {}
        juce::RecentlyOpenedFilesList& getRecentProjectList() override { return list; }
        void saveRecentProjectList() override                          {}
        juce::RecentlyOpenedFilesList list;
    };

    /** The layout around the pane: a column whose settings are recorded. */
    struct Host : PropertyPaneHost, IPropertyPanelEventListener
    {
        int getContentWidth() const override                { return width; }
        double getPaneColumnMinimum() const override        { return minimum; }
        void setPaneColumn (double m, double p) override    { minimum = m; preferred = p; }
        double getPaneColumnProportion() const override     { return -0.3; }
        void paneExplodedChanged (bool e) override          { explodedCalls.add (e); }
        juce::Component* getFloatingWindowParent() override { return &parent; }
        // Records the minimum width at the moment of the call, which also checks that the pane has
        // switched to its new value before it tells its listeners.
        void layoutChanged (PropertyPane* pane) override    { minimumWidths.add (pane->getMinimumWidth()); }

        int width = 1000;
        double minimum = 380, preferred = 380;
        juce::Array<bool> explodedCalls;
        juce::Array<int> minimumWidths;
        juce::Component parent;
    };

    class PropertyPaneTest : public ::testing::Test, public ShellTestEnvironment
    {
    protected:
        PropertyPaneTest() : ShellTestEnvironment (ScopedSettingsStore::clearAtBothEnds)
        {
            host.parent.setSize (1600, 1000);
        }

        // pluginMode is static and would carry over into later tests, so it is put back here,
        // after the pane that was built under it has gone.
        ~PropertyPaneTest() override
        {
            pane = nullptr;
            AppFlags::pluginMode = false;
        }

        // Each call replaces the pane. The new one is built before the assignment destroys the old
        // one, so references to the former pane are dead afterwards. The host starts to listen
        // after construction, so its recorded widths begin with the test's own steps. At 700
        // pixels the pane is wide enough for docking to leave the column size alone.
        PropertyPane& make()
        {
            pane = std::make_unique<PropertyPane> (projects, host, nullptr, nullptr, [this]
            {
                // The count shows when and how often the pane asks for a browser. make() does not
                // reset it, so it adds up over the panes of a test.
                ++builds;
                auto c = std::make_unique<juce::Component>();
                c->setName ("style browser");
                return c;
            });
            pane->addLayoutListener (&host);
            pane->setSize (700, 800);
            return *pane;
        }

        static juce::StringArray tabNames (PropertyPane& p)  { return p.getTabs().getTabNames(); }

        Projects projects;
        Host host;
        int builds = 0;
        std::unique_ptr<PropertyPane> pane;
    };
}

TEST_F (PropertyPaneTest, ThreeTabsAndTheStyleBrowserIsBuiltWhenItsTabIsFirstShown)
{
    auto& p = make();
    EXPECT_EQ (juce::StringArray ({ "Projects", "Styles", "Properties + Preview" }), tabNames (p));
    EXPECT_EQ (0, p.getTabs().getCurrentTabIndex());
    EXPECT_EQ (0, builds);
    EXPECT_EQ (nullptr, p.getStyleBrowser());
    EXPECT_EQ (323, p.getMinimumWidth());

    p.showStylesTab();   // from Projects: the Styles tab
    EXPECT_EQ (1, p.getTabs().getCurrentTabIndex());
    EXPECT_EQ (1, builds);
    ASSERT_NE (nullptr, p.getStyleBrowser());
    p.getTabs().setCurrentTabIndex (2);
    p.getTabs().setCurrentTabIndex (1);
    EXPECT_EQ (1, builds);

    // Properties: toggling goes between Styles and Properties + Preview.
    EXPECT_TRUE (p.isPropertiesPageShown() == false);
    p.toggleStylesAndProperties();
    EXPECT_EQ (2, p.getTabs().getCurrentTabIndex());
    EXPECT_TRUE (p.isPropertiesPageShown());
    p.toggleStylesAndProperties();
    EXPECT_EQ (1, p.getTabs().getCurrentTabIndex());
    p.showPropertiesPage();
    EXPECT_EQ (2, p.getTabs().getCurrentTabIndex());

    // The preview panel: the frame over the page with a 5-pixel bar between.
    auto& page = p.getPage();
    ASSERT_NE (nullptr, p.getPreviewViewport());
    EXPECT_EQ (2, p.getPreviewViewport()->getViewerRole());
    auto& frame = p.getPreviewFrame();
    EXPECT_EQ (frame.getBottom() + 5, page.getY());
    EXPECT_GE (page.getHeight(), 25);
}

TEST_F (PropertyPaneTest, InPlugInModeThereIsNoProjectsTabAndTheStylesAreBuiltAtOnce)
{
    // Set before make(), because the constructor makes the tabs. Styles now comes first, and its
    // browser has been built by the time the constructor returns, with no tab call from the test.
    AppFlags::pluginMode = true;
    auto& p = make();
    EXPECT_EQ (juce::StringArray ({ "Styles", "Properties + Preview" }), tabNames (p));
    EXPECT_EQ (1, builds);
}

TEST_F (PropertyPaneTest, DockingNeedsMoreThan1249PixelsAndFollowsTheWidthOnlyWhileWished)
{
    auto& p = make();

    host.width = 1249;
    p.dockButtonClicked();
    EXPECT_EQ (0, p.getMode());
    ASSERT_EQ (1u, callsOf (ScriptedDialogService::Kind::messageBox).size());
    EXPECT_EQ ("There is no enough space to dock the property panel to right edge.", boxTexts()[0]);
    EXPECT_EQ ("Quillmont", callsOf (ScriptedDialogService::Kind::messageBox)[0].title);

    host.width = 1250;
    p.dockButtonClicked();
    EXPECT_EQ (1, p.getMode());
    EXPECT_TRUE (p.isDockedToRight());
    EXPECT_EQ (641, p.getMinimumWidth());
    EXPECT_EQ (juce::StringArray ({ "Projects", "Styles" }), tabNames (p));
    ASSERT_NE (nullptr, p.getDockedSplitLayout());
    // One entry: the refused click told the listeners nothing, and the docking told them once,
    // with 641 already in force.
    EXPECT_EQ (juce::Array<int> ({ 641 }), host.minimumWidths);
    // The tabs were 700 wide, more than 633: the column keeps its size.
    EXPECT_EQ (380.0, host.preferred);
    // The Properties tab has left the tabs, yet its page counts as shown, because it stands in the
    // docked column.
    EXPECT_TRUE (p.isPropertiesPageShown());

    // Narrower: undocked, the wish kept; wider again: docked.
    p.autoDock ({ 0, 0, 1249, 800 });
    // getMode() tells the present state, isDockedToRight() the user's wish. At 1249 the two part:
    // mode 0 with the wish still true. That wish is what lets the 1250 below dock again without a
    // click.
    EXPECT_EQ (0, p.getMode());
    EXPECT_TRUE (p.isDockedToRight());
    EXPECT_EQ (juce::StringArray ({ "Projects", "Styles", "Properties + Preview" }), tabNames (p));
    EXPECT_EQ (323, p.getMinimumWidth());
    p.autoDock ({ 0, 0, 1250, 800 });
    EXPECT_EQ (1, p.getMode());

    // Undocked by the user: widening leaves it undocked.
    p.dockButtonClicked();
    // The click while docked clears the wish as well as the mode, so even 1600 pixels bring no
    // docking.
    EXPECT_EQ (0, p.getMode());
    EXPECT_FALSE (p.isDockedToRight());
    p.autoDock ({ 0, 0, 1600, 800 });
    EXPECT_EQ (0, p.getMode());
    // Docked by the button, undocked at 1249, docked at 1250, undocked by the button. The last
    // autoDock() changed nothing and so added no entry.
    EXPECT_EQ (juce::Array<int> ({ 641, 323, 641, 323 }), host.minimumWidths);
}

TEST_F (PropertyPaneTest, DockedTheLayoutContainerHoldsASplitOfTheTabsAndThePropertyColumn)
{
    auto& p = make();
    p.setSize (1000, 800);
    auto& container = p.getLayoutContainer();
    EXPECT_EQ (&p.getTabs(), container.getContent());
    EXPECT_EQ (nullptr, p.getDockedSplit());

    // Gives the minimum, maximum and preferred size of one item as an array, so that one
    // comparison covers all three. For an item without a layout the zeros stay.
    auto itemLayout = [] (SplitContainer& split, int item)
    {
        std::array<double, 3> v {};
        split.getLayout().getItemLayout (item, v[0], v[1], v[2]);
        return v;
    };

    // The first docking gives the column its minimum, a later one the width the property panel
    // had when it was undocked.
    const double most = -0.8f;
    double columnWidth = 323;
    for (const char* what : { "first", "again" })
    {
        // host.width is still 1000 here, too narrow for the dock button: this direct call docks
        // all the same.
        p.dockToRight (true);
        auto* split = p.getDockedSplit();
        ASSERT_NE (nullptr, split) << what;
        EXPECT_EQ (split, container.getContent());
        EXPECT_EQ (&p.getTabs(), split->getFirstComponent());
        auto* column = dynamic_cast<juce::TabbedComponent*> (split->getSecondComponent());
        ASSERT_NE (nullptr, column);
        EXPECT_EQ (juce::StringArray ({ "Properties + Preview" }), column->getTabNames());
        EXPECT_TRUE (column->isParentOf (&p.getPage()));
        // Item 0 is the tabs, item 1 the bar, item 2 the column. A negative size is a proportion,
        // so either side may take up to 80 percent. The comparison is exact, so the expected
        // maximum must be the float -0.8f widened to double, which differs from -0.8.
        EXPECT_EQ (itemLayout (*split, 0), (std::array<double, 3> { 310, most, 310 })) << what;
        EXPECT_EQ (itemLayout (*split, 2), (std::array<double, 3> { 323, most, columnWidth })) << what;
        EXPECT_EQ (p.getTabs().getRight() + 5, column->getX());
        EXPECT_EQ (p.getWidth(), column->getRight());
        EXPECT_EQ (&split->getLayout(), p.getDockedSplitLayout());

        // The user widens the column to 500 pixels, then undocks.
        split->getLayout().setItemPosition (1, p.getWidth() - 5 - 500);
        // The bar was put at 1000 - 5 - 500 = 495, so the column begins at 500 and is 500 wide.
        // setItemPosition() changes the layout's numbers; the components take their new bounds
        // with this call.
        split->layoutChanged (1);
        EXPECT_EQ (500, column->getWidth());
        // Taken from the page's parent, which lies inside the column and may be a few pixels
        // narrower than 500. It is read before undock() dissolves the column, and the second round
        // expects it.
        columnWidth = p.getPage().getParentComponent()->getWidth();
        EXPECT_GT (columnWidth, 490);
        p.undock (false);
        EXPECT_EQ (nullptr, p.getDockedSplit());
        EXPECT_EQ (&p.getTabs(), container.getContent());
        EXPECT_EQ (p.getLocalBounds(), p.getTabs().getBounds());
        // A TabbedComponent holds the content of its current tab as a child, so the page has to be
        // shown before its parent can be checked.
        p.showPropertiesPage();
        EXPECT_TRUE (p.getTabs().isParentOf (&p.getPage())) << "back in its tab";
    }
}

TEST_F (PropertyPaneTest, ANarrowPaneWidensItsColumnWhenDocking)
{
    auto& p = make();
    p.setSize (400, 800);
    host.width = 1400;
    p.dockToRight (true);
    // The tabs' 400 pixels are less than 633, so the column is asked to grow to 633, with 0.6 *
    // 633 = 379.8 as its minimum. That product has no exact binary form, hence the tolerance.
    EXPECT_EQ (633.0, host.preferred);
    EXPECT_NEAR (0.6 * 633, host.minimum, 1e-9);

    // Undocking gives the column back the tabs' old width.
    p.undock (false);
    EXPECT_EQ (400.0, host.preferred);
}

TEST_F (PropertyPaneTest, TheLayoutSettingsComeBackDocked)
{
    {
        auto& p = make();
        host.width = 1400;
        p.dockToRight (true);
        p.saveLayout();
        p.saveAndCloseFloatingWindows();
    }
    EXPECT_EQ (1, AppSettings::getInt ("layout.propertypane.mode"));
    EXPECT_TRUE (AppSettings::getBool ("layout.propertypane.dockedtoright"));
    EXPECT_EQ (700.0, AppSettings::getDouble ("layout.propertypane.sizebefore"));
    EXPECT_EQ (-0.3, AppSettings::getDouble ("layout.propertypane.size"));
    // The fallback is true, so a key that was not written would fail here.
    EXPECT_FALSE (AppSettings::getBool ("propertypane.exploded", true));

    auto& again = make();
    EXPECT_EQ (0, again.getMode());
    again.restoreLayout();
    EXPECT_EQ (1, again.getMode());
    // Before the restore this was 380, since docking a 700-pixel pane leaves the column alone. The
    // stored proportion arrives through setPaneColumn().
    EXPECT_EQ (-0.3, host.preferred);
}

TEST_F (PropertyPaneTest, ExplodingUndocksFirstAndUnexplodingRestoresTheThreeTabsInOrder)
{
    auto& p = make();
    host.width = 1400;
    p.dockToRight (true);
    p.setExploded (true);
    EXPECT_TRUE (p.isExploded());
    EXPECT_EQ (0, p.getMode());
    EXPECT_FALSE (p.isDockedToRight());
    EXPECT_EQ (0, p.getTabs().getNumTabs());
    // The windows come in an order of their own, Properties first, while the tabs have it last.
    // Unexploding therefore cannot simply follow this list.
    ASSERT_EQ (3, p.getFloatingWindows().size());
    EXPECT_EQ ("Properties + Preview", p.getFloatingWindows()[0]->getName());
    EXPECT_EQ ("Projects", p.getFloatingWindows()[1]->getName());
    EXPECT_EQ ("Styles", p.getFloatingWindows()[2]->getName());
    for (auto* w : p.getFloatingWindows())
    {
        EXPECT_EQ (&host.parent, w->getParentComponent());
        EXPECT_GE (w->getWidth(), 250);
        EXPECT_GE (w->getHeight(), 250);
    }
    EXPECT_TRUE (p.isPropertiesWindowVisible());
    EXPECT_EQ (1, builds);   // the styles window shows the browser

    // A floating window's activation reaches the status manager like the main window's.
    juce::Array<bool> activations;
    // The handler refers to a local array, so it is taken out again before the array goes. Whether
    // a window is active depends on where the tests run, so the expected value is asked for rather
    // than fixed.
    AppStatusMgr::getInstance()->setActivationHandler ([&] (bool active) { activations.add (active); });
    p.getFloatingWindows()[0]->activeWindowStatusChanged();
    AppStatusMgr::getInstance()->setActivationHandler ({});
    EXPECT_EQ (juce::Array<bool> ({ juce::TopLevelWindow::getActiveTopLevelWindow() != nullptr }), activations);

    p.setStylesWindowVisible (false);
    EXPECT_FALSE (p.isStylesWindowVisible());
    // Hiding remembers which windows were visible: Properties comes back, while Styles, hidden
    // beforehand, stays hidden.
    p.hideFloatingWindows();
    EXPECT_FALSE (p.isPropertiesWindowVisible());
    p.showHiddenFloatingWindows();
    EXPECT_TRUE (p.isPropertiesWindowVisible());
    EXPECT_FALSE (p.isStylesWindowVisible());

    p.setExploded (false);
    EXPECT_FALSE (p.isExploded());
    EXPECT_EQ (juce::StringArray ({ "Projects", "Styles", "Properties + Preview" }), tabNames (p));
    EXPECT_TRUE (p.getFloatingWindows().isEmpty());
    EXPECT_EQ (0, host.parent.getNumChildComponents());
    EXPECT_EQ (juce::Array<bool> ({ true, false }), host.explodedCalls);
    EXPECT_FALSE (AppSettings::getBool ("propertypane.stylebrowser.floatingwindow.visibility", true));

    // An exploded pane comes back exploded.
    p.setExploded (true);
    // Unlike setExploded (false), closing the windows this way leaves the stored state exploded,
    // so the next pane can restore it.
    p.saveAndCloseFloatingWindows();
    auto& again = make();
    again.restoreExploded();
    EXPECT_TRUE (again.isExploded());
    EXPECT_EQ (3, again.getFloatingWindows().size());
}

TEST_F (PropertyPaneTest, AFloatingWindowIsPlacedInsideTheWorkAreaOfItsMonitor)
{
    const juce::Array<juce::Rectangle<int>> areas { juce::Rectangle<int> (0, 0, 1920, 1080), juce::Rectangle<int> (1920, 0, 1280, 1024) };
    struct Case { juce::Rectangle<int> saved, expected; } cases[] = {
        { { 5000, 100, 400, 300 }, { 3200 - 400, 100, 400, 300 } },   // right of both: the nearest's right edge
        { { 1800, 100, 400, 300 }, { 1920 - 400, 100, 400, 300 } },   // over the first's right edge
        { { 0, 0, 0, 0 }, { 0, 0, 250, 250 } },                        // nothing saved
        { { -300, -50, 100, 100 }, { 0, 0, 250, 250 } },               // left of and above the first
        { { 2000, 500, 600, 400 }, { 2000, 500, 600, 400 } },          // inside the second
    };
    // A window is moved just far enough to fit, and sizes under 250 are raised to 250. The second
    // case has 280 of its 400 pixels over the right monitor, yet stays on the left one, where its
    // corner lies, at 1920 - 400 = 1520.
    for (auto& c : cases)
        EXPECT_EQ (c.expected, PropertyPaneFloatingWindow::placeInWorkArea (c.saved, areas)) << c.saved.toString();
}

TEST_F (PropertyPaneTest, TheStylesTabBuildsTheFrameWhenShownAndAsksAgainWhileAMergeIsDue)
{
    StyleDB::deleteInstance();
    auto& db = *StyleDB::getInstance();
    db.addCategory (db.addCategory (nullptr, "User", nullptr), "My Styles", nullptr);
    db.setMergeRequired (true);   // the merge at start-up comes first

    // Built directly instead of through make(), because this test needs a real browser frame.
    pane = std::make_unique<PropertyPane> (projects, host, nullptr, nullptr, []
    {
        return std::make_unique<StyleBrowserFrame> (8);
    });
    pane->setSize (700, 800);
    auto* frame = dynamic_cast<StyleBrowserFrame*> (pane->bringStylesTabForward());
    ASSERT_NE (nullptr, frame);
    EXPECT_EQ (1, pane->getTabs().getCurrentTabIndex());
    EXPECT_FALSE (frame->isBuilt());

    db.setMergeRequired (false);
    // The frame looks at the flag again when it is shown, so the test leaves the tab and returns.
    pane->getTabs().setCurrentTabIndex (2);
    pane->getTabs().setCurrentTabIndex (1);
    EXPECT_TRUE (frame->isBuilt()) << "built on the next showing";
    EXPECT_TRUE (frame->getButton (StyleBrowserFrame::hierarchicalIndex).getToggleState());
    pane = nullptr;
    StyleDB::deleteInstance();
}

/*
 * Arranges three panels, the project browser, the style browser and the property page with its
 * preview, in one of three ways: as tabs, with the properties panel docked in a split beside the
 * tabs, or each in a floating window. The pane owns the panels while tabs, split and windows only
 * borrow them, so each change of layout takes a panel out of its old place before giving it to the
 * new one. The mode, exploded and dockedToRight fields say which arrangement holds and whether
 * docking is wanted. Column widths go through the host, and layouts are kept in the application
 * settings.
 */
#include "ui/propertypane/PropertyPane.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "foundation/MessageBoxes.h"
#include "shell/AppStatusMgr.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/properties/PresetViewer.h"
#include "ui/properties/PropertyPage.h"
#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "ui/thumbnails/ProjectBrowser.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    namespace
    {
        const juce::Colour tabBackground (0xffd3d3d3);
        // The tab names are functions so that they are translated when used. removeTabNamed()
        // finds tabs by this text, so a tab must be added and removed with the same function.
        const juce::String propertiesTabName()  { return TRANS ("Properties + Preview"); }
        const juce::String projectsTabName()    { return TRANS ("Projects"); }
        const juce::String stylesTabName()      { return TRANS ("Styles"); }
    }

    //==============================================================================
    /** The pane's tab component: tells the pane when the current tab changes. */
    class PropertyPane::Tabs : public juce::TabbedComponent
    {
    public:
        Tabs() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}

        // The first tab added becomes current and already arrives here, before the pane has set
        // onChange; hence the test.
        void currentTabChanged (int index, const juce::String& name) override
        {
            if (onChange)
                onChange (index, name);
        }

        std::function<void (int, const juce::String&)> onChange;
    };

    /** The preview frame above the page, with a bar between them. */
    class PropertyPane::PreviewPanel : public juce::Component
    {
    public:
        PreviewPanel()
        {
            // Negative sizes are proportions of the height, positive ones pixels. In a panel 600
            // high the frame may take 120 to 480 pixels and prefers 300; the bar is fixed at 5,
            // and the page keeps at least 25.
            layout.setItemLayout (0, -0.2, -0.8, -0.5);
            layout.setItemLayout (1, 5, 5, 5);
            layout.setItemLayout (2, 25, -1.0, -0.5);
            addAndMakeVisible (bar);
        }

        void setFrame (juce::Component* f)  { frame = f; addAndMakeVisible (f); resized(); }
        // Null only makes the panel forget the page. It does not remove the child component, which
        // the caller has to do itself.
        void setPage (juce::Component* p)   { page = p; if (p != nullptr) addAndMakeVisible (p); resized(); }

        void resized() override
        {
            // During construction the page is set before the frame, and later the page can be lent
            // out, so one of them may be missing.
            if (frame == nullptr || page == nullptr)
                return;

            // The order must match the item numbers given to the layout, where the bar is item 1.
            juce::Component* items[] = { frame, &bar, page };
            layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), true, true);
        }

        juce::StretchableLayoutManager layout;
        // The bar keeps a pointer to the layout, which is declared first so that it is destroyed
        // after the bar.
        juce::StretchableLayoutResizerBar bar { &layout, 1, false };
        juce::Component* frame = nullptr;
        juce::Component* page = nullptr;
    };

    /** Holds the style browser, made the first time the tab is shown. */
    class PropertyPane::StylesPanel : public juce::Component
    {
    public:
        explicit StylesPanel (StyleBrowserBuilder b) : builder (std::move (b)) {}

        // May be called on each showing: the browser is made once, but the part for the frame
        // below runs every time, so that a frame that was not ready gets another chance.
        void build()
        {
            if (! built)
            {
                // Set before the builder runs, so that a nested call makes no second browser and a
                // builder that returned null is not asked again.
                built = true;

                if (builder)
                    browser = builder();

                if (browser != nullptr)
                    addAndMakeVisible (*browser);

                // The panel may have had its size long before the browser existed, and no further
                // resize would come to place it.
                resized();
            }

            // The style browser frame fills its tree on its first showing; while a merge with the
            // shipped database is due it waits, and is asked again on the next showing.
            if (auto* frame = dynamic_cast<StyleBrowserFrame*> (browser.get()); frame != nullptr)
            {
                frame->setSplitterCallbacks (&splitterCallbacks);
                if (! frame->isBuilt())
                    frame->buildAndRestoreSettings();
            }
        }

        void resized() override
        {
            if (browser != nullptr)
                browser->setBounds (getLocalBounds());
        }

        StyleBrowserBuilder builder;
        // Declared before the browser and so destroyed after it: the frame is given a pointer to
        // these callbacks.
        SplitterCallbacks splitterCallbacks;   // a double click on the frame's top edge does nothing here
        std::unique_ptr<juce::Component> browser;
        bool built = false;
    };

    //==============================================================================
    PropertyPaneFloatingWindow::PropertyPaneFloatingWindow (const juce::String& title, const juce::String& settingsPrefix)
        : juce::DocumentWindow (title, tabBackground, juce::DocumentWindow::closeButton, false), prefix (settingsPrefix)
    {
        setUsingNativeTitleBar (false);
        setResizable (true, true);
    }

    void PropertyPaneFloatingWindow::activeWindowStatusChanged()
    {
        juce::DocumentWindow::activeWindowStatusChanged();
        // The answer is about the whole application: null means none of its windows is active, so
        // moving from one of them to another does not count as leaving it.
        AppStatusMgr::getInstance()->onActivationChanged (juce::TopLevelWindow::getActiveTopLevelWindow() != nullptr);
    }

    void PropertyPaneFloatingWindow::saveBounds() const
    {
        AppSettings::set (prefix + ".floatingwindow.x", getX());
        AppSettings::set (prefix + ".floatingwindow.y", getY());
        AppSettings::set (prefix + ".floatingwindow.w", getWidth());
        AppSettings::set (prefix + ".floatingwindow.h", getHeight());
        AppSettings::set (prefix + ".floatingwindow.visibility", isVisible());
    }

    juce::Rectangle<int> PropertyPaneFloatingWindow::placeInWorkArea (juce::Rectangle<int> r, const juce::Array<juce::Rectangle<int>>& areas)
    {
        // The size is raised to the minimum first because the horizontal limit below depends on
        // the final width.
        r.setSize (juce::jmax (minimumSize, r.getWidth()), juce::jmax (minimumSize, r.getHeight()));

        // The work area that holds the saved corner; one left of it all, the nearest.
        juce::Rectangle<int> area;
        // An area containing the corner scores -1 and beats any distance. With areas from x 0 to
        // 1920 and 1920 to 3840, a corner at x 2000 scores 80 in the first and -1 in the second,
        // which wins. Of equal scores the first stays.
        int best = std::numeric_limits<int>::max();

        for (auto& a : areas)
        {
            const int d = a.contains (r.getPosition()) ? -1 : (int) a.getConstrainedPoint (r.getPosition()).getDistanceFrom (r.getPosition());
            if (d < best)
            {
                best = d;
                area = a;
            }
        }

        // Without any area the rectangle is returned with only its size corrected.
        if (! area.isEmpty())
        {
            // The right edge is pulled in first, the left edge has the last word. In an area from
            // 0 to 1920 a window 600 wide at x 1700 moves to 1320; one wider than the area starts
            // at its left edge.
            r.setX (juce::jmax (area.getX(), juce::jmin (r.getX(), area.getRight() - r.getWidth())));
            r.setY (juce::jmax (r.getY(), area.getY()));
        }

        return r;
    }

    void PropertyPaneFloatingWindow::restoreBounds()
    {
        // With nothing saved yet this is an empty rectangle at the origin, which placeInWorkArea()
        // raises to the minimum size.
        const juce::Rectangle<int> saved (AppSettings::getInt (prefix + ".floatingwindow.x", 0),
                                          AppSettings::getInt (prefix + ".floatingwindow.y", 0),
                                          AppSettings::getInt (prefix + ".floatingwindow.w", 0),
                                          AppSettings::getInt (prefix + ".floatingwindow.h", 0));
        juce::Array<juce::Rectangle<int>> areas;

        for (auto& d : juce::Desktop::getInstance().getDisplays().displays)
            areas.add (d.userArea);

        setBounds (placeInWorkArea (saved, areas));
        // A window never saved before is shown.
        setVisible (AppSettings::getBool (prefix + ".floatingwindow.visibility", true));
    }

    //==============================================================================
    PropertyPane::PropertyPane (ProjectBrowserHost& projects, PropertyPaneHost& h, PresetPanel* preset,
                                PropertyPage* givenPage, StyleBrowserBuilder builder)
        : host (h), presetPanel (preset)
    {
        // Order matters in this constructor: the tab component must exist before the panels are
        // added to it, and its callback is set last.
        tabs = std::make_unique<Tabs>();
        layoutContainer.setContent (tabs.get());
        layoutContainer.addListener (this);
        addAndMakeVisible (layoutContainer);

        dockButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        dockButton.addListener (this);
        addAndMakeVisible (dockButton);
        // Gives the button its arrow and tooltip for the undocked state.
        setDockMode (0, false);

        projectBrowser = std::make_unique<ProjectBrowser> (projects);
        projectBrowser->reload();

        // Without this tab in plug-in mode the others move down by one: styles is then 0 instead
        // of 1. Code that needs a certain panel should therefore ask tabIndexOf().
        if (! isPluginMode())
            addPaneTab (projectsTabName(), projectBrowser.get());

        stylesPanel = std::make_unique<StylesPanel> (std::move (builder));
        addPaneTab (stylesTabName(), stylesPanel.get());

        previewPanel = std::make_unique<PreviewPanel>();

        // A page passed in stays the caller's; otherwise the pane makes its own. The page pointer
        // is used in both cases and never owns.
        if (givenPage == nullptr)
        {
            ownPage = std::make_unique<PropertyPage> (presetPanel, true, nullptr);
            givenPage = ownPage.get();
        }

        page = givenPage;
        previewPanel->setPage (page);

        previewFrame = std::make_unique<DecoratedViewportFrame> (false);
        auto viewport = std::make_unique<Viewport2D> (0);
        viewport->setViewerRole (2);
        viewport->setPanLocked (true);
        previewFrame->setViewport (std::move (viewport));
        previewPanel->setFrame (previewFrame.get());
        // Has to follow setViewport(), since getPreviewViewport() looks the viewport up in the
        // frame.
        page->setPreviewViewport (getPreviewViewport());

        addPaneTab (propertiesTabName(), previewPanel.get());

        // Set only after the tabs were added, so that adding them builds or renders nothing. The
        // tests for index >= 0 are needed because a panel that is not in the tabs gives -1, which
        // would equal the index reported when no tab is left.
        tabs->onChange = [this] (int index, const juce::String&)
        {
            if (index >= 0 && index == tabIndexOf (stylesPanel.get()))
                stylesPanel->build();
            // The preview renders what it was last given to show, now that it can be seen.
            if (index >= 0 && index == tabIndexOf (previewPanel.get()))
                if (auto* preview = getPreviewViewport())
                    preview->startPreviewRender();
        };

        // The first tab shown at once is the styles tab in plug-in mode.
        if (tabs->getCurrentTabIndex() == tabIndexOf (stylesPanel.get()))
            stylesPanel->build();
    }

    // Takes the borrowed panels and the page out of their holders before the members are
    // destroyed, so that no window, split or tab component is left pointing at a deleted panel.
    PropertyPane::~PropertyPane()
    {
        for (auto* w : floatingWindows)
            w->clearContentComponent();

        floatingWindows.clear();

        if (dockedSplit != nullptr)
        {
            // The split and its tabs let go of their contents first, then the container lets go of
            // the split, and only then are they deleted.
            dockedSplit->releaseComponents();
            dockedTabs->clearTabs();
        }

        layoutContainer.setContent (nullptr);
        dockedSplit = nullptr;
        dockedTabs = nullptr;
        tabs->clearTabs();

        // A page passed in outlives the pane, while the viewport is deleted with it, so the page
        // must forget the viewport.
        if (page != nullptr)
            page->setPreviewViewport (nullptr);

        if (page != nullptr && previewPanel != nullptr)
            previewPanel->removeChildComponent (page);
    }

    Viewport2D* PropertyPane::getPreviewViewport() const noexcept
    {
        return previewFrame != nullptr ? previewFrame->getViewport() : nullptr;
    }

    juce::StretchableLayoutManager& PropertyPane::getPreviewLayout() noexcept    { return previewPanel->layout; }
    // Null unless the panel is docked, as the split exists only then.
    juce::StretchableLayoutManager* PropertyPane::getDockedSplitLayout() noexcept { return dockedSplit != nullptr ? &dockedSplit->getLayout() : nullptr; }
    juce::TabbedComponent& PropertyPane::getTabs() noexcept                         { return *tabs; }
    // Null until the styles panel has been built, and also when the builder gave no browser.
    juce::Component* PropertyPane::getStyleBrowser() const noexcept              { return stylesPanel->browser.get(); }

    void PropertyPane::connectPreviewToGraphEditor (GraphEditor* editor, bool connect)
    {
        if (connect && editor != nullptr && getPreviewViewport() != nullptr)
            editor->addListener (getPreviewViewport());
    }

    void PropertyPane::switchTab()
    {
        // When exploded there are no tabs to switch.
        if (exploded)
            return;
        auto& t = getTabs();
        // From tab 0 it goes to 1, from 1 to 2 and from 2 back to 1, so the first tab is never
        // returned to.
        const int next = t.getCurrentTabIndex() == 1 ? 2 : 1;
        if (next < t.getNumTabs())
            t.setCurrentTabIndex (next);
    }

    void PropertyPane::addPaneTab (const juce::String& name, juce::Component* c)
    {
        // The last argument keeps the tab component from deleting the panel when its tab is
        // removed; the pane moves the same panels between holders.
        tabs->addTab (name, tabBackground, c, false);
    }

    void PropertyPane::removeTabNamed (const juce::String& name)
    {
        const auto names = tabs->getTabNames();
        const int index = names.indexOf (name);

        // A name that is not there is no error: explode() asks for the projects tab even when it
        // was never added.
        if (index >= 0)
            tabs->removeTab (index);
    }

    // Gives -1 for a panel that is docked or in a floating window, since only the main tabs are
    // searched.
    int PropertyPane::tabIndexOf (juce::Component* c) const
    {
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (tabs->getTabContentComponent (i) == c)
                return i;

        return -1;
    }

    void PropertyPane::resized()
    {
        layoutContainer.setBounds (getLocalBounds());
        // A 14-pixel button two pixels from the right edge, centred in the tab bar: with a bar 30
        // deep, y is (30 - 14) / 2 = 8. It overlaps the layout container and so must be brought to
        // the front.
        dockButton.setBounds (getWidth() - 16, (tabs->getTabBarDepth() - 14) / 2, 14, 14);
        dockButton.toFront (false);
    }

    // Applies positions set in the layout managers from outside; changing those alone moves no
    // component.
    void PropertyPane::layOutPanels()
    {
        if (dockedSplit != nullptr)
            dockedSplit->resized();

        previewPanel->resized();
    }

    void PropertyPane::changeListenerCallback (juce::ChangeBroadcaster*) {}

    //==============================================================================
    void PropertyPane::showPropertiesPage()
    {
        if (exploded)
        {
            setPropertiesWindowVisible (true);
            return;
        }

        // When docked there is nothing to do, as the panel stands beside the tabs and is already
        // in view.
        if (mode == 0)
            tabs->setCurrentTabIndex (tabIndexOf (previewPanel.get()));
    }

    bool PropertyPane::isPropertiesPageShown() const
    {
        if (mode == 1)
            return dockedToRight;

        return tabIndexOf (previewPanel.get()) == tabs->getCurrentTabIndex();
    }

    void PropertyPane::showStylesTab()
    {
        const int styles = tabIndexOf (stylesPanel.get());

        // In plug-in mode the styles tab is always brought up. Otherwise it replaces only the
        // projects tab, so that a user working in the properties tab is not pulled away.
        if (isPluginMode())
        {
            tabs->setCurrentTabIndex (styles);
            // If the tab was current already, no change is reported and the callback does not
            // build it, so this is called directly.
            stylesPanel->build();
        }
        else if (tabs->getCurrentTabIndex() == tabIndexOf (projectBrowser.get()))
        {
            tabs->setCurrentTabIndex (styles);
        }
    }

    juce::Component* PropertyPane::bringStylesTabForward()
    {
        if (exploded)
            setStylesWindowVisible (true);
        else
            tabs->setCurrentTabIndex (tabIndexOf (stylesPanel.get()));
        // A floating window reports no tab change, and neither does a tab that was already
        // current. build() makes the browser only once, so the extra call does no harm.
        stylesPanel->build();
        return stylesPanel->browser.get();
    }

    void PropertyPane::toggleStylesAndProperties()
    {
        // In the other two arrangements the properties panel is not among the main tabs, so there
        // is nothing to toggle between.
        if (exploded || mode != 0)
            return;

        const int c = tabs->getCurrentTabIndex();
        const int n = tabs->getNumTabs();

        if (c == 1 && n >= 3)
            tabs->setCurrentTabIndex (2);
        else if (c != 1 && n >= 2)
            tabs->setCurrentTabIndex (1);
    }

    void PropertyPane::selectTabContaining (juce::Component* c)
    {
        for (int i = 0; i < tabs->getNumTabs(); ++i)
        {
            auto* t = tabs->getTabContentComponent (i);

            // Accepts the panel itself or a direct child of it, such as the page inside the
            // preview panel. Anything nested deeper finds no tab and leaves the current one.
            if (t != nullptr && (t == c || (c != nullptr && c->getParentComponent() == t)))
            {
                tabs->setCurrentTabIndex (i);
                return;
            }
        }
    }

    //==============================================================================
    void PropertyPane::setDockMode (int newMode, bool wish)
    {
        // The mode is what holds now, the wish what the user wants when there is room. autoDock()
        // works from the difference between them.
        mode = newMode;
        dockedToRight = wish;

        juce::Path p;
        p.addTriangle (2.0f, 2.0f, 12.0f, 7.0f, 2.0f, 12.0f);

        // Half a turn about the centre (7, 7) makes the arrow point left: its tip moves from (12,
        // 7) to (2, 7).
        if (mode == 1)
            p.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, 7.0f, 7.0f));

        // These two points draw nothing but widen the path's bounds to the full 14 by 14 box.
        // Without them the button would scale the triangle alone and lose the margin around it.
        p.startNewSubPath (0.0f, 0.0f);
        p.startNewSubPath (14.0f, 14.0f);
        dockButton.setShape (p, false, true, true);
        dockButton.setTooltip (mode == 1 ? TRANS ("Dock the properties/preview panel into the properties tab")
                                         : TRANS ("Dock the properties/preview panel to the right edge"));
    }

    void PropertyPane::dockButtonClicked()
    {
        if (mode == 1)
        {
            // Clicking the button away also withdraws the wish, so that autoDock() does not dock
            // the panel again at the next resize.
            undock (false);
            return;
        }

        // Docks only if the compositing area, the tabs, the panel and both gaps fit with room to
        // spare; otherwise the user is told why nothing happens.
        if (host.getContentWidth() > compositingWidth + gap + minimumDockedWidth + minimumTabsWidth + gap)
            dockToRight (true);
        else
            showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont", TRANS (noRoomMessage));
    }

    void PropertyPane::dockToRight (bool wish)
    {
        // Nothing happens if the panel is not in the main tabs, as when it floats, or if a split
        // already exists.
        const int index = tabIndexOf (previewPanel.get());

        if (index < 0 || dockedSplit != nullptr)
            return;

        // Taken before the split changes the width, so that undock() can give the column its old
        // size back.
        sizeBefore = (float) tabs->getWidth();
        tabs->removeTab (index);

        dockedTabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
        dockedTabs->addTab (propertiesTabName(), tabBackground, previewPanel.get(), false);

        // The container must let go of the tabs before the split takes them in.
        layoutContainer.setContent (nullptr);
        dockedSplit = std::make_unique<SplitContainer> (0, tabs.get(), (float) minimumTabsWidth, (float) minimumTabsWidth,
                                                        dockedTabs.get(), (float) minimumDockedWidth,
                                                        propEditPrefSize > 0.0f ? propEditPrefSize : (float) minimumDockedWidth,
                                                        5, -0.8f, -0.8f);
        layoutContainer.setContent (dockedSplit.get());
        setDockMode (1, wish);

        // Enough for both minimum widths, or the panel's last docked width if that is larger.
        const float need = juce::jmax ((float) (minimumTabsWidth + minimumDockedWidth), propEditPrefSize);

        // The column is only ever widened here. The minimum passed along is the smaller of 60
        // percent of the need and the host's own: with a need of 700 and a host minimum of 500 it
        // is 420.
        if (sizeBefore < need)
            host.setPaneColumn (juce::jmin (0.6 * need, host.getPaneColumnMinimum()), need);

        resized();
        tellListeners();
    }

    void PropertyPane::undock (bool wish)
    {
        if (dockedSplit == nullptr)
            return;

        // Read while the panel still has its docked width; once back in the tabs it would give the
        // tabs' width. The next docking starts from it.
        propEditPrefSize = (float) previewPanel->getWidth();
        // The split is deleted only after it has released both sides and the container has gone
        // back to the tabs, so nothing refers to it any more.
        dockedTabs->removeTab (0);
        dockedSplit->releaseComponents();
        layoutContainer.setContent (tabs.get());
        addPaneTab (propertiesTabName(), previewPanel.get());
        dockedSplit = nullptr;
        dockedTabs = nullptr;
        setDockMode (0, wish);

        // Zero means that no earlier width is known, and the column then keeps its present one.
        if (sizeBefore != 0.0f)
            host.setPaneColumn (juce::jmin (380.0, host.getPaneColumnMinimum()), sizeBefore);

        resized();
        tellListeners();
    }

    void PropertyPane::autoDock (juce::Rectangle<int> mainBounds)
    {
        // Acts only while docking is wanted. The user's own choice of the tabbed layout is left
        // alone, however wide the window gets.
        if (! dockedToRight || exploded)
            return;

        if (mainBounds.getWidth() > minimumTabsWidth + compositingWidth + minimumDockedWidth + 16)
        {
            if (mode == 0)
                dockToRight (true);
        }
        else if (mode == 1)
        {
            // Passing true keeps the wish alive, so the panel docks again as soon as the window is
            // wide enough.
            undock (true);
        }
    }

    void PropertyPane::tellListeners()
    {
        for (auto* l : layoutListeners)
            l->layoutChanged (this);
    }

    void PropertyPane::restoreLayout()
    {
        const int savedMode = AppSettings::getInt ("layout.propertypane.mode", 0);
        // If no wish was saved, a saved docked mode counts as one.
        const bool wish = AppSettings::getBool ("layout.propertypane.dockedtoright", savedMode == 1);
        dockedToRight = wish;

        // The wish above is already stored, so a panel that was in the tabs only for lack of room
        // can still be docked by autoDock().
        if (savedMode == 0)
            return;

        const double size = AppSettings::getDouble ("layout.propertypane.size", 0.0);
        sizeBefore = (float) AppSettings::getDouble ("layout.propertypane.sizebefore", 0.0);
        propEditPrefSize = (float) AppSettings::getDouble ("layout.propertypane.propeditprefsize", 0.0);
        host.setPaneColumn (juce::jmin (570.0, host.getPaneColumnMinimum()), size);
        // dockToRight() overwrites sizeBefore with the present width. The saved one is put back
        // afterwards, or a later undock would return to the wrong size.
        const float keep = sizeBefore;
        dockToRight (true);
        sizeBefore = keep;
    }

    void PropertyPane::saveLayout()
    {
        AppSettings::set ("layout.propertypane.size", host.getPaneColumnProportion());
        AppSettings::set ("layout.propertypane.mode", mode);
        AppSettings::set ("layout.propertypane.propeditprefsize", (double) propEditPrefSize);
        AppSettings::set ("layout.propertypane.sizebefore", (double) sizeBefore);
        AppSettings::set ("layout.propertypane.dockedtoright", dockedToRight);
    }

    //==============================================================================
    void PropertyPane::setExploded (bool shouldBeExploded)
    {
        if (shouldBeExploded == exploded)
            return;

        if (shouldBeExploded)
        {
            // explode() takes the panels out of the main tabs only, so a docked one has to go back
            // there first.
            if (mode == 1)
                undock (false);

            explode (true);
        }
        else
        {
            unexplode();
        }

        // Set after the move, so that undock() and the tab callbacks still run under the old
        // state; the host is told last, when the new layout stands.
        exploded = shouldBeExploded;
        host.paneExplodedChanged (exploded);
    }

    void PropertyPane::explode (bool resizeToContent)
    {
        // The panels leave their tabs before the windows take them, as a component can have only
        // one parent.
        removeTabNamed (propertiesTabName());
        removeTabNamed (projectsTabName());
        removeTabNamed (stylesTabName());

        struct Spec { const char* prefix; juce::String title; juce::Component* c; };
        // The prefixes are also the settings keys of the windows' bounds: changing one loses the
        // saved position.
        const Spec specs[] = { { "propertypane.propertiesandpreviews", propertiesTabName(), previewPanel.get() },
                               { "propertypane.projectbrowser", projectsTabName(), projectBrowser.get() },
                               { "propertypane.stylebrowser", stylesTabName(), stylesPanel.get() } };

        auto* parent = host.getFloatingWindowParent();

        for (auto& s : specs)
        {
            auto* w = floatingWindows.add (new PropertyPaneFloatingWindow (s.title, s.prefix));
            // The window does not own its content, which the pane needs again when it goes back to
            // tabs.
            w->setContentNonOwned (s.c, resizeToContent);

            if (parent != nullptr)
            {
                // Remembered so that closeFloatingWindows() detaches the window the same way it
                // was attached. The child is added hidden, since restoreBounds() decides whether
                // it shows.
                w->parentComponent = parent;
                parent->addChildComponent (w);
            }
            else
            {
                w->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
                // On the desktop the window would otherwise sink behind the main one when that is
                // clicked.
                w->setAlwaysOnTop (true);
            }

            // Comes last because fitting a window to its content changes its size, and the saved
            // bounds are to win.
            w->restoreBounds();
        }

        // No tab change will do it here, so the style browser is made directly.
        stylesPanel->build();
    }

    void PropertyPane::closeFloatingWindows()
    {
        for (auto* w : floatingWindows)
        {
            // Bounds and visibility are read first, while the window is still attached and holds
            // its content.
            w->saveBounds();
            w->clearContentComponent();

            if (w->parentComponent != nullptr)
                w->parentComponent->removeChildComponent (w);
            else
                w->removeFromDesktop();
        }

        floatingWindows.clear();
    }

    void PropertyPane::unexplode()
    {
        // The windows must give up the panels before the tabs can take them. They are added as
        // projects, styles, properties, the order on which switchTab() and its fixed numbers rely.
        closeFloatingWindows();
        addPaneTab (projectsTabName(), projectBrowser.get());
        addPaneTab (stylesTabName(), stylesPanel.get());
        addPaneTab (propertiesTabName(), previewPanel.get());
        resized();
    }

    void PropertyPane::restoreExploded()
    {
        // Sets the flag itself instead of going through setExploded(), so the host is not
        // notified. Meant for a pane whose panels are in the main tabs, where explode() looks for
        // them.
        exploded = AppSettings::getBool ("propertypane.exploded", false);

        // The windows are not fitted to their contents, as their saved bounds are applied anyway.
        if (exploded)
            explode (false);
    }

    void PropertyPane::saveAndCloseFloatingWindows()
    {
        AppSettings::set ("propertypane.exploded", exploded);
        // Unlike unexplode(), this does not put the panels back into tabs, and the exploded flag
        // keeps its value.
        closeFloatingWindows();
    }

    void PropertyPane::hideFloatingWindows()
    {
        // Marks just the windows that were visible, so that showHiddenFloatingWindows() does not
        // bring up one the user had closed.
        for (auto* w : floatingWindows)
            if (w->isVisible())
            {
                w->setVisible (false);
                w->hiddenByPane = true;
            }
    }

    void PropertyPane::showHiddenFloatingWindows()
    {
        for (auto* w : floatingWindows)
            if (w->hiddenByPane)
            {
                // Clearing the mark makes a second call without a new hiding do nothing.
                w->hiddenByPane = false;
                w->setVisible (true);
            }
    }

    // Null while the panels are in tabs or docked. The setters below then do nothing, and the
    // visibility queries answer false.
    PropertyPaneFloatingWindow* PropertyPane::findWindowOf (juce::Component* c) const
    {
        for (auto* w : floatingWindows)
            if (w->getContentComponent() == c)
                return w;

        return nullptr;
    }

    void PropertyPane::showWindowOf (juce::Component* c, bool shown)
    {
        if (auto* w = findWindowOf (c))
        {
            w->setVisible (shown);

            // Raises the window without taking the keyboard focus from where the user is working.
            if (shown)
                w->toFront (false);
        }
    }

    void PropertyPane::setStylesWindowVisible (bool shown)      { showWindowOf (stylesPanel.get(), shown); }
    void PropertyPane::setPropertiesWindowVisible (bool shown)  { showWindowOf (previewPanel.get(), shown); }
    void PropertyPane::setProjectsWindowVisible (bool shown)    { showWindowOf (projectBrowser.get(), shown); }

    bool PropertyPane::isStylesWindowVisible() const            { auto* w = findWindowOf (stylesPanel.get()); return w != nullptr && w->isVisible(); }
    bool PropertyPane::isPropertiesWindowVisible() const        { auto* w = findWindowOf (previewPanel.get()); return w != nullptr && w->isVisible(); }
    bool PropertyPane::isProjectsWindowVisible() const          { auto* w = findWindowOf (projectBrowser.get()); return w != nullptr && w->isVisible(); }

    void PropertyPane::letGoOfPage()
    {
        if (page == nullptr || previewPanel == nullptr)
            return;
        // Lends the page out: it loses the preview, leaves the panel's children and is then
        // dropped from the layout. The page field keeps its pointer, which takePageBack() needs.
        page->setPreviewViewport (nullptr);
        previewPanel->removeChildComponent (page);
        previewPanel->setPage (nullptr);
    }

    void PropertyPane::takePageBack()
    {
        if (page == nullptr || previewPanel == nullptr)
            return;
        // Adding the page as a child here also removes it from any parent it was given meanwhile;
        // after that it gets the preview back.
        previewPanel->setPage (page);
        page->setPreviewViewport (getPreviewViewport());
    }
}

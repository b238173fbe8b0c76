#pragma once

#include "base/QuillJuce.h"
#include "shell/widgets/SplitContainer.h"
#include <functional>

namespace quill
{
    class GraphEditor;
    class PresetPanel;
    class ProjectBrowser;
    class ProjectBrowserHost;
    class PropertyPage;
    class PropertyPane;
    class DecoratedViewportFrame;
    class Viewport2D;

    /** Told after every dock and undock (the content component sets its column's minimum). */
    class IPropertyPanelEventListener
    {
    public:
        virtual ~IPropertyPanelEventListener() = default;
        virtual void layoutChanged (PropertyPane* pane) = 0;
    };

    /** What the pane needs of the layout that holds it: its column in the layout, the width it
        may dock in, where floating windows live. */
    class PropertyPaneHost
    {
    public:
        virtual ~PropertyPaneHost() = default;

        /** The width of the whole content (the standard layout's). */
        virtual int getContentWidth() const = 0;
        /** The pane column's minimum, and a new minimum and preferred size for it. */
        virtual double getPaneColumnMinimum() const = 0;
        virtual void setPaneColumn (double minimum, double preferred) = 0;
        /** The pane column's current size as a negative proportion of the whole. */
        virtual double getPaneColumnProportion() const = 0;
        /** The pane was exploded or put back together: lay out again. */
        virtual void paneExplodedChanged (bool exploded) = 0;
        /** The component floating windows become children of (null: the desktop). */
        virtual juce::Component* getFloatingWindowParent() = 0;
    };

    /** A floating window of an exploded pane; closing only hides it. */
    class PropertyPaneFloatingWindow : public juce::DocumentWindow
    {
    public:
        PropertyPaneFloatingWindow (const juce::String& title, const juce::String& settingsPrefix);

        void closeButtonPressed() override               { setVisible (false); }
        /** Tells the application's status manager, as the main window does. */
        void activeWindowStatusChanged() override;
        bool escapeKeyPressed()                          { return false; }

        const juce::String& getSettingsPrefix() const noexcept { return prefix; }
        void saveBounds() const;
        void restoreBounds();

        /** x, y, width and height as restore places them in the work areas given. */
        static juce::Rectangle<int> placeInWorkArea (juce::Rectangle<int> saved, const juce::Array<juce::Rectangle<int>>& areas);

        bool hiddenByPane = false;
        juce::Component* parentComponent = nullptr;

        static constexpr int minimumSize = 250;

    private:
        juce::String prefix;
    };

    //==============================================================================
    /** The standard layout's side pane: "Projects", "Styles" and "Properties + Preview" in one
        tab component; the property panel can be docked as a column of its own, and the whole
        pane exploded into three floating windows. Its arrangement is kept in the settings.
        Message thread only. */
    class PropertyPane : public juce::Component,
                         private juce::Button::Listener,
                         private juce::ChangeListener,
                         private ILayoutContainerListener
    {
    public:
        static constexpr int minimumTabsWidth = 310;
        static constexpr int minimumDockedWidth = 323;
        static constexpr int compositingWidth = 600;
        static constexpr int gap = 8;

        /** Makes the styles tab's content when it is first shown. */
        using StyleBrowserBuilder = std::function<std::unique_ptr<juce::Component>()>;

        PropertyPane (ProjectBrowserHost& projects, PropertyPaneHost& host, PresetPanel* presetPanel,
                      PropertyPage* page, StyleBrowserBuilder styleBrowserBuilder);
        ~PropertyPane() override;

        PropertyPage& getPage() noexcept                        { return *page; }
        /** The page leaves the pane for the other layout, and comes back. */
        void letGoOfPage();
        void takePageBack();
        Viewport2D* getPreviewViewport() const noexcept;
        DecoratedViewportFrame& getPreviewFrame() noexcept      { return *previewFrame; }
        ProjectBrowser* getProjectBrowser() const noexcept      { return projectBrowser.get(); }
        juce::StretchableLayoutManager& getPreviewLayout() noexcept;
        /** The docked split's layout, or null. */
        juce::StretchableLayoutManager* getDockedSplitLayout() noexcept;
        /** The split of the docked arrangement (the tabs, then the property panel), or null. */
        SplitContainer* getDockedSplit() const noexcept         { return dockedSplit.get(); }
        /** Holds the tabs, or the docked split while docked. */
        LayoutContainer& getLayoutContainer() noexcept          { return layoutContainer; }
        juce::TabbedComponent& getTabs() noexcept;
        /** The styles tab's content once built, else null. */
        juce::Component* getStyleBrowser() const noexcept;
        juce::Button& getDockButton() noexcept                  { return dockButton; }

        void addLayoutListener (IPropertyPanelEventListener* l) { layoutListeners.addIfNotAlreadyThere (l); }
        void connectPreviewToGraphEditor (GraphEditor* editor, bool connect);

        bool isExploded() const noexcept                        { return exploded; }
        int getMode() const noexcept                            { return mode; }
        bool isDockedToRight() const noexcept                   { return dockedToRight; }
        int getMinimumWidth() const noexcept                    { return mode == 1 ? minimumDockedWidth + minimumTabsWidth + gap : minimumDockedWidth; }

        // Tabs
        void showPropertiesPage();
        bool isPropertiesPageShown() const;
        void showStylesTab();
        /** Selects the styles tab (or shows its window) and builds its content: that content. */
        juce::Component* bringStylesTabForward();
        void toggleStylesAndProperties();
        /** Ctrl+Tab: while the pane sits in the window (not exploded), from the second tab to the
            third and from any other to the second, when there are that many. */
        void switchTab();
        void selectTabContaining (juce::Component* c);
        int tabIndexOf (juce::Component* c) const;

        // Docking
        /** The dock button's work: docks when there is room, else tells the user. */
        void dockButtonClicked();
        void dockToRight (bool wish);
        void undock (bool wish);
        void autoDock (juce::Rectangle<int> mainBounds);
        void restoreLayout();
        void saveLayout();

        // Floating
        void setExploded (bool shouldBeExploded);
        void restoreExploded();
        void saveAndCloseFloatingWindows();
        void hideFloatingWindows();
        void showHiddenFloatingWindows();
        void setStylesWindowVisible (bool shown);
        void setPropertiesWindowVisible (bool shown);
        void setProjectsWindowVisible (bool shown);
        bool isStylesWindowVisible() const;
        bool isPropertiesWindowVisible() const;
        bool isProjectsWindowVisible() const;
        const juce::OwnedArray<PropertyPaneFloatingWindow>& getFloatingWindows() const noexcept { return floatingWindows; }

        void resized() override;
        /** Lays the docked split and the preview panel out again (after their layouts were read back). */
        void layOutPanels();

        static constexpr const char* noRoomMessage = "There is no enough space to dock the property panel to right edge.";

    private:
        class PreviewPanel;
        class StylesPanel;
        class Tabs;

        void buttonClicked (juce::Button*) override             { dockButtonClicked(); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override;
        void layoutDone (LayoutContainer*) override             {}
        void setDockMode (int newMode, bool wish);
        void tellListeners();
        void explode (bool resizeToContent);
        void unexplode();
        /** Saves each floating window's bounds, takes its tab back and closes it. */
        void closeFloatingWindows();
        void addPaneTab (const juce::String& name, juce::Component* c);
        void removeTabNamed (const juce::String& name);
        PropertyPaneFloatingWindow* findWindowOf (juce::Component* content) const;
        void showWindowOf (juce::Component* content, bool shown);

        PropertyPaneHost& host;
        PropertyPage* page = nullptr;
        std::unique_ptr<PropertyPage> ownPage;
        std::unique_ptr<DecoratedViewportFrame> previewFrame;
        std::unique_ptr<StylesPanel> stylesPanel;
        std::unique_ptr<PreviewPanel> previewPanel;
        PresetPanel* presetPanel;
        LayoutContainer layoutContainer;
        std::unique_ptr<Tabs> tabs;
        std::unique_ptr<ProjectBrowser> projectBrowser;
        bool exploded = false;
        juce::OwnedArray<PropertyPaneFloatingWindow> floatingWindows;
        bool dockedToRight = false;
        int mode = 0;
        juce::ShapeButton dockButton { {}, juce::Colour (0xff808080), juce::Colour (0xffffa500), juce::Colours::black };
        std::unique_ptr<juce::TabbedComponent> dockedTabs;   // the property panel's own tabs while docked
        std::unique_ptr<SplitContainer> dockedSplit;
        float propEditPrefSize = 0.0f;
        float sizeBefore = 0.0f;
        juce::Array<IPropertyPanelEventListener*> layoutListeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyPane)
    };
}

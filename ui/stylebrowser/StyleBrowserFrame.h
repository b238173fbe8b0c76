#pragma once

#include "ui/stylebrowser/StyleBrowser.h"
#include "ui/stylebrowser/NonHierarchicalStyleBrowser.h"
#include "ui/stylebrowser/StyleInfoWidget.h"
#include "styledb/IStyleBrowserFrame.h"

namespace quill
{
    /** Shows a node again in the hierarchical view. */
    class IStyleNodeRefresher
    {
    public:
        virtual ~IStyleNodeRefresher() = default;
        virtual void refreshNode (CategoryTreeItem* node) = 0;
    };

    /** The browser as a whole, for the database commands that reload or merge the catalogue. */
    class IStyleDBUI
    {
    public:
        virtual ~IStyleDBUI() = default;
        virtual void closeViews() = 0;
        virtual void showCurrentView() = 0;
        virtual void rebuildHierarchy() = 0;
    };

    /** What the frame's owner does when the frame's top edge is double-clicked (the property
        pane does nothing). */
    class SplitterCallbacks
    {
    public:
        virtual ~SplitterCallbacks() = default;
        virtual void splitterCommand (int command)          { juce::ignoreUnused (command); }
    };

    /** The "Styles" page: the category tree and the searchable list of the style database as two
        interchangeable views, the information panel that slides in above the toolbar, and a
        toolbar of eight image buttons. It keeps the chosen view and drawing mode in the settings,
        mirrors what one view reports to the other and, at shut-down, stops the threads that
        serve the style thumbnails and the list. Message thread only.
    */
    class StyleBrowserFrame : public juce::Component,
                              public juce::Button::Listener,
                              public IStyleNodeRefresher,
                              public StyleBrowserCallbacks,
                              public IStyleDBUI,
                              public juce::KeyListener,
                              public IStyleBrowserFrame
    {
    public:
        static constexpr const char* viewKey = "stylebrowser.view";
        static constexpr const char* drawModeKey = "stylebrowser.drawmode";

        /** The panel's slide: 30 pixels every 10 ms up to 200, then its full 234. */
        static constexpr int slideStep = 30, slideTarget = 200, slideIntervalMs = 10, panelHeight = 234;

        explicit StyleBrowserFrame (int maxDepth = 96);
        ~StyleBrowserFrame() override;

        /** The last constructed frame, or null. */
        static StyleBrowserFrame* getInstance();

        void addStyleBrowserCallbacks (StyleBrowserCallbacks* listener);
        void setSplitterCallbacks (SplitterCallbacks* callbacks) noexcept   { splitterCallbacks = callbacks; }

        bool isBuilt() const noexcept                       { return hierarchicalBrowser->isBuilt(); }
        /** Fills the tree and restores the stored view and drawing mode; nothing while a merge with
            the shipped database is due and no merge log exists yet. */
        void buildAndRestoreSettings();

        /** Installs through the tree into the category (0, 5 no such category, 17 cancelled, or
            the installer's code), showing the tree first. */
        int installIntoCategory (const juce::String& categoryPath);

        void showHierarchicalView();
        void showListView();
        void setDrawMode (int mode);
        void toggleInfoPanel (bool show, bool animated);

        void layoutViews();
        void layoutToolbar();

        /** The shut-down step: closes the thumbnail queue and stops the wheel, loader and list
            threads, telling every thread to exit before any is waited for; returns within about
            two seconds whatever they do. */
        static void stopAllThreads();

        //==============================================================================
        StyleBrowser& getHierarchicalBrowser() noexcept             { return *hierarchicalBrowser; }
        NoneHierachicalStyleBrowser& getFlatBrowser() noexcept      { return *flatBrowser; }
        StyleInfoWidget& getInfoPanel() noexcept                    { return *infoPanel; }

        enum ButtonIndex { deleteIndex, addCategoryIndex, favouritesIndex, compactIndex, thumbnailIndex,
                           hierarchicalIndex, listIndex, infoToggleIndex, numButtons };
        juce::DrawableButton& getButton (ButtonIndex index)         { return *buttons[index]; }

        bool isSliding() const;
        /** One tick of the running slide (the timers call it; tests step it). */
        void slideTick();

        //==============================================================================
        // IStyleNodeRefresher
        void refreshNode (CategoryTreeItem* node) override;

        // IStyleDBUI
        void closeViews() override;
        void showCurrentView() override;
        void rebuildHierarchy() override;

        // StyleBrowserCallbacks
        void viewCleared (juce::Component* source) override;
        void nodeCommand (juce::Component* source, int command, CategoryTreeItem* node) override;
        void nodeShown (juce::Component* source, CategoryTreeItem* node) override;
        void nodeRefreshed (juce::Component* source, CategoryTreeItem* node) override;
        void nodeSelected (juce::Component* source, CategoryTreeItem* node) override;

        // IStyleBrowserFrame
        View* getView (int index) const override;

        void buttonClicked (juce::Button* button) override;
        bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;
        using juce::Component::keyPressed;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void resized() override;
        void paint (juce::Graphics& g) override;

    private:
        class SlideTimer;
        class CellView;

        void layoutSlide (int height);

        SplitterCallbacks* splitterCallbacks = nullptr;
        std::unique_ptr<juce::DrawableButton> buttons[numButtons];
        std::unique_ptr<StyleBrowser> hierarchicalBrowser;
        std::unique_ptr<NoneHierachicalStyleBrowser> flatBrowser;
        std::unique_ptr<StyleInfoWidget> infoPanel;
        std::unique_ptr<SlideTimer> slideInTimer, slideOutTimer;
        std::unique_ptr<CellView> treeCells, listCells;
        int currentHeight = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleBrowserFrame)
    };
}

#pragma once

#include "ui/stylebrowser/ContentScroller.h"
#include "ui/stylebrowser/DynamicStyleThumbnailPanel.h"
#include "ui/stylebrowser/StyleFolderContentListener.h"
#include "ui/stylebrowser/ThumbnailRenderThread.h"

namespace quill
{
    /** One tab of the simple interface: a horizontal strip of dynamic thumbnails of one category's
        styles, best speed-and-quality first, with scroll buttons, keyboard navigation and two
        worker threads (render starts on the picture; stored thumbnails without one). */
    class StyleFolderContentComponent : public juce::Component,
                                        public IScrollableContentHost,
                                        public DynamicStyleThumbnailListener,
                                        public IStyleNodeListener,
                                        public ThumbnailModelListener
    {
    public:
        /** Busy states of the state stack. */
        enum BusyState { idle = 0, filling = 1, stoppingThreads = 2, cancellingRenders = 3, startingThreads = 4 };

        static constexpr const char* autoApplyKey = "dummy.auto_apply_when_selection_changed";
        static bool isAutoApplyEnabled();
        static void setAutoApplyEnabled (bool enabled);

        /** Panel geometry: width, height and the distance from one panel to the next. */
        static constexpr int panelWidth = 120, panelHeight = 155, panelPitch = 125;

        StyleFolderContentComponent (CategoryTreeItem* folderNode, StyleFolderContentListener* listener,
                                     CategoryTreeItem* favouritesNode, bool isFavouritesFolder,
                                     StyleFolderContentOwner* owner);
        ~StyleFolderContentComponent() override;

        CategoryTreeItem* getFolderNode() const noexcept        { return folderNode.get(); }
        bool isFavouritesFolderStrip() const noexcept           { return favouritesFolder; }

        /** Fills the strip with the folder's styles (again only when forced) and starts the
            renders of the visible ones on the image. */
        void fill (const XImage* sourceImage, bool force);

        /** A new picture: copied, and the visible styles rendered on it. Nothing while busy. */
        void setSourceImage (const XImage* image);

        /** Restarts the threads: renders of the visible (or all) models on the image, else the
            stored thumbnails. */
        void refreshThumbnails (const XImage* image, bool visibleOnly);

        void stopThreads();
        void stopThreadsQuietly();
        void stopThreadsAndResetModels();

        /** Stops the threads and takes every thumbnail render out of the render queue. */
        void cancelThumbnailRenders();

        void deselectAll();
        bool isEmpty() const noexcept                           { return models.isEmpty(); }
        int getModelCount() const noexcept                      { return models.size(); }
        SimpleGUIThumbnailModel* getModel (int index) const     { return models[index].get(); }
        DynamicStyleThumbnailPanel* getPanel (int index) const  { return panels[index]; }
        int getScrollIndex() const noexcept                     { return scrollIndex; }
        bool isBusy() const noexcept                            { return stateStack.getLast() != idle; }
        ContentScroller& getLeftScroller() const noexcept       { return *leftScroller; }
        ContentScroller& getRightScroller() const noexcept      { return *rightScroller; }
        ThumbnailRenderThread& getRenderThread() const noexcept { return *renderThread; }

        /** Scrolls so that the panel is inside the strip. */
        void scrollToShow (DynamicStyleThumbnailPanel* panel);

        void selectPrevious();
        void selectNext();
        void applySelected();

        // Component
        void resized() override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void mouseExit (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress& key) override;

        // IScrollableContentHost
        bool canScroll (ContentScroller* scroller) override;
        void scrollBy (int steps) override;
        void updateScrollers() override;
        void repaintArea (juce::Rectangle<int> area) override   { repaint (area); }

        // DynamicStyleThumbnailListener
        void thumbnailClicked (DynamicStyleThumbnail* thumbnail, bool& handled) override;
        void thumbnailActivated (DynamicStyleThumbnail* thumbnail) override;

        // IStyleNodeListener
        void thumbnailChanged (CategoryTreeItem*) override  {}
        void nodeDeleted (CategoryTreeItem*) override       {}
        void childAdded (CategoryTreeItem* parent, CategoryTreeItem* child) override;
        void childRemoved (CategoryTreeItem* parent, CategoryTreeItem* child) override;

        // ThumbnailModelListener
        void favouriteRemoved (SimpleGUIThumbnailModel* model) override;

    private:
        struct StatePush
        {
            StatePush (StyleFolderContentComponent& c, int s) : owner (c) { owner.stateStack.add (s); }
            ~StatePush() { owner.stateStack.removeLast(); }
            StyleFolderContentComponent& owner;
        };

        void clearPanels();
        void appendStyle (CategoryTreeItem* node, bool inFavourites);
        void watch (CategoryTreeItem* node);
        int indexOfSelected() const;
        void moveSelection (int delta);
        bool isPanelVisible (const DynamicStyleThumbnailPanel& panel) const;

        CategoryTreeItem::Ptr folderNode;
        juce::OwnedArray<DynamicStyleThumbnailPanel> panels;
        juce::ReferenceCountedArray<SimpleGUIThumbnailModel> models;
        int scrollIndex = 0;
        bool moreToTheRight = false;
        int lastScrollIndex = 0;
        std::unique_ptr<ContentScroller> rightScroller, leftScroller;
        std::unique_ptr<ThumbnailRenderThread> renderThread;
        std::unique_ptr<StaticThumbnailRenderThread> staticThread;
        StyleFolderContentListener* listener;
        std::unique_ptr<XImage> sourceImage;
        juce::Component container;
        juce::Array<int> stateStack;
        CategoryTreeItem::Ptr favouritesNode;
        bool favouritesFolder;
        StyleFolderContentOwner* owner;
        juce::ReferenceCountedArray<CategoryTreeItem> watchedNodes;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleFolderContentComponent)
    };
}

/*
 * Shows the items of a selector's current category as a grid of thumbnail cells and caches their
 * pictures. The grid reaches its owner through the host interface, which supplies the model and
 * layout figures and takes clicks and keys in return. Pictures can come in from loader threads
 * while the message thread is at work, hence the lock beside the cache and the shared pointers it
 * gives out. A cell holds counted references to its item and its picture, so neither vanishes
 * while the cell stands.
 */
#pragma once

#include "ui/graphicselector/AsyncImageLoader.h"
#include <map>
#include <set>

namespace quill
{
    class GraphicSelectorImageGridWidget;

    /** What the grid needs of the selector that owns it. */
    class IGraphicSelectorGridHost
    {
    public:
        virtual ~IGraphicSelectorGridHost() = default;
        virtual GraphicSelectorModel* getModel() const = 0;
        virtual int getMode() const = 0;
        virtual int getGridSpacing() const = 0;
        virtual int getSelectionFrameWidth() const = 0;
        /** False when a listener refuses the item a cell. */
        virtual bool filterItem (GraphicSelectorItem* item) = 0;
        /* The image is a bare pointer and stays the caller's. A receiver that wants to keep the
           picture takes its own copy, as GraphicSelectorModel::selectItem() does. */
        virtual void itemClicked (GraphicSelectorItem* item, const XImage* image, bool notify) = 0;
        virtual void itemDoubleClicked() = 0;
        virtual bool selectorKeyPressed (const juce::KeyPress& key) = 0;
        virtual bool selectorKeyStateChanged (bool isDown) = 0;
    };

    /** A grid cell that knows its item (the brush-family browser finds the item under a click so). */
    class IHasSelectorItem
    {
    public:
        virtual GraphicSelectorItem* getItem() const = 0;
        virtual bool isSelected() const = 0;
    protected:
        /* Protected and not virtual: nobody can delete a cell through this interface. Cells belong
           to the widget's array. */
        ~IHasSelectorItem() = default;
    };

    /** Cached thumbnails are shared: a cell keeps its picture alive even when the cache replaces it. */
    using SharedThumbnail = std::shared_ptr<const XImage>;

    /** One thumbnail of the grid. */
    class GridItem : public juce::Component,
                     private juce::Button::Listener,
                     private GraphicSelectorItemListener,
                     public IHasSelectorItem
    {
    public:
        GridItem (GraphicSelectorImageGridWidget& widget, GraphicSelectorItem* item, bool selected, bool showToggle);
        ~GridItem() override;

        GraphicSelectorItem* getItem() const override  { return item.get(); }
        bool isSelected() const override               { return selected; }
        /* Changes this cell alone. Neither the model nor the cell selected before is told, so
           whoever moves the selection has to clear the old cell too. */
        void setSelected (bool s)                      { selected = s; repaint(); }
        juce::ToggleButton& getToggle() noexcept       { return toggle; }
        const XImage* getThumbnail();

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress&) override;
        bool keyStateChanged (bool isDown) override;

    private:
        void buttonClicked (juce::Button*) override;
        void itemStateChanged (GraphicSelectorItem*) override;
        void itemSelectionRequested (GraphicSelectorItem*) override;
        IGraphicSelectorEventHandler* handler() const;

        /* A plain reference, so the widget must outlive the cell. It does for the cells in its own
           array, which are destroyed with it. */
        GraphicSelectorImageGridWidget& widget;
        /* Counted: when the category drops its items, this one stays valid until the cell goes. */
        GraphicSelectorItem::Ptr item;
        bool selected;
        juce::ToggleButton toggle;
        SharedThumbnail image;
    };

    /** The thumbnail grid of a selector: the current category's items as cells, a cache of their
        images, produced at once under the wait cursor or on the loader threads. */
    class GraphicSelectorImageGridWidget : public juce::Component,
                                           public IAsyncImageTarget
    {
    public:
        explicit GraphicSelectorImageGridWidget (IGraphicSelectorGridHost& host);
        ~GraphicSelectorImageGridWidget() override;

        void rebuildGrid();
        void selectGridItem (GridItem* cell);
        void selectItem (GraphicSelectorItem* item);

        void storeImage (GraphicSelectorItem* item, std::unique_ptr<XImage> image) override;
        /* Returns the shared pointer by value, so the picture stays usable even if another thread
           replaces the cache entry right after the call. */
        SharedThumbnail findImage (GraphicSelectorItem* item) const;
        void clearImageCache();

        void startAsyncLoading (GraphicSelectorCategory* category, int width, int height);
        void stopAsyncLoading();
        bool isLoading() const;
        /** The loader, made on first use (tests shorten its time-out). */
        AsyncImageLoader* getLoader() const noexcept { return loader.get(); }

        int getNumCells() const override                       { return cells.size(); }
        /* The index must lie in 0 to getNumCells() - 1, because the cell is dereferenced at once.
           getCell() below gives null for an index outside that range instead. */
        GraphicSelectorItem* getCellItem (int i) const override { return cells[i]->getItem(); }
        GridItem* getCell (int i) const                        { return cells[i]; }
        juce::Viewport& getViewport() noexcept                 { return viewport; }
        juce::Component& getContent() noexcept                 { return content; }
        juce::Label& getEmptyLabel() noexcept                  { return emptyLabel; }
        IGraphicSelectorGridHost& getHost() noexcept           { return host; }

        void resized() override;
        bool keyPressed (const juce::KeyPress&) override;
        bool keyStateChanged (bool isDown) override;

    private:
        class GridViewport : public juce::Viewport
        {
        public:
            /* Runs while the widget itself is still being constructed, so it stores the reference
               and must not use the widget yet. */
            explicit GridViewport (GraphicSelectorImageGridWidget& w) : widget (w) {}
            void visibleAreaChanged (const juce::Rectangle<int>&) override;
            GraphicSelectorImageGridWidget& widget;
        };

        void imageArrived (GraphicSelectorItem* item) override;
        void produceImagesNow (GraphicSelectorCategory& category);
        /* One set of layout figures, returned by geometryOf() and taken by placeCells(), so that
           cell size and column count stem from the same calculation. */
        struct CellGeometry { int gap, w, h, columns; };
        CellGeometry geometryOf (GraphicSelectorCategory& category) const;
        void placeCells (const CellGeometry&, GraphicSelectorCategory&);

        IGraphicSelectorGridHost& host;
        GridViewport viewport { *this };
        juce::Component content;
        /* Declared after the content and the viewport and therefore destroyed before them: the
           cells go first, the components around them later. */
        juce::OwnedArray<GridItem> cells;
        juce::Label emptyLabel;
        /* Mutable so that const methods such as findImage() can take it. */
        mutable std::mutex cacheLock;
        std::map<juce::String, SharedThumbnail> imageCache;
        std::set<juce::String> preparedCategories;
        /* Null until it is made, which getLoader() passes on to its callers. Its place after the
           cache and the lock matters: members are destroyed in reverse order, so the loader goes
           while both still exist. */
        std::unique_ptr<AsyncImageLoader> loader;
        /** Made on the message thread; the loader thread only copies it. */
        juce::Component::SafePointer<GraphicSelectorImageGridWidget> self;
    };
}

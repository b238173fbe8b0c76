#pragma once

#include "ui/stylebrowser/IStyleThumbnailBrowser.h"
#include "ui/stylebrowser/ContentScroller.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/IStyleFactoryProvider.h"
#include "styledb/IThumbnailLoaderListener.h"

namespace quill
{
    class StyleThumbnailBrowser;
    class StyleThumbnailComponent;

    /** What a style thumbnail grid tells its owner. All operations do nothing by default. */
    class StyleThumbnailBrowserListener
    {
    public:
        virtual ~StyleThumbnailBrowserListener() = default;

        virtual void contextMenuRequested (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell, int x, int y)     { juce::ignoreUnused (browser, cell, x, y); }
        virtual void styleThumbnailDropped (StyleThumbnailBrowser* browser, CategoryTreeItem* node, int x, int y)           { juce::ignoreUnused (browser, node, x, y); }

        /** byMouse: true from a click and from selectNode, false from type-ahead. */
        virtual void cellSelected (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell, bool byMouse)             { juce::ignoreUnused (browser, cell, byMouse); }
        virtual void cellDoubleClicked (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell, const juce::MouseEvent& e) { juce::ignoreUnused (browser, cell, e); }

        /** Not called by the grid itself. */
        virtual void cellActivated (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell)                          { juce::ignoreUnused (browser, cell); }

        /** Style files dropped on the cell (for a drop on the grid, the folder cell the owner names, or null). */
        virtual void filesDropped (StyleThumbnailComponent* cell, const juce::StringArray& files)                          { juce::ignoreUnused (cell, files); }
        virtual void focusGained (StyleThumbnailBrowser* browser, juce::Component::FocusChangeType cause)                  { juce::ignoreUnused (browser, cause); }
        virtual void deleteRequested (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell)                       { juce::ignoreUnused (browser, cell); }
    };

    /** One cell of a style grid: a category-tree node, its thumbnail loaded on the first paint
        that shows images, the kinds of its input and output pins as bars on its edges and a
        badge when it is a shortcut.

        The loading thread delivers into the cell (thumbnailLoaded). The cell keeps only the
        request's serial and cancels through it, so its destructor waits for a delivery in flight
        and never touches a request the thread already deleted; the repaint after a delivery
        goes to the message thread through a SafePointer.
    */
    class StyleThumbnailComponent : public ThumbnailComponent,
                                    public IStyleFactoryProvider,
                                    public juce::FileDragAndDropTarget,
                                    public IThumbnailLoaderListener,
                                    public IStyleNodeListener,
                                    public IStyleThumbnailCell
    {
    public:
        /** The image may be null; the node is not owned (the owner's tree holds it). */
        StyleThumbnailComponent (const XImage* image, const juce::String& caption, CategoryTreeItem* node);
        ~StyleThumbnailComponent() override;

        CategoryTreeItem* getNode() const noexcept              { return node; }

        /** The node's caption; the cell's own when the node is gone. */
        juce::String getCaption() const override;

        std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override;

        void setCurrent (bool flag) noexcept                    { current = flag; }
        bool isCurrent() const noexcept                         { return current; }

        /** Cancels the pending thumbnail request (waiting for a delivery in flight). */
        void cancelThumbnailRequest();

        /** Drops every image; the next paint that shows images asks again. */
        void releaseImages();

        bool isRequestPending() const;

        ThumbnailComponent& getThumbnailComponent() override    { return *this; }
        bool hasCursor() const override                         { return current; }
        bool isCategoryWithChildren() const override;
        IStyleFactoryProvider* getStyleFactoryProvider() override { return this; }

        //==============================================================================
        void thumbnailLoaded (const XImage* image, IThumbnailRequest* request) override;
        void forgetRequest (IThumbnailRequest* request) override;

        void thumbnailChanged (CategoryTreeItem* node) override;
        void nodeDeleted (CategoryTreeItem* node) override;

        bool isInterestedInFileDrag (const juce::StringArray&) override     { return true; }
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        /** True when every file ends in ".style" or ".stylez", case ignored. */
        static bool areAllStyleFiles (const juce::StringArray& files);

        void paint (juce::Graphics& g) override;
        void paintDecorations (juce::Graphics& g) override;

        /** The colour of one pin-kind bit (1 image, 2 curve, 4 palette, 8 strokes, 16 mesh, 32 vector field). */
        static juce::Colour getPinKindColour (int bit);

    private:
        StyleThumbnailBrowser* getGrid() const;
        bool gridShowsImages() const;
        void requestThumbnailIfNeeded();
        void paintPinBars (juce::Graphics& g, int mask, bool rightEdge);
        void paintShortcutBadge (juce::Graphics& g, bool withImages);

        CategoryTreeItem* node;
        bool current = false, requestPending = false, answered = false;
        juce::CriticalSection requestLock;
        juce::uint64 requestSerial = 0;
        Component::SafePointer<Component> self { this };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleThumbnailComponent)
    };

    /** A scrollable grid of style cells: a text for an empty folder, scroll buttons at the top and
        bottom, a cell size kept in the settings, type-ahead selection by name, and drops of style
        files and of dragged style cells, all reported to the listener. Message thread only.
    */
    class StyleThumbnailBrowser : public ThumbnailBrowser,
                                  public juce::DragAndDropTarget,
                                  public juce::FileDragAndDropTarget,
                                  public IScrollableContentHost,
                                  public IStyleThumbnailBrowser
    {
    public:
        /** The prefix of type-ahead restarts after this long without a key. */
        static constexpr int typeAheadResetMs = 1000;

        StyleThumbnailBrowser (ThumbnailBrowserCallbacks* callbacks, StyleThumbnailBrowserListener* listener, int index,
                               bool keepThumbnailsOnClear, const juce::String& cellSizeKey);
        ~StyleThumbnailBrowser() override;

        /** The process-wide "stylebrowser.showscrollbars". */
        static void readSettings();
        static bool getShowScrollButtons();
        static void setShowScrollButtons (bool flag);

        /** Applies the size only while the user chose none (or when forced). */
        void setDefaultCellSize (int size, bool relayout, bool notify, bool force);
        void setUserCellSize (int size)                         { userCellSize = size; }
        int getUserCellSize() const noexcept                    { return userCellSize; }

        void setEmptyText (const juce::String& text);
        const juce::String& getEmptyText() const noexcept       { return emptyText; }
        void showEmptyLabel();
        juce::Label& getEmptyLabel() noexcept                   { return emptyLabel; }

        void relayout();

        void noteShownParent (CategoryTreeItem* node, bool sticky);
        bool isShownParentSticky() const noexcept               { return shownParentSticky; }
        CategoryTreeItem* getShownParent() const noexcept       { return shownParent; }

        StyleThumbnailComponent* getCell (int index) const;
        StyleThumbnailComponent* getFirstSelectedCell() const;
        StyleThumbnailComponent* getFirstCurrentCell() const;
        StyleThumbnailComponent* findCell (const CategoryTreeItem* node) const;

        void selectNode (CategoryTreeItem* node);
        void scrollIntoView (StyleThumbnailComponent* cell);

        void setCaptionFont (float height, float minHorizontalScale);

        /** Filled behind the cells (transparent: nothing). */
        void setBackgroundColour (juce::Colour colour)          { background = colour; repaint(); }
        void paint (juce::Graphics& g) override;

        ContentScroller& getTopScroller() noexcept              { return topScroller; }
        ContentScroller& getBottomScroller() noexcept           { return bottomScroller; }

        /** The clock of type-ahead (tests set their own). */
        void setClock (std::function<juce::int64()> millisecondClock)     { clock = std::move (millisecondClock); }

        //==============================================================================
        void addThumbnail (ThumbnailComponent* cell) override;
        void removeThumbnail (ThumbnailComponent* cell) override;
        void clearThumbnails() override;
        void deleteThumbnailComponents() override;

        void resized() override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        void focusGained (FocusChangeType cause) override;
        bool keyPressed (const juce::KeyPress& key) override;

        bool isInterestedInDragSource (const SourceDetails&) override      { return true; }
        void itemDropped (const SourceDetails& details) override;

        bool isInterestedInFileDrag (const juce::StringArray&) override    { return true; }
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        bool canScroll (ContentScroller* scroller) override;
        void scrollBy (int steps) override;
        void updateScrollers() override;
        void repaintArea (juce::Rectangle<int> area) override;

        StyleThumbnailBrowserListener* getListener() const noexcept    { return listener; }

        // The keyboard navigator's view of the grid; the cursor moves as a keyboard selection.
        ThumbnailBrowser& getThumbnailBrowser() override                { return *this; }
        IStyleThumbnailCell* thumbnailAt (int index) override           { return getCell (index); }
        IStyleThumbnailCell* getSelectedStyleThumbnail() override       { return getFirstSelectedCell(); }
        void moveCursorTo (IStyleThumbnailCell* cell) override;
        void scrollToMakeVisible (IStyleThumbnailCell* cell) override;

    private:
        StyleThumbnailComponent* cellOf (const juce::MouseEvent& e) const;

        ContentScroller topScroller, bottomScroller;
        StyleThumbnailBrowserListener* listener;
        ThumbnailBrowserCallbacks* ownerCallbacks;
        juce::Label emptyLabel { "emptylabel", {} };
        juce::String emptyText;
        CategoryTreeItem* shownParent = nullptr;
        bool shownParentSticky = false;
        bool keepThumbnailsOnClear;
        float captionFontHeight = -1.0f, captionMinHorizontalScale = 0.7f;
        juce::int64 lastKeyTime = 0;
        juce::String typedPrefix;
        int userCellSize = -1;
        juce::String cellSizeKey;
        std::function<juce::int64()> clock;
        juce::Colour background { 0x00000000u };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleThumbnailBrowser)
    };
}

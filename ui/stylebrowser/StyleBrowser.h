#pragma once

#include "ui/stylebrowser/StyleThumbnailBrowser.h"
#include "ui/stylebrowser/StyleBrowserCallbacks.h"
#include "ui/stylebrowser/IActivateStyleEventSource.h"
#include "ui/stylebrowser/DoubleClickTimer.h"
#include "ui/stylebrowser/ThumbnailKeyNavigator.h"
#include "styledb/IStyleBrowser.h"
#include "styledb/CategoryMenuBuilder.h"
#include <map>

namespace quill
{
    class StyleBrowserColumn;

    /** The category tree of the style database as a row of columns: column 0 lists the root
        categories, each further column the children of the node selected to its left. The columns
        on the path are narrow strips, the last visible one a wide grid. Clicks open categories and
        show a node, a double click applies a style, cells are dragged onto categories (move, or
        shortcut with Shift), style files dropped onto categories are installed, and a context menu
        runs the node's commands. Every change of the tree is saved. Message thread only.

        A tab of the property pane hosts it as a plain component: it fills whatever bounds it gets.
    */
    class StyleBrowser : public juce::Component,
                         public ThumbnailBrowserCallbacks,
                         public StyleThumbnailBrowserListener,
                         public IActivateStyleEventSource,
                         public IStyleBrowser
    {
    public:
        /** Node capabilities (CategoryTreeItem::getPermittedOperations); the menu ids are the same. */
        enum Capability
        {
            addChildCategoryCap = 0x1, deleteCategoryCap = 0x2, editCategoryCap = 0x4, addBuiltInFiltersCap = 0x20,
            installCap = 0x200, moveToCap = 0x1000, sendToFavoritesCap = 0x2000, sendShortcutCap = 0x4000,
            deleteStyleCap = 0x8000, deletePresetCap = 0x10000, deleteShortcutCap = 0x20000, deleteBuiltInFilterCap = 0x40000,
            mergeLogCommand = 0x800000, updateIdCap = 0x1000000, saveToFileCap = 0x2000000, applicableCap = 0x4000000,
            editPropertiesCap = 0x20000000,
            anyDeleteCaps = 0x78002
        };

        /** The first ids of the "Move to" and "Send shortcut to ..." sub-menus (one more than their bases). */
        static constexpr int moveToBase = 0x40000000 + 10001, shortcutBase = 0x40000000 + 20001;

        static constexpr const char* cellSizeKey = "stylebrowser.cellsize";
        static constexpr const char* myStylesPath = "User/My Styles";

        explicit StyleBrowser (int maxDepth = 96);
        ~StyleBrowser() override;

        /** The last constructed browser (the merge command reaches it so), or null. */
        static StyleBrowser* getInstance();

        void addStyleBrowserCallbacks (StyleBrowserCallbacks* listener);
        void removeStyleBrowserCallbacks (StyleBrowserCallbacks* listener);

        void rebuild();
        bool isBuilt() const noexcept                       { return built; }
        void resetColumns (bool notify);

        void showNode (CategoryTreeItem* node) override;
        void locateNode (CategoryTreeItem* node);
        void refreshNodeCells (CategoryTreeItem* node, bool notify) override;
        StyleThumbnailBrowser* findColumnShowing (CategoryTreeItem* node) override;
        bool deleteNode (CategoryTreeItem* node, bool quiet) override;
        StyleThumbnailBrowser* getColumnAfter (CategoryTreeItem* node);

        CategoryTreeItem* getCurrentItem() const;
        void addChildCategoryToCurrent();
        bool deleteCurrent();
        void sendCurrentToFavorites();

        /** 5 for an unknown path; otherwise opens the columns down to it and runs Install (17 on cancel). */
        int installIntoCategoryPath (const juce::String& path);

        void setDrawMode (int mode);
        void saveScrollAnchors (juce::Array<CategoryTreeItem*>& list) const;
        void restoreScrollAnchors (const juce::Array<CategoryTreeItem*>& list);
        /** Scrolls the grid so that the anchor's cell is in the first visible row (as far as it can scroll). */
        static void restoreScrollAnchor (StyleThumbnailBrowser& grid, CategoryTreeItem* anchor);
        void collectAllCells (juce::Array<StyleThumbnailComponent*>& list) const;

        /** Merges the shipped database under the merging window; closing the window rebuilds the
            browser. The merge's result (0 done); a merge that failed closes the window unannounced. */
        static int mergeWithSystemDatabase (StyleBrowser* browser, bool force);

        //==============================================================================
        int getMaxDepth() const noexcept                    { return columns.size(); }
        StyleThumbnailBrowser* getColumn (int index) const  { return columns[index]; }
        int getNumVisibleColumns() const;

        /** The context menu's entries for the cell (the ids are the command ids). */
        juce::PopupMenu buildContextMenu (StyleThumbnailComponent* cell, CategoryMenuBuilder& moveMenu, CategoryMenuBuilder& shortcutMenu);

        /** Runs a command of the context menu (0: dismissed) and saves the database. */
        void runMenuCommand (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, int command,
                             CategoryMenuBuilder& moveMenu, CategoryMenuBuilder& shortcutMenu);

        /** The menu shown by a right click; tests answer it (a dismissed menu is 0). */
        using MenuRunner = std::function<int (const juce::PopupMenu&)>;
        void setMenuRunner (MenuRunner runner)              { menuRunner = std::move (runner); }

        /** The drag image of a node: 50 x 50, bevelled, the thumbnail over it. */
        static juce::Image makeDragImage (CategoryTreeItem* node);

        /** Starts dragging the cell from the view at the main drag container (both views drag so). */
        static void startCellDrag (juce::Component* view, StyleThumbnailComponent* cell);

        /** Whether the node may move into the category: not onto itself, its parent or its own
            sub-tree, and not where a child already shows its item (which the box titled "Style
            Browser" says). */
        static bool canMoveNodeTo (CategoryTreeItem* node, CategoryTreeItem* category, juce::Component* boxParent);

        /** The commands both views run alike on an item node: "Update the ID in the style XML",
            "Save style to file..." and "Merge Log..."; false for any other command. */
        static bool runItemCommand (CategoryTreeItem* node, int command);

        /** The Shift state of drops (the class library's by default; tests set their own). */
        void setShiftQuery (std::function<bool()> query)    { shiftQuery = std::move (query); }

        void addChildCategory (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell);
        void editCategory (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell);
        void deleteNodeCommand (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, bool quiet);
        void moveNode (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, CategoryTreeItem* category);
        int installFromDialog (StyleThumbnailComponent* cell, CategoryTreeItem* target);

        //==============================================================================
        void resized() override;

        // ThumbnailBrowserCallbacks
        void thumbnailClicked (int columnIndex, int cellIndex) override;
        void cellSizeChanged (int columnIndex, int size, bool applyToAll) override;
        void thumbnailDragStarted (int columnIndex, int cellIndex) override;
        juce::Component* getPrecedingSelection (ThumbnailBrowser* column) override;
        void thumbnailRemoved (ThumbnailBrowser* column, ThumbnailComponent* cell) override;

        // StyleThumbnailBrowserListener
        void contextMenuRequested (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, int x, int y) override;
        void styleThumbnailDropped (StyleThumbnailBrowser* column, CategoryTreeItem* node, int x, int y) override;
        void cellSelected (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, bool byMouse) override;
        void cellDoubleClicked (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, const juce::MouseEvent& e) override;
        void cellActivated (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell) override;
        void filesDropped (StyleThumbnailComponent* cell, const juce::StringArray& files) override;

        // IActivateStyleEventSource
        void activateStyle (IStyleFactoryProvider* provider) override;
        void activateStyleByDoubleClick (IStyleFactoryProvider* provider, const juce::MouseEvent* event) override;

        DoubleClickTimer* getDoubleClickTimer() const noexcept  { return doubleClickTimer.get(); }

    private:
        struct UuidLess { bool operator() (const juce::Uuid& a, const juce::Uuid& b) const; };

        void fillColumn (StyleThumbnailBrowser* column, const juce::Array<CategoryTreeItem*>& nodes, const juce::String& emptyText);
        void openNode (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell);
        void refillColumn (StyleThumbnailBrowser* column, CategoryTreeItem* node, CategoryTreeItem* nodeToSelect);
        void syncColumn (StyleThumbnailBrowser* column, CategoryTreeItem* node);
        void refreshInPlace (CategoryTreeItem* node);
        void reselectInColumnShowing (CategoryTreeItem* node);
        void detachFromParent (CategoryTreeItem* node);
        StyleThumbnailComponent* cellFor (CategoryTreeItem* node);
        StyleThumbnailComponent* findCurrentCell() const;
        void childrenOf (CategoryTreeItem* node, juce::Array<CategoryTreeItem*>& out, juce::String& emptyText) const;
        CategoryTreeItem* installTargetFor (CategoryTreeItem* node) const;
        void reselectAfterPackage (CategoryTreeItem* installed);
        bool isShiftDown() const;
        void save();

        juce::OwnedArray<StyleThumbnailBrowser> columns;
        juce::Colour columnColour;
        juce::Array<StyleBrowserCallbacks*> listeners;
        bool built = false;
        std::unique_ptr<DoubleClickTimer> doubleClickTimer;
        std::unique_ptr<ThumbnailKeyNavigator> keyNavigator;
        std::map<juce::Uuid, std::unique_ptr<StyleThumbnailComponent>, UuidLess> cellsByNode;
        MenuRunner menuRunner;
        std::function<bool()> shiftQuery;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleBrowser)
    };
}

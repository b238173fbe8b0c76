#pragma once

#include "ui/stylebrowser/StyleThumbnailBrowser.h"
#include "ui/stylebrowser/StyleBrowserCallbacks.h"
#include "ui/stylebrowser/IActivateStyleEventSource.h"
#include "ui/stylebrowser/DoubleClickTimer.h"
#include "ui/stylebrowser/ThumbnailKeyNavigator.h"
#include "styledb/CategoryMenuBuilder.h"
#include "styledb/StyleDB.h"
#include <deque>
#include <map>

namespace quill
{
    class NoneHierachicalStyleBrowser;

    /** The list's search field. */
    class FilterTextBox : public juce::TextEditor
    {
    public:
        FilterTextBox() : juce::TextEditor ({}, 0) {}
    };

    /** One queued request of the list: a search for a text, or a reset of the grid. */
    struct BuilderCommand
    {
        enum Kind { search = 0, reset = 1 };
        int kind = search;
        juce::String text;
    };

    /** Puts "No styles found." into the list's grid when a search stays empty for 2 seconds. */
    class EmptyTextTimer : public juce::Timer
    {
    public:
        explicit EmptyTextTimer (StyleThumbnailBrowser& g) : grid (g) {}
        void timerCallback() override;

        static constexpr int intervalMs = 2000;

    private:
        StyleThumbnailBrowser& grid;
    };

    /** What the list and its builder thread share: the command queue, the current result, the
        cells made so far (owned, one per item) and the count of results handed to the grid, all
        under the one lock. */
    struct ListModel
    {
        struct UuidLess { bool operator() (const juce::Uuid& a, const juce::Uuid& b) const; };

        juce::CriticalSection lock;
        std::deque<BuilderCommand> commands;
        juce::ReferenceCountedArray<CategoryTreeItem> results;
        std::map<juce::Uuid, std::unique_ptr<StyleThumbnailComponent>, UuidLess> cellsByItem;
        int addedCount = 0;
        std::unique_ptr<EmptyTextTimer> emptyTextTimer;
    };

    /** The process-wide worker that fills the list: it takes the queued commands, asks the
        database for the matching items and hands the grid five cells at a time.

        It touches the grid only while it holds the message-manager lock taken for itself, which
        fails once the thread is asked to exit, so a message thread that waits for it at shut-down
        is never waited for in turn.
    */
    class BrowserBuilderThread : public juce::Thread
    {
    public:
        /** The thread, created on first use (not started). */
        static BrowserBuilderThread* getInstance();
        /** The thread when it exists, never creating it. */
        static BrowserBuilderThread* getInstanceIfExists();
        /** Deletes it (it must have exited, or it is stopped here); a later getInstance makes a new one. */
        static void deleteInstance();

        ~BrowserBuilderThread() override;

        /** The list it fills; set while the thread does not run. */
        void setTarget (NoneHierachicalStyleBrowser* list, ListModel* model, int batchSize);

        /** One pass of the loop without its sleep: a command, or else the next batch. False when
            there was nothing to do, or when the thread is to end. */
        bool runOnePass();

        void run() override;

        /** How long the thread rests between cells and batches. */
        static constexpr int restMs = 10;

    private:
        BrowserBuilderThread();
        bool addNextBatch();
        bool rest (int ms);

        NoneHierachicalStyleBrowser* list = nullptr;
        ListModel* model = nullptr;
        int batchSize = 5;
        juce::String searchText;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserBuilderThread)
    };

    /** The style browser's list view: a search field over one grid that lists every style and
        built-in filter whose name holds the text, sorted by name, filled off the message thread.
        Its menu, double click and drag are the tree's with fewer commands, plus "Locate", which
        shows the item in the tree. */
    class NoneHierachicalStyleBrowser : public juce::Component,
                                        public ThumbnailBrowserCallbacks,
                                        public StyleThumbnailBrowserListener,
                                        public juce::Button::Listener,
                                        public juce::TextEditor::Listener,
                                        public IActivateStyleEventSource,
                                        public juce::KeyListener,
                                        public StyleDBListener
    {
    public:
        static constexpr const char* cellSizeKey = "stylebrowser.flat.cellsize";
        static constexpr const char* noStylesText = "No styles found.";
        /** Menu ids of the list's own entries (the rest are the tree's capability bits). */
        static constexpr int locateCommand = 0x40000000;

        NoneHierachicalStyleBrowser();
        ~NoneHierachicalStyleBrowser() override;

        void addStyleBrowserCallbacks (StyleBrowserCallbacks* listener)      { listeners.addIfNotAlreadyThere (listener); }
        void removeStyleBrowserCallbacks (StyleBrowserCallbacks* listener)   { listeners.removeFirstMatchingValue (listener); }

        bool isBuilt() const noexcept                       { return built; }
        void startBuilding();
        void rebuildList();
        void clearList (bool notify);
        StyleThumbnailComponent* refreshNode (CategoryTreeItem* node, bool notify);

        StyleThumbnailComponent* getCurrentCell() const;
        CategoryTreeItem* getCurrentItem() const;
        bool deleteCurrent();
        void focusSearchField();

        void setDrawMode (int mode);
        void saveScrollAnchors (juce::Array<CategoryTreeItem*>& list) const;
        void restoreScrollAnchors (const juce::Array<CategoryTreeItem*>& list);
        void collectGridCells (juce::Array<StyleThumbnailComponent*>& list) const;
        void collectCachedCells (juce::Array<StyleThumbnailComponent*>& list) const;

        //==============================================================================
        /** The menu's entries for the cell (the ids are the command ids). */
        juce::PopupMenu buildContextMenu (StyleThumbnailComponent* cell, CategoryMenuBuilder& moveMenu, CategoryMenuBuilder& shortcutMenu);
        /** Runs a command of the menu (0: dismissed) and saves the database. */
        void runMenuCommand (StyleThumbnailComponent* cell, int command, CategoryMenuBuilder& moveMenu, CategoryMenuBuilder& shortcutMenu);

        using MenuRunner = std::function<int (const juce::PopupMenu&)>;
        void setMenuRunner (MenuRunner runner)              { menuRunner = std::move (runner); }

        void moveNode (StyleThumbnailComponent* cell, CategoryTreeItem* category);
        int installFromDialog (StyleThumbnailComponent* cell);

        /** Where "Install..." puts what it installs for a cell: the cell's category when "User/My
            Styles" holds it, else "User/My Styles". */
        static CategoryTreeItem* installTargetFor (CategoryTreeItem* node);

        //==============================================================================
        FilterTextBox& getSearchField() noexcept            { return searchField; }
        juce::Button& getClearButton() noexcept             { return *clearButton; }
        juce::Label& getSearchLabel() noexcept              { return searchLabel; }
        StyleThumbnailBrowser& getGrid() noexcept           { return *grid; }
        ListModel& getModel() noexcept                      { return model; }
        DoubleClickTimer* getDoubleClickTimer() const noexcept { return doubleClickTimer.get(); }

        //==============================================================================
        void resized() override;
        void buttonClicked (juce::Button* button) override;
        void textEditorTextChanged (juce::TextEditor& editor) override;
        bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;
        using juce::Component::keyPressed;

        // ThumbnailBrowserCallbacks
        void cellSizeChanged (int browserId, int size, bool applyToAll) override;
        void thumbnailDragStarted (int browserId, int index) override;
        juce::Component* getPrecedingSelection (ThumbnailBrowser*) override     { return nullptr; }
        void thumbnailRemoved (ThumbnailBrowser* browser, ThumbnailComponent* cell) override;

        // StyleThumbnailBrowserListener
        void contextMenuRequested (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell, int x, int y) override;
        void cellSelected (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell, bool byMouse) override;
        void cellDoubleClicked (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell, const juce::MouseEvent& e) override;
        void cellActivated (StyleThumbnailBrowser* browser, StyleThumbnailComponent* cell) override;
        void focusGained (StyleThumbnailBrowser* browser, juce::Component::FocusChangeType cause) override;

        // IActivateStyleEventSource
        void activateStyle (IStyleFactoryProvider* provider) override;
        void activateStyleByDoubleClick (IStyleFactoryProvider* provider, const juce::MouseEvent* event) override;

        // StyleDBListener
        void itemRemoved (StyleDB* database, StyleDBItem* item, CategoryTreeItem* category) override;

        //==============================================================================
        // The builder thread's steps on the message thread (it holds the message-manager lock).
        void builderClearGrid();
        /** Appends the node's cell (made on first use); false when the program is shutting down. */
        bool builderAddCell (CategoryTreeItem* node);
        void builderLayOut();

    private:
        void queueSearch (const juce::String& text, bool withReset);
        void save();

        FilterTextBox searchField;
        std::unique_ptr<juce::DrawableButton> clearButton;
        juce::Label searchLabel { {}, "Search:" };
        std::unique_ptr<StyleThumbnailBrowser> grid;
        bool built = false;
        ListModel model;
        std::unique_ptr<DoubleClickTimer> doubleClickTimer;
        juce::Array<StyleBrowserCallbacks*> listeners;
        std::unique_ptr<ThumbnailKeyNavigator> keyNavigator;
        MenuRunner menuRunner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoneHierachicalStyleBrowser)
    };
}

#pragma once

#include "stock/ui/FotoliaDetailViewer.h"
#include "stock/FotoliaStock.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "foundation/DialogService.h"
#include <atomic>

namespace quill::fotolia
{
    /** The browser category's flags: text rows under each thumbnail, aligned bottom-centre,
        loaded on the image threads, no horizontal scrolling. */
    constexpr int browserCategoryFlags = 0x642;
    /** The browser's selector: no tabs and no bottom bar, columns following the width, large
        cells stretched on resizing, a double click accepting. */
    constexpr int browserSelectorMode = 27784;
    constexpr int browserPageSize = 64;

    /** The three text rows of a result cell: "#id", the licence range, the title. */
    class SearchResultRowProvider : public IGraphicSelectorTitleRowProvider
    {
    public:
        juce::String getRowText (GraphicSelectorItem* item, int row) override;
        int getRowHeight (int row) override;
        int getNumRows() override                          { return 3; }
        juce::Justification getRowJustification (int row) override;
        float getRowMinimumScale (int row) override;
    };

    class IPagingControlListener
    {
    public:
        virtual ~IPagingControlListener() = default;
        virtual void pageChanged (int firstItem, int count) = 0;
    };

    /** "Previous", the page number, " of N (M images found)" and "Next". */
    class PagingControl : public juce::Component,
                          private juce::TextEditor::Listener
    {
    public:
        PagingControl();
        ~PagingControl() override;

        void setItemsPerPage (int n) noexcept             { itemsPerPage = n; }
        void setTotalItems (int n);
        int getTotalItems() const noexcept                { return totalItems; }
        int getNumPages() const noexcept                  { return numPages; }
        int getCurrentPage() const noexcept               { return currentPage; }
        int getPreferredWidth() const;
        void addListener (IPagingControlListener* l)      { listeners.addIfNotAlreadyThere (l); }
        void removeListener (IPagingControlListener* l)   { listeners.removeFirstMatchingValue (l); }

        /** One page on or back, as a click on "Next" or "Previous" does. */
        void movePage (int delta);
        /** The page editor's Return. */
        void pageTyped();

        juce::Label& getPreviousLabel() noexcept          { return previous; }
        juce::Label& getNextLabel() noexcept              { return next; }
        juce::TextEditor& getPageEditor() noexcept        { return pageEditor; }
        juce::Label& getRangeLabel() noexcept             { return range; }

        void resized() override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void updateDisplay();
        bool goTo (int page);

        juce::Label previous, range, next;
        juce::TextEditor pageEditor;
        int itemsPerPage = 0, totalItems = 0, numPages = 0, currentPage = 0;
        juce::Array<IPagingControlListener*> listeners;
    };

    /** The "Fotolia" and "Local" toggles, one half each. */
    class DataSourceSelectorWidget : public juce::Component
    {
    public:
        static constexpr int radioGroup = 1111;
        explicit DataSourceSelectorWidget (juce::Button::Listener& listener);
        juce::TextButton& getFotoliaButton() noexcept     { return fotolia; }
        juce::TextButton& getLocalButton() noexcept       { return local; }
        void resized() override;

    private:
        juce::TextButton fotolia, local;
    };

    /** The stock image browser: keywords, source, results grid and detail viewer, paging, login
        row, settings and "Add to project as new image". */
    class FotoliaSimpleSelectDialog : public juce::Component,
                                      public IGraphicSelectorModalFrame,
                                      public IContainsGraphicsSelector,
                                      private juce::Button::Listener,
                                      private IPagingControlListener,
                                      private juce::TextEditor::Listener,
                                      private FotoliaStockListener,
                                      private FotoliaDetailViewerListener,
                                      private SystemButtonListener,
                                      private juce::Timer
    {
    public:
        static constexpr int defaultWidth = 1000, defaultHeight = 700, minWidth = 785, minHeight = 600;

        explicit FotoliaSimpleSelectDialog (GraphicSelectorModel& model);
        ~FotoliaSimpleSelectDialog() override;

        /** A new search for the editor's keywords. */
        void newSearch();
        void search (bool newSearch, const juce::String& keywords, int firstItem, int count);

        /** The frame that holds the dialog: its resize limits. */
        void setParentDialog (juce::ResizableWindow* frame);

        GraphicSelector* getGraphicSelector() override        { return &selector; }
        void okPressed (GraphicSelector*) override;
        void cancelPressed (GraphicSelector*) override        { exitParentDialog (*this, 0); }

        juce::TextEditor& getKeywordEditor() noexcept         { return keywordEditor; }
        juce::TextButton& getSearchButton() noexcept          { return searchButton; }
        juce::TextButton& getAddButton() noexcept             { return addButton; }
        juce::TextButton& getCancelButton() noexcept          { return cancelButton; }
        juce::TextButton& getLoginButton() noexcept           { return loginButton; }
        juce::TextButton& getLogoutButton() noexcept          { return logoutButton; }
        juce::TextButton& getSettingsButton() noexcept        { return settingsButton; }
        juce::Label& getStatusLabel() noexcept                { return statusLabel; }
        DataSourceSelectorWidget& getDataSourceWidget() noexcept { return dataSource; }
        PagingControl& getPagingControl() noexcept            { return paging; }
        FotoliaDetailViewer& getDetailViewer() noexcept       { return detailViewer; }
        int getResultCount() const noexcept                   { return resultCount; }
        /** The first tick of the start timer (tests call it). */
        void timerCallback() override;

        void resized() override;
        void paint (juce::Graphics&) override;

    private:
        void buttonClicked (juce::Button*) override;
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void pageChanged (int firstItem, int count) override;
        void stockLoggedIn (FotoliaStock&) override           { updateLoginRow(); }
        void stockLoggedOut (FotoliaStock&) override          { updateLoginRow(); }
        void stockDataSourceChanged (FotoliaStock&) override;
        void addToProjectRequested (FotoliaDetailViewer&, SearchResultItem&) override { exitParentDialog (*this, 1); }
        void closeButtonPressed() override                    { exitParentDialog (*this, 0); }

        friend bool runFotoliaStockBrowser (GraphicSelectorModel&, juce::String&);

        void updateLoginRow();
        void setResultCount (int total);
        bool searchService (GraphicSelectorCategory& category, bool isNew, const juce::String& keywords, int firstItem, int count);
        void searchLocal (GraphicSelectorCategory& category, bool isNew, const juce::String& keywords, int firstItem, int count);

        GraphicSelectorModel::Ptr model;
        juce::Label keywordsLabel;
        juce::TextEditor keywordEditor;
        juce::TextButton searchButton;
        DataSourceSelectorWidget dataSource { *this };
        GraphicSelector selector;
        juce::Label statusLabel;
        juce::TextButton loginButton, logoutButton;
        PagingControl paging;
        juce::TextButton settingsButton, addButton, cancelButton;
        FotoliaDetailViewer detailViewer;
        std::unique_ptr<ResizeControlTimer> resizeTimer;
        bool focusPending = true;
        bool searching = false;
        int resultCount = 0;
        int pageSize = browserPageSize;
        juce::Rectangle<int> lastBounds;
        juce::String searchKeywords;
        std::atomic<bool> cancelFlag { false };
        juce::ResizableWindow* frame = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaSimpleSelectDialog)
    };

    /** Runs the browser over the main window; `keywords` in and out. True when it ended with a
        pick and the model has a current item. */
    bool runFotoliaStockBrowser (GraphicSelectorModel& model, juce::String& keywords);

    /** Gives the browser model the thumbnails of the hub's data source. */
    void installBrowserImageFactory (GraphicSelectorModel& model);
}

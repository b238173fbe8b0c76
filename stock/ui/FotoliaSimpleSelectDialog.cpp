/*
 * Runs the stock image browser: a keyword search over either the online service or the local
 * index, whose results fill a shared GraphicSelectorModel one page at a time. New searches come
 * from newSearch, which fixes the keywords, and page changes come from PagingControl through
 * pageChanged; both end in search, which clears the category and lets searchLocal or searchService
 * refill it. Only a new search sets the result count, and with it the pager. The dialog listens to
 * the FotoliaStock hub, so switching the source there starts a new search. Everything here runs on
 * the message thread, and a flag keeps searches from nesting.
 */
#include "stock/ui/FotoliaSimpleSelectDialog.h"
#include "stock/ui/FotoliaSettingsDialog.h"
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/ui/FotoliaSelectorModelBuilder.h"
#include "stock/StockFiles.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/DialogService.h"
#include "foundation/MessageFormat.h"
#include "foundation/ScopedWaitCursor.h"

namespace quill::fotolia
{
    namespace
    {
        const juce::Colour panelColour (0xffd3d3d3);

        void warn (const juce::String& text, juce::Component* parent)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", text, TRANS ("OK"), parent);
        }

        int textWidth (const juce::Label& label)
        {
            return label.getFont().getStringWidth (label.getText());
        }

        // Dispatches messages for the given time before returning. Clicks and timer ticks can
        // therefore arrive in the middle of the calling method, which must be ready for that.
        void letMessagesRun (int ms)
        {
            if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
                mm->runDispatchLoopUntil (ms);
        }
    }

    //==============================================================================
    juce::String SearchResultRowProvider::getRowText (GraphicSelectorItem* base, int row)
    {
        // Items of another type give an empty text, so the provider can be used with a mixed
        // model.
        auto* item = dynamic_cast<SearchResultItem*> (base);
        if (item == nullptr)
            return {};
        switch (row)
        {
            case 0:  return juce::String::formatted ("#%d", item->getMediaId());
            case 1:  return item->getLicenceRangeText();
            case 2:  return item->getTitle();
            default: return {};
        }
    }

    // The three text rows take 8 + 8 + 16 = 32 units; other rows have no height.
    int SearchResultRowProvider::getRowHeight (int row)
    {
        return row == 0 || row == 1 ? 8 : row == 2 ? 16 : 0;
    }

    juce::Justification SearchResultRowProvider::getRowJustification (int row)
    {
        return row >= 0 && row < 3 ? juce::Justification::topLeft : juce::Justification::centred;
    }

    // The number and licence rows may be squeezed to 0.3 of their width, while the title keeps its
    // full scale.
    float SearchResultRowProvider::getRowMinimumScale (int row)
    {
        return row == 0 || row == 1 ? 0.3f : row == 2 ? 1.0f : 0.7f;
    }

    //==============================================================================
    PagingControl::PagingControl()
    {
        previous.setText (TRANS ("Previous"), juce::dontSendNotification);
        next.setText (TRANS ("Next"), juce::dontSendNotification);
        // The two links are plain labels, so their clicks reach this control through a mouse
        // listener and are told apart in mouseUp.
        for (auto* link : { &previous, &next })
        {
            link->setFont (link->getFont().withStyle (juce::Font::underlined));
            link->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            link->addMouseListener (this, false);
        }
        pageEditor.addListener (this);
        pageEditor.setInputRestrictions (6, "0123456789");
        // The parts start hidden; setTotalItems shows them once there is something to page
        // through.
        for (auto* c : std::initializer_list<juce::Component*> { &previous, &pageEditor, &range, &next })
            addChildComponent (c);
    }

    PagingControl::~PagingControl() = default;

    // The page size must be set beforehand, as the page count is worked out here. The division
    // rounds up: with 20 items per page, 40 items make 2 pages and 41 make 3. A page size of 0
    // gives no pages. The control goes back to the first page without telling its listeners.
    void PagingControl::setTotalItems (int n)
    {
        totalItems = n;
        numPages = itemsPerPage > 0 ? (n + itemsPerPage - 1) / itemsPerPage : 0;
        currentPage = 0;
        updateDisplay();
        for (auto* c : std::initializer_list<juce::Component*> { &previous, &pageEditor, &range, &next })
            c->setVisible (n != 0);
    }

    void PagingControl::updateDisplay()
    {
        // Pages count from 0 inside and from 1 on screen. The text is set without a change
        // notification.
        pageEditor.setText (juce::String (currentPage + 1), false);
        range.setText (juce::String::formatted (TRANS (" of %d (%d images found)").toRawUTF8(), numPages, totalItems),
                       juce::dontSendNotification);
        // The range label is as wide as its text, so a new text moves the "Next" link.
        resized();
    }

    // The 205 are the fixed parts laid out in resized: 75 for each link, 50 for the editor and 5
    // of slack after the range text.
    int PagingControl::getPreferredWidth() const
    {
        return textWidth (range) + 205;
    }

    void PagingControl::resized()
    {
        const int h = getHeight(), tw = textWidth (range);
        previous.setBounds (0, 0, 75, h);
        pageEditor.setBounds (75, 0, 50, h);
        range.setBounds (125, 0, tw + 5, h);
        next.setBounds (tw + 130, 0, 75, h);
    }

    // Moves to a page counted from 0 and passes its first item to the listeners, or returns false
    // and changes nothing when that item does not exist. With 41 items and 20 per page, page 2
    // starts at item 40 and is accepted; page 3 would start at 60 and page -1 at -20, and both are
    // refused.
    bool PagingControl::goTo (int page)
    {
        // Multiplied in 64 bits so that a large page number cannot wrap round into the valid
        // range.
        const juce::int64 first = (juce::int64) page * itemsPerPage;
        if (first < 0 || first >= totalItems)
            return false;
        currentPage = page;
        // Goes through a copy of the list, so a listener may add or remove listeners during the
        // call.
        for (auto* l : juce::Array<IPagingControlListener*> (listeners))
            l->pageChanged ((int) first, itemsPerPage);
        return true;
    }

    void PagingControl::movePage (int delta)
    {
        if (goTo (currentPage + delta))
            updateDisplay();
    }

    void PagingControl::pageTyped()
    {
        // An empty editor reads as 0 and so asks for page -1; like any other refused page, it is
        // replaced by the number of the current one.
        if (! goTo (pageEditor.getText().getIntValue() - 1))
            pageEditor.setText (juce::String (currentPage + 1), false);
    }

    void PagingControl::mouseUp (const juce::MouseEvent& e)
    {
        // Mouse events on the control itself arrive here too and match neither link.
        if (e.eventComponent == &previous)   movePage (-1);
        else if (e.eventComponent == &next)  movePage (1);
    }

    void PagingControl::textEditorReturnKeyPressed (juce::TextEditor&)
    {
        pageTyped();
    }

    //==============================================================================
    DataSourceSelectorWidget::DataSourceSelectorWidget (juce::Button::Listener& listener)
    {
        fotolia.setButtonText ("Fotolia");
        local.setButtonText (TRANS ("Local"));
        fotolia.setConnectedEdges (juce::Button::ConnectedOnRight);
        local.setConnectedEdges (juce::Button::ConnectedOnLeft);
        for (auto* b : { &fotolia, &local })
        {
            // Toggling and the shared radio group together keep one of the two sources switched
            // on: pressing one button releases the other.
            b->setClickingTogglesState (true);
            b->setRadioGroupId (radioGroup, juce::dontSendNotification);
            b->setColour (juce::TextButton::buttonOnColourId, MarvekLookAndFeel::getHalfTransparentColour());
            b->addListener (&listener);
            addAndMakeVisible (b);
        }
    }

    void DataSourceSelectorWidget::resized()
    {
        // The second button takes the remainder, so an odd width leaves no gap: 101 splits into 50
        // and 51.
        const int half = getWidth() / 2;
        fotolia.setBounds (0, 0, half, getHeight());
        local.setBounds (half, 0, getWidth() - half, getHeight());
    }

    //==============================================================================
    void installBrowserImageFactory (GraphicSelectorModel& model)
    {
        auto* stock = FotoliaStock::getInstance();
        // The local source's factory comes with the hub's source switch; the service's is ours.
        if (stock != nullptr && stock->getDataSource() == FotoliaStock::Fotolia)
            model.getDefaultCategory()->setImageFactory (new UrlBasedImageFactory());
    }

    // Builds the controls from the hub's present state and works without a hub, then showing the
    // service as the source and the Login button. The model is not filled here; the first search
    // waits for the timer.
    FotoliaSimpleSelectDialog::FotoliaSimpleSelectDialog (GraphicSelectorModel& m) : model (&m)
    {
        auto* stock = FotoliaStock::getInstance();

        keywordsLabel.setText (TRANS ("Keywords:"), juce::dontSendNotification);
        addAndMakeVisible (keywordsLabel);
        keywordEditor.addListener (this);
        addAndMakeVisible (keywordEditor);
        auto setUp = [this] (juce::TextButton& button, const juce::String& text, bool visible)
        {
            button.setButtonText (text);
            button.addListener (this);
            addChildComponent (button);
            button.setVisible (visible);
        };
        setUp (searchButton, TRANS ("Search"), true);
        addAndMakeVisible (dataSource);
        // The button is set without notification, as the hub already has this source and must not
        // be switched again.
        const bool local = stock != nullptr && stock->getDataSource() == FotoliaStock::Local;
        (local ? dataSource.getLocalButton() : dataSource.getFotoliaButton()).setToggleState (true, juce::dontSendNotification);

        selector.setGridSpacing (5);
        selector.modalFrameHandler = this;
        addAndMakeVisible (selector);

        const bool loggedIn = stock != nullptr && stock->isLoggedIn();
        addChildComponent (statusLabel);
        setUp (loginButton, TRANS ("Login"), ! loggedIn);
        setUp (logoutButton, TRANS ("Logout"), loggedIn);
        updateLoginRow();

        // Set before any result count arrives, because setTotalItems divides by it.
        paging.setItemsPerPage (pageSize);
        paging.addListener (this);
        addChildComponent (paging);
        setUp (settingsButton, TRANS ("Settings") + "...", true);
        setUp (addButton, TRANS ("Add to project as new image"), true);
        setUp (cancelButton, TRANS ("Cancel"), true);

        detailViewer.addListener (this);
        addChildComponent (detailViewer);

        if (stock != nullptr)
            stock->addListener (this);
        setSize (defaultWidth, defaultHeight);
        // Puts off the first search until messages are running, by which time
        // runFotoliaStockBrowser has filled in the keywords and attached the model.
        startTimer (500);
    }

    // Cuts off the callbacks before the members go: first the hub's notifications, then both
    // timers, then the grid's background loading of thumbnails.
    FotoliaSimpleSelectDialog::~FotoliaSimpleSelectDialog()
    {
        if (auto* stock = FotoliaStock::getInstance())
            stock->removeListener (this);
        stopTimer();
        resizeTimer = nullptr;
        selector.getGrid().stopAsyncLoading();
    }

    // Takes the frame once it exists, or null to let go of it. The resize timer holds a reference
    // to the frame, so it must be dropped when the frame is.
    void FotoliaSimpleSelectDialog::setParentDialog (juce::ResizableWindow* newFrame)
    {
        frame = newFrame;
        if (frame == nullptr)
        {
            resizeTimer = nullptr;
            return;
        }
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        // Without a known display, 4096 x 4096 serves as the upper limit. The jmax calls below
        // keep the maximum from falling under the minimum on a small screen.
        const auto area = display != nullptr ? display->totalArea : juce::Rectangle<int> (0, 0, 4096, 4096);
        frame->setResizeLimits (minWidth, minHeight, juce::jmax (minWidth, area.getWidth()), juce::jmax (minHeight, area.getHeight()));
        resizeTimer = std::make_unique<ResizeControlTimer> (*frame, 0);
    }

    void FotoliaSimpleSelectDialog::paint (juce::Graphics& g)
    {
        g.fillAll (panelColour);
        // The first paint shows that the dialog is on screen, which keyboard focus requires. The
        // grab is posted instead of done while painting, and the SafePointer covers a dialog that
        // is gone before the message arrives.
        if (focusPending)
        {
            focusPending = false;
            juce::Component::SafePointer<juce::TextEditor> editor (&keywordEditor);
            juce::MessageManager::callAsync ([editor] { if (editor != nullptr && editor->isShowing()) editor->grabKeyboardFocus(); });
        }
    }

    void FotoliaSimpleSelectDialog::timerCallback()
    {
        // Makes the timer fire once. An empty keyword field lists everything in the local index,
        // but the service is not asked without keywords.
        stopTimer();
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr)
            return;
        if (stock->getDataSource() == FotoliaStock::Local
            || (stock->getDataSource() == FotoliaStock::Fotolia && keywordEditor.getText().isNotEmpty()))
            newSearch();
    }

    // Shows either the status text with Logout, or Login alone. The layout is redone because the
    // buttons' positions depend on which parts are visible.
    void FotoliaSimpleSelectDialog::updateLoginRow()
    {
        auto* stock = FotoliaStock::getInstance();
        const bool loggedIn = stock != nullptr && stock->isLoggedIn();
        statusLabel.setText (loggedIn ? stock->getLoginStatusText() : juce::String(), juce::dontSendNotification);
        statusLabel.setVisible (loggedIn);
        loginButton.setVisible (! loggedIn);
        logoutButton.setVisible (loggedIn);
        resized();
    }

    void FotoliaSimpleSelectDialog::stockDataSourceChanged (FotoliaStock&)
    {
        if (model->getDefaultCategory() == nullptr)
            return;
        // The factory has to match the new source before newSearch adds the items whose thumbnails
        // it loads.
        installBrowserImageFactory (*model);
        newSearch();
        keywordEditor.grabKeyboardFocus();
    }

    // Search, Add and Cancel come before the null check and so work without a hub; the rest need
    // one. A source button acts only if it is now on and its source is not already in use, so the
    // button released by the radio group changes nothing.
    void FotoliaSimpleSelectDialog::buttonClicked (juce::Button* button)
    {
        auto* stock = FotoliaStock::getInstance();
        if (button == &searchButton)
            newSearch();
        else if (button == &addButton)
        {
            if (model->getCurrentItem() != nullptr)
                exitParentDialog (*this, 1);
        }
        else if (button == &cancelButton)
            exitParentDialog (*this, 0);
        else if (stock == nullptr)
            return;
        else if (button == &loginButton)
            (void) stock->login (this, false, true);
        else if (button == &logoutButton)
            stock->logout();
        else if (button == &settingsButton)
            (void) runFotoliaSettingsDialog (this);
        else if (button == &dataSource.getFotoliaButton() && button->getToggleState() && stock->getDataSource() != FotoliaStock::Fotolia)
            stock->setDataSource (FotoliaStock::Fotolia);
        else if (button == &dataSource.getLocalButton() && button->getToggleState() && stock->getDataSource() != FotoliaStock::Local)
            stock->setDataSource (FotoliaStock::Local);
    }

    void FotoliaSimpleSelectDialog::textEditorReturnKeyPressed (juce::TextEditor& editor)
    {
        if (&editor == &keywordEditor)
            newSearch();
    }

    void FotoliaSimpleSelectDialog::okPressed (GraphicSelector*)
    {
        // Confirms on the same condition as the Add button: without a current item the dialog
        // stays open.
        if (model->getCurrentItem() != nullptr)
            exitParentDialog (*this, 1);
    }

    // Keeps a copy of the keywords, so that paging goes on with the words of this search even
    // after the user has edited the field.
    void FotoliaSimpleSelectDialog::newSearch()
    {
        searchKeywords = keywordEditor.getText();
        cancelFlag = false;
        search (true, searchKeywords, 0, pageSize);
    }

    // Passes false for a new search, which leaves the count and the pager alone; setting the count
    // again would throw the user back to the first page.
    void FotoliaSimpleSelectDialog::pageChanged (int firstItem, int count)
    {
        search (false, searchKeywords, firstItem, count);
    }

    void FotoliaSimpleSelectDialog::setResultCount (int total)
    {
        resultCount = total;
        paging.setTotalItems (total);
        // A single page needs no pager. The layout follows because the pager's width depends on
        // its text.
        paging.setVisible (paging.getNumPages() > 1);
        resized();
    }

    // Replaces the category's items with one page of results. In order: stop the thumbnails, clear
    // the items, show "Searching..." for a moment, then fill from the current source and refresh
    // the grid. When the service fails or its XML cannot be read, a message has been shown and the
    // method returns before the refresh.
    void FotoliaSimpleSelectDialog::search (bool isNew, const juce::String& keywords, int firstItem, int count)
    {
        auto* stock = FotoliaStock::getInstance();
        auto* category = model->getDefaultCategory();
        // The title's short pause handles messages: a click or the start tick then must not
        // start a second search inside this one.
        if (stock == nullptr || category == nullptr || searching)
            return;
        // Reset on every way out, including the early returns and an exception.
        const juce::ScopedValueSetter<bool> running (searching, true);
        // A search started by hand within the first half second replaces the automatic one.
        stopTimer();
        if (isNew)
            paging.setVisible (false);
        // Hidden before the layout below, so the selector gets the full width back.
        detailViewer.setVisible (false);

        // Loading is halted before clearItems, so that no thumbnail is being fetched for an item
        // that is about to go.
        selector.getGrid().stopAsyncLoading();
        const auto title = category->getEmptyText();
        category->setEmptyText (TRANS ("Searching..."));
        detailViewer.clear();
        // The selector rebuilds its grid as the items go, showing the title; a rebuild of the
        // empty category here would mark it loaded, and the new thumbnails would never come.
        category->clearItems();
        resized();
        // The search below blocks the message thread, so this pause is the chance for
        // "Searching..." to be painted.
        letMessagesRun (25);
        category->setEmptyText (title);

        {
            const ScopedWaitCursor waitCursor;
            try
            {
                // With the service and no keywords neither branch runs; the category stays empty
                // and gets the "no valid search result" text.
                if (stock->getDataSource() == FotoliaStock::Local)
                    searchLocal (*category, isNew, keywords, firstItem, count);
                else if (keywords.isNotEmpty() && ! searchService (*category, isNew, keywords, firstItem, count))
                    return;
            }
            catch (const XmlException& e)
            {
                warn ("Error in parsing xml response in\n" + juce::String (e.sourceFile) + "\nat line " + juce::String (e.line)
                          + "\n" + juce::String (e.message), this);
                return;
            }
        }

        if (category->getNumItems() == 0)
            category->setEmptyText (TRANS ("There is no valid search result."));
        selector.refreshGridAndLayout();
        // Announces the selected item again after the refresh, together with the model's selected
        // image, so that the model's listeners match the new contents.
        if (auto* selected = category->getSelectedItem())
            model->notifyItemSelected (selected, model->getSelectedImage());
    }

    // Fills the category from the index on disk. Without keywords it lists all entries, page by
    // page as well. Both kinds of index failure end in an empty list, so nothing is added; only
    // the outdated format is reported to the user.
    void FotoliaSimpleSelectDialog::searchLocal (GraphicSelectorCategory& category, bool isNew, const juce::String& keywords,
                                                 int firstItem, int count)
    {
        auto* stock = FotoliaStock::getInstance();
        juce::ReferenceCountedArray<SearchResultItem> items;
        FotoliaPagingInfo info;
        try
        {
            if (keywords.isNotEmpty())
                stock->getLocalIndex().search (cancelFlag, keywords, firstItem, count, items, info);
            else
                stock->getLocalIndex().listAll (firstItem, count, items, info);
        }
        catch (const IndexFileFormatOutOfDateException&)
        {
            warn (TRANS ("Your index file format is out of date. Please rebuild it from the <Fotolia Settings> dialog box."), this);
            items.clear();
        }
        catch (const FotoliaException&)
        {
            items.clear();
        }
        // Named and filled from their side-cars here, on the message thread: the thumbnails'
        // threads then only read them.
        for (auto* item : items)
        {
            item->setName (juce::String (item->getMediaId()));
            item->setImageSource (juce::String (item->getMediaId()));
            juce::String error;
            // A missing or unreadable side-car is passed over silently: the item is still added,
            // with what the index gave it.
            if (auto root = StockFiles::readSideCar (item->getMetadataFilePathIfAny(), error))
                item->readMetadata (*root);
            category.addItem (item);
        }
        if (isNew)
            setResultCount (info.numResults);
    }

    // Asks the service for one page and adds its items to the model. Returns false after showing
    // the error, which makes search stop there.
    bool FotoliaSimpleSelectDialog::searchService (GraphicSelectorCategory&, bool isNew, const juce::String& keywords,
                                                   int firstItem, int count)
    {
        auto* stock = FotoliaStock::getInstance();
        juce::NamedValueSet filters;
        // Photos and illustrations are asked for; vectors and the catch-all type are switched off.
        filters.set ("content_type:photo", 1);
        filters.set ("content_type:illustration", 1);
        filters.set ("content_type:vector", 0);
        filters.set ("content_type:all", 0);
        FotoliaKeywordSearchCommand command (keywords, count, stock->getApiKey(), filters, firstItem);
        if (! command.call())
        {
            auto text = formatString (TRANS ("Fotolia search has failed with the following error code: {0}"), juce::String (command.getErrorCode()));
            // The code alone does not say what to mend: no answer means no address or no network.
            if (command.getErrorCode() == FotoliaCommand::noConnectionError)
                text << "\n" << formatString (TRANS ("The stock service could not be reached, or its address is not set (the setting \"{0}\"); the log says why."),
                                               juce::String (FotoliaStock::endpointKey));
            warn (text, this);
            return false;
        }
        // Nothing is skipped here because the command has already asked the service to start at
        // firstItem.
        FotoliaSelectorModelBuilder::buildFromSearchResult (command.getResponse(), *model, 0, pageSize);
        if (isNew)
            setResultCount (command.getNumResults());
        return true;
    }

    // Places everything from the current size and visibility, so it is also called directly after
    // a part is shown or hidden. With the detail viewer open at width 1000, the selector spans x 5
    // to 593 and the viewer 595 to 995; without it the selector reaches 993.
    void FotoliaSimpleSelectDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        keywordsLabel.setBounds (5, 5, 75, 21);
        keywordEditor.setBounds (80, 5, w - 245, 21);
        searchButton.setBounds (w - 160, 5, 50, 21);
        dataSource.setBounds (w - 105, 5, 100, 21);
        if (detailViewer.isVisible())
        {
            selector.setBounds (5, 28, w - 412, h - 74);
            detailViewer.setBounds (w - 405, 28, 400, h - 74);
        }
        else
            selector.setBounds (5, 28, w - 12, h - 74);
        const int p = paging.getPreferredWidth();
        paging.setBounds ((w - p) / 2, h - 49, p, 21);
        settingsButton.setBounds (w - 420, h - 26, 100, 21);
        addButton.setBounds (w - 315, h - 26, 200, 21);
        cancelButton.setBounds (w - 110, h - 26, 100, 21);

        // Runs from left to right past the visible parts. A status text 100 wide puts the label at
        // 5 and Logout at 110; with no status, Login stands at 5.
        int x = 5;
        if (statusLabel.isVisible())
        {
            const int tw = textWidth (statusLabel);
            statusLabel.setBounds (x, h - 26, tw + 5, 21);
            x = tw + 10;
        }
        if (logoutButton.isVisible())
        {
            logoutButton.setBounds (x, h - 26, 50, 21);
            x += 50;
        }
        if (loginButton.isVisible())
            loginButton.setBounds (x, h - 26, 50, 21);

        if (resizeTimer != nullptr)
        {
            // Tells a real change of bounds from a mere new layout. Unchanged bounds end the
            // tracking; changed ones start it, or are noted if it is already running.
            const auto b = getBounds();
            if (b == lastBounds)
                resizeTimer->stopTracking();
            else if (resizeTimer->isTracking())
                resizeTimer->noteBoundsChanged();
            else
                resizeTimer->startTracking();
            lastBounds = b;
        }
    }

    //==============================================================================
    bool runFotoliaStockBrowser (GraphicSelectorModel& model, juce::String& keywords)
    {
        // Keeps the model alive for the whole call; being declared before the dialog, it is
        // released after the dialog has been destroyed.
        GraphicSelectorModel::Ptr held (&model);
        FotoliaSimpleSelectDialog dialog (model);
        // Set before the modal loop starts, so that the first timed search finds the keywords.
        dialog.keywordEditor.setText (keywords, false);
        dialog.selector.setModel (browserSelectorMode, 0, &model);
        dialog.detailViewer.setModel (&model);
        const int result = runAlwaysOnTopModalFrame ("Quillmont - Fotolia Stock Image Browser", &dialog, getMainWindow(), panelColour,
                                                     true, true, true, &dialog, modalFrameCloseButton | modalFrameMaximiseButton,
                                                     [&dialog] (AlwaysOnTopModalFrame* frame) { dialog.setParentDialog (frame); });
        // Handed back on cancel as well, so the caller can offer the same words next time.
        keywords = dialog.keywordEditor.getText();
        // The viewer lets go of the model first; the short pause then lets messages already posted
        // run while the dialog still exists.
        dialog.detailViewer.setModel (nullptr);
        letMessagesRun (30);
        // A confirmed result counts only if an item is still current, so on true the caller can
        // rely on getCurrentItem.
        return result != 0 && model.getCurrentItem() != nullptr;
    }
}

// The stock image browser, its paging and result rows, the detail viewer, the downloads into the
// project and the first-start notice, against the fake service on 127.0.0.1.
#include "tests/kit/LogCapture.h"
#include "tests/stock/StockTestSupport.h"
#include "tests/stock/ui/StockDialogSupport.h"
#include "stock/ui/FotoliaBubble.h"
#include "stock/ui/FotoliaDownloads.h"
#include "stock/ui/StockBrowserModel.h"
#include "stock/ui/FotoliaSimpleSelectDialog.h"
#include "stock/FotoliaLocalIndex.h"
#include "platform/UrlLauncher.h"
#include "tests/kit/ScriptedDialogService.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        // Gives null when the entry is not a search result. The pointer does not keep the item
        // alive, so a caller that needs it after the category is cleared or refilled has to hold a
        // Ptr.
        SearchResultItem* itemAt (GraphicSelectorModel& model, int index)
        {
            return dynamic_cast<SearchResultItem*> (model.getDefaultCategory()->getItem (index));
        }

        /** A downloaded comp in the index, as "Download Comp Image" leaves it. */
        SearchResultItem::Ptr downloadedComp (int mediaId, const juce::String& title, int mediaType = 1)
        {
            SearchResultItem::Ptr item (new SearchResultItem (mediaId, mediaType));
            item->setTitle (title);
            // Each comp made here carries the same keyword, so a local search for "red" can tell
            // "Red bicycle" from "Green apple" by the title alone.
            item->addKeyword ("bicycle");
            // The licence name "comp" with false stands for a preview that was fetched but not
            // bought. The detail viewer still offers "Buy..." for it.
            item->setPurchasedLicence ("comp", false);
            XImage picture (30, 20, true);
            juce::String path;
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // does not compile in a function that returns one.
            EXPECT_TRUE (FotoliaStock::getInstance()->saveDownloadedImage (*item, path, picture));
            return item;
        }

        /** A browser dialog on the hub's model, as runFotoliaStockBrowser sets it up. */
        struct Browser
        {
            /** Without the detail viewer no request follows the search's first selection. */
            explicit Browser (bool withDetailViewer = true)
            {
                // The model has to exist before it is fetched, since the next lines dereference
                // it. It belongs to the hub and outlives this struct, so consecutive browsers
                // share it.
                ensureBrowserModel();
                model = getStockBrowserModel();
                dialog = std::make_unique<FotoliaSimpleSelectDialog> (*model);
                dialog->getGraphicSelector()->setModel (browserSelectorMode, 0, model.get());
                if (withDetailViewer)
                    dialog->getDetailViewer().setModel (model.get());
            }
            ~Browser()
            {
                // The dialog goes first, so nothing on screen still refers to the items when they
                // are released. Clearing them is needed because the shared model lives on and
                // would hand them to the next browser.
                dialog = nullptr;
                model->getDefaultCategory()->clearItems();
            }
            void searchFor (const juce::String& words)
            {
                // With false the editor sends no change message, which leaves the button as the
                // one trigger of the search.
                dialog->getKeywordEditor().setText (words, false);
                click (dialog->getSearchButton());
            }
            /** A click is delivered as a message. */
            static void click (juce::Button& button)
            {
                button.triggerClick();
                // The 30 milliseconds limit the waiting for messages, not the work. A handler that
                // has started runs to its end before the loop looks at the clock again, and
                // callers read what the click changed as soon as this returns.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
            }
            GraphicSelectorCategory& category() { return *model->getDefaultCategory(); }

            // Declared before the dialog, which was built on a reference to it. Members are
            // destroyed in reverse order, so the model is released last.
            GraphicSelectorModel::Ptr model;
            std::unique_ptr<FotoliaSimpleSelectDialog> dialog;
        };

        // Writes each call down as "first+count", where first is the zero-based index of the
        // page's first item. Page index 1 at 64 items per page gives "64+64".
        struct PageListener : IPagingControlListener
        {
            void pageChanged (int first, int count) override { calls.add (juce::String (first) + "+" + juce::String (count)); }
            juce::StringArray calls;
        };

        juce::String rowValue (PropertyViewer& viewer, const juce::String& key)
        {
            for (int r = 0; r < viewer.getNumRows(); ++r)
            {
                const auto& cells = viewer.getRowComponents (r);
                // The size is tested first, so a row with a single cell is passed over before its
                // second cell could be read.
                if (cells.size() > 1 && dynamic_cast<juce::TextEditor*> (cells[0])->getText() == key)
                    return dynamic_cast<juce::TextEditor*> (cells[1])->getText();
            }
            return "<none>";
        }
    }

    //==============================================================================
    TEST (StockBrowserRows, ACellShowsIdRangeAndTitleUnderTheThumbnail)
    {
        juce::OwnedArray<LicenseInfo> licences;
        licences.add (new LicenseInfo ("XS", 1));
        licences.add (new LicenseInfo ("M", 5));
        // The item takes over the licences by move, and the local array is empty afterwards. Row 1
        // builds its range from their names: XS and M give "XS - M".
        SearchResultItem::Ptr item (new SearchResultItem (4711, "Red bicycle", 110, 80, {}, "Ann", 7, 1, std::move (licences)));
        SearchResultRowProvider rows;
        EXPECT_EQ (rows.getNumRows(), 3);
        struct Row { int row; juce::String text; int height; juce::Justification justification; float scale; };
        // The last entry asks for row 3, one past the three that exist. It pins the fallback
        // values: empty text, height 0, centred, scale 0.7.
        const Row table[] = {
            { 0, "#4711", 8, juce::Justification::topLeft, 0.3f },
            { 1, "XS - M", 8, juce::Justification::topLeft, 0.3f },
            { 2, "Red bicycle", 16, juce::Justification::topLeft, 1.0f },
            { 3, "", 0, juce::Justification::centred, 0.7f },
        };
        for (auto& r : table)
        {
            EXPECT_EQ (rows.getRowText (item.get(), r.row), r.text) << r.row;
            EXPECT_EQ (rows.getRowHeight (r.row), r.height) << r.row;
            EXPECT_EQ (rows.getRowJustification (r.row).getFlags(), r.justification.getFlags()) << r.row;
            EXPECT_EQ (rows.getRowMinimumScale (r.row), r.scale) << r.row;
        }
    }

    TEST (StockBrowserPaging, PagesMoveWithinTheTotalAndATypedPageOutsideIsUndone)
    {
        PagingControl paging;
        paging.setItemsPerPage (64);
        PageListener listener;
        paging.addListener (&listener);
        paging.setTotalItems (130);
        // The page count is rounded up: 130 items at 64 per page are two full pages and a third
        // one with 2 items.
        EXPECT_EQ (paging.getNumPages(), 3);
        EXPECT_EQ (paging.getRangeLabel().getText(), " of 3 (130 images found)");
        EXPECT_EQ (paging.getPageEditor().getText(), "1");
        EXPECT_TRUE (paging.getNextLabel().isVisible());

        paging.movePage (-1);       // before the first page
        paging.movePage (1);
        paging.movePage (1);
        paging.movePage (1);        // beyond the last page: nothing
        // Two calls for four moves: the steps before the first and beyond the last page are not
        // reported, and neither was setting the total. The last page reports the full 64 although
        // 130 - 128 = 2 items remain, so a listener must expect fewer items than the count.
        EXPECT_EQ (listener.calls, juce::StringArray ({ "64+64", "128+64" }));
        EXPECT_EQ (paging.getCurrentPage(), 2);
        // The page index counts from 0 and the editor from 1, so index 2 reads "3".
        EXPECT_EQ (paging.getPageEditor().getText(), "3");

        // Valid input is 1 to 3. One below, one above and no number at all each put the current
        // page back into the editor and leave the listener alone, as the call count of 3 further
        // down confirms.
        for (auto typed : { "0", "4", "" })
        {
            paging.getPageEditor().setText (typed, false);
            paging.pageTyped();
            EXPECT_EQ (paging.getPageEditor().getText(), "3") << typed;
        }
        paging.getPageEditor().setText ("2", false);
        paging.pageTyped();
        EXPECT_EQ (paging.getCurrentPage(), 1);
        EXPECT_EQ (listener.calls.size(), 3);
        // The typed 2 becomes page index 1, whose first item is 1 * 64 = 64.
        EXPECT_EQ (listener.calls[2], "64+64");

        paging.setTotalItems (0);
        // The casts give the braced list one element type. Labels and editors are different
        // classes, and the list's type could not be deduced without them.
        for (juce::Component* c : { (juce::Component*) &paging.getPreviousLabel(), (juce::Component*) &paging.getNextLabel(),
                                    (juce::Component*) &paging.getPageEditor(), (juce::Component*) &paging.getRangeLabel() })
            EXPECT_FALSE (c->isVisible());
    }

    //==============================================================================
    using StockBrowserTest = StockServiceTest;

    TEST_F (StockBrowserTest, TheFirstTickSearchesTheLocalIndexButNotTheServiceWithoutKeywords)
    {
        // Stands in for message boxes and modal dialogs while the scope below lives, and records
        // each call. An empty list at the end of a test therefore proves that the user was shown
        // no message. It is declared before the scope, so it is still there when the scope ends.
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        downloadedComp (11, "Red bicycle");
        downloadedComp (12, "Blue bicycle");
        {
            // This browser lives in a block of its own, so it is closed before the source changes
            // and the second one gets its own first tick.
            Browser browser;
            EXPECT_EQ (browser.dialog->getWidth(), 1000);
            EXPECT_EQ (browser.dialog->getHeight(), 700);
            // Called directly in place of waiting for the timer, which keeps the test independent
            // of timing.
            browser.dialog->timerCallback();
            EXPECT_EQ (browser.category().getNumItems(), 0);
            EXPECT_TRUE (service->getMethods().isEmpty()) << "no keywords: nothing asked";
        }
        FotoliaStock::getInstance()->setDataSource (FotoliaStock::Local);
        Browser browser;
        browser.dialog->timerCallback();
        // The local index answers an empty keyword field with everything it holds, here the two
        // comps saved above. Two items fit on one page, so the paging control stays hidden.
        EXPECT_EQ (browser.category().getNumItems(), 2);
        EXPECT_FALSE (browser.dialog->getPagingControl().isVisible());
        EXPECT_TRUE (service->getMethods().isEmpty());
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (StockBrowserTest, ASearchFillsOnePageWithTheFiltersAndPagesThroughTheRest)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        // Built without the detail viewer, whose own requests would follow the search. The filters
        // below are looked for in the last request, and that has to be the search.
        Browser browser (false);
        // The fake service takes the size of the result from the words: "count:130" yields 130
        // hits. Their media ids rise from 1000, so an id tells the item's position in the whole
        // result.
        browser.searchFor ("bike count:130");
        ASSERT_EQ (browser.category().getNumItems(), 64);
        EXPECT_EQ (itemAt (*browser.model, 0)->getMediaId(), 1000);
        EXPECT_EQ (browser.dialog->getResultCount(), 130);
        auto& paging = browser.dialog->getPagingControl();
        EXPECT_TRUE (paging.isVisible());
        EXPECT_EQ (paging.getRangeLabel().getText(), " of 3 (130 images found)");
        const auto request = service->getLastRequest();
        for (auto* filter : { "content_type:photo", "content_type:illustration", "content_type:vector", "content_type:all" })
            EXPECT_TRUE (request.contains (filter)) << filter;

        paging.movePage (1);
        paging.movePage (1);
        ASSERT_EQ (browser.category().getNumItems(), 2);
        // The third page starts at offset 2 * 64 = 128, which gives id 1000 + 128 = 1128, and 130
        // - 128 = 2 items are left to show.
        EXPECT_EQ (itemAt (*browser.model, 0)->getMediaId(), 1128);
        EXPECT_EQ (browser.dialog->getResultCount(), 130) << "a page change keeps the total";

        struct Case { const char* words; int items; bool paging; const char* title; };
        // Two borders: exactly 64 hits still fit on one page and need no paging, and a search that
        // succeeds with no hits sets a text for the empty category. The same paging control is
        // looked at again, so it has to disappear after having been visible.
        const Case cases[] = {
            { "count:64", 64, false, "" },
            { "count:0", 0, false, "There is no valid search result." },
        };
        for (auto& c : cases)
        {
            browser.searchFor (c.words);
            EXPECT_EQ (browser.category().getNumItems(), c.items) << c.words;
            EXPECT_EQ (paging.isVisible(), c.paging) << c.words;
            EXPECT_EQ (browser.category().getEmptyText(), c.title) << c.words;
        }
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (StockBrowserTest, TheResultThumbnailsComeFromTheServiceAfterEverySearch)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        Browser browser (false);
        auto& grid = browser.dialog->getGraphicSelector()->getGrid();
        // Two searches in one dialog, because the loading has to start again for new results and
        // not just for the first ones.
        for (auto* words : { "red", "blue count:3" })
        {
            browser.searchFor (words);
            ASSERT_GT (browser.category().getNumItems(), 0) << words;
            // Fetched anew in each round: a search refills the category, and the grid finds its
            // images by item.
            auto* first = itemAt (*browser.model, 0);
            // The thumbnails arrive after the search has returned, so the message loop has to run
            // until the grid holds one.
            ASSERT_TRUE (pumpUntil ([&] { return grid.findImage (first) != nullptr; })) << words;
            EXPECT_EQ (grid.findImage (first)->getWidth(), 40) << words;
        }
    }

    TEST_F (StockBrowserTest, SearchFailuresAreShownAndLeaveTheDialogWithAnEmptyCategory)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        Browser browser;
        // The word "fail" makes the fake service answer with error 5001. A failed search leaves
        // the category's empty text alone, unlike a successful search without hits, which sets
        // "There is no valid search result."
        browser.searchFor ("fail");
        EXPECT_EQ (messages (dialogs), juce::StringArray ("Quillmont: Fotolia search has failed with the following error code: 5001"));
        EXPECT_EQ (browser.category().getNumItems(), 0);
        EXPECT_EQ (browser.category().getEmptyText(), "") << "the category keeps its own title";

        dialogs.clear();
        // From here the service answers with a response that has no value node, so the search
        // fails while reading the answer instead of on a reported error code.
        service->useFor ("/raw/novalue");
        browser.searchFor ("red");
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        const auto text = dialogs.getCalls()[0].message;
        // The message is checked in three pieces, because the position in the middle depends on
        // the layout of the answer.
        EXPECT_TRUE (text.startsWith ("Error in parsing xml response in\n")) << text;
        EXPECT_TRUE (text.contains ("\nat line ")) << text;
        EXPECT_TRUE (text.endsWith ("\nValue node is not found.")) << text;
        EXPECT_EQ (browser.category().getEmptyText(), "");
    }

    TEST_F (StockBrowserTest, ASearchWithoutAServiceSaysUnderTheCodeWhatToMendAndLogsWhy)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        Browser browser;
        // Both cases show the same two lines, so the user's message does not tell a missing
        // address from an unreachable one. That difference is found in the log, which the loop
        // checks for each case.
        const juce::String expected = "Quillmont: Fotolia search has failed with the following error code: -5000\n"
                                      "The stock service could not be reached, or its address is not set (the setting \"fotolia.endpoint\"); the log says why.";

        // No address set, then one where nothing listens (this machine's port 1).
        struct Case { const char* endpoint; const char* logged; };
        const Case cases[] = { { "", "The stock service is not configured: its address setting is empty." },
                               { "http://127.0.0.1:1/Xmlrpc/rpc", "The stock service at 127.0.0.1 cannot be reached: no connection." } };
        for (const auto& c : cases)
        {
            // The setting changes while the dialog is open, and the next search already uses it.
            // No new browser is needed for a new address.
            AppSettings::set (fotolia::FotoliaStock::endpointKey, c.endpoint);
            dialogs.clear();
            // A fresh capture in each round, so a line logged for the previous case cannot satisfy
            // this one.
            const LogCapture log;
            browser.searchFor ("red");
            EXPECT_EQ (messages (dialogs), juce::StringArray (expected)) << c.endpoint;
            EXPECT_TRUE (log.contains (c.logged)) << log.getLines().joinIntoString ("\n");
            EXPECT_EQ (browser.category().getNumItems(), 0);
        }
    }

    TEST_F (StockBrowserTest, SwitchingTheSourceSearchesAtOnceWithTheTypedKeywords)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        downloadedComp (21, "Red bicycle");
        downloadedComp (22, "Green apple");
        Browser browser;
        browser.searchFor ("red");
        EXPECT_EQ (browser.category().getNumItems(), 64);
        // No second press of the search button follows: the switch itself repeats the search with
        // "red". The 64 service results give way to the single match in the index, id 21.
        Browser::click (browser.dialog->getDataSourceWidget().getLocalButton());
        EXPECT_EQ (FotoliaStock::getInstance()->getDataSource(), FotoliaStock::Local);
        ASSERT_EQ (browser.category().getNumItems(), 1) << "the index's one red image";
        EXPECT_EQ (itemAt (*browser.model, 0)->getMediaId(), 21);
        // The attached detail viewer sends requests of its own, so the test counts the search
        // calls instead of comparing the whole list. The one call comes from the first search.
        const auto methods = service->getMethods();
        EXPECT_EQ (std::count (methods.begin(), methods.end(), juce::String ("xmlrpc.getSearchResults")), 1) << "the local search asks nothing";
    }

    TEST_F (StockBrowserTest, AddWithoutASelectionKeepsTheDialogOpenAndTheKeywordsComeBack)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        bool stayedOpen = false;
        // The scripted answer runs while browseAndAddImage has its dialog open, so this function
        // plays the user: it types, presses the add button with nothing selected, then cancels.
        dialogs.addAnswer (showing (dialogs, [&stayedOpen] (juce::Component& content)
        {
            auto& browser = dynamic_cast<FotoliaSimpleSelectDialog&> (content);
            browser.getKeywordEditor().setText ("red bicycle", false);
            browser.getAddButton().triggerClick();
            stayedOpen = browser.isCurrentlyModal() || browser.findParentComponentOfClass<juce::DialogWindow>()->isCurrentlyModal();
            browser.getCancelButton().triggerClick();
        }));
        int opened = 0;
        // Counts how often a picture is handed over. It should stay at 0, since no image was
        // selected and the dialog was cancelled.
        const StockImageOpener opener = [&opened] (const juce::String&, const juce::String&) -> Object* { ++opened; return nullptr; };
        EXPECT_FALSE (browseAndAddImage (opener));
        EXPECT_TRUE (stayedOpen);
        EXPECT_EQ (opened, 0);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Fotolia Stock Image Browser");
        // The words are kept by the hub although the dialog was cancelled, and no search had to
        // run for that.
        EXPECT_EQ (FotoliaStock::getInstance()->getLastKeywords(), "red bicycle");

        juce::String offered;
        // The second user types nothing, so the text read here can only have been filled in by the
        // dialog from the hub's stored words.
        dialogs.addAnswer (showing (dialogs, [&offered] (juce::Component& content)
        {
            auto& browser = dynamic_cast<FotoliaSimpleSelectDialog&> (content);
            offered = browser.getKeywordEditor().getText();
            browser.getCancelButton().triggerClick();
        }));
        EXPECT_FALSE (browseAndAddImage (opener));
        EXPECT_EQ (offered, "red bicycle");
        EXPECT_EQ (getStockBrowserModel()->getDefaultCategory()->getNumItems(), 0)
            << "the results are released between openings";
    }

    //==============================================================================
    using StockDetailTest = StockServiceTest;

    TEST (StockMediaData, TakingTheMediaDataKeepsThePurchaseAndTheFolderAndCopiesTheLicences)
    {
        juce::OwnedArray<LicenseInfo> licences;
        licences.add (new LicenseInfo ("M", 5));
        SearchResultItem::Ptr answer (new SearchResultItem (7, "Red bicycle", 110, 80, {}, "Ann", 3, 2, std::move (licences)));
        answer->addKeyword ("bicycle");
        answer->setCountryName ("Germany");
        SearchResultItem::Ptr shown (new SearchResultItem (7, 1));
        // The licence "S" is missing from the answer, which offers just "M". If the name survives
        // the copy, it was kept and not picked up from the incoming data.
        shown->setPurchasedLicence ("S", false);
        shown->setPurchased (true);
        shown->setLocalFolder ("/pictures");
        // Facts about the medium, such as title, type, keywords, country and licences, come from
        // the answer; the type goes from 1 to 2. What the user did with it, the purchase and the
        // local folder, stays as it was.
        shown->copyMediaDataFrom (*answer);
        EXPECT_EQ (shown->getTitle(), "Red bicycle");
        EXPECT_EQ (shown->getLabel(), "Red bicycle");
        EXPECT_EQ (shown->getMediaTypeId(), 2);
        EXPECT_EQ (shown->getKeywords(), juce::StringArray ("bicycle"));
        EXPECT_EQ (shown->getCountryName(), "Germany");
        ASSERT_EQ (shown->getNumLicences(), 1);
        // An OwnedArray deletes its elements, so two items holding the same licence object would
        // both delete it. Each item needs its own copy.
        EXPECT_NE (shown->getLicence (0), answer->getLicence (0)) << "a copy, not shared";
        EXPECT_EQ (shown->getPurchasedLicenceName(), "S");
        EXPECT_TRUE (shown->isPurchased());
        EXPECT_EQ (shown->getLocalFolder(), "/pictures");
    }

    TEST_F (StockDetailTest, AVectorShowsItsLargeThumbnailAndNoCompIsAsked)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        Browser browser;
        browser.searchFor ("vectors");
        auto* vector = itemAt (*browser.model, 0);
        ASSERT_NE (vector, nullptr);
        // The search word "vectors" makes the fake service return items of media type 3, the type
        // for which the viewer skips the comp request.
        EXPECT_EQ (vector->getMediaTypeId(), 3);
        auto& viewer = browser.dialog->getDetailViewer();
        browser.model->selectItem (vector, nullptr, true);
        EXPECT_TRUE (viewer.isVisible());
        // Checked before the message loop runs again, so no answer can have been delivered yet and
        // the waiting text must still be there.
        EXPECT_EQ (viewer.getPreview().getEmptyText(), "Loading...");
        // The picture and the property rows are filled in separately, so the wait covers both.
        // Waiting for one of them would leave the checks on the other to chance.
        ASSERT_TRUE (pumpUntil ([&] { return viewer.getPreview().getImage() != nullptr && rowValue (viewer.getPropertyViewer(), "Title") != "<none>"; }));
        EXPECT_EQ (viewer.getPreview().getImage()->getWidth(), 40) << "the thumbnail the media data carries";
        EXPECT_EQ (rowValue (viewer.getPropertyViewer(), "Actual Size"), "40x30");
        EXPECT_FALSE (service->getMethods().contains ("xmlrpc.getMediaComp"));
        EXPECT_TRUE (service->getMethods().contains ("xmlrpc.getMediaData"));
        // The media data is asked for with a thumbnail size of 400. The fake service sends a 40x30
        // picture all the same, and "Actual Size" reports what was received, not what was asked
        // for.
        EXPECT_TRUE (service->getLastRequest().contains ("<int>400</int>"));
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (StockDetailTest, AFailedCompWarnsOnceAndShowsThePlaceholder)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        Browser browser;
        // The fake service picks its behaviour by media id, and for 667 it has no comp. The item
        // is put into the category by hand, so no search is needed and the one message below
        // belongs to the comp.
        SearchResultItem::Ptr item (new SearchResultItem (667, 1));
        browser.category().addItem (item);
        auto& viewer = browser.dialog->getDetailViewer();
        browser.model->selectItem (item.get(), nullptr, true);
        ASSERT_TRUE (pumpUntil ([&] { return viewer.getPreview().getImage() != nullptr && rowValue (viewer.getPropertyViewer(), "Title") != "<none>"; }));
        pumpUntil ([&] { return rowValue (viewer.getPropertyViewer(), "Title") == "Red bicycle"; });
        EXPECT_EQ (messages (dialogs), juce::StringArray ("Quillmont: Comp is not available"));
        // The placeholder is 400x400 and goes through the preview like any picture, so "Actual
        // Size" shows its measurements. The media data still fills the other rows.
        EXPECT_EQ (viewer.getPreview().getImage()->getWidth(), 400);
        EXPECT_EQ (rowValue (viewer.getPropertyViewer(), "Actual Size"), "400x400");
    }

    TEST_F (StockDetailTest, ANewSelectionWhileLoadingDropsTheOldAnswers)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        Browser browser;
        // Id 9 is answered slowly and id 1000 quickly. The 64-pixel width of the second comp
        // identifies which answer ended up in the preview.
        SearchResultItem::Ptr slow (new SearchResultItem (9, 1)), quick (new SearchResultItem (1000, 1));
        browser.category().addItem (slow);
        browser.category().addItem (quick);
        auto& viewer = browser.dialog->getDetailViewer();
        browser.model->selectItem (slow.get(), nullptr, true);
        // A plain sleep, not the dispatch loop: the first request gets under way, but nothing it
        // posts to the message thread can be handled before the selection changes.
        juce::Thread::sleep (100);      // the slow comp is on its way
        browser.model->selectItem (quick.get(), nullptr, true);
        EXPECT_EQ (viewer.getCurrentItem(), quick.get());
        ASSERT_TRUE (pumpUntil ([&] { return viewer.getPreview().getImage() != nullptr && rowValue (viewer.getPropertyViewer(), "Title") != "<none>"; }));
        // The quick comp is already on show. The extra time gives a late answer for the first item
        // the chance to arrive and overwrite it, which the width check would then reveal.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_EQ (viewer.getPreview().getImage()->getWidth(), 64) << "the second image's comp, never the late first";
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (StockDetailTest, ClosingTheBrowserWhileTheDetailsLoadIsSafe)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        for (int round = 0; round < 3; ++round)
        {
            auto browser = std::make_unique<Browser>();
            // The test keeps its own reference, so the item survives the browser and its count can
            // be read afterwards.
            SearchResultItem::Ptr slow (new SearchResultItem (9, 1));
            browser->category().addItem (slow);
            browser->model->selectItem (slow.get(), nullptr, true);
            // The rounds wait 0, 50 and 100 milliseconds, so the browser closes at different
            // stages of the loading.
            juce::Thread::sleep (50 * round);
            // The viewer's threads are stopped and waited for, the message thread handling messages meanwhile.
            browser = nullptr;
            // The browser's destructor has cleared the category, which leaves the test's reference
            // as the last one. A higher count would mean that a loader still holds the item.
            EXPECT_EQ (slow->getReferenceCount(), 1) << "no command holds the item any more";
        }
        // Lets messages left over from the closed browsers be delivered. One that still reached
        // for its viewer, or reported an error, would show up here.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (StockDetailTest, TheBuyButtonFollowsWhatWasBought)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        auto* stock = FotoliaStock::getInstance();
        stock->setDataSource (FotoliaStock::Local);
        Browser browser;
        auto& viewer = browser.dialog->getDetailViewer();

        struct Case { const char* licence; bool highest; const char* text; bool enabled; bool sideCar; };
        // No side-car and a mere comp both leave "Buy..." open. A licence marked as the highest
        // and a subscription licence switch the button off, the latter even without the highest
        // flag. Any other bought licence, here "M", turns the button into an upgrade.
        const Case cases[] = {
            { nullptr, false, "Buy...", true, false },
            { "comp", false, "Buy...", true, true },
            { "X", true, "Buy...", false, true },
            { "Subscription_L", false, "Buy...", false, true },
            { "M", false, "Upgrade License...", true, true },
        };
        int mediaId = 500;
        for (auto& c : cases)
        {
            // A new id in each round, 501 to 505, so a side-car saved for an earlier case cannot
            // be found for a later one.
            SearchResultItem::Ptr item (new SearchResultItem (++mediaId, 1));
            // The second argument says whether the licence was bought, which is false for "comp"
            // alone. The first case saves nothing and so has no side-car at all.
            if (c.licence != nullptr)
                ASSERT_TRUE (stock->saveStockImageInfo (*item, juce::String (c.licence) != "comp", c.licence, c.highest, juce::Time::getCurrentTime()));
            browser.category().addItem (item);
            browser.model->selectItem (item.get(), nullptr, true);
            // The local answers come at once: the preview (none here) and the side-car's rows.
            ASSERT_TRUE (pumpUntil ([&] { return rowValue (viewer.getPropertyViewer(), "Media ID") == "#" + juce::String (mediaId); }));
            EXPECT_EQ (viewer.getBuyButton().getButtonText(), c.text) << mediaId;
            EXPECT_EQ (viewer.getBuyButton().isEnabled(), c.enabled) << mediaId;
            // Any side-car blocks another comp download, whether it records a purchase or just the
            // comp.
            EXPECT_EQ (viewer.getDownloadCompButton().isEnabled(), ! c.sideCar) << mediaId;
            const bool bought = c.licence != nullptr && juce::String (c.licence) != "comp";
            // Comparing with the flag checks both directions: the sentence must appear for a
            // purchase and must be absent for a comp. Just its beginning is compared, because the
            // licence follows it.
            EXPECT_EQ (viewer.getInfoLabel().getText().startsWith ("You have already downloaded this content, license "), bought) << mediaId;
            if (! bought)
                EXPECT_EQ (viewer.getInfoLabel().getText(), "This content has not yet been downloaded.");
        }
        // Pressed where a side-car exists, "Download Comp Image" does nothing.
        Browser::click (viewer.getDownloadCompButton());
        EXPECT_TRUE (dialogs.getCalls().empty());
        EXPECT_TRUE (service->getMethods().isEmpty()) << "the local source asks the service nothing";
    }

    TEST_F (StockDetailTest, DownloadCompImageSavesThePreviewAndOffersTheProject)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        Browser browser;
        browser.searchFor ("bike");
        // The second result has id 1000 + 1 = 1001, which is where the file name Fotolia_1001.jpg
        // below comes from.
        auto* item = itemAt (*browser.model, 1);
        auto& viewer = browser.dialog->getDetailViewer();
        browser.model->selectItem (item, nullptr, true);
        ASSERT_TRUE (pumpUntil ([&] { return viewer.getPreview().getImage() != nullptr && rowValue (viewer.getPropertyViewer(), "Title") != "<none>"; }));
        ASSERT_TRUE (viewer.getDownloadCompButton().isEnabled());
        dialogs.addAnswer (1);      // "Show containing folder" of three
        juce::StringArray opened;
        // Takes the place of the system's launcher while it is in scope and notes each address, so
        // the test opens no real folder window. Returning true reports success to the caller.
        const platform::InstalledWebPageOpener::Scoped opener { std::function<bool (const juce::String&)> ([&opened] (const juce::String& a) { opened.add (a); return true; }) };
        Browser::click (viewer.getDownloadCompButton());
        const auto comp = item->getImageFolder().getChildFile ("Fotolia_1001.jpg");
        EXPECT_TRUE (comp.existsAsFile());
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Fotolia Browser");
        EXPECT_EQ (dialogs.getCalls()[0].message, "Comp media downloaded as " + comp.getFullPathName());
        // The launcher receives the folder that holds the picture, not the picture's own path.
        EXPECT_EQ (opened, juce::StringArray (comp.getParentDirectory().getFullPathName()));
        // The download has written a side-car, so the button is off at once without a new
        // selection. Buying stays open, since a comp is no purchase.
        EXPECT_FALSE (viewer.getDownloadCompButton().isEnabled());
        EXPECT_EQ (viewer.getBuyButton().getButtonText(), "Buy...");
    }

    //==============================================================================
    using StockDownloadTest = StockServiceTest;

    TEST_F (StockDownloadTest, AddingToTheProjectUsesTheDownloadedFileOrFetchesTheCompFirst)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        ensureBrowserModel();
        auto* model = getStockBrowserModel();
        struct Opened { juce::String path, name; };
        std::vector<Opened> opened;
        // Returns null on purpose: the add call then reports false even when a file was handed
        // over, so the list of opened files is what shows how far it got.
        const StockImageOpener opener = [&opened] (const juce::String& path, const juce::String& name) -> Object*
        {
            opened.push_back ({ path, name });
            return nullptr;
        };
        EXPECT_FALSE (addSelectedImageToProject (opener)) << "no current item";

        // Downloaded before: the local file, no service; the title cut to 50 characters.
        const juce::String longTitle ("A very long title of a stock photograph that goes on and on");
        auto local = downloadedComp (31, longTitle);
        model->addItem (local);
        model->selectItem (local.get(), nullptr, false);
        EXPECT_FALSE (addSelectedImageToProject (opener)) << "the opener made no object";
        ASSERT_EQ (opened.size(), 1u);
        EXPECT_EQ (opened[0].path, local->findDownloadedFile().getFullPathName());
        // The title has 59 characters and the cut falls right after "goes ". The trailing blank
        // stays, which is why the length is exactly 50.
        EXPECT_EQ (opened[0].name, longTitle.substring (0, 50));
        EXPECT_EQ (opened[0].name.length(), 50);
        EXPECT_TRUE (service->getMethods().isEmpty());

        // A vector: its 400-pixel thumbnail from the media data, never a comp.
        SearchResultItem::Ptr vector (new SearchResultItem (3001, 3));
        vector->setTitle ("Vector");
        model->addItem (vector);
        model->selectItem (vector.get(), nullptr, false);
        addSelectedImageToProject (opener);
        ASSERT_EQ (opened.size(), 2u);
        EXPECT_EQ (opened[1].path, vector->getDownloadFilePath ("comp").getFullPathName());
        // The list covers the whole test so far. One entry proves that the local file caused no
        // request and that the vector's comp was never asked for.
        EXPECT_EQ (service->getMethods(), juce::StringArray ({ "xmlrpc.getMediaData" }));

        // A comp answered without a picture: false, nothing written, nothing opened.
        SearchResultItem::Ptr empty (new SearchResultItem (4, 1));
        model->addItem (empty);
        model->selectItem (empty.get(), nullptr, false);
        EXPECT_FALSE (addSelectedImageToProject (opener));
        EXPECT_EQ (opened.size(), 2u);
        // Neither picture nor side-car may remain after the failure. A leftover would make the
        // item look downloaded and block another try.
        EXPECT_FALSE (empty->getDownloadFilePath ("comp").exists());
        EXPECT_FALSE (empty->getMetadataFilePathIfAny().exists());
        // No Browser struct cleans up in this test, and the hub's model outlives it, so the items
        // are released by hand.
        model->getDefaultCategory()->clearItems();
    }

    TEST_F (StockDownloadTest, BuyingADownloadedPreviewNeedsItsSideCarAndImage)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        const auto downloads = FotoliaStock::getInstance()->getDownloadFolder();
        juce::String path;
        // Without a side-car the call gives up before it shows a dialog or asks the service; the
        // empty dialog list confirms the first part, and the method list at the end the second.
        EXPECT_FALSE (buyDownloadedImage (41, downloads, path)) << "no side-car";
        EXPECT_TRUE (dialogs.getCalls().empty());

        downloadedComp (1042, "Red bicycle");
        // A session id is what makes the hub count as logged in. The single dialog recorded below
        // is therefore the buy dialog itself.
        FotoliaStock::getInstance()->setSessionId ("S-ann");
        dialogs.addAnswer (0);      // the buy dialog, cancelled
        EXPECT_FALSE (buyDownloadedImage (1042, downloads, path));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Buy Fotolia Content");
        // The media data is fetched before the dialog opens. After the cancel no further method
        // follows, so nothing was ordered.
        EXPECT_EQ (service->getMethods(), juce::StringArray ({ "xmlrpc.getMediaData" }));
    }

    TEST_F (StockTest, TheSuccessMessageAnswersAddOrOneAndShowsTheFolderThroughTheLauncher)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        juce::StringArray opened;
        const platform::InstalledWebPageOpener::Scoped opener { std::function<bool (const juce::String&)> ([&opened] (const juce::String& a) { opened.add (a); return true; }) };
        // A path and nothing more: the file is not created, since the dialog needs its name for
        // the text and its folder for the launcher.
        const auto file = folder.getChildFile ("Fotolia_5_M.jpg");
        struct Case { bool offer; int pressed; int result; bool folderShown; };
        // With the offer there are three buttons: index 0 adds to the project and answers 3, 1
        // shows the folder, 2 is OK. Without the offer the first button is missing and the others
        // move up, so index 0 shows the folder. Everything except adding answers 1, a dialog
        // closed with -1 included.
        const Case cases[] = {
            { true, 0, 3, false }, { true, 1, 1, true }, { true, 2, 1, false }, { true, -1, 1, false },
            { false, 0, 1, true }, { false, 1, 1, false },
        };
        for (auto& c : cases)
        {
            dialogs.clear();
            opened.clear();
            dialogs.addAnswer (c.pressed);
            EXPECT_EQ (showFotoliaSuccessDialog ("Saved as {0}", file.getFullPathName(), nullptr, "Title", c.offer), c.result)
                << c.offer << " " << c.pressed;
            EXPECT_EQ (opened.size(), c.folderShown ? 1 : 0) << c.offer << " " << c.pressed;
            ASSERT_EQ (dialogs.getCalls().size(), 1u);
            EXPECT_EQ (dialogs.getCalls()[0].message, "Saved as " + file.getFullPathName());
            EXPECT_EQ (dialogs.getCalls()[0].icon, juce::MessageBoxIconType::InfoIcon);
            EXPECT_EQ (dialogs.getCalls()[0].buttons.size(), c.offer ? 3 : 2);
        }
        // The loop ended with a case without the offer, so the recorded call lists the two
        // remaining buttons in their order.
        EXPECT_EQ (dialogs.getCalls()[0].buttons, juce::StringArray ({ "Show containing folder", "OK" }));
        // A folder that does not exist is reported as false. The replaced launcher is still in
        // scope here, so the system is not involved.
        EXPECT_FALSE (platform::openFolder (folder.getChildFile ("not there")));
    }

    //==============================================================================
    TEST_F (StockTest, TheNoticeShowsOnceUnderItsButtonAndTheFirstClickRemovesIt)
    {
        // The button sits in a bar inside the parent, so the notice has to add up both offsets to
        // find its place.
        juce::Component parent, bar, button;
        parent.setBounds (0, 0, 1200, 800);
        bar.setBounds (100, 40, 600, 40);
        button.setBounds (300, 5, 32, 30);
        parent.addAndMakeVisible (bar);
        bar.addAndMakeVisible (button);

        EXPECT_EQ (FotoliaBubble::showBubbleIfNeeded (&parent, nullptr), nullptr);
        EXPECT_EQ (FotoliaBubble::showBubbleIfNeeded (nullptr, &button), nullptr);
        // The default of true means that a missing setting counts as still needed. The two refused
        // calls must not use up the single showing.
        EXPECT_TRUE (AppSettings::getBool (FotoliaBubble::neededKey, true)) << "nothing shown: still needed";

        // The notice deletes itself later, so the test watches it through a SafePointer, which
        // turns null at that moment instead of dangling.
        juce::Component::SafePointer<FotoliaBubble> bubble (FotoliaBubble::showBubbleIfNeeded (&parent, &button));
        ASSERT_NE (bubble, nullptr);
        // The button's middle is 100 + 300 + 32 / 2 = 416 and its lower edge 40 + 5 + 30 = 75,
        // both in the parent's coordinates. The notice starts 256 to the left of that and 22 above
        // it, at (160, 53).
        EXPECT_EQ (bubble->getBounds(), juce::Rectangle<int> (416 - 256, 75 - 22, 779, 505));
        EXPECT_EQ (parent.getChildren().getLast(), bubble.getComponent()) << "in front";
        EXPECT_FALSE (AppSettings::getBool (FotoliaBubble::neededKey, true));
        EXPECT_EQ (FotoliaBubble::showBubbleIfNeeded (&parent, &button), nullptr) << "once";

        // The notice finds clicks by polling from its timer. Calling the tick directly shows that
        // a tick without a click changes nothing.
        bubble->timerCallback();
        EXPECT_TRUE (bubble->isVisible()) << "no click yet";

        // A real click on a window of the display.
        juce::Component window;
        window.setBounds (10, 10, 50, 50);
        window.addToDesktop (0);
        window.setVisible (true);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const auto time = juce::Time::getMillisecondCounter();
        // Press and release go through the window's peer, 10 milliseconds apart, as the system
        // would deliver them. The window has nothing to do with the notice or its parent, so a
        // click anywhere in the program counts.
        peer->handleMouseEvent (source, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time);
        peer->handleMouseEvent (source, { 5.0f, 5.0f }, juce::ModifierKeys(), 0.0f, 0.0f, time + 10);
        bubble->timerCallback();
        EXPECT_FALSE (bubble->isVisible());
        // The tick hides the notice at once but leaves the deletion to a later message, so the
        // loop has to run before the pointer turns null. The bar is then the parent's one
        // remaining child.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (bubble, nullptr) << "deleted after the click";
        EXPECT_EQ (parent.getNumChildComponents(), 1);

        // A parent that goes first takes its bubble with it.
        AppSettings::set (FotoliaBubble::neededKey, true);
        auto owner = std::make_unique<juce::Component>();
        // One component serves as both parent and button. The setting was put back to true just
        // before, as the first showing had cleared it.
        juce::Component::SafePointer<FotoliaBubble> second (FotoliaBubble::showBubbleIfNeeded (owner.get(), owner.get()));
        ASSERT_NE (second, nullptr);
        owner = nullptr;
        // A juce::Component does not delete its children when it dies, so the null pointer shows
        // that the notice itself reacts to losing its parent.
        EXPECT_EQ (second, nullptr);
        // Removes the setting again, so it is back to its default of "needed" for whatever runs
        // next.
        AppSettings::remove (FotoliaBubble::neededKey);
    }
}

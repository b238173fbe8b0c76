// The property viewer, the licence table and the buy dialog: geometry, selection, the credits
// lines, purchases against the fake service and the buy without a detail view.
#include "tests/stock/StockTestSupport.h"
#include "stock/ui/FotoliaBuyDialog.h"
#include "stock/ui/LicenseViewer.h"
#include "stock/ui/PropertyViewer.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/SearchResultItem.h"
#include "tests/kit/ScriptedDialogService.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        using Kind = ScriptedDialogService::Kind;

        // `row` counts spacer rows too, but must not name one, because a spacer has no components
        // to index. The cast to a reference throws if the component is not a text field, so a
        // wrong column is noticed.
        juce::TextEditor& cell (PropertyViewer& viewer, int row, int column)
        {
            return dynamic_cast<juce::TextEditor&> (*viewer.getRowComponents (row)[column]);
        }

        // The toggle is the last component of its row, after the text cells. This holds only for a
        // viewer built with toggles; without them the last component is a text cell and the cast
        // throws.
        juce::Button& toggleOf (PropertyViewer& viewer, int row)
        {
            return dynamic_cast<juce::Button&> (*viewer.getRowComponents (row).getLast());
        }

        // Turns { 1, 1, 0 } into "1 1 0", so that a test can compare the order and the number of
        // reports in one go.
        juce::String joined (const juce::Array<int>& values)
        {
            juce::StringArray texts;
            for (auto v : values)
                texts.add (juce::String (v));
            return texts.joinIntoString (" ");
        }

        /** A click is delivered as a message. */
        void click (juce::Button& button)
        {
            button.triggerClick();
            // The 20 ms of dispatching let the click arrive before the caller looks at its
            // effects.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        // One list serves both interfaces, so the reports stay in the order in which they came.
        struct RecordingListener : PropertyViewerListener, FotoliaLicenseViewerListener
        {
            void toggleClicked (PropertyViewer&, int row, juce::Button&) override    { rows.add (row); }
            // A row that is turned off is recorded as -100 - row: row 0 becomes -100 and row 2
            // becomes -102. A plain minus sign would not tell row 0 on from row 0 off.
            void licenceSelected (LicenseViewer&, int row, bool selected) override  { rows.add (selected ? row : -100 - row); }
            juce::Array<int> rows;
        };

        /** An item with the licences of the service: a subscription one first, then XS, M and X. */
        SearchResultItem::Ptr makeItem (int mediaId)
        {
            juce::OwnedArray<LicenseInfo> licences;
            // The array owns the licence; the pointer is kept to fill in the subscription fields.
            // Being first in the list, this licence gets the row above the spacer in the licence
            // table.
            auto* sub = licences.add (new LicenseInfo ("Subscription_M", 5));
            sub->subscription = true;
            sub->subscriptionDisplayName = "Subscription M";
            licences.add (new LicenseInfo ("XS", 1))->phrase = "400 x 300 px";
            licences.add (new LicenseInfo ("M", 5))->phrase = "2000 x 1500 px";
            licences.add (new LicenseInfo ("X", 50));
            // Ownership of the four licences moves to the item. Their order matters to the tests,
            // which address table rows by number: 0 is the subscription, 1 the spacer, then 2 for
            // XS, 3 for M and 4 for X.
            return new SearchResultItem (mediaId, "Red bicycle", 110, 80, {}, "Ann", 7, 1, std::move (licences));
        }
    }

    //==============================================================================
    TEST (PropertyViewerTest, RowsAreLaidOutByColumnAndTogglesCountWithoutSpacers)
    {
        PropertyViewer viewer ("viewer", 3, true);
        // The widths set the left edges checked below, starting from a margin of 2: 2, then 2 + 50
        // = 52, then 52 + 60 = 112.
        viewer.setColumnWidths ({ 50, 60 });     // the third column has no width
        RecordingListener listener;
        viewer.addListener (&listener);
        viewer.addRow ({ "Size", "invisibleheader 0", "extra" });
        viewer.addSpacerRow();
        viewer.addRow ({ "M", "Standard", "more" });

        ASSERT_EQ (viewer.getNumRows(), 3);
        EXPECT_TRUE (viewer.isSpacerRow (1));
        EXPECT_TRUE (viewer.getRowComponents (1).isEmpty());
        EXPECT_EQ (cell (viewer, 0, 0).getBounds(), juce::Rectangle<int> (2, 2, 50, 21));
        EXPECT_EQ (cell (viewer, 0, 1).getBounds(), juce::Rectangle<int> (52, 2, 60, 21));
        // A column without a width still has its cell, 0 pixels wide, and the cell keeps its text.
        EXPECT_EQ (cell (viewer, 0, 2).getBounds(), juce::Rectangle<int> (112, 2, 0, 21));
        EXPECT_EQ (cell (viewer, 0, 1).getText(), "");            // "invisibleheader" shows empty
        EXPECT_EQ (cell (viewer, 0, 2).getText(), "extra");
        EXPECT_TRUE (cell (viewer, 0, 0).isReadOnly());
        // The spacer keeps its place: the third row starts two rows down.
        EXPECT_EQ (cell (viewer, 2, 0).getBounds(), juce::Rectangle<int> (2, 44, 50, 21));
        // The toggle follows the last column at 2 + 50 + 60 = 112, and sits 5 pixels higher than
        // the cells of its row, at 39 instead of 2 + 2 * 21 = 44.
        EXPECT_EQ (toggleOf (viewer, 2).getBounds(), juce::Rectangle<int> (112, 39, 30, 21));
        EXPECT_EQ (toggleOf (viewer, 2).getRadioGroupId(), 1001);
        // 50 + 60 for the columns and 30 for the toggle. The height below is 3 * 21 + 2 = 65, with
        // the spacer counted as a full row.
        EXPECT_EQ (viewer.getContentWidth(), 140);
        EXPECT_EQ (viewer.getContent().getHeight(), 65);

        EXPECT_EQ (viewer.getSelectedRow(), -1);
        click (toggleOf (viewer, 2));
        // The third row is reported as 1, because the selection skips spacers; the index given to
        // `toggleOf` doesn't.
        EXPECT_EQ (viewer.getSelectedRow(), 1);
        // Adds two reports to the one from the first click: 1 for the row that goes off and 0 for
        // the row that comes on.
        click (toggleOf (viewer, 0));
        EXPECT_EQ (viewer.getSelectedRow(), 0);
        EXPECT_FALSE (toggleOf (viewer, 2).getToggleState()) << "one radio group";
        // The row the radio group turns off is told first, then the clicked one.
        EXPECT_EQ (joined (listener.rows), "1 1 0");

        viewer.clearRows();
        EXPECT_EQ (viewer.getNumRows(), 0);
        // Clearing must take the cells and toggles out of the content component too, not just
        // forget the rows.
        EXPECT_EQ (viewer.getContent().getNumChildComponents(), 0);
    }

    TEST (PropertyViewerTest, APropertySetGivesKeyValueRowsWithHiddenHeaders)
    {
        PropertyViewer viewer ("propertyviewer", 2, false);
        viewer.setColumnWidths ({ 190, 190 });
        juce::StringPairArray properties;
        properties.set ("Keywords", "bicycle");
        // Keys are unique in a `StringPairArray`, so setting the same key twice would replace the
        // value. The number after "invisibleheader" keeps the two rows apart, and both show an
        // empty key.
        properties.set ("invisibleheader 0", "red");
        properties.set ("invisibleheader 1", "summer");
        viewer.setProperties (properties);
        ASSERT_EQ (viewer.getNumRows(), 3);
        juce::StringArray keys, values;
        for (int r = 0; r < 3; ++r)
        {
            EXPECT_EQ (viewer.getRowComponents (r).size(), 2) << "no toggle column";
            keys.add (cell (viewer, r, 0).getText());
            values.add (cell (viewer, r, 1).getText());
        }
        // The rows keep the order in which the properties were set.
        EXPECT_EQ (keys, juce::StringArray ({ "Keywords", "", "" }));
        EXPECT_EQ (values, juce::StringArray ({ "bicycle", "red", "summer" }));
    }

    //==============================================================================
    TEST (LicenseViewerTest, TheTableHasItsColumnsASpacerAfterTheSubscriptionRowsAndReportsTheToggle)
    {
        auto item = makeItem (5);
        // One width for each of the five columns; the last, 50, is that of the "Buy" column.
        LicenseViewer viewer (LicenseViewer::allColumns, { 42, 140, 230, 340, 50 });
        RecordingListener listener;
        viewer.addListener (&listener);
        viewer.setLicences (item->getLicences());
        // The size is set by hand because the viewer has no parent here to lay it out.
        viewer.setSize (viewer.getPreferredWidth(), 200);

        auto& rows = viewer.getPropertyViewer();
        // Four licences and the spacer that separates the subscription from the rest.
        ASSERT_EQ (rows.getNumRows(), 5);
        EXPECT_TRUE (rows.isSpacerRow (1));
        EXPECT_EQ (cell (rows, 2, 0).getText(), "XS");
        EXPECT_EQ (cell (rows, 2, 3).getText(), "400 x 300 px");
        EXPECT_EQ (cell (rows, 0, 2).getText(), "Free - Included in subscription");
        // The sum is 802. The "Buy" column counts with the 30 pixels of its toggle, not with the
        // 50 given for its header.
        EXPECT_EQ (viewer.getPreferredWidth(), 42 + 140 + 230 + 340 + 30 + 20);
        // The header labels stand 4 pixels left of their columns, "Buy" 6.
        EXPECT_EQ (viewer.getHeader (0).getBounds(), juce::Rectangle<int> (-4, 0, 42, 21));
        // The columns before it take 42 + 140 + 230 = 412, less 4 gives 408. For "Buy" it is 412 +
        // 340 = 752, less 6, which gives 746.
        EXPECT_EQ (viewer.getHeader (3).getBounds(), juce::Rectangle<int> (408, 0, 340, 21));
        EXPECT_EQ (viewer.getHeader (4).getBounds(), juce::Rectangle<int> (746, 0, 50, 21));
        // The rows begin under the 21 pixel header and take what is left of the height: 200 - 21 =
        // 179.
        EXPECT_EQ (rows.getBounds(), juce::Rectangle<int> (0, 21, viewer.getWidth(), 179));

        click (toggleOf (rows, 3));      // "M", the third licence
        // Table row 3 is licence 2 once the spacer is left out. The listener gets the same number,
        // and no "off" report, since nothing was selected before.
        EXPECT_EQ (viewer.getSelectedRow(), 2);
        EXPECT_EQ (joined (listener.rows), "2");

        // The detail viewer's table: size, licence and prices, no toggles, no "Buy" header.
        LicenseViewer small (LicenseViewer::sizeColumn | LicenseViewer::licenceColumn | LicenseViewer::pricesColumn);
        small.setLicences (item->getLicences());
        // No widths were passed, so the defaults of the three columns apply. The 30 pixels for a
        // toggle are missing from the sum, and a row has just its three text cells.
        EXPECT_EQ (small.getPreferredWidth(), 42 + 135 + 180 + 20);
        EXPECT_EQ (small.getPropertyViewer().getRowComponents (0).size(), 3);
        // The header labels of left-out columns still exist and can be asked for; they are merely
        // hidden.
        EXPECT_FALSE (small.getHeader (4).isVisible());
        EXPECT_FALSE (small.getHeader (3).isVisible());
    }

    //==============================================================================
    TEST_F (StockTest, TheCreditsLineFollowsSubscriptionAndCredits)
    {
        // A reference into the hub's own user data, so changing it below is enough for the static
        // `getCreditsText` to see the new values.
        auto& user = FotoliaStock::getInstance()->getUserData();
        user.id = 1;
        user.subscription_nb_downloads_left = 7;
        struct Case { bool subscription; double credits; const char* text; };
        // Credits are cut down to whole numbers, not rounded: 12.5 shows as 12 and 2.9 as 2. With
        // 0.9 the text already says "no credits", so the cut comes before the test for zero.
        const Case cases[] = {
            { true, 0.0, "You have 7 subscription downloads left and no credits." },
            { true, 0.9, "You have 7 subscription downloads left and no credits." },
            { true, 12.5, "You have 7 subscription downloads and 12 credits left" },
            { false, 2.9, "You have 2 credits left." },
            { false, 0.0, "" },
        };
        for (auto& c : cases)
        {
            user.has_subscription = c.subscription;
            user.nb_credits = c.credits;
            EXPECT_EQ (FotoliaBuyDialog::getCreditsText(), c.text) << c.credits;
        }
    }

    TEST_F (StockTest, TheBuyDialogGrowsForTheDownloadedLineAndBuysOnlyWithALicence)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        auto item = makeItem (77);
        // Gives the item a folder of its own in the fixture's directory, where the image
        // information saved further down can go.
        item->setLocalFolder (folder.getFullPathName());
        {
            FotoliaBuyDialog dialog (*item, nullptr, true);
            EXPECT_EQ (dialog.getHeight(), 611);
            EXPECT_FALSE (dialog.getDownloadedLabel().isVisible());
            EXPECT_FALSE (dialog.getBuyButton().isEnabled());
            bool add = true;
            // The call itself refuses when no licence is selected, in addition to the disabled
            // button, and tells the user why.
            EXPECT_FALSE (dialog.buySelectedLicence (add));
            ASSERT_EQ (dialogs.getCalls().size(), 1u);
            EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Buy Fotolia Content");
            EXPECT_EQ (dialogs.getCalls()[0].message, "Selection of license type is required for purchasing.");
            EXPECT_EQ (dialogs.getCalls()[0].icon, juce::MessageBoxIconType::InfoIcon);

            // Row 2 is "XS", the first row after the spacer. Selecting it is what enables the
            // button.
            click (toggleOf (dialog.getLicenceViewer().getPropertyViewer(), 2));
            EXPECT_TRUE (dialog.getBuyButton().isEnabled());
            dialog.resized();
            EXPECT_EQ (dialog.getBuyButton().getBounds(), juce::Rectangle<int> (312, 561, 100, 21));
        }

        // Saved before the second dialog is built, because the height is checked straight after
        // construction.
        ASSERT_TRUE (FotoliaStock::getInstance()->saveStockImageInfo (*item, true, "M", false, juce::Time (2026, 2, 9, 10, 30)));
        FotoliaBuyDialog dialog (*item, nullptr, true);
        // 24 pixels more than the 611 without the downloaded line.
        EXPECT_EQ (dialog.getHeight(), 635);
        EXPECT_TRUE (dialog.getDownloadedLabel().isVisible());
        // Compared up to the date only, so the test doesn't depend on how the date is written.
        EXPECT_TRUE (dialog.getDownloadedLabel().getText().startsWith ("You have already downloaded this content, license M, the "));
    }

    //==============================================================================
    TEST_F (StockServiceTest, APurchaseWritesFileSideCarAndIndexAndUpdatesTheAccountLocally)
    {
        auto* stock = FotoliaStock::getInstance();
        // The purchase needs a session; the test after this one leaves it out and is refused.
        stock->setSessionId ("S-ann");
        auto& user = stock->getUserData();
        user.id = 77;
        user.nb_credits = 12.5;
        user.has_subscription = true;
        user.subscription_nb_downloads_left = 10;
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);

        auto item = makeItem (1000);
        // Starts with a different licence, so that "M" afterwards can come only from the purchase.
        item->setPurchasedLicence ("comp", false);
        FotoliaBuyDialog dialog (*item, nullptr, true);
        auto& rows = dialog.getLicenceViewer().getPropertyViewer();

        // "M": the price comes off the credits; the user asks to add the image ("Add to project" first).
        click (toggleOf (rows, 3));
        // Must be queued before buying, as the question comes up inside `buySelectedLicence`.
        // `add` starts as false, so true can only be the result of this answer.
        dialogs.addAnswer (0);
        bool add = false;
        ASSERT_TRUE (dialog.buySelectedLicence (add));
        EXPECT_TRUE (add);
        // The file name is made of the media id and the licence name.
        const auto bought = item->getImageFolder().getChildFile ("Fotolia_1000_M.jpg");
        EXPECT_TRUE (bought.existsAsFile());
        EXPECT_TRUE (item->getMetadataFilePathIfAny().existsAsFile());
        EXPECT_EQ (item->getPurchasedLicenceName(), "M");
        // 12.5 less the 5 that "M" costs. The subscription count stays at 10, although the user
        // has one, because "M" is not a subscription licence.
        EXPECT_EQ (user.nb_credits, 7.5);
        EXPECT_EQ (user.subscription_nb_downloads_left, 10);
        // Read before the next purchase, which adds further calls and would no longer leave this
        // one at the end.
        const auto& choice = dialogs.getCalls().back();
        EXPECT_EQ (choice.kind, Kind::choice);
        EXPECT_EQ (choice.message, "Purchase completed. The image is downloaded as " + bought.getFullPathName());
        juce::ReferenceCountedArray<SearchResultItem> listed;
        FotoliaPagingInfo paging;
        // The bought image is found without a rebuild of the index, so the purchase itself made
        // the entry.
        stock->getLocalIndex().listAll (0, 64, listed, paging);
        EXPECT_EQ (paging.numResults, 1);

        // The subscription licence: one download fewer, the credits stay.
        click (toggleOf (rows, 0));
        // The third choice doesn't add the image, so `add` has to change from true to false.
        dialogs.addAnswer (2);
        ASSERT_TRUE (dialog.buySelectedLicence (add));
        EXPECT_FALSE (add);
        // The subscription licence has a price of 5 as well, but it is paid with a download: the
        // credits stay at 7.5 and 10 becomes 9.
        EXPECT_EQ (user.nb_credits, 7.5);
        EXPECT_EQ (user.subscription_nb_downloads_left, 9);
    }

    TEST_F (StockServiceTest, AFailedPurchaseLeavesThePurchasedLicenceAsItWas)
    {
        auto* stock = FotoliaStock::getInstance();
        stock->getUserData().id = 77;
        stock->getUserData().nb_credits = 20;
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        auto item = makeItem (1000);
        item->setPurchasedLicence ("comp", false);
        FotoliaBuyDialog dialog (*item, nullptr, false);
        // "X" costs 50 and the user has 20, yet the message checked at the end is about the
        // session, so the refusal comes from the service and not from a comparison of price and
        // credits.
        click (toggleOf (dialog.getLicenceViewer().getPropertyViewer(), 4));     // "X", the highest
        // Starts as true to show that a failed purchase resets it.
        bool add = true;
        // No session: the service refuses the purchase.
        EXPECT_FALSE (dialog.buySelectedLicence (add));
        EXPECT_FALSE (add);
        // The item must not carry the new licence until the purchase has succeeded; the credits
        // are likewise untouched.
        EXPECT_EQ (item->getPurchasedLicenceName(), "comp");
        EXPECT_FALSE (item->isTheHighestLicence());
        EXPECT_EQ (stock->getUserData().nb_credits, 20.0);
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_TRUE (dialogs.getCalls().back().message.contains ("Session is required"));
    }

    TEST_F (StockServiceTest, ABuyByMediaIdFetchesTheMediaDataFirstAndStopsWithoutADialogWhenThatFails)
    {
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        {
            SearchResultItem::Ptr unknown (new SearchResultItem (666, 1));
            DetailFreeBuying buying (nullptr);
            // A recognisable value, so the check below can tell an untouched path from an emptied
            // one.
            juce::String path ("unchanged");
            EXPECT_FALSE (buying.purchase (*unknown, path));
            EXPECT_EQ (path, "unchanged");
            // The error code remains readable on the object after the failed call, which is how a
            // caller learns the reason, as no message is shown.
            EXPECT_EQ (buying.getErrorCode(), 2001);
            EXPECT_TRUE (dialogs.getCalls().empty()) << "no dialog, no message";
        }
        SearchResultItem::Ptr known (new SearchResultItem (1000, -1));
        DetailFreeBuying buying (nullptr);
        juce::String path;
        dialogs.addAnswer (0);      // the buy dialog, cancelled
        EXPECT_FALSE (buying.purchase (*known, path));
        // The item was made from its id alone, so the title must have been filled in on this same
        // object by the service's answer.
        EXPECT_EQ (known->getTitle(), "Red bicycle") << "the media data came before the dialog";
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].kind, Kind::window);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Buy Fotolia Content");
        // One request for each of the two purchases, the failed one included. No buying method
        // follows, since the first stopped before the dialog and the second was cancelled in it.
        EXPECT_EQ (service->getMethods().joinIntoString (" "), "xmlrpc.getMediaData xmlrpc.getMediaData");
    }
}

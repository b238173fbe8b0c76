/*
 * Runs the purchase of a stock image, either directly from an item or after first fetching its
 * media data. The dialog fills its views from the item, enables "Buy" once a licence is picked,
 * and closes with 0, 1 or 3 as the result. DetailFreeBuying serves callers without that data: it
 * queues a command, keeps messages running until the atomic `state` leaves 0, and then opens the
 * same dialog. That state is the hand-over between the command thread and the waiting one, so it
 * is written after the error details.
 */
#include "stock/ui/FotoliaBuyDialog.h"
#include "stock/ui/FotoliaDownloads.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaMediaDownloader.h"
#include "stock/FotoliaStock.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/DialogService.h"
#include "foundation/MessageFormat.h"
#include "foundation/ScopedWaitCursor.h"

namespace quill::fotolia
{
    namespace
    {
        const char* const buyTitle = "Quillmont - Buy Fotolia Content";

        int textWidth (const juce::Label& label)
        {
            return label.getFont().getStringWidth (label.getText());
        }
    }

    FotoliaBuyDialog::FotoliaBuyDialog (SearchResultItem& target, const XImage* image, bool offer)
        : item (&target), preview (300, 300, true), properties ("propertyviewer", 2, false),
          licences (LicenseViewer::allColumns, { 42, 140, 230, 340, 50 }), offerAddToProject (offer)
    {
        if (image != nullptr)
            preview.setImage (XImage::copy (image, nullptr));
        preview.setHighlighted (false);
        addAndMakeVisible (preview);

        properties.setColumnWidths ({ 160, 330 });
        juce::StringPairArray rows;
        item->fillProperties (rows, true);
        properties.setProperties (rows);
        addAndMakeVisible (properties);

        licences.setLicences (item->getLicences());
        licences.addListener (this);
        addAndMakeVisible (licences);

        buyButton.setButtonText (TRANS ("Buy"));
        // Stays disabled until licenceSelected reports a choice.
        buyButton.setEnabled (false);
        cancelButton.setButtonText (TRANS ("Cancel"));
        for (auto* b : { &buyButton, &cancelButton })
        {
            b->addListener (this);
            addAndMakeVisible (b);
        }

        creditsLabel.setText (getCreditsText(), juce::dontSendNotification);
        creditsLabel.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (creditsLabel);
        alreadyDownloadedText = getAlreadyDownloadedText (*item);
        downloadedLabel.setText (alreadyDownloadedText, juce::dontSendNotification);
        downloadedLabel.setJustificationType (juce::Justification::centred);
        addChildComponent (downloadedLabel);
        // Must be settled before setSize below, since resized() asks whether this label is visible
        // to decide where the lines under it go.
        downloadedLabel.setVisible (alreadyDownloadedText.isNotEmpty());

        setSize (dialogWidth, alreadyDownloadedText.isNotEmpty() ? heightWithDownloadedLine : dialogHeight);
    }

    FotoliaBuyDialog::~FotoliaBuyDialog() = default;

    int FotoliaBuyDialog::showBuyDialog (SearchResultItem& item, const XImage* previewImage, bool offerAddToProject)
    {
        FotoliaBuyDialog dialog (item, previewImage, offerAddToProject);
        // The dialog is passed twice, as the content and as the listener for the frame's close
        // button, which ends it with 0 like "Cancel". It lives on the stack, so it must not be
        // used after this call.
        return runAlwaysOnTopModalFrame (buyTitle, &dialog, getMainWindow(), juce::Colour (0xffd3d3d3), true, false, false,
                                         &dialog, modalFrameCloseButton);
    }

    juce::String FotoliaBuyDialog::getCreditsText()
    {
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr)
            return {};
        const bool subscription = stock->hasSubscription();
        const int credits = (int) stock->getUserData().nb_credits;
        const auto downloads = juce::String (stock->getUserData().subscription_nb_downloads_left);
        // With a subscription there is always a line: 12 downloads and 0 credits give the first
        // text, 12 and 5 the second. Without one, 0 credits give an empty string.
        if (subscription)
            return credits <= 0 ? formatString (TRANS ("You have {0} subscription downloads left and no credits."), downloads)
                                : formatString2 (TRANS ("You have {0} subscription downloads and {1} credits left"),
                                                 downloads, juce::String (credits));
        return credits > 0 ? formatString (TRANS ("You have {0} credits left."), juce::String (credits)) : juce::String();
    }

    juce::String FotoliaBuyDialog::getAlreadyDownloadedText (const SearchResultItem& item)
    {
        juce::String licence, date;
        bool highest = false;
        if (! item.readPurchaseInfo (licence, highest, date))
            return {};
        return formatString2 (TRANS ("You have already downloaded this content, license {0}, the {1}"), licence, date);
    }

    void FotoliaBuyDialog::licenceSelected (LicenseViewer&, int, bool selected)
    {
        // Deselecting does not disable the button again; buySelectedLicence checks the row itself
        // and shows a message when there is none.
        if (selected)
            buyButton.setEnabled (true);
    }

    // Downloads first, then commits the purchase record, tells the user, and only then adjusts the
    // account, so a failed download leaves the credits as they were. A subscription licence uses
    // up a download; another one with price 8 deducts 8 credits. False means that nothing was
    // bought and the dialog can stay open.
    bool FotoliaBuyDialog::buySelectedLicence (bool& addToProject)
    {
        addToProject = false;
        const int row = licences.getSelectedRow();
        if (row < 0)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, buyTitle,
                                               TRANS ("Selection of license type is required for purchasing."), TRANS ("OK"), this);
            return false;
        }
        auto* licence = item->getLicence (row);
        auto* stock = FotoliaStock::getInstance();
        if (licence == nullptr || stock == nullptr)
            return false;
        // Copied: the purchase may re-read the item's licences.
        const auto bought = *licence;

        // Opened before the download and committed only after it; when the download throws, the
        // scope ends uncommitted.
        PurchasedLicenceScope scope (*item, bought.name, item->isHighestLicence (row));
        FotoliaMediaDownloader downloader (*item, row);
        try
        {
            downloader.download (getParentComponent());
        }
        catch (const FotoliaException&)
        {
            return false;
        }
        scope.commit();

        // Only the answer 3 means "add to project"; any other way of closing the message still
        // counts as a completed purchase.
        addToProject = showFotoliaSuccessDialog (TRANS ("Purchase completed. The image is downloaded as {0}"),
                                                 downloader.getSavedFilePath(), this, buyTitle, offerAddToProject) == 3;
        // The account is brought up to date here; the service is not asked again.
        if (bought.subscription)
            stock->useSubscriptionDownload();
        else
            stock->deductCredits (bought.price);
        return true;
    }

    void FotoliaBuyDialog::buttonClicked (juce::Button* button)
    {
        if (button == &buyButton)
        {
            bool addToProject = false;
            // After a failure or a missing selection the dialog stays open, so the user can choose
            // again or cancel.
            if (buySelectedLicence (addToProject))
                exitParentDialog (*this, addToProject ? 3 : 1);
        }
        else if (button == &cancelButton)
            exitParentDialog (*this, 0);
    }

    // The lower rows are placed from the bottom edge. At height 611 the licences end at 532, the
    // credits line is at 536 and the buttons at 561. At 635, with the downloaded line, the
    // licences end at 556, that line is at 560, the credits at 585 and the buttons at 610.
    void FotoliaBuyDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        preview.setBounds (5, 5, 300, 300);
        properties.setBounds (310, 5, w - 315, 300);
        const int lw = licences.getPreferredWidth();
        licences.setBounds ((w - lw) / 2, 321, lw, h - 400);
        int y = h - 75;
        if (downloadedLabel.isVisible())
        {
            const int dw = textWidth (downloadedLabel) + 10;
            downloadedLabel.setBounds ((w - dw) / 2, y, dw, 21);
            y = h - 50;
        }
        const int cw = textWidth (creditsLabel) + 10;
        creditsLabel.setBounds ((w - cw) / 2, y, cw, 21);
        // The buttons sit either side of the middle with a gap of 6: at width 830 they span 312 to
        // 412 and 418 to 518.
        buyButton.setBounds (w / 2 - 103, y + 25, 100, 21);
        cancelButton.setBounds (w / 2 + 3, y + 25, 100, 21);
    }

    //==============================================================================
    DetailFreeBuying::DetailFreeBuying (std::unique_ptr<XImage> image) : preview (std::move (image))
    {
        thread.addListener (this);
    }

    DetailFreeBuying::~DetailFreeBuying()
    {
        // The thread's callbacks write to this object's members, so it has to be stopped before
        // those are destroyed.
        thread.stopAndWait();
    }

    // Call it on the message thread, as it runs the dispatch loop and a modal dialog. `path` is
    // written only after a purchase and is otherwise left alone.
    bool DetailFreeBuying::purchase (SearchResultItem& target, juce::String& path)
    {
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr)
            return false;
        item = &target;
        // Reset before the command is queued; doing it afterwards could wipe out an answer that
        // had already arrived and leave the loop waiting.
        state = 0;
        thread.addCommand (std::make_unique<FotoliaGetMediaDataCommand> (target, 30, stock->getApiKey(), true));
        {
            const ScopedWaitCursor waitCursor;
            // There is no time limit: the loop ends when commandFinished or threadFinished changes
            // the state. Messages are handled for up to 100 ms a turn, so the windows keep
            // responding.
            while (state == 0)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
                juce::Thread::sleep (5);
            }
        }
        if (state < 0)
            return false;
        if (FotoliaBuyDialog::showBuyDialog (target, preview.get(), false) == 0)
            return false;
        path = target.findDownloadedFile().getFullPathName();
        return true;
    }

    void DetailFreeBuying::commandFinished (FotoliaCommandExecutionThread&, FotoliaCommand& command, bool success)
    {
        if (success)
            state = 1;
        else
        {
            errorCode = command.getErrorCode();
            errorMessage = command.getErrorMessage();
            // Stored last, because it releases the waiting loop; whoever sees -1 can then read the
            // code and message written above.
            state = -1;
        }
    }

    void DetailFreeBuying::threadFinished (FotoliaCommandExecutionThread&)
    {
        // The thread ends after its queue: without an answer that is a failure.
        int expected = 0;
        // Changes the state only if it is still 0, so a 1 already set by commandFinished is kept.
        state.compare_exchange_strong (expected, -1);
    }
}

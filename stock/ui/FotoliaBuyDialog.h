#pragma once

#include "stock/ui/LicenseViewer.h"
#include "stock/FotoliaCommandExecutionThread.h"
#include "shell/widgets/ThumbnailImage.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/DialogService.h"
#include <atomic>

namespace quill::fotolia
{
    /** The modal purchase of one stock image: its preview, properties and licences, what was
        bought of it before and the account's credits; the user picks a licence and buys. */
    class FotoliaBuyDialog : public juce::Component,
                             private juce::Button::Listener,
                             private FotoliaLicenseViewerListener,
                             private SystemButtonListener
    {
    public:
        static constexpr int dialogWidth = 830, dialogHeight = 611, heightWithDownloadedLine = 635;

        FotoliaBuyDialog (SearchResultItem& item, const XImage* preview, bool offerAddToProject);
        ~FotoliaBuyDialog() override;

        /** 0 cancelled, 1 bought, 3 bought and the user asked to add it to the project. */
        static int showBuyDialog (SearchResultItem& item, const XImage* preview, bool offerAddToProject);

        /** The purchase of the selected licence; `addToProject` tells the user's choice after it. */
        bool buySelectedLicence (bool& addToProject);

        /** The credits line for the hub's account (empty without credits or subscription). */
        static juce::String getCreditsText();
        /** "You have already downloaded this content, ..." from the side-car, or empty. */
        static juce::String getAlreadyDownloadedText (const SearchResultItem& item);

        juce::TextButton& getBuyButton() noexcept           { return buyButton; }
        juce::TextButton& getCancelButton() noexcept        { return cancelButton; }
        LicenseViewer& getLicenceViewer() noexcept          { return licences; }
        PropertyViewer& getPropertyViewer() noexcept        { return properties; }
        juce::Label& getCreditsLabel() noexcept             { return creditsLabel; }
        juce::Label& getDownloadedLabel() noexcept          { return downloadedLabel; }
        ThumbnailImage& getPreview() noexcept               { return preview; }

        void resized() override;

    private:
        void buttonClicked (juce::Button*) override;
        void licenceSelected (LicenseViewer&, int row, bool selected) override;
        void closeButtonPressed() override { exitParentDialog (*this, 0); }

        SearchResultItem::Ptr item;
        ThumbnailImage preview;
        PropertyViewer properties;
        LicenseViewer licences;
        juce::TextButton buyButton, cancelButton;
        juce::Label creditsLabel, downloadedLabel;
        juce::String alreadyDownloadedText;
        bool offerAddToProject;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaBuyDialog)
    };

    /** Buys an image for which no detail view is open: fetches its media data on a command
        thread (the message thread keeps handling messages), then runs the buy dialog. */
    class DetailFreeBuying : private FotoliaCommandExecutionThreadListener
    {
    public:
        explicit DetailFreeBuying (std::unique_ptr<XImage> preview);
        ~DetailFreeBuying() override;

        /** False when the media data cannot be fetched (nothing shown) or the dialog is cancelled;
            `path` receives the bought file. */
        bool purchase (SearchResultItem& item, juce::String& path);

        int getErrorCode() const noexcept               { return errorCode; }

    private:
        void commandFinished (FotoliaCommandExecutionThread&, FotoliaCommand&, bool success) override;
        void threadFinished (FotoliaCommandExecutionThread&) override;

        FotoliaCommandExecutionThread thread;
        SearchResultItem::Ptr item;
        std::atomic<int> state { 0 };   // 0 waiting, 1 received, -1 failed
        std::atomic<int> errorCode { 0 };
        juce::String errorMessage;      // written on the thread before the state says failed
        std::unique_ptr<XImage> preview;

        JUCE_DECLARE_NON_COPYABLE (DetailFreeBuying)
    };
}

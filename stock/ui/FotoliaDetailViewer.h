#pragma once

#include "stock/ui/LicenseViewer.h"
#include "stock/FotoliaCommandExecutionThread.h"
#include "ui/graphicselector/GraphicSelectorModel.h"
#include "shell/widgets/ThumbnailImage.h"

namespace quill::fotolia
{
    class FotoliaDetailViewer;

    class FotoliaDetailViewerListener
    {
    public:
        virtual ~FotoliaDetailViewerListener() = default;
        /** The user chose "Add to project as new image" after buying or downloading the item. */
        virtual void addToProjectRequested (FotoliaDetailViewer& viewer, SearchResultItem& item) = 0;
    };

    /** The panel beside the browser's results: the selected image's large preview, its properties
        and licences, what was bought of it, the buy button and "Download Comp Image". The preview
        and the media data come on two command threads, one per kind of request. */
    class FotoliaDetailViewer : public juce::Component,
                                private FotoliaCommandExecutionThreadListener,
                                private IGraphicSelectorListener,
                                private juce::Button::Listener
    {
    public:
        static constexpr int previewSize = 400;

        FotoliaDetailViewer();
        ~FotoliaDetailViewer() override;

        void setModel (GraphicSelectorModel* model);
        void addListener (FotoliaDetailViewerListener* l)   { listeners.addIfNotAlreadyThere (l); }

        /** Stops both threads (without waiting) and empties the preview and the tables. */
        void clear();

        /** Shows an item: the old requests are stopped first, then the new ones queued. */
        void showItem (GraphicSelectorItem* item);

        /** The buy button's word and state, the info line and "Download Comp Image" for the item. */
        void updatePurchaseState();

        SearchResultItem* getCurrentItem() const noexcept   { return currentItem.get(); }
        ThumbnailImage& getPreview() noexcept               { return preview; }
        PropertyViewer& getPropertyViewer() noexcept        { return properties; }
        LicenseViewer& getLicenceViewer() noexcept          { return licences; }
        juce::TextButton& getBuyButton() noexcept           { return buyButton; }
        juce::TextButton& getDownloadCompButton() noexcept  { return downloadCompButton; }
        juce::Label& getInfoLabel() noexcept                { return infoLabel; }
        juce::TabbedComponent& getTabs() noexcept           { return tabs; }
        FotoliaCommandExecutionThread& getCompThread() noexcept { return compThread; }
        FotoliaCommandExecutionThread& getDataThread() noexcept { return dataThread; }

        void resized() override;

    private:
        void commandFinished (FotoliaCommandExecutionThread&, FotoliaCommand&, bool success) override;
        void itemSelected (GraphicSelectorModel*, GraphicSelectorItem*, const XImage*) override;
        void buttonClicked (juce::Button*) override;

        void stopThreads (bool wait);
        /** The preview's image and the tables, on the message thread. */
        void showPreview (std::unique_ptr<XImage> image, SearchResultItem& item);
        void refreshTables (SearchResultItem& item);
        void buyPressed();
        void downloadCompPressed();
        void tellAddToProject();

        ThumbnailImage preview { previewSize, previewSize, true };
        FotoliaCommandExecutionThread compThread, dataThread;
        GraphicSelectorModel::Ptr model;
        SearchResultItem::Ptr currentItem;
        PropertyViewer properties { "propertyviewer", 2, false };
        LicenseViewer licences { LicenseViewer::sizeColumn | LicenseViewer::licenceColumn | LicenseViewer::pricesColumn };
        LicenseViewerContainer licenceContainer { licences };
        juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
        juce::TextButton buyButton, downloadCompButton;
        juce::Label infoLabel;
        juce::Array<FotoliaDetailViewerListener*> listeners;
        bool stopping = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaDetailViewer)
    };
}

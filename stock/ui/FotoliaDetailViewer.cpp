#include "stock/ui/FotoliaDetailViewer.h"
#include "stock/ui/FotoliaBuyDialog.h"
#include "stock/ui/FotoliaDownloads.h"
#include "stock/FotoliaStock.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "foundation/DialogService.h"
#include "core/MessageThreadCall.h"
#include <functional>

namespace quill::fotolia
{
    FotoliaDetailViewer::FotoliaDetailViewer()
    {
        preview.setEmptyText (TRANS ("There is no selected Fotolia image"));
        preview.setHighlighted (false);
        addAndMakeVisible (preview);

        compThread.addListener (this);
        dataThread.addListener (this);

        properties.setColumnWidths ({ 190, 190 });
        tabs.addTab (TRANS ("Properties"), juce::Colours::lightgrey, &properties, false);
        tabs.addTab (TRANS ("Licenses"), juce::Colours::lightgrey, &licenceContainer, false);
        addAndMakeVisible (tabs);

        buyButton.setButtonText (TRANS ("Buy") + "...");
        downloadCompButton.setButtonText (TRANS ("Download Comp Image"));
        for (auto* b : { &buyButton, &downloadCompButton })
        {
            b->addListener (this);
            addAndMakeVisible (b);
        }
        infoLabel.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (infoLabel);
    }

    FotoliaDetailViewer::~FotoliaDetailViewer()
    {
        if (model != nullptr)
            model->removeListener (this);
        stopping = true;
        stopThreads (true);
        currentItem = nullptr;
        model = nullptr;
    }

    void FotoliaDetailViewer::setModel (GraphicSelectorModel* newModel)
    {
        if (model != nullptr)
            model->removeListener (this);
        model = newModel;
        if (model != nullptr)
            model->addListener (this);
    }

    void FotoliaDetailViewer::stopThreads (bool wait)
    {
        for (auto* t : { &compThread, &dataThread })
        {
            if (wait)
                t->stopAndWait();
            else
            {
                t->signalThreadShouldExit();
                t->notify();
            }
        }
    }

    void FotoliaDetailViewer::clear()
    {
        stopThreads (false);
        preview.setImage (nullptr);
        properties.clearRows();
        licences.clearLicences();
    }

    void FotoliaDetailViewer::itemSelected (GraphicSelectorModel*, GraphicSelectorItem* item, const XImage*)
    {
        // Another kind of item is no stock image: nothing to show.
        if (dynamic_cast<SearchResultItem*> (item) == nullptr)
            return;
        showItem (item);
        setVisible (true);
        if (auto* parent = getParentComponent())
            parent->resized();
    }

    void FotoliaDetailViewer::showItem (GraphicSelectorItem* selected)
    {
        currentItem = dynamic_cast<SearchResultItem*> (selected);
        // A selection made while the threads are being stopped (the wait handles messages) is
        // shown by the call that waits: restarting them inside its wait would keep it waiting.
        if (stopping)
            return;
        {
            // No answer for the previous item may arrive after this.
            const juce::ScopedValueSetter<bool> waiting (stopping, true);
            stopThreads (true);
        }
        preview.setEmptyText (TRANS ("Loading..."));
        preview.setImage (nullptr);

        auto* stock = FotoliaStock::getInstance();
        if (currentItem == nullptr || stock == nullptr)
            return;
        const bool vector = currentItem->getMediaTypeId() == 3;
        const int thumbnailSize = vector ? 400 : 30;
        // The media data fill a scratch copy on the data thread; the shown item, which the grid
        // paints, is brought up to date on the message thread.
        SearchResultItem::Ptr scratch (new SearchResultItem (currentItem->getMediaId(), currentItem->getMediaTypeId()));
        scratch->copyMediaDataFrom (*currentItem);
        scratch->setLocalFolder (currentItem->getLocalFolder());
        if (stock->getDataSource() == FotoliaStock::Local)
        {
            compThread.addCommand (std::make_unique<GetCompMediaFromLocalSourceFakeCommand> (*currentItem));
            dataThread.addCommand (std::make_unique<GetMediaDataFromLocalSourceFakeCommand> (*scratch, thumbnailSize,
                                                                                             stock->getApiKey(), true));
        }
        else
        {
            // The requests below need no session; a login only helps the buttons later.
            (void) stock->login (getParentComponent(), true, false);
            if (! vector)
                compThread.addCommand (std::make_unique<FotoliaGetMediaCompCommand> (currentItem->getMediaId(), currentItem->getMediaTypeId(),
                                                                                     stock->getApiKey()));
            dataThread.addCommand (std::make_unique<FotoliaGetMediaDataCommand> (*scratch, thumbnailSize, stock->getApiKey(), true));
        }
        updatePurchaseState();
    }

    void FotoliaDetailViewer::refreshTables (SearchResultItem& item)
    {
        juce::StringPairArray rows;
        const auto* image = preview.getImage();
        rows.set (TRANS ("Actual Size"), image != nullptr ? juce::String::formatted ("%dx%d", image->getWidth(), image->getHeight())
                                                          : juce::String ("N/A"));
        item.fillProperties (rows, true);
        properties.setProperties (rows);
        licences.setLicences (item.getLicences());
    }

    void FotoliaDetailViewer::showPreview (std::unique_ptr<XImage> image, SearchResultItem& item)
    {
        preview.setImage (std::move (image));
        refreshTables (item);
    }

    void FotoliaDetailViewer::commandFinished (FotoliaCommandExecutionThread& thread, FotoliaCommand& command, bool success)
    {
        const bool fromComp = &thread == &compThread;
        std::unique_ptr<XImage> image;
        if (fromComp)
        {
            auto* comp = success ? dynamic_cast<FotoliaGetMediaCompCommand*> (&command) : nullptr;
            image = comp != nullptr && comp->getImage() != nullptr ? XImage::copy (comp->getImage(), nullptr)
                                                                   : getMissingImageOfSize (previewSize, previewSize);
        }
        auto* data = fromComp ? nullptr : dynamic_cast<FotoliaGetMediaDataCommand*> (&command);
        if (data != nullptr && success && data->getThumbnailImage() != nullptr)
            image = XImage::copy (data->getThumbnailImage(), nullptr);
        const auto message = success ? juce::String() : command.getErrorMessage();

        callOnMessageThread (&thread, [&]
        {
            // A thread told to stop belongs to an item no longer shown: its answer is dropped. Else
            // the item on show is the one asked about; held while a box below lets others run.
            if (thread.threadShouldExit() || currentItem == nullptr)
                return;
            SearchResultItem::Ptr item (currentItem);
            if (! success)
            {
                preview.setImage (nullptr);
                preview.repaint();
                getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", message, TRANS ("OK"), &preview);
                if (thread.threadShouldExit())
                    return;
            }
            if (fromComp)
                showPreview (std::move (image), *item);
            else
            {
                if (success && data != nullptr)
                    item->copyMediaDataFrom (data->getItem());
                refreshTables (*item);
                if (image != nullptr)
                    showPreview (std::move (image), *item);
            }
        });
    }

    void FotoliaDetailViewer::updatePurchaseState()
    {
        if (currentItem == nullptr)
            return;
        juce::String licence, date;
        bool highest = false;
        const bool bought = currentItem->readPurchaseInfo (licence, highest, date);
        infoLabel.setText (bought ? TRANS ("You have already downloaded this content, license {0}, the {1}").replace ("{0}", licence).replace ("{1}", date)
                                  : TRANS ("This content has not yet been downloaded."), juce::dontSendNotification);
        juce::String word = TRANS ("Buy");
        bool enabled = true;
        if (! bought || licence.equalsIgnoreCase ("comp"))
            enabled = true;
        else if (highest || licence.containsIgnoreCase ("Subscription"))
            enabled = false;
        else
            word = TRANS ("Upgrade License");
        buyButton.setButtonText (word + "...");
        buyButton.setEnabled (enabled);

        auto* stock = FotoliaStock::getInstance();
        downloadCompButton.setEnabled (stock != nullptr && ! stock->hasStockImageInfo (*currentItem));
    }

    void FotoliaDetailViewer::buttonClicked (juce::Button* button)
    {
        if (button == &buyButton)
            buyPressed();
        else if (button == &downloadCompButton)
            downloadCompPressed();
    }

    void FotoliaDetailViewer::tellAddToProject()
    {
        SearchResultItem::Ptr item (currentItem);
        for (auto* l : juce::Array<FotoliaDetailViewerListener*> (listeners))
            l->addToProjectRequested (*this, *item);
    }

    void FotoliaDetailViewer::buyPressed()
    {
        auto* stock = FotoliaStock::getInstance();
        SearchResultItem::Ptr item (model != nullptr ? dynamic_cast<SearchResultItem*> (model->getCurrentItem()) : nullptr);
        if (stock == nullptr || item == nullptr)
            return;
        if (! stock->login (getTopLevelComponent(), true, true))
            return;
        auto shown = XImage::copy (preview.getImage(), nullptr);
        const int result = FotoliaBuyDialog::showBuyDialog (*item, shown.get(), true);
        if (result == 0)
            return;
        juce::StringPairArray rows;
        item->fillProperties (rows, true);
        properties.setProperties (rows);
        licences.setLicences (item->getLicences());
        updatePurchaseState();
        if (result == 3)
            tellAddToProject();
    }

    void FotoliaDetailViewer::downloadCompPressed()
    {
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr || currentItem == nullptr || stock->hasStockImageInfo (*currentItem))
            return;
        (void) stock->loginSilently (getTopLevelComponent());
        currentItem->setPurchasedLicence ("comp", false);
        juce::String path;
        const auto* image = preview.getImage();
        if (image == nullptr || ! stock->saveDownloadedImage (*currentItem, path, *image))
            return;
        const int result = showFotoliaSuccessDialog (TRANS ("Comp media downloaded as {0}"), path, getParentComponent(),
                                                     "Quillmont - Fotolia Browser", true);
        updatePurchaseState();
        if (result == 3)
            tellAddToProject();
    }

    void FotoliaDetailViewer::resized()
    {
        const int w = getWidth(), h = getHeight();
        preview.setBounds (5, 0, previewSize, previewSize);
        tabs.setBounds (5, 402, w - 10, h - 453);
        infoLabel.setBounds (5, h - 44, w - 10, 21);
        buyButton.setBounds (w - 105, h - 21, 100, 21);
        downloadCompButton.setBounds (w - 275, h - 21, 165, 21);
    }
}

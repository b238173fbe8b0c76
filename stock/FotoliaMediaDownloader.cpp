/*
 * Carries one purchase from the request to a stored and indexed image. The order is fixed: fetch
 * the bytes, write the file, write the side-car, then add to the index, and each failure throws
 * and so skips the later steps. Bytes that do not decode take a branch of their own that stores
 * the file but writes neither side-car nor index entry. The saved path is filled along the way and
 * can be set even when the download ends in an exception.
 */
#include "stock/FotoliaMediaDownloader.h"
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaHttp.h"
#include "stock/FotoliaStock.h"
#include "stock/StockFiles.h"
#include "stock/StockWaitDialog.h"
#include "core/Log.h"
#include "foundation/DialogService.h"
#include "foundation/MessageFormat.h"
#include "foundation/ScopedWaitCursor.h"
#include "io/SafeFileWriter.h"

namespace quill::fotolia
{
    // The item is reference-counted and held here, so it stays alive through the dialogs even if
    // the caller's list lets go of it.
    FotoliaMediaDownloader::FotoliaMediaDownloader (SearchResultItem& target, int index)
        : item (&target), licenceIndex (index) {}

    void FotoliaMediaDownloader::saveElsewhere (const juce::MemoryBlock& bytes)
    {
        // The account has been charged: the bytes get another chance before they are dropped.
        const juce::File proposal (savedPath);
        // A cancelled dialog skips the write; both cases end in the same exception, as the bytes
        // are unsaved either way.
        juce::File chosen;
        if (! getDialogService().chooseFileToSave (TRANS ("Save the purchased image"), proposal, TRANS ("JPEG files"),
                                                   "*" + proposal.getFileExtension(), true, chosen)
             || ! SafeFileWriter::writeFile (chosen, bytes))
            throw UnableToSaveDownloadedImageException();

        // Set before the name is compared, so the caller can still learn where the bytes went when
        // the next step throws.
        savedPath = chosen.getFullPathName();
        // Under its own name the file stays a stock image of its new folder; under another it is a plain file.
        if (chosen.getFileName() != proposal.getFileName())
            throw UnableToSaveDownloadedImageException();
        // The side-car and the index entry are made from the item afterwards and must follow the
        // file to its new folder.
        item->setLocalFolder (chosen.getParentDirectory().getFullPathName());
    }

    void FotoliaMediaDownloader::download (juce::Component* parent)
    {
        auto* stock = FotoliaStock::getInstance();
        auto* licence = item->getLicence (licenceIndex);
        if (stock == nullptr || licence == nullptr)
            throw UnableToBuyException();

        const ScopedWaitCursor waitCursor;
        // Without a display (a headless run) the download goes on under the wait cursor alone.
        std::unique_ptr<IStockWaitDialog> wait;
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
            wait = showStockWaitDialog (TRANS ("Please wait while downloading the Fotolia image..."), parent);
        FotoliaGetMediaCommand command (item->getMediaId(), licence->name, stock->getApiKey());
        bool ok = false;
        try
        {
            ok = command.call();
        }
        catch (const XmlException& e)
        {
            // Turned into a command error, so that a lost connection and a refusal by the service
            // are shown by the same code below.
            command.setError (FotoliaCommand::noConnectionError, e.message);
        }
        // The boxes below come without the wait dialog over them.
        wait = nullptr;
        if (! ok)
        {
            command.showErrorMessage();
            throw UnableToBuyException();
        }

        const auto& bytes = command.getData();
        // The command can succeed and still bring no bytes; nothing has been written at this
        // point.
        if (bytes.isEmpty())
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont - Fotolia Browser",
                                               TRANS ("Failed to download image."), TRANS ("OK"), parent);
            throw UnableToDownloadException();
        }

        if (command.getImage() == nullptr)
        {
            // Paid for but not readable here (a vector file, say): kept, never dropped.
            const auto name = StockFiles::makeFileName (item->getMediaId(), item->getPurchasedLicenceName(),
                                                        FotoliaHttp::extensionOfAddress (command.getDownloadAddress()));
            const auto file = item->getImageFolder().getChildFile (name);
            (void) file.getParentDirectory().createDirectory();
            juce::String error;
            if (! SafeFileWriter::writeFile (file, bytes, &error))
            {
                writeToLog ("The purchased stock file cannot be written: " + error);
                throw UnableToSaveDownloadedImageException();
            }
            savedPath = file.getFullPathName();
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont - Fotolia Browser",
                                               formatString (TRANS ("The purchased file cannot be shown by Quillmont. It is saved as {0}"), savedPath),
                                               TRANS ("OK"), parent);
            // Thrown although the file is stored, since there is no image to go on with;
            // getSavedFilePath() tells where it is.
            throw UnableToDownloadException();
        }

        // Must be asked before the side-car is written below, or the answer would be yes for a new
        // image too. An image that already had its side-car, say under a smaller licence, is not
        // added to the index again.
        const bool hadInfo = stock->hasStockImageInfo (*item);
        // The path is filled even when writing fails, and saveElsewhere() builds its proposal from
        // it.
        if (! stock->saveStockImageBytes (bytes, *item, savedPath))
            saveElsewhere (bytes);
        if (! stock->saveStockImageInfo (*item, true, item->getPurchasedLicenceName(), item->isTheHighestLicence(),
                                         juce::Time::getCurrentTime()))
            throw UnableToSaveXmlForDownloadedImageException();
        if (! hadInfo)
            stock->addToLocalIndex (*item, command.getImage());
    }
}

#include "stock/FotoliaStock.h"
#include "stock/FotoliaFromLocalFileFactory.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/FotoliaSettings.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "foundation/DialogService.h"
#include "foundation/ImageFile.h"
#include "foundation/MessageFormat.h"
#include "foundation/io/SafeFileWriter.h"
#include "platform/PlatformFolders.h"

namespace quill::fotolia
{
    void FotoliaStockListenerEventSource::broadcast (void (FotoliaStockListener::*slot) (FotoliaStock&), FotoliaStock& stock)
    {
        // A copy: a listener may remove itself while it is told.
        for (auto* listener : juce::Array<FotoliaStockListener*> (listeners))
            (listener->*slot) (stock);
    }

    //==============================================================================
    FotoliaStock::FotoliaStock() = default;
    FotoliaStock::~FotoliaStock() = default;

    juce::String FotoliaStock::getApiKey() const
    {
        return AppSettings::getString (apiKeyKey, defaultApiKey).trim();
    }

    juce::String FotoliaStock::getEndpoint() const
    {
        return AppSettings::getString (endpointKey, defaultEndpoint).trim();
    }

    juce::String FotoliaStock::getLoginStatusText() const
    {
        if (! isLoggedIn())
            return {};
        if (userData.id != 0)
            return formatString2 (TRANS ("Logged in as {0} {1}"), userData.firstname, userData.lastname);
        return formatString (TRANS ("Logged in as {0}"), AppSettings::getString (loginKey));
    }

    double FotoliaStock::getCreditValue() const              { return userData.id != 0 ? userData.credit_value : 0.75; }
    bool FotoliaStock::hasSubscription() const               { return userData.id != 0 && userData.has_subscription; }
    juce::String FotoliaStock::getCurrencySymbol() const     { return userData.id != 0 ? userData.currency_symbol : juce::String(); }
    juce::String FotoliaStock::getCurrencyName() const       { return userData.id != 0 ? userData.currency_name : juce::String(); }

    int FotoliaStock::useSubscriptionDownload()
    {
        return userData.subscription_nb_downloads_left--;
    }

    void FotoliaStock::deductCredits (int credits)
    {
        userData.nb_credits -= credits;
    }

    void FotoliaStock::setDataSource (int source)
    {
        dataSource = source;
        if (browserModel != nullptr)
        {
            // The online thumbnails come from the browser's URL factory, which it sets itself.
            if (source == Fotolia)
                browserModel->getDefaultCategory()->setImageFactory (nullptr);
            else if (source == Local)
                browserModel->getDefaultCategory()->setImageFactory (new FotoliaFromLocalFileFactory());
        }
        broadcast (&FotoliaStockListener::stockDataSourceChanged, *this);
    }

    FotoliaLocalIndex& FotoliaStock::getLocalIndex()
    {
        if (localIndex == nullptr)
            localIndex = std::make_unique<FotoliaLocalIndex> (platform::getUserDataFolder().getChildFile ("fotolia.idx"));
        return *localIndex;
    }

    void FotoliaStock::addToLocalIndex (SearchResultItem& item, const XImage* image)
    {
        getLocalIndex().addDownloadedImage (item, image);
    }

    //==============================================================================
    juce::String FotoliaStock::getDownloadFolder() const
    {
        if (auto* settings = FotoliaSettings::getInstance())
            return settings->getDownloadFolder();
        return getDefaultDownloadFolder();
    }

    juce::String FotoliaStock::getDefaultDownloadFolder()
    {
        return FotoliaSettings::getDefaultDownloadFolder();
    }

    namespace
    {
        void showSaveFailure (int code)
        {
            const auto message = juce::String::formatted (TRANS ("Can't save Fotolia file. Error code: %d"), code);
            writeToLog (message);
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", message,
                                               TRANS ("OK"), getMainWindow());
        }
    }

    bool FotoliaStock::saveStockImage (const XImage& image, SearchResultItem& item, juce::String& path)
    {
        const auto file = item.getDownloadFilePath();
        path = file.getFullPathName();
        (void) file.getParentDirectory().createDirectory();
        const int code = saveImageFile (&image, path);
        if (code != 0)
        {
            showSaveFailure (code);
            return false;
        }
        return true;
    }

    bool FotoliaStock::saveStockImageBytes (const juce::MemoryBlock& bytes, SearchResultItem& item, juce::String& path)
    {
        const auto file = item.getDownloadFilePath();
        path = file.getFullPathName();
        (void) file.getParentDirectory().createDirectory();
        juce::String error;
        if (! SafeFileWriter::writeFile (file, bytes, &error))
        {
            writeToLog ("The stock image cannot be written: " + path + " (" + error + ")");
            showSaveFailure (1);
            return false;
        }
        return true;
    }

    bool FotoliaStock::saveDownloadedImage (SearchResultItem& item, juce::String& path, const XImage& image)
    {
        if (! saveStockImage (image, item, path))
            return false;
        if (! saveStockImageInfo (item, false, item.getPurchasedLicenceName(), false, juce::Time::getCurrentTime()))
            return false;
        addToLocalIndex (item, &image);
        return true;
    }

    bool FotoliaStock::saveStockImageInfo (SearchResultItem& item, bool purchased, const juce::String& licenceName,
                                           bool isHighestLicence, juce::Time purchasingTime)
    {
        return fotolia::saveStockImageInfo (item, purchased, licenceName, isHighestLicence, purchasingTime);
    }

    bool FotoliaStock::hasStockImageInfo (const SearchResultItem& item)
    {
        return fotolia::hasStockImageInfo (item);
    }

    juce::ReferenceCountedObjectPtr<SearchResultItem> FotoliaStock::loadItemFromMetadata (int mediaId, const juce::String& folder)
    {
        SearchResultItem::Ptr item (new SearchResultItem (mediaId, -1));
        item->setLocalFolder (folder);
        juce::String error;
        auto root = StockFiles::readSideCar (item->getMetadataFilePathIfAny(), error);
        if (root == nullptr || ! item->readMetadata (*root))
            return nullptr;
        // The side-car names the media; the folder stays the one asked for.
        item->setLocalFolder (folder);
        return item;
    }

    std::unique_ptr<XImage> FotoliaStock::loadStockImage (const SearchResultItem& item)
    {
        const auto file = item.findDownloadedFile();
        if (! file.existsAsFile())
            return nullptr;
        std::unique_ptr<XImage> image;
        if (loadImageFile (file.getFullPathName(), image) != 0)
            return nullptr;
        return image;
    }

    juce::String FotoliaStock::getStockImageTitle (const juce::File& imageFile)
    {
        int mediaId = 0;
        juce::String licence;
        if (! parseStockFileName (imageFile, mediaId, licence))
            return {};
        const auto sideCar = StockFiles::getMetadataFolder (imageFile.getParentDirectory())
                                 .getChildFile (juce::String (mediaId) + ".fotoliainfo.xml");
        if (! sideCar.existsAsFile())
            return {};
        juce::StringPairArray properties (false);
        if (! readStockInfoProperties (sideCar, properties))
            return {};
        return properties["title"];
    }
}

#include "stock/ui/FotoliaDownloads.h"
#include "stock/ui/StockBrowserModel.h"
#include "stock/ui/FotoliaBuyDialog.h"
#include "stock/ui/FotoliaSimpleSelectDialog.h"
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaSettings.h"
#include "stock/FotoliaStock.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "document/Object.h"
#include "foundation/DialogService.h"
#include "foundation/MessageFormat.h"
#include "platform/UrlLauncher.h"

namespace quill::fotolia
{
    namespace
    {
        void prepareSession (FotoliaStock& stock)
        {
            stock.setLoginDeclined (false);
            if (auto* settings = FotoliaSettings::getInstance())
                settings->load();
        }

        /** Runs a command on this thread; a malformed answer counts as no connection. */
        bool runCommand (FotoliaCommand& command)
        {
            try
            {
                return command.call();
            }
            catch (const XmlException& e)
            {
                command.setError (FotoliaCommand::noConnectionError, e.message);
                return false;
            }
        }
    }

    std::unique_ptr<XImage> getMissingImageOfSize (int width, int height)
    {
        auto image = getMissingImage (width, height);
        if (image == nullptr || (image->getWidth() == width && image->getHeight() == height))
            return image;
        auto sized = std::make_unique<XImage> (width, height, true);
        juce::Graphics g (sized->getImage());
        g.drawImage (image->getImage(), sized->getImage().getBounds().toFloat());
        return sized;
    }

    void ensureBrowserModel()
    {
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr || stock->getBrowserModel() != nullptr)
            return;
        GraphicSelectorModel::Ptr model (new GraphicSelectorModel (juce::String()));
        auto* category = model->getDefaultCategory();
        category->setFlags (browserCategoryFlags);
        category->setTitleRowProvider (new SearchResultRowProvider());
        category->setEmptyText ({});
        category->setSmallIconSize (100, 132);
        category->setLargeIconSize (100, 132);
        stock->setBrowserModel (new StockBrowserModel (model));
        // The thumbnails of the current source: the hub's for the local one, ours for the service.
        stock->setDataSource (stock->getDataSource());
        installBrowserImageFactory (*model);
    }

    bool browseAndAddImage (const StockImageOpener& opener)
    {
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr)
            return false;
        prepareSession (*stock);
        ensureBrowserModel();
        GraphicSelectorModel::Ptr model (getStockBrowserModel());
        auto keywords = stock->getLastKeywords();
        bool added = false;
        if (runFotoliaStockBrowser (*model, keywords))
        {
            stock->setLastKeywords (keywords);
            added = addSelectedImageToProject (opener);
        }
        else
            stock->setLastKeywords (keywords);
        // The result thumbnails go between openings.
        model->getDefaultCategory()->clearItems();
        return added;
    }

    bool addSelectedImageToProject (const StockImageOpener& opener)
    {
        auto* stock = FotoliaStock::getInstance();
        auto* model = stock != nullptr ? getStockBrowserModel() : nullptr;
        SearchResultItem::Ptr item (model != nullptr ? dynamic_cast<SearchResultItem*> (model->getCurrentItem()) : nullptr);
        if (item == nullptr || opener == nullptr)
            return false;

        auto path = item->findDownloadedFile().getFullPathName();
        if (path.isEmpty())
        {
            item->setPurchasedLicence ("comp", false);
            if (! downloadComp (*item, path))
                return false;
        }
        auto* object = opener (path, item->getTitle().substring (0, maxObjectNameLength));
        return object != nullptr && dynamic_cast<BaseImageSourceFilter*> (object->getSourceFilter()) != nullptr;
    }

    bool downloadComp (SearchResultItem& item, juce::String& path)
    {
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr)
            return false;
        if (! stock->isLoggedIn() && stock->hasRememberedLogin())
            stock->loginSilently (getMainWindow());

        std::unique_ptr<XImage> image;
        if (item.getMediaTypeId() == 3)
        {
            // A vector has no raster comp: its 400-pixel thumbnail stands in.
            FotoliaGetMediaDataCommand command (item, 400, stock->getApiKey(), false);
            if (! runCommand (command))
            {
                command.showErrorMessage();
                return false;
            }
            image = command.getThumbnailImage() != nullptr ? XImage::copy (command.getThumbnailImage(), nullptr)
                                                           : getMissingImageOfSize (512, 512);
        }
        else
        {
            FotoliaGetMediaCompCommand command (item.getMediaId(), item.getMediaTypeId(), stock->getApiKey());
            if (! runCommand (command))
            {
                command.showErrorMessage();
                return false;
            }
            if (command.getImage() == nullptr)
                return false;
            image = XImage::copy (command.getImage(), nullptr);
        }
        return stock->saveDownloadedImage (item, path, *image);
    }

    bool buyDownloadedImage (int mediaId, const juce::String& folder, juce::String& newPath)
    {
        auto* stock = FotoliaStock::getInstance();
        if (stock == nullptr)
            return false;
        prepareSession (*stock);
        auto item = stock->loadItemFromMetadata (mediaId, folder);
        if (item == nullptr)
            return false;
        auto image = stock->loadStockImage (*item);
        if (image == nullptr)
            return false;
        if (! stock->login (getMainWindow(), true, false))
            return false;

        DetailFreeBuying buying (std::move (image));
        return buying.purchase (*item, newPath);
    }

    int showFotoliaSuccessDialog (const juce::String& message, const juce::String& filePath, juce::Component* parent,
                                  const juce::String& title, bool offerAddToProject)
    {
        juce::StringArray buttons;
        if (offerAddToProject)
            buttons.add (TRANS ("Add to project as new image"));
        buttons.add (TRANS ("Show containing folder"));
        buttons.add (TRANS ("OK"));
        const int pressed = getDialogService().showChoiceBox (juce::MessageBoxIconType::InfoIcon, title,
                                                              formatString (message, filePath), buttons, parent);
        const int result = pressed < 0 ? 1 : (offerAddToProject ? 3 - pressed : 2 - pressed);
        if (result == 2)
        {
            platform::openFolder (juce::File (filePath).getParentDirectory());
            return 1;
        }
        return result;
    }
}

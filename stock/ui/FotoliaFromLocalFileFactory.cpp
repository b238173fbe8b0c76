#include "stock/ui/FotoliaFromLocalFileFactory.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include "foundation/ImageFile.h"

namespace quill::fotolia
{
    std::unique_ptr<XImage> FotoliaFromLocalFileFactory::getMissingImage (int width, int height)
    {
        auto image = std::make_unique<XImage> (width, height, true);
        juce::Graphics g (image->getImage());
        g.setColour (juce::Colours::grey);
        g.setFont ((float) juce::jmin (width, height) * 0.8f);
        g.drawText ("?", image->getBounds(), juce::Justification::centred, false);
        return image;
    }

    std::unique_ptr<XImage> FotoliaFromLocalFileFactory::createImage (const ImageRequest& request, int, int)
    {
        auto* item = dynamic_cast<SearchResultItem*> (request.item);
        if (item == nullptr)
            return nullptr;
        // The browser names its local results and reads their side-cars before they are shown;
        // an item is written here only when nothing else has filled it (the message thread reads
        // the items of a shown page).
        const juce::String id (item->getMediaId());
        if (item->getImageSource() != id)
        {
            item->setName (id);
            item->setImageSource (id);
        }

        const auto file = item->findDownloadedFile();
        if (! file.existsAsFile())
            return getMissingImage (StockFiles::thumbnailSize, StockFiles::thumbnailSize);

        std::unique_ptr<XImage> image;
        const auto thumbnail = StockFiles::getThumbnailPath (file, item->getMediaId());
        if (thumbnail.existsAsFile())
        {
            if (loadImageFile (thumbnail.getFullPathName(), image) != 0)
                image = nullptr;
        }
        if (image == nullptr)
        {
            std::unique_ptr<XImage> full;
            if (loadImageFile (file.getFullPathName(), full) != 0 || full == nullptr)
                return nullptr;
            image = scaleImageToFit (full.get(), StockFiles::thumbnailSize, StockFiles::thumbnailSize);
        }

        // Without a readable side-car the image is still shown, under its media id.
        juce::String error;
        if (! item->hasReadMetadata())
            if (auto root = StockFiles::readSideCar (item->getMetadataFilePathIfAny(), error))
                item->readMetadata (*root);
        return image;
    }
}

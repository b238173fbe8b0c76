/*
 * Fills selector categories with items and turns an item's image source into a thumbnail. The
 * loaders append to the array that the category hands them, taking names from embedded resources,
 * the Brushes folder or the installed brush catalogue. The image source stored in an item then
 * comes back in an ImageRequest, where one factory fetches it over the web and the other looks it
 * up as a file or resource. Both decode the bytes the same way, but they answer failure
 * differently: null from the web, a placeholder picture from the files.
 */
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "platform/HttpFetch.h"

namespace quill
{
    // Appends to names without clearing it. With recursive set, files from subfolders appear by
    // bare name too, so the caller cannot tell which folder they came from.
    void findImageFiles (const juce::File& folder, bool recursive, juce::StringArray& names, const juce::String& pattern)
    {
        if (! folder.isDirectory())
            return;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, pattern.isEmpty() ? "*" : pattern,
                                                                juce::File::findFiles))
        {
            auto f = entry.getFile();
            // The extension is tested apart from the pattern, since a pattern such as "*.*" lets
            // other file types through. Case does not matter: "A.PNG" passes.
            if (f.hasFileExtension (".jpg;.png"))
                names.add (f.getFileName());
        }
    }

    //==============================================================================
    ResourceLoader::ResourceLoader (const juce::String& p, const juce::String& c) : prefix (p), categoryName (c) {}

    // "BR_Oils_Flat_1.png" has its first '_' at 2 and its last '.' at 14, so characters 3 to 13
    // give "Oils_Flat_1". Without a '_' the search yields -1, start becomes 0 and the whole stem
    // is used. Without a '.' the end is -1 and the result is empty.
    juce::String ResourceLoader::itemNameOf (const juce::String& resourceName)
    {
        const int start = resourceName.indexOfChar ('_') + 1;
        const int end = resourceName.lastIndexOfChar ('.');
        return end > start ? resourceName.substring (start, end) : juce::String();
    }

    void ResourceLoader::loadItems (GraphicSelectorCategory&, juce::ReferenceCountedArray<GraphicSelectorItem>& items)
    {
        const auto p = prefix + categoryName + "_";
        juce::StringArray names;
        listEmbeddedResources (p, names);
        juce::StringArray files;
        findImageFiles (getBrushesFolder(), false, files, p + "*.*");
        // Sorted before joining, so the embedded names keep their own order and stay in front.
        // Natural order puts "2" ahead of "10".
        files.sortNatural();
        names.addArray (files);

        for (const auto& n : names)
        {
            const auto itemName = itemNameOf (n);
            // The resource name serves as both the brush file and the image source. The label is
            // the item name with blanks, "Oils Flat 1" for "Oils_Flat_1".
            items.add (GraphicSelectorItem::create (itemName, itemName.replaceCharacter ('_', ' '), n, n));
        }
    }

    //==============================================================================
    CatalogLoader::CatalogLoader (int t, const juce::String& c) : brushType (t), categoryName (c) {}

    void CatalogLoader::loadItems (GraphicSelectorCategory&, juce::ReferenceCountedArray<GraphicSelectorItem>& items)
    {
        auto* catalog = BrushCatalogService::get();
        // Without an installed catalogue the array stays as it was. A category that is still empty
        // asks its loader again at the next count, so a catalogue installed later is picked up.
        if (catalog == nullptr)
            return;
        juce::Array<BrushCatalogItemInfo> entries;
        catalog->collectEntries (brushType, categoryName, entries);
        for (const auto& e : entries)
            items.add (GraphicSelectorItem::create (e.name, e.label, e.brushFileName, e.previewImageName));
    }

    CatalogLoaderForFamilies::CatalogLoaderForFamilies (const juce::String& c) : categoryName (c) {}

    void CatalogLoaderForFamilies::loadItems (GraphicSelectorCategory&, juce::ReferenceCountedArray<GraphicSelectorItem>& items)
    {
        auto* catalog = BrushCatalogService::get();
        if (catalog == nullptr)
            return;
        juce::Array<BrushCatalogItemInfo> entries;
        catalog->collectEntries (BrushCatalogService::familyType, categoryName, entries);
        for (const auto& e : entries)
        {
            bool present = false;
            // Compares with the items of earlier calls and with those added in this loop, so a
            // family name repeated among the entries gives one item. This is what lets the loader
            // run again on a filled array.
            for (auto* i : items)
                present = present || i->getName().equalsIgnoreCase (e.name);
            if (present)
                continue;
            BrushCatalogItemInfo first;
            // The picture is that of the family's first brush. A family without one still gets its
            // item, with an empty preview name.
            const auto preview = catalog->findFamily (e.name, first) ? first.previewImageName : juce::String();
            items.add (GraphicSelectorItem::create (e.name, e.label, e.name, preview));
        }
    }

    //==============================================================================
    namespace
    {
        // Null for no bytes and for bytes that no known image format accepts, so callers have a
        // single failure to test.
        std::unique_ptr<XImage> decode (const void* data, size_t size)
        {
            if (data == nullptr || size == 0)
                return nullptr;
            auto image = juce::ImageFileFormat::loadFrom (data, size);
            return image.isValid() ? convertToXImage (image) : nullptr;
        }
    }

    // Ignores the asked size and returns the picture as large as it was sent. A failure gives null
    // and leaves the item's missing mark alone.
    std::unique_ptr<XImage> UrlBasedImageFactory::createImage (const ImageRequest& request, int, int)
    {
        if (request.item == nullptr)
            return nullptr;
        // Only web addresses are fetched (the request refuses a file: or other scheme, which would
        // read the machine's own files), and the time-out bounds the whole read, so a host that
        // trickles bytes cannot hold a thread.
        platform::HttpRequest get;
        get.address = request.item->getImageSource();
        get.timeoutMs = timeout.load();
        // Copied from the request and not loaded from the atomic again: setLimits() may run on
        // another thread in between, and both time-outs must agree.
        get.wholeTimeoutMs = get.timeoutMs;
        get.maxRedirects = 3;
        get.maxBytes = byteCap.load();
        const auto answer = platform::fetchHttp (get);
        if (! answer.isSuccess())
            return nullptr;
        return decode (answer.body.getData(), answer.body.getSize());
    }

    //==============================================================================
    GraphicSelectorResourceBasedImageFactory::GraphicSelectorResourceBasedImageFactory (bool c, bool i, const juce::StringArray& further)
        : crop (c), invert (i), furtherFolders (further) {}

    std::unique_ptr<XImage> GraphicSelectorResourceBasedImageFactory::createImage (const ImageRequest& request, int width, int height)
    {
        if (request.item == nullptr)
            return nullptr;
        bool dontAsk = true;
        FoundFile found (request.item->getImageSource());
        // A set's own folders first: its names repeat in other folders the finder knows.
        for (const auto& folder : furtherFolders)
            if (auto f = findFileInFolder (folder, request.item->getImageSource()); f != juce::File())
            {
                found.setFileOnDisk (f);
                break;
            }
        // The finder is asked only while nothing has been found, so a hit in one of the further
        // folders wins.
        if (found.isMissing())
            found = FileFinder::getInstance()->find (request.item->getImageSource(), getBrushesFolder().getFullPathName(),
                                                     nullptr, false, &dontAsk, {});
        std::unique_ptr<XImage> image;
        if (! found.isMissing())
            if (auto stream = found.createInputStream())
            {
                juce::MemoryBlock bytes;
                stream->readIntoMemoryBlock (bytes);
                image = decode (bytes.getData(), bytes.getSize());
            }
        // Reached both when no file was found and when its bytes could not be decoded. The caller
        // gets a picture of its own instead of null, and the mark on the item tells it from a real
        // one.
        if (image == nullptr)
        {
            request.item->setImageMissing (true);
            return getMissingImage (width, height);
        }
        // Cuts from the top left corner without scaling. A 300 by 80 picture asked for at 100 by
        // 100 has 100 by 80 pixels copied, as the copy must not reach past the source. A zero or
        // negative size skips the step.
        if (crop && width > 0 && height > 0)
        {
            auto cropped = std::make_unique<XImage> (width, height, false);
            copyImageArea (cropped.get(), 0, 0, image.get(), 0, 0, juce::jmin (width, image->getWidth()),
                           juce::jmin (height, image->getHeight()), nullptr);
            image = std::move (cropped);
        }
        // Works in place, which is fine because the image belongs to this call. The placeholder
        // returned above is not inverted.
        if (invert)
            invertImage (*image, false);
        return image;
    }

    //==============================================================================
    std::unique_ptr<XImage> getMissingImage (int width, int height)
    {
        static std::mutex lock;
        static std::unique_ptr<XImage> placeholder;
        // Image threads may arrive together, so the lock covers both the drawing and the copying
        // below.
        std::lock_guard<std::mutex> guard (lock);
        if (placeholder == nullptr)
        {
            // At least one pixel each way, so a size of 0 still makes an image.
            const int w = juce::jmax (1, width), h = juce::jmax (1, height);
            placeholder = std::make_unique<XImage> (w, h, false);
            // The background has to be painted first, because the half-transparent question mark
            // blends with what lies beneath it.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    placeholder->setPixelWord (x, y, 0x00FFFFFFu);
            juce::Graphics g (placeholder->getImage());
            // Arial is not on Linux: Liberation Sans is its metric twin (fonts-liberation).
            g.setFont (juce::Font ("Liberation Sans", 0.7f * (float) juce::jmin (w, h), juce::Font::bold));
            g.setColour (juce::Colour (0xFF555555).withAlpha (0.5f));
            // The box keeps 10 pixels free on each side: a 64 by 64 placeholder leaves 44 by 44
            // for the mark.
            g.drawFittedText ("?", juce::Rectangle<int> (10, 10, w - 20, h - 20), juce::Justification::centred, 1, 0.7f);
        }
        // Each caller gets its own copy and may change or delete it without touching the shared
        // one.
        return XImage::copy (placeholder.get(), nullptr);
    }
}

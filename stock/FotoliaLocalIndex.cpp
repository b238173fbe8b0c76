/*
 * Enters downloaded images in a FotoliaIndexFile and turns its entries back into pages of result
 * items. Adding registers the image's folder, records the keywords and then writes the thumbnail.
 * Searching and listing both gather the full list of matches first and leave the cut to makePage.
 */
#include "stock/FotoliaLocalIndex.h"
#include "stock/StockFiles.h"

namespace quill::fotolia
{
    FotoliaLocalIndex::FotoliaLocalIndex (const juce::File& file) : indexFile (file) {}

    void FotoliaLocalIndex::addDownloadedImage (SearchResultItem& item, const XImage* image)
    {
        const auto imageFile = item.getDownloadFilePath();
        const auto folder = imageFile.getParentDirectory().getFullPathName();
        // Must come before addImage, because addMedia does nothing for a folder that is not
        // listed. If the folder list is full this throws, and neither index entry nor thumbnail is
        // written.
        indexFile.addSourceFolder (folder);
        addImage (item, folder, imageFile, image);
    }

    void FotoliaLocalIndex::addImage (SearchResultItem& item, const juce::String& folder, const juce::File& imageFile,
                                      const XImage* image)
    {
        auto keywords = item.getKeywords();
        if (item.getTitle().isNotEmpty())
            keywords.addTokens (item.getTitle(), " ", {});
        // Gives each image at least one keyword and makes it findable by number. Words match
        // anywhere in a keyword, so "#123" also finds "#1234".
        keywords.add ("#" + juce::String (item.getMediaId()));

        indexFile.addMedia (keywords, item.getMediaId(), item.getMediaTypeId(), folder);
        writeThumbnail (item, imageFile, image);
    }

    void FotoliaLocalIndex::search (const std::atomic<bool>& cancelFlag, const juce::String& query, int start, int pageSize,
                                    juce::ReferenceCountedArray<SearchResultItem>& items, FotoliaPagingInfo& paging)
    {
        std::vector<FotoliaIndexEntry> entries;
        indexFile.searchByKeywords (cancelFlag, juce::StringArray::fromTokens (query, " ", {}), entries);
        makePage (entries, start, pageSize, items, paging);
    }

    void FotoliaLocalIndex::listAll (int start, int pageSize, juce::ReferenceCountedArray<SearchResultItem>& items,
                                     FotoliaPagingInfo& paging)
    {
        std::vector<FotoliaIndexEntry> entries;
        indexFile.listAllMedia (entries);
        makePage (entries, start, pageSize, items, paging);
    }

    void FotoliaLocalIndex::makePage (const std::vector<FotoliaIndexEntry>& entries, int start, int pageSize,
                                      juce::ReferenceCountedArray<SearchResultItem>& items, FotoliaPagingInfo& paging)
    {
        const auto total = (juce::int64) entries.size();
        // The sum is taken in 64 bits so that a large start cannot overflow. With 47 entries,
        // start 40 and page size 20, items 40 to 46 are made.
        for (juce::int64 i = juce::jmax (0, start); i < total && i < (juce::int64) start + pageSize; ++i)
        {
            auto* item = new SearchResultItem (entries[(size_t) i].mediaId, entries[(size_t) i].mediaTypeId);
            item->setLocalFolder (indexFile.getSourceFolder (entries[(size_t) i].folderIndex));
            items.add (item);
        }
        // In that example this is 47, 7 and 40; start is passed on as given, even when negative.
        paging = { (int) total, items.size(), start };
    }
}

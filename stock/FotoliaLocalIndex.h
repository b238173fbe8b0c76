#pragma once

#include "stock/FotoliaIndexFile.h"
#include "stock/SearchResultItem.h"
#include "foundation/XImage.h"

namespace quill::fotolia
{
    /** A page of local results: how many images match, how many the page holds, where it starts. */
    struct FotoliaPagingInfo
    {
        int numResults = 0;
        int numItems = 0;
        int start = 0;
    };

    /** The local index as the client uses it: indexing a downloaded image, searching and listing
        the downloaded images page by page. The index's exceptions reach the caller. */
    class FotoliaLocalIndex
    {
    public:
        explicit FotoliaLocalIndex (const juce::File& indexFile);

        FotoliaIndexFile& getIndexFile() noexcept { return indexFile; }

        /** Indexes the item under its keywords, the words of its title and "#<id>", in the folder
            of its file for the purchased licence, and writes its thumbnail side-car. */
        void addDownloadedImage (SearchResultItem& item, const XImage* image);

        /** Indexes the item in a source folder under the same keywords and writes the thumbnail
            side-car of `imageFile` from the image (none without one). */
        void addImage (SearchResultItem& item, const juce::String& folder, const juce::File& imageFile, const XImage* image);

        /** The images matching every word of the query (split at spaces), one page. */
        void search (const std::atomic<bool>& cancelFlag, const juce::String& query, int start, int pageSize,
                     juce::ReferenceCountedArray<SearchResultItem>& items, FotoliaPagingInfo& paging);

        /** All indexed images, one page. */
        void listAll (int start, int pageSize, juce::ReferenceCountedArray<SearchResultItem>& items, FotoliaPagingInfo& paging);

    private:
        void makePage (const std::vector<FotoliaIndexEntry>& entries, int start, int pageSize,
                       juce::ReferenceCountedArray<SearchResultItem>& items, FotoliaPagingInfo& paging);

        FotoliaIndexFile indexFile;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaLocalIndex)
    };
}

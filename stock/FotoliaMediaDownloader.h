#pragma once

#include "stock/SearchResultItem.h"

namespace quill::fotolia
{
    /** The download of one purchase: fetches the bought file, stores it under the licence's name,
        writes its side-car and indexes it. The buy dialog has set the item's purchased licence.

        The bought bytes are stored as received, so a JPEG keeps its own encoding. Bytes the image
        reader cannot decode (the account has been charged for them) are still stored, under the
        licence's name with their own extension, and the buyer is told where; bytes that cannot be
        written where they belong are offered another place. */
    class FotoliaMediaDownloader
    {
    public:
        FotoliaMediaDownloader (SearchResultItem& item, int licenceIndex);

        /** Throws UnableToBuyException, UnableToDownloadException,
            UnableToSaveDownloadedImageException, UnableToSaveXmlForDownloadedImageException and
            the index's and side-car folder's exceptions. On the message thread. */
        void download (juce::Component* parent);

        /** The stored file (filled by download). */
        const juce::String& getSavedFilePath() const noexcept { return savedPath; }

    private:
        /** Offers another place for bytes that could not be written; throws when they stay unsaved
            or are saved under another name (then no stock file of a folder). */
        void saveElsewhere (const juce::MemoryBlock& bytes);

        SearchResultItem::Ptr item;
        int licenceIndex;
        juce::String savedPath;

        JUCE_DECLARE_NON_COPYABLE (FotoliaMediaDownloader)
    };
}

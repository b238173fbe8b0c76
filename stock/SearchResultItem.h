#pragma once

#include "foundation/GraphicSelectorItem.h"
#include "stock/LicenseInfo.h"
#include <atomic>

namespace quill::fotolia
{
    /** One stock image as the client shows, buys and indexes it: the service's media data, its
        licences, the purchase state and, for a downloaded copy, the folder it lies in. The base
        item's name is the media id in decimal, its display text the title and its image source
        text the search thumbnail address.

        The file names and side-car of a downloaded image are the ones of StockFiles.h. */
    class SearchResultItem : public GraphicSelectorItem
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<SearchResultItem>;

        /** An item of a search result; takes the licences over. */
        SearchResultItem (int mediaId, const juce::String& title, int thumbnailWidth, int thumbnailHeight,
                          const juce::String& thumbnailUrl, const juce::String& creatorName, int creatorId,
                          int mediaTypeId, juce::OwnedArray<LicenseInfo>&& licences);

        /** A bare item (local results, scratch records). */
        SearchResultItem (int mediaId, int mediaTypeId);

        //==============================================================================
        int getMediaId() const noexcept                     { return mediaId; }
        int getMediaTypeId() const noexcept                 { return mediaTypeId; }
        void setMediaTypeId (int id) noexcept               { mediaTypeId = id; }
        const juce::String& getTitle() const noexcept       { return title; }
        void setTitle (const juce::String& t);
        const juce::String& getCreatorName() const noexcept { return creatorName; }
        void setCreatorName (const juce::String& n)         { creatorName = n; }
        int getCreatorId() const noexcept                   { return creatorId; }
        void setCreatorId (int id) noexcept                 { creatorId = id; }

        const juce::String& getSearchThumbnailUrl() const noexcept { return searchThumbnailUrl; }
        int getSearchThumbnailWidth() const noexcept        { return searchThumbnailWidth; }
        int getSearchThumbnailHeight() const noexcept       { return searchThumbnailHeight; }

        juce::OwnedArray<LicenseInfo>& getLicences() noexcept             { return licences; }
        const juce::OwnedArray<LicenseInfo>& getLicences() const noexcept { return licences; }
        int getNumLicences() const noexcept                 { return licences.size(); }
        void addLicence (LicenseInfo* licence)              { licences.add (licence); }

        const juce::StringArray& getKeywords() const noexcept { return keywords; }
        void addKeyword (const juce::String& keyword)       { keywords.add (keyword); }
        void clearKeywords()                                 { keywords.clear(); }

        const juce::String& getDetailThumbnailUrl() const noexcept { return detailThumbnailUrl; }
        void setDetailThumbnailUrl (const juce::String& url) { detailThumbnailUrl = url; }
        int getDetailThumbnailWidth() const noexcept        { return detailThumbnailWidth; }
        void setDetailThumbnailWidth (int w) noexcept       { detailThumbnailWidth = w; }
        int getDetailThumbnailHeight() const noexcept       { return detailThumbnailHeight; }
        void setDetailThumbnailHeight (int h) noexcept      { detailThumbnailHeight = h; }

        const juce::String& getCountryName() const noexcept { return countryName; }
        void setCountryName (const juce::String& n)         { countryName = n; }
        int getCountryId() const noexcept                   { return countryId; }
        void setCountryId (int id) noexcept                 { countryId = id; }

        bool isAvailableForSubscription() const noexcept    { return availableForSubscription; }
        void setAvailableForSubscription (bool b) noexcept  { availableForSubscription = b; }
        bool hasReleases() const noexcept                   { return releases; }
        void setHasReleases (bool b) noexcept               { releases = b; }

        void setCategory1 (int id, const juce::String& name) { category1Id = id; category1Name = name; }
        void setCategory2 (int id, const juce::String& name) { category2Id = id; category2Name = name; }

        const juce::Time& getPurchaseTime() const noexcept  { return purchaseTime; }
        void setPurchaseTime (juce::Time t) noexcept        { purchaseTime = t; }
        bool isPurchased() const noexcept                    { return purchased; }
        void setPurchased (bool b) noexcept                  { purchased = b; }
        const juce::String& getPurchasedLicenceName() const noexcept { return purchasedLicence; }
        bool isTheHighestLicence() const noexcept            { return highestLicence; }
        void setPurchasedLicence (const juce::String& name, bool isHighest) { purchasedLicence = name; highestLicence = isHighest; }

        int getNumViews() const noexcept                     { return numViews; }
        void setNumViews (int n) noexcept                    { numViews = n; }
        int getNumDownloads() const noexcept                 { return numDownloads; }
        void setNumDownloads (int n) noexcept                { numDownloads = n; }

        const juce::String& getLocalFolder() const noexcept  { return localFolder; }
        void setLocalFolder (const juce::String& folder)     { localFolder = folder; }

        //==============================================================================
        /** The licence at the index, or null. */
        LicenseInfo* getLicence (int index) const noexcept   { return licences[index]; }

        /** The licence at the index is a subscription licence or the last of the list. */
        bool isHighestLicence (int index) const noexcept;

        /** The first licence of that name (ignoring case) is the last of the list. */
        bool isLastLicenceName (const juce::String& name) const;

        /** Puts a licence derived from the user's subscription at the front (see the table of
            subscription licences) when the image is available for subscription. */
        void addSubscriptionLicence();

        /** "XS - XL | X", "XS - S", "M"; empty without licences or when all are subscription ones. */
        juce::String getLicenceRangeText() const;

        /** The rows of the detail table (display rows, or machine-readable ones when not for
            display), in order; keys starting with "invisibleheader" are shown without a key. */
        void fillProperties (juce::StringPairArray& properties, bool forDisplay) const;

        /** "Photo", "Illustration", "Vector" or "Unknown". */
        static juce::String getMediaTypeName (int mediaTypeId);

        //==============================================================================
        /** The image folder: the local folder, or the stock download folder. */
        juce::File getImageFolder() const;

        /** The image file for a licence name (empty: the purchased licence). */
        juce::File getDownloadFilePath (const juce::String& licenceName = {}) const;

        /** The existing downloaded file, preferring subscription and larger licences; or none. */
        juce::File findDownloadedFile() const;

        /** The side-car "QLM_Metadata/<id>.fotoliainfo.xml" beside the image; creates the folder.
            Throws CantCreateMetaDataFolderException. */
        juce::File getMetadataFilePath() const;

        /** The side-car path without creating anything. */
        juce::File getMetadataFilePathIfAny() const;

        /** Fills the item from a "fotoliainfo" element; false for another element. */
        bool readMetadata (const juce::XmlElement& element);

        /** Takes over what the service's media data says of the image (title, creator, type,
            keywords, licences, detail thumbnail, country, categories, counts), not the purchase
            nor the folder: a request fills a scratch copy on its thread, the message thread then
            brings the shown item up to date. */
        void copyMediaDataFrom (const SearchResultItem& other);

        /** A side-car has filled the item (read from any thread: the local thumbnail source
            fills an item only while nobody else has). */
        bool hasReadMetadata() const noexcept                { return metadataRead.load(); }

        /** Adds the side-car attributes and children to the element. */
        void writeMetadata (juce::XmlElement& element) const;

        /** From the side-car, when it is readable and says purchased: the licence, the highest flag
            and the purchase date as a display text. */
        bool readPurchaseInfo (juce::String& licenceName, bool& isHighest, juce::String& dateText) const;

    private:
        int mediaId = 0;
        juce::String title;
        juce::String searchThumbnailUrl;
        int searchThumbnailWidth = 0, searchThumbnailHeight = 0;
        juce::String creatorName;
        int creatorId = 0;
        int mediaTypeId = 0;
        juce::OwnedArray<LicenseInfo> licences;
        juce::StringArray keywords;
        int detailThumbnailWidth = 0, detailThumbnailHeight = 0;
        juce::String detailThumbnailUrl;
        juce::String countryName;
        int countryId = 0;
        bool availableForSubscription = false, releases = false;
        int category1Id = 0, category2Id = 0;
        juce::String category1Name, category2Name;
        juce::Time purchaseTime;
        bool purchased = false;
        juce::String purchasedLicence;
        bool highestLicence = false;
        int numViews = 0, numDownloads = 0;
        juce::String localFolder;
        std::atomic<bool> metadataRead { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchResultItem)
    };

    /** Sets an item's purchased licence for the time of a purchase download and puts the old
        one back unless the purchase was committed. */
    class PurchasedLicenceScope
    {
    public:
        PurchasedLicenceScope (SearchResultItem& item, const juce::String& licenceName, bool isHighest);
        ~PurchasedLicenceScope();

        void commit() noexcept { committed = true; }

    private:
        SearchResultItem& item;
        juce::String previousName;
        bool previousHighest;
        bool committed = false;

        JUCE_DECLARE_NON_COPYABLE (PurchasedLicenceScope)
    };
}

/*
 * Holds the data of one stock image and carries it between memory, a property list and the XML
 * side-car kept per media id. The licence list depends on position: its last entry counts as the
 * highest, while addSubscriptionLicence puts a derived licence at the front, which the range text
 * then skips. Image file names are made from the media id and a licence name, so the purchased
 * licence decides the path when no other is named; PurchasedLicenceScope changes that licence for
 * a limited time.
 */
#include "stock/SearchResultItem.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaSettings.h"
#include "stock/StockFiles.h"
#include "foundation/XmlHelpers.h"

namespace quill::fotolia
{
    namespace
    {
        struct SubscriptionLicence { const char* abbreviation; const char* name; const char* displayName; };

        // Keyed by the name of the ordinary licence: M yields Subscription_M. A name missing here,
        // such as S or X, yields no subscription licence.
        constexpr SubscriptionLicence subscriptionLicences[] = {
            { "M",   "Subscription_M",   "Subscription M" },
            { "L",   "Subscription_L",   "Subscription L" },
            { "XL",  "Subscription_XL",  "Subscription XL" },
            { "XXL", "Subscription_XXL", "Subscription XXL" },
        };

        juce::String yesNo (bool b)    { return b ? TRANS ("Yes") : TRANS ("No"); }
        // Goes into the side-car, where readMetadata takes it back as a number, so unlike yesNo it
        // must stay untranslated.
        juce::String flag (bool b)     { return b ? "1" : "0"; }
    }

    SearchResultItem::SearchResultItem (int id, const juce::String& newTitle, int thumbnailWidth, int thumbnailHeight,
                                        const juce::String& thumbnailUrl, const juce::String& creator, int newCreatorId,
                                        int typeId, juce::OwnedArray<LicenseInfo>&& newLicences)
        : mediaId (id), searchThumbnailUrl (thumbnailUrl),
          searchThumbnailWidth (thumbnailWidth), searchThumbnailHeight (thumbnailHeight),
          creatorName (creator), creatorId (newCreatorId), mediaTypeId (typeId)
    {
        // The swap takes the caller's licences without copying them and leaves the caller's array
        // empty.
        licences.swapWith (newLicences);
        setName (juce::String (mediaId));
        setTitle (newTitle);
        setImageSource (thumbnailUrl);
    }

    SearchResultItem::SearchResultItem (int id, int typeId) : mediaId (id), mediaTypeId (typeId)
    {
        setName (juce::String (mediaId));
    }

    // Keeps the label equal to the title, which a direct assignment to the field would not do.
    void SearchResultItem::setTitle (const juce::String& t)
    {
        title = t;
        setLabel (t);
    }

    // Takes over what describes the medium; the media id, search thumbnail, purchase state and
    // local folder of this item stay.
    void SearchResultItem::copyMediaDataFrom (const SearchResultItem& other)
    {
        // Copying onto itself would delete the licences in clear() before the loop could clone
        // them.
        if (&other == this)
            return;
        setTitle (other.title);
        creatorName = other.creatorName;
        creatorId = other.creatorId;
        mediaTypeId = other.mediaTypeId;
        keywords = other.keywords;
        detailThumbnailUrl = other.detailThumbnailUrl;
        detailThumbnailWidth = other.detailThumbnailWidth;
        detailThumbnailHeight = other.detailThumbnailHeight;
        countryName = other.countryName;
        countryId = other.countryId;
        availableForSubscription = other.availableForSubscription;
        releases = other.releases;
        category1Id = other.category1Id;
        category1Name = other.category1Name;
        category2Id = other.category2Id;
        category2Name = other.category2Name;
        numViews = other.numViews;
        numDownloads = other.numDownloads;
        licences.clear();
        for (auto* licence : other.licences)
            licences.add (new LicenseInfo (*licence));
    }

    // A subscription licence counts as highest at any position, among the others only the last
    // one. An index out of range gives null from the array and so false.
    bool SearchResultItem::isHighestLicence (int index) const noexcept
    {
        auto* licence = licences[index];
        return licence != nullptr && (licence->subscription || index == licences.size() - 1);
    }

    // The first licence with that name decides: in S, M, L the name "l" gives true, "M" false, and
    // an unknown name false.
    bool SearchResultItem::isLastLicenceName (const juce::String& licenceName) const
    {
        for (int i = 0; i < licences.size(); ++i)
            if (licences[i]->name.equalsIgnoreCase (licenceName))
                return i == licences.size() - 1;
        return false;
    }

    // Derives at most one subscription licence, from the last licence in the list whose name the
    // table knows. With S, M, L, X the walk passes X, matches L and leaves Subscription_L, S, M,
    // L, X. A list that already has a subscription licence stays unchanged, so the call can be
    // repeated.
    void SearchResultItem::addSubscriptionLicence()
    {
        if (! availableForSubscription)
            return;
        for (auto* licence : licences)
            if (licence->subscription)
                return;

        for (int i = licences.size(); --i >= 0;)
        {
            for (auto& entry : subscriptionLicences)
            {
                if (licences[i]->name.equalsIgnoreCase (entry.abbreviation))
                {
                    // The copy keeps the price, size and abbreviation of its source; only the flag
                    // and the two names differ.
                    auto* derived = new LicenseInfo (*licences[i]);
                    derived->subscription = true;
                    derived->name = entry.name;
                    derived->subscriptionDisplayName = entry.displayName;
                    // Inserting at the front leaves the last entry, the highest licence, in its
                    // place but moves every older index up by one. The loop must end here because
                    // its index no longer fits the list.
                    licences.insert (0, derived);
                    return;
                }
            }
        }
    }

    // Shows the ordinary licences as a range and the last special one behind a bar. S, M, L, X
    // with no abbreviations of their own give first = 0 and last = 2, hence "S - L | X"; a lone M
    // gives "M".
    juce::String SearchResultItem::getLicenceRangeText() const
    {
        const int count = licences.size();
        int first = 0;
        // Relies on subscription licences standing at the front, where addSubscriptionLicence puts
        // them.
        while (first < count && licences[first]->subscription)
            ++first;
        // Only subscription licences: nothing to show (the range would start past the list).
        if (first >= count)
            return {};

        int last = count - 1;
        while (last >= 0)
        {
            const auto& n = licences[last]->name;
            if (! (n.equalsIgnoreCase ("X") || n.equalsIgnoreCase ("V") || n.equalsIgnoreCase ("XV")))
                break;
            --last;
        }

        auto text = first < last ? licences[first]->getAbbreviation() + " - " + licences[last]->getAbbreviation()
                                 : licences[first]->getAbbreviation();
        if (last < count - 1)
            text << " | " << licences[count - 1]->getAbbreviation();
        return text;
    }

    juce::String SearchResultItem::getMediaTypeName (int typeId)
    {
        switch (typeId)
        {
            case 1:  return TRANS ("Photo");
            case 2:  return TRANS ("Illustration");
            case 3:  return TRANS ("Vector");
            default: return TRANS ("Unknown");
        }
    }

    void SearchResultItem::fillProperties (juce::StringPairArray& properties, bool forDisplay) const
    {
        properties.set ("Media ID", "#" + juce::String (mediaId));
        properties.set ("Media Type", getMediaTypeName (mediaTypeId));
        if (forDisplay)
        {
            properties.set ("Title", title);
            properties.set ("Creator", creatorName);
        }
        // The first keyword goes under "Keywords", the rest under keys numbered from 0: a, b, c
        // become "Keywords" = a, "invisibleheader 0" = b and "invisibleheader 1" = c.
        if (! keywords.isEmpty())
        {
            properties.set ("Keywords", keywords[0]);
            for (int i = 1; i < keywords.size(); ++i)
                properties.set ("invisibleheader " + juce::String (i - 1), keywords[i]);
        }
        // An id of 0 stands for no country, and likewise for the categories; the entry is then
        // left out.
        if (countryId != 0)
            properties.set ("Country", countryName);
        if (category1Id != 0)
            properties.set ("Category 1", category1Name);
        properties.set ("Available for subscription", yesNo (availableForSubscription));
        properties.set ("Has Releases", yesNo (releases));
        if (category2Id != 0)
            properties.set ("Category 2", category2Name);

        if (! forDisplay)
        {
            properties.set ("mediaid", juce::String (mediaId));
            properties.set ("numlicenses", juce::String (licences.size()));
            properties.set ("countryid", juce::String (countryId));
            properties.set ("creatorid", juce::String (creatorId));
            properties.set ("title", title);
            properties.set ("creator", creatorName);
            // Written as the words true and false, unlike the 1 and 0 of the side-car.
            properties.set ("purchased", purchased ? "true" : "false");
            properties.set ("purchasedlicense", purchasedLicence);
            properties.set ("isthehighestlicense", highestLicence ? "true" : "false");
        }
    }

    //==============================================================================
    juce::File SearchResultItem::getImageFolder() const
    {
        // The item's own folder wins over the configured one; the built-in default serves only
        // while there is no settings object. Image and side-car paths both start from this folder.
        if (localFolder.isNotEmpty())
            return juce::File (localFolder);
        if (auto* settings = FotoliaSettings::getInstance())
            return juce::File (settings->getDownloadFolder());
        return juce::File (FotoliaSettings::getDefaultDownloadFolder());
    }

    // An empty licence name means the purchased licence, so the answer changes while a
    // PurchasedLicenceScope is in force.
    juce::File SearchResultItem::getDownloadFilePath (const juce::String& licenceName) const
    {
        const auto name = licenceName.isNotEmpty() ? licenceName : purchasedLicence;
        return getImageFolder().getChildFile (StockFiles::makeFileName (mediaId, name));
    }

    // Tries one file name per licence kind, from the last kind down to 0, so among several
    // downloads of the image the one of the later kind is returned. An empty File means that none
    // exists.
    juce::File SearchResultItem::findDownloadedFile() const
    {
        const auto folder = getImageFolder();
        for (int kind = StockFiles::numLicenceKinds; --kind >= 0;)
        {
            const auto file = folder.getChildFile (StockFiles::makeFileName (mediaId, StockFiles::getLicenceKindName (kind)));
            if (file.existsAsFile())
                return file;
        }
        return {};
    }

    // Only computes the path and creates nothing, so it serves for reading; the file need not
    // exist.
    juce::File SearchResultItem::getMetadataFilePathIfAny() const
    {
        return StockFiles::getMetadataFolder (getImageFolder()).getChildFile (juce::String (mediaId) + ".fotoliainfo.xml");
    }

    // Makes the metadata folder before a write and throws when that fails, so callers must expect
    // an exception.
    juce::File SearchResultItem::getMetadataFilePath() const
    {
        const auto path = getMetadataFilePathIfAny();
        const auto folder = path.getParentDirectory();
        if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
            throw CantCreateMetaDataFolderException();
        return path;
    }

    // Returns false with the item unchanged when the root tag is a different one. Otherwise a
    // missing attribute either resets its field, as with mediaid, title and the flags, or keeps
    // the present value, as with purchasedlicense, creator and creatorid.
    bool SearchResultItem::readMetadata (const juce::XmlElement& element)
    {
        if (! element.getTagName().equalsIgnoreCase ("fotoliainfo"))
            return false;

        mediaId = getIntAttributeIgnoringCase (&element, "mediaid", 0);
        mediaTypeId = getIntAttributeIgnoringCase (&element, "mediatypeid", 0);
        setName (juce::String (mediaId));
        purchasedLicence = getAttributeIgnoringCase (&element, "purchasedlicense", purchasedLicence);
        highestLicence = getIntAttributeIgnoringCase (&element, "isthehighestlicense", 0) != 0;
        purchased = getIntAttributeIgnoringCase (&element, "purchased", 0) != 0;
        creatorName = getAttributeIgnoringCase (&element, "creator", creatorName);
        creatorId = getIntAttributeIgnoringCase (&element, "creatorid", creatorId);
        setTitle (getAttributeIgnoringCase (&element, "title", {}));
        availableForSubscription = getIntAttributeIgnoringCase (&element, "availableinsubscription", 0) != 0;

        if (auto* list = getChildByNameIgnoringCase (&element, "licenses"))
        {
            for (auto* child : list->getChildIterator())
            {
                if (! child->getTagName().equalsIgnoreCase ("license"))
                    continue;
                auto* licence = new LicenseInfo (getAttributeIgnoringCase (child, "name", {}),
                                                 getIntAttributeIgnoringCase (child, "price", 0));
                licence->displayAbbreviation = getAttributeIgnoringCase (child, "displayabbreviation", {});
                licence->phrase = getAttributeIgnoringCase (child, "phrase", {});
                licence->subscription = getIntAttributeIgnoringCase (child, "subscription", 0) != 0;
                licence->dpi = getIntAttributeIgnoringCase (child, "dpi", 0);
                licence->width = getAttributeIgnoringCase (child, "width", "0").getDoubleValue();
                licence->height = getAttributeIgnoringCase (child, "height", "0").getDoubleValue();
                licence->ratio = getAttributeIgnoringCase (child, "ratio", "0").getDoubleValue();
                licences.add (licence);
            }
        }

        if (auto* list = getChildByNameIgnoringCase (&element, "keywords"))
        {
            // Reached only when there is a keywords element; without one the item keeps the
            // keywords it has.
            keywords.clear();
            for (auto* child : list->getChildIterator())
                if (child->getTagName().equalsIgnoreCase ("keyword"))
                    keywords.add (child->getAllSubText());
        }
        metadataRead = true;
        return true;
    }

    // The names written here must match, apart from case, those that readMetadata asks for;
    // purchasingtime is read by readPurchaseInfo instead. The caller supplies the element, whose
    // tag must be "fotoliainfo" for readMetadata to accept it.
    void SearchResultItem::writeMetadata (juce::XmlElement& element) const
    {
        element.setAttribute ("purchasingtime", StockFiles::formatPurchasingTime (purchaseTime));
        element.setAttribute ("mediaid", mediaId);
        element.setAttribute ("mediatypeid", mediaTypeId);
        element.setAttribute ("purchasedlicense", purchasedLicence);
        element.setAttribute ("isthehighestlicense", flag (highestLicence));
        element.setAttribute ("purchased", flag (purchased));
        element.setAttribute ("creator", creatorName);
        element.setAttribute ("creatorid", creatorId);
        element.setAttribute ("title", title);
        element.setAttribute ("availableinsubscription", flag (availableForSubscription));

        if (! licences.isEmpty())
        {
            auto* list = element.createNewChildElement ("licenses");
            for (auto* licence : licences)
            {
                auto* e = list->createNewChildElement ("license");
                e->setAttribute ("name", licence->name);
                // Stores the effective abbreviation: a licence M without one of its own is written
                // as "M" and shows the same text when read back.
                e->setAttribute ("displayabbreviation", licence->getAbbreviation());
                e->setAttribute ("subscription", flag (licence->subscription));
                e->setAttribute ("price", licence->price);
                e->setAttribute ("phrase", licence->phrase);
                e->setAttribute ("width", licence->width);
                e->setAttribute ("height", licence->height);
                e->setAttribute ("dpi", licence->dpi);
                e->setAttribute ("ratio", licence->ratio);
            }
        }

        if (! keywords.isEmpty())
        {
            auto* list = element.createNewChildElement ("keywords");
            for (auto& keyword : keywords)
                list->createNewChildElement ("keyword")->addTextElement (keyword);
        }
    }

    // Works from the side-car alone and leaves the item as it is. When the file gives no root
    // element or isn't marked as purchased, the answer is false and the three arguments stay
    // untouched.
    bool SearchResultItem::readPurchaseInfo (juce::String& licenceName, bool& isHighest, juce::String& dateText) const
    {
        juce::String error;
        auto root = StockFiles::readSideCar (getMetadataFilePathIfAny(), error);
        if (root == nullptr || getIntAttributeIgnoringCase (root.get(), "purchased", 0) == 0)
            return false;

        const auto time = getAttributeIgnoringCase (root.get(), "purchasingtime", {});
        juce::Time date;
        // A missing or unreadable date doesn't fail the call: dateText keeps the caller's value
        // and the rest is still filled. The %x form follows the locale.
        if (time.isNotEmpty() && StockFiles::parsePurchasingDate (time, date))
            dateText = date.formatted ("%x");
        isHighest = getIntAttributeIgnoringCase (root.get(), "isthehighestlicense", 0) != 0;
        licenceName = getAttributeIgnoringCase (root.get(), "purchasedlicense", {});
        return true;
    }

    //==============================================================================
    PurchasedLicenceScope::PurchasedLicenceScope (SearchResultItem& target, const juce::String& licenceName, bool isHighest)
        : item (target), previousName (target.getPurchasedLicenceName()), previousHighest (target.isTheHighestLicence())
    {
        // The previous name and flag were read in the initialiser list, before this call replaces
        // them. The item must outlive the scope, as the destructor writes to it.
        item.setPurchasedLicence (licenceName, isHighest);
    }

    PurchasedLicenceScope::~PurchasedLicenceScope()
    {
        // Unless committed, any way out of the block, an exception included, puts the previous
        // licence back, so getDownloadFilePath without a name answers as before.
        if (! committed)
            item.setPurchasedLicence (previousName, previousHighest);
    }
}

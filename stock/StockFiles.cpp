/*
 * Ties a downloaded stock image to its file name, its XML side-car and its small preview. The name
 * is built from a media id and a licence looked up in a fixed table, and parseStockFileName takes
 * such a name apart again, so the two must change together. For the side-car, SearchResultItem
 * converts between fields and XML, while the code here checks the file before parsing and writes
 * it through SafeFileWriter. Most failures come back as false or null, but a metadata folder that
 * can't be created throws.
 */
#include "stock/StockFiles.h"
#include "stock/FotoliaException.h"
#include "stock/SearchResultItem.h"
#include "core/Log.h"
#include "foundation/DialogService.h"
#include "foundation/ImageFile.h"
#include "foundation/MessageFormat.h"
#include "foundation/XmlHelpers.h"
#include "io/SafeFileWriter.h"
#include "io/XmlReader.h"

namespace quill::fotolia
{
    namespace
    {
        // The position in this table is the licence kind, and the spelling goes into file names as
        // it stands, so changing an entry changes which files are found. Entry 0 must stay "comp",
        // because lookup and file naming treat 0 as the plain case. The order is not one of size:
        // "XL" is 8 and "X" is 10.
        constexpr const char* licenceKindNames[StockFiles::numLicenceKinds] = {
            "comp", "S", "XS", "XXS", "M", "XM", "XXM", "L", "XL", "XXL", "X", "V",
            "Subscription_M", "Subscription_L", "Subscription_XL", "Subscription_XXL",
            "Subscription_V (for vectors)"
        };

        juce::XmlElement::TextFormat sideCarFormat()
        {
            juce::XmlElement::TextFormat format;
            format.lineWrapLength = 60;
            return format;
        }

        /** A box on the message thread through the dialog service; elsewhere (the index builder,
            the thumbnail thread) only the log, since a box there would block or crash. */
        void reportProblem (const juce::String& title, const juce::String& message)
        {
            writeToLog (message);
            // getInstance would create a message manager bound to the calling thread if there were
            // none, so its existence is tested first.
            if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
                 && juce::MessageManager::getInstance()->isThisTheMessageThread())
                getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message,
                                                   TRANS ("OK"), getMainWindow());
        }
    }

    namespace StockFiles
    {
        juce::String getLicenceKindName (int kind)
        {
            return juce::isPositiveAndBelow (kind, numLicenceKinds) ? juce::String (licenceKindNames[kind]) : juce::String();
        }

        int lookupLicenceKind (const juce::String& licenceName)
        {
            // The result 0 has two meanings, a real "comp" or a name not in the table; "xl" gives
            // 8.
            for (int kind = 0; kind < numLicenceKinds; ++kind)
                if (licenceName.equalsIgnoreCase (licenceKindNames[kind]))
                    return kind;
            return 0;
        }

        juce::String makeFileName (int mediaId, const juce::String& licenceName, const juce::String& extension)
        {
            // The table's spelling is used, not the caller's: id 123 with "xl" gives
            // "Fotolia_123_XL.jpg". An unknown licence gets the same name as a comp,
            // "Fotolia_123.jpg".
            const int kind = lookupLicenceKind (licenceName);
            if (kind == 0)
                return "Fotolia_" + juce::String (mediaId) + extension;
            return "Fotolia_" + juce::String (mediaId) + "_" + juce::String (licenceKindNames[kind]) + extension;
        }

        juce::File getMetadataFolder (const juce::File& imageFolder)
        {
            return imageFolder.getChildFile (metadataFolderName);
        }

        juce::File getThumbnailPath (const juce::File& imageFile, int mediaId)
        {
            // A path that does not exist counts as a file, so its parent is taken as the image
            // folder.
            const auto folder = imageFile.isDirectory() ? imageFile : imageFile.getParentDirectory();
            return getMetadataFolder (folder).getChildFile ("Fotolia_" + juce::String (mediaId) + "_thumbnail.jpg");
        }

        // Numbers are not padded: 5 March 2012, 09:07:03 becomes "2012/2/5 9:7:3".
        juce::String formatPurchasingTime (const juce::Time& t)
        {
            // The month counts from 0, as the files have always had it.
            return juce::String (t.getYear()) + "/" + juce::String (t.getMonth()) + "/" + juce::String (t.getDayOfMonth())
                 + " " + juce::String (t.getHours()) + ":" + juce::String (t.getMinutes()) + ":" + juce::String (t.getSeconds());
        }

        bool parsePurchasingDate (const juce::String& text, juce::Time& date)
        {
            // Only the text before the first space counts, so a date without a time is accepted
            // too. The month is read from 0, matching formatPurchasingTime: "2012/2/5 9:7:3" gives
            // 5 March 2012. On failure the caller's date is left as it was.
            const auto parts = juce::StringArray::fromTokens (text.upToFirstOccurrenceOf (" ", false, false), "/", {});
            if (parts.size() < 3)
                return false;
            const int year = parseLeadingInt (parts[0]), month = parseLeadingInt (parts[1]), day = parseLeadingInt (parts[2]);
            if (year < 1 || year > 9999 || month < 0 || month > 11 || day < 1 || day > 31)
                return false;
            date = juce::Time (year, month, day, 12, 30, 0, 0, true);
            return true;
        }

        std::unique_ptr<juce::XmlElement> readSideCar (const juce::File& file, juce::String& error)
        {
            if (! file.existsAsFile())
            {
                error = "the side-car does not exist";
                return nullptr;
            }
            // The size is tested before parsing, so an oversized file is never loaded; one of
            // exactly the limit still passes.
            if (file.getSize() > maxSideCarBytes)
            {
                error = "the side-car is too large";
                return nullptr;
            }
            return parseXmlFileChecked (file, error);
        }
    }

    bool parseStockFileName (const juce::File& file, int& mediaId, juce::String& licenceName)
    {
        // Without this test "Fotolia_12_thumbnail.jpg" would pass as image 12 with the licence
        // "thumbnail". The whole path is searched, so a folder name can exclude a file as well.
        if (file.getFullPathName().containsIgnoreCase ("thumbnail"))
            return false;
        const auto name = file.getFileNameWithoutExtension();
        const int start = name.indexOfIgnoreCase ("Fotolia_");
        if (start < 0)
            return false;
        // 8 is the length of "Fotolia_". Only the first underscore after it splits id from
        // licence, so "Fotolia_123_Subscription_M" gives 123 and "Subscription_M". The licence
        // text is not checked against the table.
        const int s = start + 8;
        const int underscore = name.indexOfChar (s, '_');
        const auto idText = underscore >= 0 ? name.substring (s, underscore) : name.substring (s);
        const auto licence = underscore >= 0 ? name.substring (underscore + 1) : juce::String ("comp");

        // Leading digits only; no digits or an id beyond the int range is no stock image.
        juce::int64 id = 0;
        for (auto c : idText)
        {
            if (c < '0' || c > '9')
                break;
            // The limit is tested after each digit, so the 64-bit value can't overflow however
            // long the digit run is.
            id = id * 10 + (c - '0');
            if (id > std::numeric_limits<int>::max())
                return false;
        }
        if (id == 0)
            return false;
        // The outputs are set only here, so a false return leaves the caller's values untouched.
        mediaId = (int) id;
        licenceName = licence;
        return true;
    }

    bool readStockInfoProperties (const juce::File& sideCar, juce::StringPairArray& properties)
    {
        SearchResultItem::Ptr item (new SearchResultItem (0, 0));
        juce::String error;
        auto root = StockFiles::readSideCar (sideCar, error);
        if (root == nullptr || ! item->readMetadata (*root))
            return false;
        // Passing false selects the machine-readable rows instead of the display ones.
        item->fillProperties (properties, false);
        return true;
    }

    bool saveStockImageInfo (SearchResultItem& item, bool purchased, const juce::String& licenceName,
                             bool isHighest, juce::Time purchaseTime)
    {
        // This creates the folder and may throw, which happens before the item has been changed.
        const auto path = item.getMetadataFilePath();
        // A side-car left half written by an earlier version of the program goes first.
        const juce::File leftOver (path.getFullPathName() + ".tmp");
        if (leftOver.existsAsFile())
            leftOver.deleteFile();

        // The side-car is generated from the item, so these fields must be set before
        // writeMetadata. A failed write does not put the old values back.
        item.setPurchasedLicence (licenceName, isHighest);
        item.setPurchased (purchased);
        item.setPurchaseTime (purchaseTime);

        juce::XmlElement root ("fotoliainfo");
        item.writeMetadata (root);
        juce::String error;
        if (! SafeFileWriter::writeXml (path, root, sideCarFormat(), &error))
        {
            writeToLog ("The stock image's side-car cannot be written: " + path.getFullPathName() + " (" + error + ")");
            return false;
        }
        return true;
    }

    bool hasStockImageInfo (const SearchResultItem& item)
    {
        // Getting the path may create the folder, so even this query can throw
        // CantCreateMetaDataFolderException.
        return item.getMetadataFilePath().exists();
    }

    bool writeThumbnail (const SearchResultItem& item, const juce::File& imageFileOrFolder, const XImage* image)
    {
        // With no image, neither the folder nor a file is created.
        if (image == nullptr)
            return true;
        const auto path = StockFiles::getThumbnailPath (imageFileOrFolder, item.getMediaId());
        const auto folder = path.getParentDirectory();
        if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
            throw CantCreateMetaDataFolderException();

        auto thumbnail = scaleImageToFit (image, StockFiles::thumbnailSize, StockFiles::thumbnailSize);
        // A failed scaling is given code 1, so it takes the same reporting path as a failed save;
        // 0 means success.
        const int code = thumbnail != nullptr ? saveImageFile (thumbnail.get(), path.getFullPathName()) : 1;
        if (code != 0)
        {
            reportProblem ("Quillmont", juce::String::formatted (TRANS ("Can't save thumbnail for Fotolia file. Error code: %d"), code));
            return false;
        }
        return true;
    }
}

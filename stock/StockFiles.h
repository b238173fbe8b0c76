#pragma once

#include "foundation/XImage.h"
#include "base/QuillJuce.h"

namespace quill::fotolia
{
    class SearchResultItem;

    /** The files of a downloaded stock image: "Fotolia_<id>.jpg" (a comp) or
        "Fotolia_<id>_<licence>.jpg" in its folder, and beside it in "QLM_Metadata" the side-car
        "<id>.fotoliainfo.xml" and the thumbnail "Fotolia_<id>_thumbnail.jpg". */
    namespace StockFiles
    {
        /** The number of licence kinds; kind 0 is "comp". */
        inline constexpr int numLicenceKinds = 17;

        /** The side-car folder's name. */
        inline constexpr const char* metadataFolderName = "QLM_Metadata";

        /** The thumbnail side-car's bounds. */
        inline constexpr int thumbnailSize = 110;

        /** The licence name of a kind ("comp", "S", ..., "Subscription_V (for vectors)"). */
        juce::String getLicenceKindName (int kind);

        /** The kind of a licence name, ignoring case; 0 ("comp") for an unknown one. */
        int lookupLicenceKind (const juce::String& licenceName);

        /** The file name of a media id for a licence name (".jpg" for every media type). */
        juce::String makeFileName (int mediaId, const juce::String& licenceName, const juce::String& extension = ".jpg");

        /** The side-car folder beside an image file or in an image folder. */
        juce::File getMetadataFolder (const juce::File& imageFolder);

        /** The thumbnail beside an image file. */
        juce::File getThumbnailPath (const juce::File& imageFile, int mediaId);

        /** "%d/%d/%d %d:%d:%d" in local time: year, month from 0, day, hours, minutes, seconds. */
        juce::String formatPurchasingTime (const juce::Time& time);

        /** The purchase date of a "purchasingtime" text at 12:30 local time; false when it has
            fewer than three date parts or they are out of range. */
        bool parsePurchasingDate (const juce::String& text, juce::Time& date);

        /** The largest side-car the reader takes. */
        inline constexpr juce::int64 maxSideCarBytes = 4 * 1024 * 1024;

        /** The side-car's element, read through the checked reader; null when the file is
            missing, too large or not a document. */
        std::unique_ptr<juce::XmlElement> readSideCar (const juce::File& file, juce::String& error);
    }

    /** Recognises a downloaded stock image by its name: false for paths containing
        "thumbnail", names without "Fotolia_" and a media id of 0. */
    bool parseStockFileName (const juce::File& file, int& mediaId, juce::String& licenceName);

    /** Reads a side-car into a fresh item and lists its machine-readable properties
        ("mediaid", "title", ...); false when the side-car cannot be read. */
    bool readStockInfoProperties (const juce::File& sideCar, juce::StringPairArray& properties);

    /** Writes the item's side-car through a temporary file renamed over it; sets the purchase
        fields on the item first. False when it could not be written (the old one then stays). */
    bool saveStockImageInfo (SearchResultItem& item, bool purchased, const juce::String& licenceName,
                             bool isHighest, juce::Time purchaseTime);

    /** Whether the item's side-car exists (creates the side-car folder). */
    bool hasStockImageInfo (const SearchResultItem& item);

    /** Writes the thumbnail side-car of an image file (or of a file in an image folder) scaled to
        fit 110 x 110. True without an image. Throws CantCreateMetaDataFolderException. A failure
        is reported through the dialog service on the message thread, and only logged elsewhere. */
    bool writeThumbnail (const SearchResultItem& item, const juce::File& imageFileOrFolder, const XImage* image);
}

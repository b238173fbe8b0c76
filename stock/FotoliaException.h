#pragma once

namespace quill::fotolia
{
    /** Base of the stock client's faults; thrown by value, without payload. The dialogs catch
        them and show their own messages. */
    struct FotoliaException
    {
        virtual ~FotoliaException() = default;
    };

    /** The index file's header names another format version. */
    struct IndexFileFormatOutOfDateException : FotoliaException {};

    /** A sixth source folder would be added to the index file. */
    struct MaximumNumberOfSourceFoldersInIndexFileExceededException : FotoliaException {};

    /** The side-car folder "QLM_Metadata" is missing and cannot be created. */
    struct CantCreateMetaDataFolderException : FotoliaException {};

    /** The service refused the purchase. */
    struct UnableToBuyException : FotoliaException {};

    /** The purchased image could not be fetched or shown. */
    struct UnableToDownloadException : FotoliaException {};

    /** The purchased image could not be written. */
    struct UnableToSaveDownloadedImageException : FotoliaException {};

    /** The side-car of a purchased image could not be written. */
    struct UnableToSaveXmlForDownloadedImageException : FotoliaException {};

    /** A value reader found no "value" node; not a FotoliaException. */
    struct XmlException
    {
        const char* message;
        const char* sourceFile;
        int line;
    };
}

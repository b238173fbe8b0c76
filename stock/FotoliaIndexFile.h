#pragma once

#include "base/QuillJuce.h"
#include <atomic>
#include <set>
#include <vector>

namespace quill::fotolia
{
    /** One image under a keyword: its media id, media type id and source-folder index. */
    struct FotoliaIndexEntry
    {
        int mediaId = 0;
        int mediaTypeId = 0;
        int folderIndex = 0;

        bool operator== (const FotoliaIndexEntry&) const = default;
    };

    /** The keyword index of downloaded stock images, "fotolia.idx".

        Little-endian throughout. A header of 1579 bytes (0, 1, the magic text in 255 bytes, 32
        reserved bytes, the source-folder count and 5 folder slots of 256 bytes) is followed by
        keyword records of 350 bytes (size 350, the keyword in 33 bytes, a head flag, the offset of
        the chain's next record in 8 bytes, the entry count and 25 entries of 12 bytes). A keyword
        with more than 25 images is a chain of records; new entries go into its last record.

        Texts are stored as UTF-8, cut at a code point (ASCII is stored as it always was). Every
        count and link read from the file is bounded: counts to 25, links to record starts inside
        the file, chains to the number of records, so a damaged file gives wrong results at worst.

        No stream stays open between operations; one thread at a time. */
    class FotoliaIndexFile
    {
    public:
        static constexpr int headerSize = 1579;
        static constexpr int recordSize = 350;
        static constexpr int entriesPerRecord = 25;
        static constexpr int maxSourceFolders = 5;
        static constexpr int maxKeywordBytes = 32;
        static constexpr const char* magicText = "Quillmont Fotolia index file 0.9.1";

        explicit FotoliaIndexFile (const juce::File& indexFile);
        virtual ~FotoliaIndexFile();

        const juce::File& getFile() const noexcept { return file; }

        /** Creates the file when missing and checks its header. Throws
            IndexFileFormatOutOfDateException for another magic text or a cut header. */
        void openForReading();

        /** Adds the folders not yet listed and rewrites the header. Throws
            MaximumNumberOfSourceFoldersInIndexFileExceededException before writing anything
            when a sixth would be added. False when the header could not be written. */
        bool setSourceFolders (const juce::StringArray& folders);
        bool addSourceFolder (const juce::String& folder);

        /** The folder's index (compared as the file system does: case-sensitively), or -1. */
        int findSourceFolder (const juce::String& folder) const;

        /** The stored folder of an index (empty outside the list). */
        juce::String getSourceFolder (int index) const;

        int getNumSourceFolders() const noexcept { return folders.size(); }

        /** Records the image under each keyword (empty keywords and repeats are passed over);
            nothing happens when the folder is not a source folder. False when writing failed. */
        bool addMedia (const juce::StringArray& keywords, int mediaId, int mediaTypeId, const juce::String& folder);

        /** The images of which every word occurs (ignoring case) in one of their keywords, in
            ascending media-id order; nothing when cancelled. Empty words are passed over. */
        void searchByKeywords (const std::atomic<bool>& cancelFlag, const juce::StringArray& words,
                               std::vector<FotoliaIndexEntry>& result);

        /** One entry per media id, ascending. */
        void listAllMedia (std::vector<FotoliaIndexEntry>& result);

        /** Every media id of any record. */
        void collectMediaIds (std::set<int>& ids);

        /** Deletes the file; false (logged) when it cannot be deleted. */
        bool deleteFile();

        /** The bytes a text takes in a field of that many bytes (with its NUL): UTF-8, cut at a
            code point so that at most size - 1 bytes remain. */
        static std::string toFieldBytes (const juce::String& text, int fieldSize);

        /** The text of a NUL-terminated field (bytes that are not UTF-8 read as Latin-1). */
        static juce::String fromFieldBytes (const char* field, int fieldSize);

    private:
        struct Record;
        class Reader;

        void resetHeader();
        std::vector<juce::uint8> encodeHeader() const;
        template <typename Visitor> void scanRecords (Visitor&& visit, const std::atomic<bool>* cancel = nullptr);

        juce::File file;
        std::vector<juce::uint8> header;     // the header as last read (or as a new file has it)
        juce::StringArray folders;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaIndexFile)
    };
}

/*
 * Keeps an on-disk keyword index of image ids as fixed-size records behind one header, and answers
 * searches by scanning the records from first to last. Operations that use the records begin with
 * openForReading, which refreshes header and folders from the file. Entries store a folder only as
 * its position in folders, so that order must not change. addMedia follows each keyword's chain to
 * its last record and then writes through one SafeFileWriter::InPlaceUpdate. Searches and listings
 * ignore the chains, since a continuation record repeats its keyword.
 */
#include "stock/FotoliaIndexFile.h"
#include "stock/FotoliaException.h"
#include "core/Log.h"
#include "io/SafeFileWriter.h"
#include "io/XmlReader.h"
#include <algorithm>
#include <map>
#include <unordered_map>

namespace quill::fotolia
{
    namespace
    {
        // Offsets from the file's start. The five slots from 299 end at 299 + 5 * 256 = 1579,
        // which must equal headerSize.
        constexpr int magicOffset = 8, magicSize = 255, folderCountOffset = 295, folderSlotsOffset = 299, folderSlotSize = 256;
        // Offsets from a record's start. The link at 38 and the count at 46 are unaligned, so they
        // are copied bytewise and not read through a typed pointer.
        constexpr int nameOffset = 4, nameSize = 33, headOffset = 37, nextOffset = 38, countOffset = 46, entriesOffset = 50;
        // 4 + 25 * 12 = 304 bytes, which from offset 46 reach exactly the record's end at 350.
        constexpr int countAndEntriesSize = 4 + FotoliaIndexFile::entriesPerRecord * 12;
        // Room for 93 whole records (32550 bytes) with 218 bytes over. It must hold at least one
        // record, or Reader::read could not succeed.
        constexpr int bufferSize = 32768;

        void putInt32 (juce::uint8* p, juce::int32 v) noexcept  { std::memcpy (p, &v, 4); }
        juce::int32 getInt32 (const juce::uint8* p) noexcept    { return (juce::int32) juce::ByteOrder::littleEndianInt (p); }

        /** ASCII-only case-insensitive containment, the common case, without building strings. */
        bool containsIgnoringAsciiCase (const std::string& haystack, const std::string& lowerNeedle) noexcept
        {
            // The needle must already be in lower case, as only the haystack is folded below. An
            // empty needle matches nothing.
            if (lowerNeedle.empty() || lowerNeedle.size() > haystack.size())
                return false;
            const auto n = lowerNeedle.size();
            // For "Sunset" and "set" the starts 0 to 3 are tried, and the match is found at 3.
            for (size_t i = 0; i + n <= haystack.size(); ++i)
            {
                size_t j = 0;
                // The cast to unsigned char is needed because std::tolower is undefined for
                // negative values other than EOF.
                while (j < n && (char) std::tolower ((unsigned char) haystack[i + j]) == lowerNeedle[j])
                    ++j;
                if (j == n)
                    return true;
            }
            return false;
        }

        bool isAscii (const std::string& s) noexcept
        {
            // Each byte of a multi-byte UTF-8 sequence is 0x80 or above, so this also tells
            // whether one byte is one character. An empty text counts as ASCII.
            return std::all_of (s.begin(), s.end(), [] (char c) { return (unsigned char) c < 0x80; });
        }
    }

    // putInt32 and the links copied with memcpy rely on this; only getInt32 would be right on
    // either kind of machine.
    static_assert (juce::ByteOrder::isBigEndian() == false, "the index is read and written as little-endian words");

    //==============================================================================
    struct FotoliaIndexFile::Record
    {
        // Where the record was read from, not a stored field. addMedia patches the record in place
        // at this offset; it stays 0 in a record built for appending.
        juce::int64 offset = 0;
        std::string name;                  // the stored bytes up to the NUL
        bool head = true;
        // File offset of the chain's next record. 0 ends the chain and cannot be mistaken for a
        // record, as the first one starts at 1579.
        juce::int64 next = 0;
        int count = 0;
        FotoliaIndexEntry entries[entriesPerRecord] {};

        void decode (const juce::uint8* bytes)
        {
            const auto* n = reinterpret_cast<const char*> (bytes + nameOffset);
            // The length stops at 33 bytes, so a name without a NUL does not run on into the head
            // flag.
            name.assign (n, strnlen (n, nameSize));
            head = bytes[headOffset] == 1;
            juce::int64 link = 0;
            std::memcpy (&link, bytes + nextOffset, 8);
            next = link;
            // A stored count of 400 becomes 25 and -1 becomes 0, so loops up to count stay inside
            // entries.
            count = juce::jlimit (0, (int) entriesPerRecord, (int) getInt32 (bytes + countOffset));
            for (int i = 0; i < entriesPerRecord; ++i)
            {
                const auto* e = bytes + entriesOffset + i * 12;
                entries[i] = { getInt32 (e), getInt32 (e + 4), getInt32 (e + 8) };
            }
        }

        void encodeCountAndEntries (juce::uint8* p) const
        {
            // Callers may pass an uninitialised block, as addMedia does; clearing it keeps stray
            // memory out of the unused slots in the file.
            std::memset (p, 0, countAndEntriesSize);
            putInt32 (p, count);
            for (int i = 0; i < count; ++i)
            {
                putInt32 (p + 4 + i * 12, entries[i].mediaId);
                putInt32 (p + 8 + i * 12, entries[i].mediaTypeId);
                putInt32 (p + 12 + i * 12, entries[i].folderIndex);
            }
        }

        std::vector<juce::uint8> encode() const
        {
            std::vector<juce::uint8> bytes (recordSize, 0);
            putInt32 (bytes.data(), recordSize);
            // At most 32 bytes go into the zeroed buffer, so the field's last byte remains as the
            // NUL.
            std::memcpy (bytes.data() + nameOffset, name.data(), juce::jmin ((int) name.size(), nameSize - 1));
            bytes[headOffset] = head ? 1 : 0;
            std::memcpy (bytes.data() + nextOffset, &next, 8);
            encodeCountAndEntries (bytes.data() + countOffset);
            return bytes;
        }
    };

    /** Reads records through one buffered stream: in order, or at a link's offset. */
    class FotoliaIndexFile::Reader
    {
    public:
        // The stream is declared before length and so is open when its length is asked for. One
        // that failed to open gives length 0 and thus no records.
        explicit Reader (const juce::File& f) : stream (f), length (stream.openedOk() ? stream.getTotalLength() : 0)
        {
            // The division drops a cut record at the end: 2000 bytes give (2000 - 1579) / 350 = 1
            // record, and the last 71 bytes are passed over.
            numRecords = length > headerSize ? (length - headerSize) / recordSize : 0;
        }

        juce::int64 getNumRecords() const noexcept { return numRecords; }

        /** Whether an offset read from the file names a record of it. */
        bool isRecordOffset (juce::int64 offset) const noexcept
        {
            // Accepts 1579, 1929, 2279 and so on while the whole record fits. The length was taken
            // at opening, so records appended later are not seen.
            return offset >= headerSize && (offset - headerSize) % recordSize == 0 && offset + recordSize <= length;
        }

        bool read (juce::int64 offset, Record& record)
        {
            if (! isRecordOffset (offset))
                return false;
            // Served from the buffer only when the whole record lies inside it.
            if (! (offset >= bufferStart && offset + recordSize <= bufferStart + bufferFill))
            {
                // A refill starts at the record asked for, so no record is split between two
                // fills. In a long scan the fill at 1579 serves 93 records and the next one starts
                // at 1579 + 93 * 350 = 34129.
                const auto want = (int) juce::jmin ((juce::int64) bufferSize, length - offset);
                if (! stream.setPosition (offset))
                    return false;
                bufferFill = stream.read (buffer, want);
                bufferStart = offset;
                // After a short or failed read bufferFill stays below 350, so the test above
                // cannot take these bytes for a record on a later call.
                if (bufferFill < recordSize)
                    return false;
            }
            record.offset = offset;
            record.decode (buffer + (offset - bufferStart));
            return true;
        }

    private:
        juce::FileInputStream stream;
        juce::int64 length;
        juce::int64 numRecords = 0;
        juce::uint8 buffer[bufferSize];
        juce::int64 bufferStart = 0;
        int bufferFill = 0;
    };

    //==============================================================================
    FotoliaIndexFile::FotoliaIndexFile (const juce::File& indexFile) : file (indexFile)
    {
        resetHeader();
    }

    FotoliaIndexFile::~FotoliaIndexFile() = default;

    void FotoliaIndexFile::resetHeader()
    {
        header.assign (headerSize, 0);
        putInt32 (header.data(), 0);
        putInt32 (header.data() + 4, 1);
        // Copied without its NUL; the zeroed header supplies it.
        std::memcpy (header.data() + magicOffset, magicText, strlen (magicText));
        folders.clear();
    }

    std::string FotoliaIndexFile::toFieldBytes (const juce::String& text, int fieldSize)
    {
        std::string bytes (text.toRawUTF8());
        const auto limit = (size_t) juce::jmax (0, fieldSize - 1);
        if (bytes.size() > limit)
        {
            // With a field of 33 the limit is 32. For 31 ASCII letters and a two-byte character,
            // bytes[32] is a continuation byte, so the cut moves back to 31 and the character is
            // dropped whole.
            size_t cut = limit;
            while (cut > 0 && ((unsigned char) bytes[cut] & 0xc0) == 0x80)
                --cut;     // back to the first byte of the code point that does not fit
            bytes.resize (cut);
        }
        return bytes;
    }

    juce::String FotoliaIndexFile::fromFieldBytes (const char* field, int fieldSize)
    {
        const auto n = strnlen (field, (size_t) fieldSize);
        // Checked over the bytes before the NUL only, so whatever follows it in the field has no
        // influence.
        if (isValidUtf8 (field, n))
            return juce::String::fromUTF8 (field, (int) n);
        juce::String text;
        for (size_t i = 0; i < n; ++i)
            text += juce::String::charToString ((juce::juce_wchar) (unsigned char) field[i]);
        return text;
    }

    std::vector<juce::uint8> FotoliaIndexFile::encodeHeader() const
    {
        // Starts from the header as last read, so that bytes outside the folder count and slots
        // are written back unchanged.
        auto bytes = header;
        putInt32 (bytes.data() + folderCountOffset, folders.size());
        // Clearing all slots first gives each path its NUL, as toFieldBytes returns at most 255
        // bytes, and leaves no rest of a longer old path.
        std::memset (bytes.data() + folderSlotsOffset, 0, maxSourceFolders * folderSlotSize);
        for (int i = 0; i < folders.size(); ++i)
        {
            const auto path = toFieldBytes (folders[i], folderSlotSize);
            std::memcpy (bytes.data() + folderSlotsOffset + i * folderSlotSize, path.data(), path.size());
        }
        return bytes;
    }

    void FotoliaIndexFile::openForReading()
    {
        if (! file.existsAsFile())
        {
            (void) file.getParentDirectory().createDirectory();
            (void) file.create();
        }
        const auto length = file.getSize();
        // An empty file counts as new, not as damaged: header and folders keep their values in
        // memory until a write puts them into the file.
        if (length == 0)
            return;

        juce::FileInputStream in (file);
        std::vector<juce::uint8> bytes (headerSize, 0);
        if (! in.openedOk() || length < headerSize || in.read (bytes.data(), headerSize) != headerSize)
            throw IndexFileFormatOutOfDateException();

        const auto magic = fromFieldBytes (reinterpret_cast<const char*> (bytes.data() + magicOffset), magicSize);
        if (! magic.equalsIgnoreCase (magicText))
            throw IndexFileFormatOutOfDateException();

        // The members change only after the size and magic checks, so a throw leaves them as they
        // were.
        header = bytes;
        folders.clear();
        // Bounded to the five slots, so that a damaged count does not lead the loop past the
        // header.
        const int count = juce::jlimit (0, (int) maxSourceFolders, (int) getInt32 (bytes.data() + folderCountOffset));
        for (int i = 0; i < count; ++i)
            folders.add (fromFieldBytes (reinterpret_cast<const char*> (bytes.data() + folderSlotsOffset + i * folderSlotSize),
                                         folderSlotSize));
    }

    bool FotoliaIndexFile::setSourceFolders (const juce::StringArray& newFolders)
    {
        openForReading();
        // Changes are made to a copy, so that the exception below leaves folders matching the
        // file.
        auto updated = folders;
        for (auto& folder : newFolders)
        {
            // Stored as it will be read back, so that a long path is found again.
            const auto stored = fromFieldBytes (toFieldBytes (folder, folderSlotSize).c_str(), folderSlotSize);
            if (updated.contains (stored))
                continue;
            if (updated.size() >= maxSourceFolders)
                throw MaximumNumberOfSourceFoldersInIndexFileExceededException();
            updated.add (stored);
        }
        // Nothing new and a header in place: the header on disk already says this.
        if (updated == folders && file.getSize() >= headerSize)
            return true;
        folders = updated;

        // Only the header's 1579 bytes are rewritten; the records behind it stay in place, and
        // their folder indexes stay valid because new folders are added at the end.
        const auto bytes = encodeHeader();
        SafeFileWriter::InPlaceUpdate update (file);
        juce::String error;
        if (! update.writeAt (0, bytes.data(), bytes.size(), &error) || ! update.finish (&error))
        {
            writeToLog ("The stock index's header cannot be written: " + error);
            return false;
        }
        return true;
    }

    bool FotoliaIndexFile::addSourceFolder (const juce::String& folder)
    {
        return setSourceFolders (juce::StringArray (folder));
    }

    int FotoliaIndexFile::findSourceFolder (const juce::String& folder) const
    {
        // The same round trip as in setSourceFolders: a path longer than 255 bytes is compared in
        // its cut form.
        const auto stored = fromFieldBytes (toFieldBytes (folder, folderSlotSize).c_str(), folderSlotSize);
        return folders.indexOf (stored);
    }

    juce::String FotoliaIndexFile::getSourceFolder (int index) const
    {
        return folders[index];
    }

    template <typename Visitor>
    void FotoliaIndexFile::scanRecords (Visitor&& visit, const std::atomic<bool>* cancel)
    {
        // A new Reader per scan takes the file's present length, so records added by earlier
        // operations are included.
        Reader reader (file);
        Record record;
        for (juce::int64 i = 0; i < reader.getNumRecords(); ++i)
        {
            if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                return;
            // An unreadable record ends the scan quietly; callers work with what was visited until
            // then.
            if (! reader.read (headerSize + i * recordSize, record))
                return;
            visit (record);
        }
    }

    bool FotoliaIndexFile::addMedia (const juce::StringArray& keywordList, int mediaId, int mediaTypeId, const juce::String& folder)
    {
        openForReading();
        // Looked up after openForReading, which may have replaced the folder list and with it the
        // indexes.
        const int folderIndex = findSourceFolder (folder);
        if (folderIndex < 0)
            return true;

        std::vector<std::string> keywords;
        for (auto& k : keywordList)
        {
            std::string bytes (k.toRawUTF8());
            // Compared byte for byte, so "Sea" and "sea" are kept as separate keywords with chains
            // of their own.
            if (! bytes.empty() && std::find (keywords.begin(), keywords.end(), bytes) == keywords.end())
                keywords.push_back (bytes);
        }
        if (keywords.empty())
            return true;

        // The last record of each keyword's chain; a later head record of the same name wins.
        std::unordered_map<std::string, Record> lastRecords;
        {
            // A second reader follows the links, so that jumping along a chain does not throw away
            // the buffer of the scan in progress. The enclosing block closes it before the file is
            // opened for writing.
            Reader chainReader (file);
            scanRecords ([&] (const Record& record)
            {
                // Continuation records carry the keyword too, but are reached through their head's
                // chain.
                if (! record.head || std::find (keywords.begin(), keywords.end(), record.name) == keywords.end())
                    return;
                Record last = record;
                Record link;
                // A chain has at most as many links as the file has records: a loop ends there.
                for (juce::int64 steps = 0; last.next != 0 && steps < chainReader.getNumRecords(); ++steps)
                {
                    // A link that names no readable record ends the chain here, and the last good
                    // record takes the new entry.
                    if (! chainReader.read (last.next, link))
                        break;
                    last = link;
                }
                lastRecords[record.name] = last;
            });
        }

        SafeFileWriter::InPlaceUpdate update (file);
        juce::String error;
        auto fail = [&]
        {
            writeToLog ("The stock index cannot be written: " + error);
            return false;
        };

        juce::int64 end = update.getSize();
        if (end < headerSize)
        {
            // resetHeader also clears the folders, but folderIndex refers to them, so they are
            // kept aside and put back.
            const auto folderList = folders;
            resetHeader();
            folders = folderList;
            const auto bytes = encodeHeader();
            if (! update.writeAt (0, bytes.data(), bytes.size(), &error))
                return fail();
            end = headerSize;
        }
        // A cut record at the end (an interrupted write) is overwritten by the next one.
        end = headerSize + (end - headerSize) / recordSize * recordSize;

        auto appendRecord = [&] (const std::string& name, bool head) -> bool
        {
            // next keeps its default of 0, so an appended record is the end of its chain.
            Record fresh;
            fresh.name = toFieldBytes (juce::String::fromUTF8 (name.data(), (int) name.size()), nameSize);
            fresh.head = head;
            fresh.count = 1;
            fresh.entries[0] = { mediaId, mediaTypeId, folderIndex };
            const auto bytes = fresh.encode();
            if (! update.writeAt (end, bytes.data(), bytes.size(), &error))
                return false;
            // Moved on only after a successful write, so that the next record follows directly.
            end += recordSize;
            return true;
        };

        for (auto& keyword : keywords)
        {
            auto found = lastRecords.find (keyword);
            if (found == lastRecords.end())
                continue;
            auto& last = found->second;

            juce::uint8 block[countAndEntriesSize];
            // Only the chain's last record is looked through, and only its count valid entries.
            auto* existing = std::find_if (last.entries, last.entries + last.count,
                                           [&] (const FotoliaIndexEntry& e) { return e.mediaId == mediaId; });
            if (existing != last.entries + last.count)
            {
                existing->mediaTypeId = mediaTypeId;
                existing->folderIndex = folderIndex;
            }
            else if (last.count == entriesPerRecord)
            {
                // The continuation record goes first, so that a link never points past the end.
                const auto linkTo = end;
                // linkTo was taken before this call moves end by 350 to the place after the new
                // record.
                if (! appendRecord (keyword, false))
                    return fail();
                const juce::int64 link = linkTo;
                // Only the 8 link bytes are changed. If the full record is at 2629 and the file
                // ended at 5079, the value 5079 is written at 2629 + 38 = 2667.
                if (! update.writeAt (last.offset + nextOffset, &link, 8, &error))
                    return fail();
                // The full record's entries are unchanged, so the block write below is not needed.
                continue;
            }
            else
            {
                last.entries[last.count++] = { mediaId, mediaTypeId, folderIndex };
            }
            last.encodeCountAndEntries (block);
            // Overwrites the 304 bytes from the count to the record's end; name, head flag and
            // link before them are untouched.
            if (! update.writeAt (last.offset + countOffset, block, sizeof (block), &error))
                return fail();
        }

        // Keywords without a chain get a head record, in the order of the list.
        for (auto& keyword : keywords)
            if (lastRecords.find (keyword) == lastRecords.end())
                if (! appendRecord (keyword, true))
                    return fail();

        if (! update.finish (&error))
            return fail();
        return true;
    }

    void FotoliaIndexFile::searchByKeywords (const std::atomic<bool>& cancelFlag, const juce::StringArray& wordList,
                                             std::vector<FotoliaIndexEntry>& result)
    {
        openForReading();

        struct Word { std::string lowerAscii; juce::String text; bool ascii; };
        std::vector<Word> words;
        for (auto& w : wordList)
        {
            if (w.isEmpty())
                continue;
            // The lower-case bytes serve the ASCII comparison, which folds only the record's name;
            // the text as typed serves the general one.
            const std::string bytes (w.toLowerCase().toRawUTF8());
            words.push_back ({ bytes, w, isAscii (bytes) });
        }
        // A set of matched words is a 64-bit mask: a longer query finds nothing.
        if (words.empty() || words.size() > 64)
            return;

        struct Hit { FotoliaIndexEntry entry; juce::uint64 matched = 0; };
        // Ordered by media id, which gives the result its ascending order.
        std::map<int, Hit> hits;

        scanRecords ([&] (const Record& record)
        {
            juce::uint64 matched = 0;
            int numMatched = 0;
            const bool asciiName = isAscii (record.name);
            juce::String nameText;
            for (size_t i = 0; i < words.size() && numMatched < 5; ++i)
            {
                bool contains;
                if (asciiName && words[i].ascii)
                    contains = containsIgnoringAsciiCase (record.name, words[i].lowerAscii);
                else
                {
                    // Decoded at most once for a name with text in it, and only when a word or the
                    // name itself is not ASCII.
                    if (nameText.isEmpty())
                        nameText = fromFieldBytes (record.name.c_str(), nameSize);
                    contains = nameText.containsIgnoreCase (words[i].text);
                }
                if (contains)
                {
                    // Word i owns bit i. For "red car", an image under "red" gets 01 and under
                    // "cars" 10; together they make 11, so the words may match in different
                    // records.
                    matched |= (juce::uint64) 1 << i;
                    ++numMatched;
                }
            }
            if (matched == 0)
                return;
            for (int e = 0; e < record.count && ! cancelFlag.load (std::memory_order_relaxed); ++e)
            {
                // The first record met supplies the image's entry; later ones only add to its
                // mask.
                auto [it, inserted] = hits.try_emplace (record.entries[e].mediaId);
                if (inserted)
                    it->second.entry = record.entries[e];
                it->second.matched |= matched;
            }
        }, &cancelFlag);

        // The masks are incomplete after a cancelled scan, so result is left as it was.
        if (cancelFlag.load())
            return;
        // Three words give 8 - 1 = 7. Shifting a 64-bit value by 64 is undefined, so 64 words need
        // a case of their own.
        const auto all = words.size() == 64 ? ~(juce::uint64) 0 : (((juce::uint64) 1 << words.size()) - 1);
        for (auto& [id, hit] : hits)
            if (hit.matched == all)
                result.push_back (hit.entry);
    }

    void FotoliaIndexFile::listAllMedia (std::vector<FotoliaIndexEntry>& result)
    {
        openForReading();
        // An image occurs under several keywords; try_emplace keeps its first entry in file order.
        std::map<int, FotoliaIndexEntry> first;
        scanRecords ([&] (const Record& record)
        {
            for (int e = 0; e < record.count; ++e)
                first.try_emplace (record.entries[e].mediaId, record.entries[e]);
        });
        for (auto& [id, entry] : first)
            result.push_back (entry);
    }

    void FotoliaIndexFile::collectMediaIds (std::set<int>& ids)
    {
        openForReading();
        scanRecords ([&] (const Record& record)
        {
            // Ids are added to what the set already holds, and the set absorbs repeats.
            for (int e = 0; e < record.count; ++e)
                ids.insert (record.entries[e].mediaId);
        });
    }

    bool FotoliaIndexFile::deleteFile()
    {
        // A file that does not exist counts as deleted. When deletion fails, header and folders
        // are kept, as the file still has them.
        if (file.existsAsFile() && ! file.deleteFile())
        {
            writeToLog ("Index file cannot be deleted.");
            return false;
        }
        // A later write starts a new file: the folders of the deleted one must not come back.
        resetHeader();
        return true;
    }
}

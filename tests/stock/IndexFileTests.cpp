// The keyword index "fotolia.idx": its bytes, chains, updates, searches and damaged files.
#include "tests/stock/StockTestSupport.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaIndexFile.h"
#include "stock/FotoliaLocalIndex.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        // Lowest byte first, whatever the byte order of the machine: 350 is 0x015E and becomes 5E
        // 01 00 00. The caller makes sure that four bytes fit at this place.
        void putLE (std::vector<juce::uint8>& b, size_t at, juce::uint32 v)
        {
            for (int i = 0; i < 4; ++i)
                b[at + (size_t) i] = (juce::uint8) (v >> (8 * i));
        }

        juce::uint32 getLE (const juce::MemoryBlock& b, size_t at)
        {
            auto* p = static_cast<const juce::uint8*> (b.getData()) + at;
            // Widened before the shift: a top byte of 128 or more, shifted by 24 as a plain int,
            // would run into the sign bit.
            return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
        }

        // Builds the header by hand from fixed offsets and not with the code under test, so a
        // change of the file layout shows up as a difference.
        std::vector<juce::uint8> expectedHeader (const juce::StringArray& folders)
        {
            // 299 bytes up to the folder table and five slots of 256 make 1579. The zero fill
            // stands for the unused slots and the ends of the texts.
            std::vector<juce::uint8> b (1579, 0);
            putLE (b, 0, 0);
            putLE (b, 4, 1);
            const std::string magic = "Quillmont Fotolia index file 0.9.1";
            std::copy (magic.begin(), magic.end(), b.begin() + 8);
            putLE (b, 295, (juce::uint32) folders.size());
            for (int i = 0; i < folders.size(); ++i)
            {
                const std::string f (folders[i].toRawUTF8());
                // Slot 0 begins at 299, slot 1 at 555. The length is not checked, so a path has to
                // be shorter than its slot.
                std::copy (f.begin(), f.end(), b.begin() + 299 + i * 256);
            }
            return b;
        }

        // A keyword's record. A keyword with more images than one record holds continues in
        // further records, with "next" as the link and "head" set in the first alone.
        std::vector<juce::uint8> expectedRecord (const std::string& name, bool head, juce::uint32 next,
                                                 std::vector<std::array<int, 3>> entries)
        {
            // 50 bytes of fixed fields and 25 entries of 12 bytes make 350, which is also the
            // number stored at the start of the record.
            std::vector<juce::uint8> b (350, 0);
            putLE (b, 0, 350);
            // The name field covers the bytes 4 to 36, so 32 bytes of text and an ending zero fit
            // in front of the flag at 37.
            std::copy (name.begin(), name.end(), b.begin() + 4);
            b[37] = head ? 1 : 0;
            // The place of the next record in the file, in bytes; 0 ends the chain. The four bytes
            // after it, at 42, stay zero.
            putLE (b, 38, next);
            putLE (b, 46, (juce::uint32) entries.size());
            for (size_t i = 0; i < entries.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    putLE (b, 50 + i * 12 + (size_t) k * 4, (juce::uint32) entries[i][(size_t) k]);
            return b;
        }

        // Does not check the range, so the tests that read records first assert the size of the
        // file.
        std::vector<juce::uint8> slice (const juce::MemoryBlock& b, size_t at, size_t n)
        {
            auto* p = static_cast<const juce::uint8*> (b.getData());
            return std::vector<juce::uint8> (p + at, p + at + n);
        }

        std::vector<int> idsOf (const std::vector<FotoliaIndexEntry>& entries)
        {
            std::vector<int> ids;
            for (auto& e : entries)
                ids.push_back (e.mediaId);
            return ids;
        }

        class IndexFileTest : public StockTest
        {
        protected:
            void SetUp() override
            {
                StockTest::SetUp();
                images = folder.getChildFile ("images").getFullPathName();
                // The folder "data" is not created here; the first test relies on the index doing
                // that.
                indexPath = folder.getChildFile ("data/fotolia.idx");
            }

            // Reads the file anew while the index object is still alive, so what an update wrote
            // has to be on disk when the call returns.
            juce::MemoryBlock bytes() const
            {
                juce::MemoryBlock b;
                indexPath.loadFileAsData (b);
                return b;
            }

            std::vector<int> search (FotoliaIndexFile& index, const juce::String& query)
            {
                std::vector<FotoliaIndexEntry> result;
                const std::atomic<bool> cancel { false };
                // Two spaces in a row give an empty word between them, which the search has to
                // cope with. Quotes have no special meaning, as no quote characters are passed.
                index.searchByKeywords (cancel, juce::StringArray::fromTokens (query, " ", {}), result);
                return idsOf (result);
            }

            juce::String images;
            juce::File indexPath;
        };
    }

    TEST_F (IndexFileTest, HeaderAndRecordsHaveTheirGoldenBytes)
    {
        FotoliaIndexFile index (indexPath);
        index.openForReading();
        // Opening for reading already creates the file, but an empty one; the header comes with
        // the first source folder.
        EXPECT_TRUE (indexPath.existsAsFile()) << "created, with its folder";
        EXPECT_EQ (indexPath.getSize(), 0);

        ASSERT_TRUE (index.addSourceFolder (images));
        EXPECT_EQ (slice (bytes(), 0, 1579), expectedHeader ({ images }));

        ASSERT_TRUE (index.addMedia ({ "cat", "tree" }, 1234, 1, images));
        const auto b = bytes();
        // One record for each of the two keywords, in the order given: "cat" at 1579, "tree" at
        // 1929.
        ASSERT_EQ (b.getSize(), 1579u + 2 * 350);
        EXPECT_EQ (slice (b, 1579, 350), expectedRecord ("cat", true, 0, { { 1234, 1, 0 } }));
        EXPECT_EQ (slice (b, 1929, 350), expectedRecord ("tree", true, 0, { { 1234, 1, 0 } }));
    }

    TEST_F (IndexFileTest, TheTwentySixthImageStartsAContinuationRecord)
    {
        FotoliaIndexFile index (indexPath);
        index.addSourceFolder (images);
        for (int id = 1; id <= 25; ++id)
            index.addMedia ({ "sky" }, id, 1, images);
        // 25 images fill the record to its last byte, and the file has not grown beyond it.
        EXPECT_EQ (bytes().getSize(), 1579u + 350);

        index.addMedia ({ "sky" }, 26, 2, images);
        auto b = bytes();
        ASSERT_EQ (b.getSize(), 1579u + 2 * 350);
        // The link is 1929, a place in the file and not a record number.
        EXPECT_EQ (getLE (b, 1579 + 38), 1579u + 350) << "the full record links to the new one";
        EXPECT_EQ (getLE (b, 1579 + 42), 0u);
        // The new record repeats the keyword but has no head flag, and its count starts again at
        // one.
        EXPECT_EQ (slice (b, 1929, 350), expectedRecord ("sky", false, 0, { { 26, 2, 0 } }));

        index.addMedia ({ "sky" }, 27, 3, images);
        b = bytes();
        EXPECT_EQ (b.getSize(), 1579u + 2 * 350) << "the 27th goes into the continuation record";
        // Two entries here, 26 and 27; the full head record is passed over.
        EXPECT_EQ (getLE (b, 1929 + 46), 2u);

        std::vector<FotoliaIndexEntry> all;
        index.listAllMedia (all);
        EXPECT_EQ (all.size(), 27u);
        // Finds the lower-case keyword and follows the link, since one record alone would give 25.
        EXPECT_EQ (search (index, "SKY").size(), 27u);
    }

    TEST_F (IndexFileTest, AnImageAlreadyListedIsUpdatedInPlace)
    {
        FotoliaIndexFile index (indexPath);
        index.addSourceFolder (images);
        const auto other = folder.getChildFile ("other").getFullPathName();
        index.addSourceFolder (other);
        index.addMedia ({ "boat" }, 5, 1, images);
        // Same keyword and same image, with new values for the two other fields: the entry is
        // overwritten, not added.
        index.addMedia ({ "boat" }, 5, 3, other);
        const auto b = bytes();
        ASSERT_EQ (b.getSize(), 1579u + 350);
        // The count is still one, and the last number is 1, as "other" is the second folder in the
        // table.
        EXPECT_EQ (slice (b, 1579, 350), expectedRecord ("boat", true, 0, { { 5, 3, 1 } }));

        // An image outside the source folders is not added.
        index.addMedia ({ "boat" }, 6, 1, folder.getChildFile ("elsewhere").getFullPathName());
        EXPECT_EQ (bytes().getSize(), 1579u + 350);
    }

    TEST_F (IndexFileTest, LongKeywordsAreCutAndTextsStayUtf8)
    {
        FotoliaIndexFile index (indexPath);
        index.addSourceFolder (images);
        // 36 characters, four more than the 32 a name can hold.
        const juce::String longWord ("abcdefghijklmnopqrstuvwxyz0123456789");
        index.addMedia ({ longWord }, 1, 1, images);
        index.addMedia ({ longWord }, 2, 1, images);
        const auto b = bytes();
        // The whole keyword is compared with the stored, cut name, so the second image does not
        // find the first record and gets its own.
        ASSERT_EQ (b.getSize(), 1579u + 2 * 350) << "a cut name never equals the whole keyword";
        EXPECT_EQ (slice (b, 1579, 350), expectedRecord ("abcdefghijklmnopqrstuvwxyz012345", true, 0, { { 1, 1, 0 } }));

        // 31 ASCII bytes and a two-byte letter: cut before the letter, never inside it.
        const auto umlaut = juce::String ("abcdefghijklmnopqrstuvwxyz01234") + juce::String (juce::CharPointer_UTF8 ("\xc3\xa4"));
        // A field of 33 leaves 32 for text. 31 and the two bytes of the letter would be 33, so the
        // letter is dropped whole and 31 remain.
        EXPECT_EQ (FotoliaIndexFile::toFieldBytes (umlaut, 33), "abcdefghijklmnopqrstuvwxyz01234");
        // The literal is split because a hex escape takes in as many hex digits as follow, and the
        // "e" would become part of it.
        index.addMedia ({ juce::String (juce::CharPointer_UTF8 ("Stra\xc3\x9f" "e")) }, 3, 1, images);
        EXPECT_EQ (search (index, juce::String (juce::CharPointer_UTF8 ("STRA\xc3\x9f"))), std::vector<int> ({ 3 }));
    }

    TEST_F (IndexFileTest, SearchNeedsEveryWordInSomeKeyword)
    {
        FotoliaIndexFile index (indexPath);
        index.addSourceFolder (images);
        // Both words lie inside longer keywords, "cat" in "Catalog" and "dog" in "Hotdogs", so
        // this image shows matching by parts and across keywords.
        index.addMedia ({ "Catalog", "Hotdogs" }, 20, 1, images);
        index.addMedia ({ "cat" }, 10, 1, images);
        index.addMedia ({ "dog", "catfish" }, 30, 2, images);

        // Image 10 has "cat" but nothing with "dog". The ids come out in rising order although 20
        // was added before 10.
        EXPECT_EQ (search (index, "cat dog"), std::vector<int> ({ 20, 30 }));
        EXPECT_EQ (search (index, "cat"), std::vector<int> ({ 10, 20, 30 }));
        EXPECT_EQ (search (index, "cat  dog"), std::vector<int> ({ 20, 30 })) << "empty words are passed over";
        EXPECT_TRUE (search (index, "").empty());
        EXPECT_TRUE (search (index, "horse").empty());

        // Six words in one keyword credit five; the sixth must come from another keyword.
        index.addMedia ({ "abcdef" }, 40, 1, images);
        // All six letters are in "abcdef", but the sixth is not credited, so the image stays out.
        EXPECT_TRUE (search (index, "a b c d e f").empty());
        // Contains "f", which supplies the sixth word for the same image.
        index.addMedia ({ "f-only" }, 40, 1, images);
        EXPECT_EQ (search (index, "a b c d e f"), std::vector<int> ({ 40 }));

        const std::atomic<bool> cancelled { true };
        std::vector<FotoliaIndexEntry> result;
        // With the flag set beforehand, a query that has three hits returns none.
        index.searchByKeywords (cancelled, { "cat" }, result);
        EXPECT_TRUE (result.empty());

        std::set<int> ids;
        // A set, so images 20, 30 and 40, listed under two keywords each, appear once.
        index.collectMediaIds (ids);
        EXPECT_EQ (ids, (std::set<int> { 10, 20, 30, 40 }));
    }

    TEST_F (IndexFileTest, FoldersAreBoundedAndComparedAsTheFileSystemDoes)
    {
        FotoliaIndexFile index (indexPath);
        for (int i = 0; i < 5; ++i)
            index.addSourceFolder (folder.getChildFile ("f" + juce::String (i)).getFullPathName());
        // A folder already in the table is accepted even when the table is full, and takes no
        // second place.
        index.addSourceFolder (folder.getChildFile ("f0").getFullPathName());
        EXPECT_EQ (index.getNumSourceFolders(), 5);
        const auto before = bytes();

        EXPECT_THROW (index.addSourceFolder (folder.getChildFile ("F0").getFullPathName()),
                      MaximumNumberOfSourceFoldersInIndexFileExceededException) << "another folder on Linux";
        // "f1" is already there, so it is "f5" that would be the sixth: the folders passed in
        // count together with those the file holds.
        EXPECT_THROW (index.setSourceFolders ({ folder.getChildFile ("f1").getFullPathName(), folder.getChildFile ("f5").getFullPathName() }),
                      MaximumNumberOfSourceFoldersInIndexFileExceededException);
        // Compared byte for byte, so a refused call may not leave a half-written table.
        EXPECT_EQ (bytes(), before) << "the header stays";
        EXPECT_EQ (index.findSourceFolder (folder.getChildFile ("f3").getFullPathName()), 3);
        EXPECT_EQ (index.findSourceFolder (folder.getChildFile ("F3").getFullPathName()), -1);
    }

    TEST_F (IndexFileTest, AnotherFormatOrADamagedFileIsAClearError)
    {
        FotoliaIndexFile index (indexPath);
        index.addSourceFolder (images);
        index.addMedia ({ "sun" }, 1, 1, images);

        // Another version's magic text.
        auto b = bytes();
        // The magic text begins at byte 8, so byte 30 is the "x" of "index". One differing byte is
        // enough to refuse the file.
        static_cast<char*> (b.getData())[30] = '7';
        indexPath.replaceWithData (b.getData(), b.getSize());
        FotoliaIndexFile other (indexPath);
        EXPECT_THROW (other.openForReading(), IndexFileFormatOutOfDateException);
        // Writing checks the format as well, before it touches the file.
        EXPECT_THROW (other.addMedia ({ "sun" }, 2, 1, images), IndexFileFormatOutOfDateException);
        EXPECT_EQ (indexPath.getSize(), (juce::int64) b.getSize()) << "nothing changed";

        // A cut header.
        indexPath.replaceWithData (b.getData(), 100);
        EXPECT_THROW (other.openForReading(), IndexFileFormatOutOfDateException);

        // Absurd counts, a link into the header and a link to itself: bounded, no hang, no overrun.
        FotoliaIndexFile fresh (folder.getChildFile ("damaged.idx"));
        fresh.addSourceFolder (images);
        // 26 images, so that there is a continuation record and with it a link to damage.
        for (int id = 1; id <= 26; ++id)
            fresh.addMedia ({ "loop" }, id, 1, images);
        juce::MemoryBlock d;
        fresh.getFile().loadFileAsData (d);
        auto* p = static_cast<juce::uint8*> (d.getData());
        const juce::uint32 absurd = 1000000, self = 1579 + 350, intoHeader = 100;
        std::memcpy (p + 295, &absurd, 4);                 // folder count
        std::memcpy (p + 1579 + 46, &absurd, 4);           // entry count of the head record
        // 1929 is where the continuation itself begins: a reader that just follows links would go
        // round for ever.
        std::memcpy (p + 1579 + 350 + 38, &self, 4);       // the continuation links to itself
        fresh.getFile().replaceWithData (d.getData(), d.getSize());
        FotoliaIndexFile damaged (fresh.getFile());
        damaged.openForReading();
        // The count of 1000000 is held to the five slots that the header has.
        EXPECT_EQ (damaged.getNumSourceFolders(), 5);
        std::vector<FotoliaIndexEntry> all;
        damaged.listAllMedia (all);
        // 25 from the head, which is as many as a record can hold whatever its count says, and one
        // from the continuation, read once in spite of its link.
        EXPECT_EQ (all.size(), 26u);
        // Adding walks the same chain, so it too has to get past the loop, and it still succeeds.
        EXPECT_TRUE (damaged.addMedia ({ "loop" }, 99, 1, images));
        // Works on the damaged copy in memory, so the earlier damage is written again. A link to
        // byte 100 lies in front of the first record at 1579 and cannot be one.
        std::memcpy (p + 1579 + 38, &intoHeader, 4);
        fresh.getFile().replaceWithData (d.getData(), d.getSize());
        EXPECT_TRUE (damaged.addMedia ({ "loop" }, 98, 1, images));
    }

    TEST_F (IndexFileTest, LocalIndexPagesAndDeletion)
    {
        FotoliaLocalIndex local (indexPath);
        auto& index = local.getIndexFile();
        index.addSourceFolder (images);
        for (int id = 1; id <= 10; ++id)
            index.addMedia ({ "tree", "#" + juce::String (id) }, id, 1, images);

        juce::ReferenceCountedArray<SearchResultItem> items;
        FotoliaPagingInfo paging;
        const std::atomic<bool> cancel { false };
        // Starts at position 8 and asks for four of ten hits, so two are left. The paging reports
        // the total of 10 next to the 2 on this page.
        local.search (cancel, "tree", 8, 4, items, paging);
        EXPECT_EQ (paging.numResults, 10);
        EXPECT_EQ (paging.numItems, 2);
        EXPECT_EQ (paging.start, 8);
        ASSERT_EQ (items.size(), 2);
        // Positions count from 0, so position 8 is the ninth image.
        EXPECT_EQ (items[0]->getMediaId(), 9);
        // The file stores just the folder's number; the item gets the path back from the table in
        // the header.
        EXPECT_EQ (items[0]->getLocalFolder(), images);

        items.clear();
        local.listAll (0, 3, items, paging);
        // Ten and not twenty: an image counts once however many keywords list it.
        EXPECT_EQ (paging.numResults, 10);
        EXPECT_EQ (items.size(), 3);

        EXPECT_TRUE (index.deleteFile());
        EXPECT_FALSE (indexPath.exists());
        items.clear();
        // Listing after the deletion is no error; it gives an empty result.
        local.listAll (0, 3, items, paging);
        EXPECT_EQ (paging.numResults, 0);
    }
}

// The stock client's keyword index: building it image by image, and a two-word search over a
// large file (one buffered sequential pass).
#include "stock/FotoliaIndexFile.h"
#include <benchmark/benchmark.h>
#include <cstring>

using namespace quill;
using namespace quill::fotolia;

namespace
{
    // The folder is created on the first call and shared by both benchmarks of this program. As a
    // function-local static it lives until the process exits, when its destructor deletes it with
    // all index files in it.
    juce::File benchFolder()
    {
        static const struct Folder
        {
            Folder()  { folder.createDirectory(); }
            ~Folder() { folder.deleteRecursively(); }
            // The name must not exist yet, because the destructor deletes the folder recursively:
            // an existing folder of that name must not be taken over.
            juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("quillmont-bench-stockindex", {}, false);
        } run;
        return run.folder;
    }

    /** The keyword of a number: a vocabulary of plain words. */
    juce::String word (int n)
    {
        static const char* stems[] = { "cat", "dog", "tree", "sky", "sea", "red", "car", "city", "house", "bird" };
        // The last digit picks the stem and the remaining digits become the suffix, so different
        // numbers give different words: 10 gives "cat1" and 21 gives "dog2". The number must not
        // be negative.
        return juce::String (stems[n % 10]) + juce::String (n / 10);
    }

    /** An index of `records` head records written directly in the file's layout. */
    const juce::File& largeIndex (int records)
    {
        // One file per record count, kept across calls because the library may run the benchmark
        // function several times to choose its iteration count. References into a std::map stay
        // valid when entries are added, so the returned reference does too.
        static std::map<int, juce::File> made;
        auto& file = made[records];
        if (file != juce::File())
            return file;
        file = benchFolder().getChildFile ("large-" + juce::String (records) + ".idx");
        juce::MemoryOutputStream out;
        {
            // The class writes its own header here. The scope destroys the object before the file
            // is read back, and those bytes then go in front of the records, since replaceWithData
            // below replaces the whole file.
            FotoliaIndexFile index (file);
            index.addSourceFolder (benchFolder().getFullPathName());
        }
        juce::MemoryBlock header;
        file.loadFileAsData (header);
        out.write (header.getData(), header.getSize());
        juce::Random random (17);
        for (int r = 0; r < records; ++r)
        {
            // Zeroed first, so a name shorter than its 32 bytes is padded with zeros and the
            // entries beyond the count stay zero.
            char record[FotoliaIndexFile::recordSize] {};
            const juce::int32 size = FotoliaIndexFile::recordSize;
            std::memcpy (record, &size, 4);
            const auto name = word (random.nextInt (20000));
            std::memcpy (record + 4, name.toRawUTF8(), (size_t) juce::jmin (32, (int) name.getNumBytesAsUTF8()));
            record[37] = 1;
            const juce::int32 count = 1 + random.nextInt (25);
            std::memcpy (record + 46, &count, 4);
            for (int e = 0; e < count; ++e)
            {
                const juce::int32 entry[3] = { 1 + random.nextInt (50000), 1, 0 };
                // Entries of 12 bytes follow the count at offset 46. With the largest count of 25
                // the last one starts at 50 + 24 * 12 = 338 and ends at 350, so recordSize must
                // not be smaller than that.
                std::memcpy (record + 50 + e * 12, entry, 12);
            }
            out.write (record, sizeof (record));
        }
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }
}

// 5000 images with 20 keywords each from a vocabulary of 2000 words, added one by one.
static void BM_StockIndexBuild (benchmark::State& state)
{
    const int images = (int) state.range (0);
    for (auto _ : state)
    {
        const auto file = benchFolder().getChildFile ("build.idx");
        file.deleteFile();
        FotoliaIndexFile index (file);
        index.addSourceFolder (benchFolder().getFullPathName());
        // Seeded inside the loop, so every iteration adds the same keywords.
        juce::Random random (5);
        for (int id = 1; id <= images; ++id)
        {
            juce::StringArray keywords;
            for (int k = 0; k < 20; ++k)
                keywords.add (word (random.nextInt (2000)));
            index.addMedia (keywords, id, 1, benchFolder().getFullPathName());
        }
        state.counters["bytes"] = (double) file.getSize();
    }
}
BENCHMARK (BM_StockIndexBuild)->Arg (5000)->Iterations (1)->Unit (benchmark::kSecond);

// A two-word query over 100 000 records.
static void BM_StockIndexTwoWordSearch (benchmark::State& state)
{
    const auto& file = largeIndex ((int) state.range (0));
    FotoliaIndexFile index (file);
    const std::atomic<bool> cancel { false };
    for (auto _ : state)
    {
        std::vector<FotoliaIndexEntry> result;
        // These are word (10) and word (21), both within the 20 000 words that largeIndex() draws
        // from. With 100 000 records each word heads about five on average.
        index.searchByKeywords (cancel, { "cat1", "dog2" }, result);
        benchmark::DoNotOptimize (result.data());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * file.getSize());
}
BENCHMARK (BM_StockIndexTwoWordSearch)->Arg (100000)->Unit (benchmark::kMillisecond);

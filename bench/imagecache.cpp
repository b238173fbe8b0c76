// Area copies, swap-file I/O and whole swaps of the image cache; the threaded cases run tile
// traffic from 1, 2, 4 and 8 threads at once and report tiles per second (one tile = one store and
// one read back of 256 x 256 pixels):
// - "OwnItems": every thread works on an item of its own, in memory.
// - "OwnItemsSwapped": the same, with every item in its swap file (stores patch the file, reads
//   come from it).
// - "OneItem": all threads on disjoint tiles of one item.
// - "NewItems": every thread re-creates its item first, so the first store allocates the item's
//   16 MB pixel block.
// - "PictureThroughAStage": the threads share out the 256 x 256 tiles of a 24-megapixel picture
//   (6000 x 4000), each read out of one item and stored into another, as every stage of a look
//   reads its input's tiles and stores its own. Its speed-up from 1 to 8 threads is what the
//   memory allows a look whose time goes mostly into such copies.

#include "imagecache/ImageCacheManager.h"
#include "foundation/XImage.h"
#include <benchmark/benchmark.h>
#include <atomic>
#include <thread>

using namespace quill;

namespace
{
    constexpr int itemSide = 2048, tileSide = 256, tilesPerRow = itemSide / tileSide, tilesPerItem = tilesPerRow * tilesPerRow;

    juce::File makeBenchFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-cache", {}, false);
    }

    /** A cache in a temporary folder with `count` filled 2048 x 2048 items (ids 1 ...), in memory
        or swapped out. */
    struct CacheFixture
    {
        explicit CacheFixture (bool swapped, int count = 1)
            : folder (makeBenchFolder()), cache (folder), tile (tileSide, tileSide, true)
        {
            fillImage (tile, juce::Colours::orange, nullptr);
            for (int id = 1; id <= count; ++id)
            {
                fill (id);
                if (swapped)
                    cache.swapOutItem (id);
            }
        }

        ~CacheFixture() { folder.deleteRecursively(); }

        void fill (int id)
        {
            cache.createItem (id, itemSide, itemSide);
            for (int t = 0; t < tilesPerItem; ++t)
                storeTile (id, t);
        }

        bool storeTile (int id, int t)
        {
            return cache.storeImageArea (id, &tile, tileX (t), tileY (t), 0, 0, tileSide, tileSide);
        }

        std::unique_ptr<XImage> getTile (int id, int t)
        {
            return cache.getImageArea (id, tileX (t), tileY (t), tileSide, tileSide);
        }

        static int tileX (int t) { return (t % tilesPerRow) * tileSide; }
        static int tileY (int t) { return (t / tilesPerRow) * tileSide; }

        juce::File folder;
        ImageCacheManager cache;
        XImage tile;
    };

    void storeTiles (benchmark::State& state, bool swapped)
    {
        CacheFixture f (swapped);
        int t = 0;
        for (auto _ : state)
        {
            const bool ok = f.storeTile (1, t);
            benchmark::DoNotOptimize (ok);
            t = (t + 1) % tilesPerItem;
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * tileSide * tileSide * 4);
    }

    void getTiles (benchmark::State& state, bool swapped)
    {
        CacheFixture f (swapped);
        int t = 0;
        for (auto _ : state)
        {
            auto img = f.getTile (1, t);
            benchmark::DoNotOptimize (img->getPixelData());
            t = (t + 1) % tilesPerItem;
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * tileSide * tileSide * 4);
    }

    /** Runs `work (threadIndex)` on `threads` threads at once and waits for all. */
    template <typename Work>
    void runThreads (int threads, Work&& work)
    {
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back ([&work, i] { work (i); });
        for (auto& w : workers)
            w.join();
    }

    void reportTiles (benchmark::State& state, int64_t tilesPerIteration)
    {
        state.SetItemsProcessed ((int64_t) state.iterations() * tilesPerIteration);
        state.counters["tiles/s"] = benchmark::Counter ((double) state.iterations() * (double) tilesPerIteration,
                                                        benchmark::Counter::kIsRate);
    }

    /** Every thread stores and reads back every tile of its own item. */
    void threadsOwnItems (benchmark::State& state, bool swapped, bool renewItems)
    {
        const int threads = (int) state.range (0);
        CacheFixture f (swapped, threads);

        for (auto _ : state)
        {
            runThreads (threads, [&] (int i)
            {
                const int id = i + 1;
                if (renewItems)
                    f.cache.createItem (id, itemSide, itemSide);

                for (int t = 0; t < tilesPerItem; ++t)
                {
                    f.storeTile (id, t);
                    auto img = f.getTile (id, t);
                    benchmark::DoNotOptimize (img.get());
                }
            });
        }
        reportTiles (state, (int64_t) threads * tilesPerItem);
    }

    /** The threads share out the tiles of one item, four rounds over it. */
    void threadsOneItem (benchmark::State& state)
    {
        const int threads = (int) state.range (0);
        constexpr int rounds = 4;
        CacheFixture f (false);

        for (auto _ : state)
        {
            std::atomic<int> next { 0 };
            runThreads (threads, [&] (int)
            {
                for (int i = next++; i < rounds * tilesPerItem; i = next++)
                {
                    const int t = i % tilesPerItem;
                    f.storeTile (1, t);
                    auto img = f.getTile (1, t);
                    benchmark::DoNotOptimize (img.get());
                }
            });
        }
        reportTiles (state, rounds * tilesPerItem);
    }
}

namespace
{
    void pictureThroughAStage (benchmark::State& state)
    {
        constexpr int w = 6000, h = 4000;
        const int threads = (int) state.range (0);
        const auto folder = makeBenchFolder();
        ImageCacheManager cache (folder);
        cache.createItem (1, w, h);
        cache.createItem (2, w, h);

        std::vector<juce::Rectangle<int>> list;
        for (int y = 0; y < h; y += tileSide)
            for (int x = 0; x < w; x += tileSide)
                list.push_back (juce::Rectangle<int> (x, y, tileSide, tileSide).getIntersection ({ 0, 0, w, h }));

        XImage tile (tileSide, tileSide, true);
        fillImage (tile, juce::Colours::orange, nullptr);
        for (auto r : list)
        {
            cache.storeImageArea (1, &tile, r.getX(), r.getY(), 0, 0, r.getWidth(), r.getHeight());
            cache.storeImageArea (2, &tile, r.getX(), r.getY(), 0, 0, r.getWidth(), r.getHeight());
        }

        for (auto _ : state)
        {
            std::atomic<size_t> next { 0 };
            runThreads (threads, [&] (int)
            {
                for (size_t i = next++; i < list.size(); i = next++)
                {
                    const auto r = list[i];
                    auto piece = cache.getImageArea (1, r.getX(), r.getY(), r.getWidth(), r.getHeight());
                    cache.storeImageArea (2, piece.get(), r.getX(), r.getY(), 0, 0, r.getWidth(), r.getHeight());
                }
            });
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * w * h * 4);
        folder.deleteRecursively();
    }
}

static void ImageCachePictureThroughAStage (benchmark::State& state) { pictureThroughAStage (state); }
BENCHMARK (ImageCachePictureThroughAStage)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();

static void ImageCacheStoreTile256InMemory (benchmark::State& state) { storeTiles (state, false); }
static void ImageCacheStoreTile256Swapped (benchmark::State& state)  { storeTiles (state, true); }
static void ImageCacheGetTile256InMemory (benchmark::State& state)   { getTiles (state, false); }
static void ImageCacheGetTile256Swapped (benchmark::State& state)    { getTiles (state, true); }

BENCHMARK (ImageCacheStoreTile256InMemory)->Unit (benchmark::kMicrosecond);
BENCHMARK (ImageCacheStoreTile256Swapped)->Unit (benchmark::kMicrosecond);
BENCHMARK (ImageCacheGetTile256InMemory)->Unit (benchmark::kMicrosecond);
BENCHMARK (ImageCacheGetTile256Swapped)->Unit (benchmark::kMicrosecond);

// A whole item out to its swap file and back.
static void ImageCacheSwapOutAndIn2048 (benchmark::State& state)
{
    CacheFixture f (false);
    for (auto _ : state)
    {
        f.cache.swapOutItem (1);
        f.cache.swapInItem (1);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * itemSide * itemSide * 4 * 2);
}
BENCHMARK (ImageCacheSwapOutAndIn2048)->Unit (benchmark::kMillisecond);

static void ImageCacheThreadsOwnItems (benchmark::State& state)        { threadsOwnItems (state, false, false); }
static void ImageCacheThreadsOwnItemsSwapped (benchmark::State& state) { threadsOwnItems (state, true, false); }
static void ImageCacheThreadsNewItems (benchmark::State& state)        { threadsOwnItems (state, false, true); }
static void ImageCacheThreadsOneItem (benchmark::State& state)         { threadsOneItem (state); }

BENCHMARK (ImageCacheThreadsOwnItems)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ImageCacheThreadsOwnItemsSwapped)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ImageCacheThreadsOneItem)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ImageCacheThreadsNewItems)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();

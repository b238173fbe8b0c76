#include "graph/ImageCacheManager.h"
#include "foundation/XImage.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int itemSide = 2048, tileSide = 256, tilesPerRow = itemSide / tileSide;

    /** A cache in a temporary folder with one 2048 x 2048 item, in memory or swapped out. */
    struct CacheFixture
    {
        explicit CacheFixture (bool swapped)
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-cache", {}, false)),
              cache (folder), tile (tileSide, tileSide, true)
        {
            fillImage (tile, juce::Colours::orange, nullptr);
            cache.createItem (1, itemSide, itemSide);
            for (int t = 0; t < tilesPerRow * tilesPerRow; ++t)
                cache.storeImageArea (1, &tile, (t % tilesPerRow) * tileSide, (t / tilesPerRow) * tileSide, 0, 0, tileSide, tileSide);
            if (swapped)
                cache.swapOutItem (1);
        }

        ~CacheFixture() { folder.deleteRecursively(); }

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
            const bool ok = f.cache.storeImageArea (1, &f.tile, (t % tilesPerRow) * tileSide, (t / tilesPerRow) * tileSide, 0, 0, tileSide, tileSide);
            benchmark::DoNotOptimize (ok);
            t = (t + 1) % (tilesPerRow * tilesPerRow);
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * tileSide * tileSide * 4);
    }

    void getTiles (benchmark::State& state, bool swapped)
    {
        CacheFixture f (swapped);
        int t = 0;
        for (auto _ : state)
        {
            auto img = f.cache.getImageArea (1, (t % tilesPerRow) * tileSide, (t / tilesPerRow) * tileSide, tileSide, tileSide);
            benchmark::DoNotOptimize (img->getPixelData());
            t = (t + 1) % (tilesPerRow * tilesPerRow);
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * tileSide * tileSide * 4);
    }
}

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

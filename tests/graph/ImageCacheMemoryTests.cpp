#include "tests/graph/ImageCacheTestSupport.h"
#include <atomic>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    std::atomic<int> failuresLeft { 0 };
    void* failSome (size_t bytes) noexcept
    {
        if (failuresLeft.load() > 0) { --failuresLeft; return nullptr; }
        return PixelMemory::standardAllocate (bytes);
    }
    void* neverAllocate (size_t) noexcept { return nullptr; }

    struct StoppedPipeline : IRenderPipelineState
    {
        bool isRenderCancelled() override { return true; }
        int getCurrentThreadRenderMode() override { return 0; }
    };

    /** Lets the clock move on, so that the next access is strictly later than the last. */
    void nextMillisecond() { juce::Thread::sleep (2); }
}

//==============================================================================
TEST_F (ImageCacheTest, MakeRoomSwapsLargeEnoughItemsFirstThenTheOldest)
{
    // Used in the order D, C, A, B (D the oldest, but small).
    fillItem (4, 10, 10, 4);    nextMillisecond();   // D: 400 bytes
    fillItem (3, 100, 100, 3);  nextMillisecond();   // C: 40000
    fillItem (1, 100, 100, 1);  nextMillisecond();   // A: 40000
    fillItem (2, 50, 50, 2);    nextMillisecond();   // B: 10000
    cache->createItem (5, 200, 200);                  // no pixels: never chosen
    nextMillisecond();

    ScopedLogCapture log;

    // Pass 1 takes the oldest item at least as large as the need.
    EXPECT_TRUE (cache->makeRoom (40000, ImageCacheManager::noItem));
    EXPECT_TRUE (cache->getSwapFilePath (3).existsAsFile());
    EXPECT_FALSE (cache->getSwapFilePath (1).exists());
    EXPECT_FALSE (cache->getSwapFilePath (4).exists());
    EXPECT_EQ (log.count ("Low memory. Occupied memory size is imagecache is [0] by [5] items"), 1);
    EXPECT_EQ (log.count ("Additional memory after disk operation, 0 MB"), 1);

    // With A excepted and C gone, nothing is large enough: the oldest small ones go, D before B,
    // and when they are not enough the answer is false.
    EXPECT_FALSE (cache->makeRoom (40000, 1));
    EXPECT_TRUE (cache->getSwapFilePath (4).existsAsFile());
    EXPECT_TRUE (cache->getSwapFilePath (2).existsAsFile());
    EXPECT_FALSE (cache->getSwapFilePath (1).exists());
    EXPECT_EQ (log.count ("Additional memory after disk operation"), 1);   // not logged when it runs out

    // Several items together can meet the need.
    fillItem (6, 10, 10, 6);
    nextMillisecond();
    cache->swapInItem (4);
    nextMillisecond();
    EXPECT_TRUE (cache->makeRoom (600, 1));   // 6 (older) then 4, 400 bytes each
    EXPECT_TRUE (cache->getSwapFilePath (6).existsAsFile());
    EXPECT_TRUE (cache->getSwapFilePath (4).existsAsFile());

    // Nothing asked, or everything on disk: false.
    EXPECT_FALSE (cache->makeRoom (0, ImageCacheManager::noItem));
    EXPECT_TRUE (cache->makeRoom (1, ImageCacheManager::noItem));   // A, the last one
    const int before = log.count ("Additional memory");
    EXPECT_FALSE (cache->makeRoom (100, ImageCacheManager::noItem));
    EXPECT_EQ (log.count ("Additional memory"), before);
    EXPECT_EQ (log.count ("Low memory. Occupied memory size is imagecache is [0] by [5] items"), 2);
    EXPECT_EQ (log.count ("Low memory. Occupied memory size is imagecache is [0] by [6] items"), 4);

    // All the pixels are still there.
    EXPECT_EQ (readAll (3)[101], patternWord (3, 1, 1));
    EXPECT_EQ (readAll (2)[51], patternWord (2, 1, 1));
}

TEST_F (ImageCacheTest, MakeRoomDoesNothingWhileTheRenderIsCancelled)
{
    fillItem (1, 64, 64, 1);
    nextMillisecond();

    StoppedPipeline stopped;
    RenderContext::setPipelineState (&stopped);
    EXPECT_FALSE (cache->makeRoom (100, ImageCacheManager::noItem));
    EXPECT_FALSE (cache->getSwapFilePath (1).exists());
    RenderContext::setPipelineState (nullptr);

    EXPECT_TRUE (cache->makeRoom (100, ImageCacheManager::noItem));
    EXPECT_TRUE (cache->getSwapFilePath (1).existsAsFile());
}

TEST_F (ImageCacheTest, FailedImageAllocationsSwapItemsOutAndFinallyThrow)
{
    fillItem (1, 256, 256, 1);   // 262144 bytes: large enough for twice a 100 x 100 image
    fillItem (2, 8, 8, 2);
    nextMillisecond();

    // The first allocation fails: the registration asks the cache for twice the rounded bytes,
    // which swaps the large item out, and the retry succeeds.
    failuresLeft = 1;
    PixelMemory::setAllocator (&failSome);
    {
        XImage img (100, 100, true);
        EXPECT_TRUE (img.hasData());
    }
    EXPECT_TRUE (cache->getSwapFilePath (1).existsAsFile());
    EXPECT_FALSE (cache->getSwapFilePath (2).exists());

    // Never any memory: every item is swapped out, the low-memory hook runs, then the exception.
    int lowMemoryCalls = 0;
    CacheMemoryHooks::setLowMemoryHandler ([&] { ++lowMemoryCalls; });
    PixelMemory::setAllocator (&neverAllocate);
    try
    {
        XImage img (10, 10, false);
        FAIL() << "no exception";
    }
    catch (const ImageCacheException& e)
    {
        EXPECT_EQ (e.getSourceName(), "CacheSupportedObject");
        EXPECT_EQ (e.getMessage(), ImageCacheException::notEnoughMemoryToHandleImage());
    }
    EXPECT_EQ (lowMemoryCalls, 1);
    EXPECT_TRUE (cache->getSwapFilePath (2).existsAsFile());

    // Nothing is lost: with memory back, both read whole.
    PixelMemory::setAllocator (nullptr);
    EXPECT_EQ (readAll (1)[257], patternWord (1, 1, 1));
    EXPECT_EQ (readAll (2)[9], patternWord (2, 1, 1));
}

TEST_F (ImageCacheTest, StoresMakeRoomForTheirPixelsOrThrow)
{
    fillItem (1, 64, 64, 1);
    nextMillisecond();
    const auto tile = makePattern (32, 32, 5);

    // One failed allocation of the new item's pixels: another item goes to disk, the retry works.
    cache->createItem (2, 32, 32);
    failuresLeft = 1;
    PixelMemory::setAllocator (&failSome);
    EXPECT_TRUE (cache->storeImageArea (2, tile.get(), 0, 0, 0, 0, 32, 32));
    EXPECT_TRUE (cache->getSwapFilePath (1).existsAsFile());
    PixelMemory::setAllocator (nullptr);
    EXPECT_EQ (readAll (2)[33], patternWord (5, 1, 1));

    // No memory and nothing left to swap: the store throws the cache's own message.
    cache->createItem (3, 32, 32);
    PixelMemory::setAllocator (&neverAllocate);
    try
    {
        cache->storeImageArea (3, tile.get(), 0, 0, 0, 0, 32, 32);
        FAIL() << "no exception";
    }
    catch (const ImageCacheException& e)
    {
        EXPECT_EQ (e.getSourceName(), "ImageCacheManager");
        EXPECT_EQ (e.getMessage(), "Not enough memory to calculate this image.\n\n1. Try quitting other applications.\n"
                                   "2. Save your project, then try to restart Quillmont.\n3. Try using a smaller image.\n"
                                   "4. Try simplifying the style.\n\nThe render will now abort.");
    }

    // The item left without pixels has nothing to write: swapping everything out under the same
    // shortage is no disk error.
    EXPECT_NO_THROW (cache->swapOutAll());
    EXPECT_TRUE (warnings.isEmpty());
    EXPECT_FALSE (cache->getSwapFilePath (3).exists());
    EXPECT_TRUE (cache->getSwapFilePath (2).existsAsFile());

    // A swapped item that cannot come back into memory is still served from its file.
    ASSERT_TRUE (cache->getSwapFilePath (1).existsAsFile());
    EXPECT_FALSE (cache->swapInItem (1));
    PixelMemory::setAllocator (nullptr);
    EXPECT_EQ (cache->getImageArea (1, 2, 3, 1, 1)->getPixelWord (0, 0), patternWord (1, 2, 3));
}

TEST_F (ImageCacheTest, UnwritableSwapFolderWarnsCancelsAndThrows)
{
    fillItem (1, 16, 16, 1);

    // A plain file where the cache folder should be: nothing can be created inside it.
    const auto blocker = makeTempFolder ("blocked").getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    cache->setCachePath (blocker.getFullPathName());

    try
    {
        cache->swapOutItem (1);
        FAIL() << "no exception";
    }
    catch (const ImageCacheException& e)
    {
        EXPECT_EQ (e.getSourceName(), "ImageCacheItem");
        EXPECT_EQ (e.getMessage(), "Saving the cache is failed.\n\n1. Try quitting other applications.\n"
                                   "2. Save your project, then try to restart Quillmont.\n3. Try using a smaller image.\n"
                                   "4. Try simplifying the style.\n\nThe render will now abort.");
    }

    ASSERT_EQ (warnings.size(), 1);
    EXPECT_EQ (warnings[0], "Quillmont could not save the temporary image data to the selected hard disk.\n\n"
                            "1. Try changing your cache directory in Preferences.\n2. Try freeing more space on your hard disk.\n"
                            "3. Try using a smaller image.\n4. Try simplifying the style.\n\n The render will now abort.");
    EXPECT_EQ (cancelRequests, 1);

    // The pixels stayed in memory.
    EXPECT_EQ (cache->getImageArea (1, 3, 4, 1, 1)->getPixelWord (0, 0), patternWord (1, 3, 4));
    cache->setCachePath ({});
    EXPECT_TRUE (cache->swapOutItem (1));
}

//==============================================================================
// Tile workers store and read tiles while other threads swap items in and out.
TEST_F (ImageCacheTest, ConcurrentTileTrafficWhileSwapping)
{
    constexpr int side = 128, tile = 32, workers = 4, rounds = 6;
    for (int id = 0; id < workers; ++id)
        cache->createItem (id, side, side);
    cache->createItem (100, side, side);   // one item every worker writes its own column band into

    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };

    std::thread swapper ([&]
    {
        for (int turn = 0; ! stop; ++turn)
        {
            cache->swapOutAll();
            for (int id = 0; id < workers; ++id)
                cache->swapInItem (id);
            if (turn % 16 == 0)
                cache->makeRoom (side * side * 4, ImageCacheManager::noItem);
        }
    });

    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
    {
        threads.emplace_back ([&, w]
        {
            for (int round = 1; round <= rounds; ++round)
            {
                const auto img = makePattern (tile, tile, round);
                for (int ty = 0; ty < side; ty += tile)
                    for (int tx = 0; tx < side; tx += tile)
                    {
                        cache->storeImageArea (w, img.get(), tx, ty, 0, 0, tile, tile);
                        auto back = cache->getImageArea (w, tx, ty, tile, tile);
                        if (back == nullptr || back->getPixelWord (5, 7) != patternWord (round, 5, 7))
                            ++badReads;
                    }

                cache->storeImageArea (100, img.get(), w * tile, (round % 4) * tile, 0, 0, tile, tile);
            }
        });
    }

    for (auto& t : threads)
        t.join();
    stop = true;
    swapper.join();

    EXPECT_EQ (badReads.load(), 0);
    for (int id = 0; id < workers; ++id)
    {
        const auto words = readAll (id);
        ASSERT_EQ (words.size(), (size_t) (side * side));
        EXPECT_EQ (words[(size_t) (side * 100 + 70)], patternWord (rounds, 70 % tile, 100 % tile));
    }
    const auto shared = readAll (100);
    for (int w = 0; w < workers; ++w)
        EXPECT_EQ (shared[(size_t) ((rounds % 4) * tile * side + w * tile + 1)], patternWord (rounds, 1, 0));
}

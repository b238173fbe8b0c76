#include "tests/kit/ImageCacheTestSupport.h"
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

    LogCapture log;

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

TEST_F (ImageCacheTest, MakeRoomTakesAnItemUsedThisMillisecondWhenNoOtherIsLeft)
{
    fillItem (1, 8, 8, 1);   // used just now, and the only item in memory
    EXPECT_TRUE (cache->makeRoom (256, ImageCacheManager::noItem));
    EXPECT_TRUE (cache->getSwapFilePath (1).existsAsFile());
    EXPECT_EQ (readAll (1)[9], patternWord (1, 1, 1));
}

TEST_F (ImageCacheTest, MakeRoomDoesNothingWhileTheRenderIsCancelled)
{
    fillItem (1, 64, 64, 1);
    nextMillisecond();

    {
        StoppedPipeline stopped;
        const RenderPipelineState::Scoped installation (stopped);
        EXPECT_FALSE (cache->makeRoom (100, ImageCacheManager::noItem));
        EXPECT_FALSE (cache->getSwapFilePath (1).exists());
    }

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
    PixelMemory::setAllocatorForTesting (&failSome);
    {
        XImage img (100, 100, true);
        EXPECT_TRUE (img.hasData());
    }
    EXPECT_TRUE (cache->getSwapFilePath (1).existsAsFile());
    EXPECT_FALSE (cache->getSwapFilePath (2).exists());

    // Never any memory: every item is swapped out, the low-memory hook runs, then the exception.
    int lowMemoryCalls = 0;
    const LowMemoryHandler::Scoped lowMemoryHandler ([&] { ++lowMemoryCalls; });
    PixelMemory::setAllocatorForTesting (&neverAllocate);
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
    PixelMemory::setAllocatorForTesting (nullptr);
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
    PixelMemory::setAllocatorForTesting (&failSome);
    EXPECT_TRUE (cache->storeImageArea (2, tile.get(), 0, 0, 0, 0, 32, 32));
    EXPECT_TRUE (cache->getSwapFilePath (1).existsAsFile());
    PixelMemory::setAllocatorForTesting (nullptr);
    EXPECT_EQ (readAll (2)[33], patternWord (5, 1, 1));

    // No memory and nothing left to swap: the store throws the cache's own message.
    cache->createItem (3, 32, 32);
    PixelMemory::setAllocatorForTesting (&neverAllocate);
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
    PixelMemory::setAllocatorForTesting (nullptr);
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
// Tile workers store and read back disjoint tiles of shared items, and tiles of items of their
// own, while one thread swaps items out and in, makes room and copies whole items, and another
// removes and re-creates items. Every pixel read is checked: a tile read, or a tile of a whole
// copy, holds exactly one store of its owner (or, before the first store, nothing), at its place.
namespace
{
    constexpr int stressSide = 128, stressTile = 32, stressTilesPerRow = stressSide / stressTile;
    constexpr int stressTiles = stressTilesPerRow * stressTilesPerRow;
    constexpr int stressWorkers = 8, stressRounds = 20;
    constexpr int sharedItems = 3, replacedItem = 50, churnItem = 60, ownItemBase = 100;

    int stressTag (int worker, int round) { return 1 + worker * stressRounds + round; }
    int ownerOfTag (int tag)               { return (tag - 1) / stressRounds; }

    /** A tile whose pixels say where in the item they belong. */
    std::unique_ptr<XImage> makeTile (int tag, int tileX, int tileY)
    {
        auto img = std::make_unique<XImage> (stressTile, stressTile, false);
        for (int y = 0; y < stressTile; ++y)
            for (int x = 0; x < stressTile; ++x)
                img->setPixelWord (x, y, patternWord (tag, tileX + x, tileY + y));
        return img;
    }

    /** The tag of one whole store found in the tile at (tileX, tileY) of `img` (placed at
        (imgX, imgY) of it): 0 when all of it is transparent, -1 when it is a mixture or
        misplaced. */
    int tagOfTile (const XImage& img, int imgX, int imgY, int tileX, int tileY)
    {
        const auto first = img.getPixelWord (imgX, imgY);
        const int tag = first == 0 ? 0 : (int) (first >> 24);

        for (int y = 0; y < stressTile; ++y)
            for (int x = 0; x < stressTile; ++x)
                if (img.getPixelWord (imgX + x, imgY + y) != (tag == 0 ? 0u : patternWord (tag, tileX + x, tileY + y)))
                    return -1;
        return tag;
    }

    int tileX (int t) { return (t % stressTilesPerRow) * stressTile; }
    int tileY (int t) { return (t / stressTilesPerRow) * stressTile; }
    int ownerOfTile (int t) { return t % stressWorkers; }
}

TEST_F (ImageCacheTest, ConcurrentTileTrafficWhileSwappingRemovingAndRecreating)
{
    for (int id = 0; id < sharedItems; ++id)
        cache->createItem (id, stressSide, stressSide);
    cache->createItem (replacedItem, stressSide, stressSide);
    for (int w = 0; w < stressWorkers; ++w)
        cache->createItem (ownItemBase + w, stressTile, stressTile);

    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 }, badCopies { 0 }, missingReads { 0 }, exceptions { 0 };
    std::vector<std::thread> threads;

    // Swapping and whole copies, on every item.
    threads.emplace_back ([&]
    {
        try
        {
            for (int turn = 0; ! stop; ++turn)
            {
                switch (turn % 6)
                {
                    case 0:  cache->swapOutAll(); break;
                    case 1:  for (int id = 0; id < sharedItems; ++id) cache->swapInItem (id); break;
                    case 2:  cache->makeRoom (stressSide * stressSide * 4, turn % 12 == 2 ? 0 : ImageCacheManager::noItem); break;
                    case 3:  cache->swapOutItem (turn % sharedItems); cache->swapOutItem (replacedItem); break;
                    case 4:  cache->ensureInMemory (replacedItem); cache->swapIn (churnItem); break;
                    default:
                    {
                        const int id = turn % 4 == 1 ? replacedItem : (turn / 6) % sharedItems;
                        auto copy = cache->getImageCopy (id);
                        if (copy == nullptr)
                        {
                            ++missingReads;
                            break;
                        }
                        for (int t = 0; t < stressTiles; ++t)
                        {
                            const int tag = tagOfTile (*copy, tileX (t), tileY (t), tileX (t), tileY (t));
                            if (tag < 0 || (tag > 0 && ownerOfTag (tag) != ownerOfTile (t)))
                                ++badCopies;
                        }
                        break;
                    }
                }
            }
        }
        catch (...) { ++exceptions; }
    });

    // Removal and re-creation: one item the workers use is replaced under them; another comes and
    // goes, on disk and in memory, with its pixels checked each time.
    threads.emplace_back ([&]
    {
        try
        {
            for (int turn = 0; ! stop; ++turn)
            {
                if (turn % 3 == 0)
                    cache->createItem (replacedItem, stressSide, stressSide);

                cache->createItem (churnItem, stressSide, stressSide);
                const auto tile = makeTile (200, 0, 0);
                cache->storeImageArea (churnItem, tile.get(), 0, 0, 0, 0, stressTile, stressTile);
                if (turn % 2 == 0)
                    cache->swapOutItem (churnItem);

                auto back = cache->getImageArea (churnItem, 0, 0, stressTile, stressTile);
                if (back == nullptr || tagOfTile (*back, 0, 0, 0, 0) != 200)
                    ++badReads;
                cache->removeItem (churnItem);
            }
        }
        catch (...) { ++exceptions; }
    });

    for (int w = 0; w < stressWorkers; ++w)
    {
        threads.emplace_back ([&, w]
        {
            try
            {
                for (int round = 0; round < stressRounds; ++round)
                {
                    const int tag = stressTag (w, round);

                    // Disjoint tiles of the shared items, each read back at once and checked:
                    // no other thread writes these tiles, so only this store may come back.
                    for (int id = 0; id < sharedItems; ++id)
                        for (int t = w; t < stressTiles; t += stressWorkers)
                        {
                            const auto tile = makeTile (tag, tileX (t), tileY (t));
                            cache->storeImageArea (id, tile.get(), tileX (t), tileY (t), 0, 0, stressTile, stressTile);
                            auto back = cache->getImageArea (id, tileX (t), tileY (t), stressTile, stressTile);
                            if (back == nullptr)
                                ++missingReads;
                            else if (tagOfTile (*back, 0, 0, tileX (t), tileY (t)) != tag)
                                ++badReads;
                        }

                    // The replaced item: the store may land in an item replaced meanwhile, so the
                    // tile reads back as this store or as nothing, never as anything else.
                    const int t = w;
                    const auto tile = makeTile (tag, tileX (t), tileY (t));
                    cache->storeImageArea (replacedItem, tile.get(), tileX (t), tileY (t), 0, 0, stressTile, stressTile);
                    auto back = cache->getImageArea (replacedItem, tileX (t) - 4, tileY (t) - 4, stressTile + 8, stressTile + 8);
                    if (back == nullptr)
                        ++missingReads;
                    else if (const int found = tagOfTile (*back, 4, 4, tileX (t), tileY (t)); found != tag && found != 0)
                        ++badReads;

                    // An item of its own, read back whole.
                    const auto own = makeTile (tag, 0, 0);
                    cache->storeImageArea (ownItemBase + w, own.get(), 0, 0, 0, 0, stressTile, stressTile);
                    auto whole = cache->getImageCopy (ownItemBase + w);
                    if (whole == nullptr)
                        ++missingReads;
                    else if (tagOfTile (*whole, 0, 0, 0, 0) != tag)
                        ++badReads;
                }
            }
            catch (...) { ++exceptions; }
        });
    }

    for (size_t i = 2; i < threads.size(); ++i)
        threads[i].join();
    stop = true;
    threads[0].join();
    threads[1].join();

    EXPECT_EQ (exceptions.load(), 0);
    EXPECT_EQ (badReads.load(), 0);
    EXPECT_EQ (badCopies.load(), 0);
    EXPECT_EQ (missingReads.load(), 0);   // items that exist never lose their pixels or files

    // Every tile of the shared items holds its owner's last store, in memory and after a round
    // trip through the swap files.
    for (bool swapped : { false, true })
    {
        if (swapped)
            ASSERT_TRUE (cache->swapOutAll());

        for (int id = 0; id < sharedItems; ++id)
        {
            auto copy = cache->getImageCopy (id);
            ASSERT_NE (copy, nullptr);
            for (int t = 0; t < stressTiles; ++t)
                EXPECT_EQ (tagOfTile (*copy, tileX (t), tileY (t), tileX (t), tileY (t)), stressTag (ownerOfTile (t), stressRounds - 1))
                    << "item " << id << " tile " << t;
        }
    }

    // Removal deleted every swap file it had to, and no removed item wrote one afterwards.
    ASSERT_TRUE (cache->swapOutAll());
    for (int id : { 0, 1, 2, replacedItem, churnItem })
        cache->removeItem (id);
    for (int w = 0; w < stressWorkers; ++w)
        cache->removeItem (ownItemBase + w);
    EXPECT_EQ (cache->getSwapFolder().findChildFiles (juce::File::findFiles, false, "*.dat").size(), 0);
}

//==============================================================================
namespace
{
    constexpr int largeSide = 4096;
    constexpr juce::int64 largeItemBytes = (juce::int64) largeSide * largeSide * 4;

    /** A large pattern, row by row (setPixelWord per pixel is slow under the sanitizers). */
    std::unique_ptr<XImage> makeLargePattern (int tag)
    {
        auto img = std::make_unique<XImage> (largeSide, largeSide, false);
        for (int y = 0; y < largeSide; ++y)
        {
            auto* row = img->getLine (y);
            for (int x = 0; x < largeSide; ++x)
                row[x] = patternWord (tag, x, y);
        }
        return img;
    }

    bool sameRows (const XImage& a, const XImage& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (a.getLine (y), b.getLine (y), (size_t) a.getWidth() * 4) != 0)
                return false;
        return true;
    }
}

TEST_F (ImageCacheTest, ABudgetOfOneAndAHalfItemsSwapsLargeItemsWrittenBackToBack)
{
    cache->setMemoryBudget (largeItemBytes * 3 / 2);
    ASSERT_EQ (cache->getMemoryBudget(), largeItemBytes * 3 / 2);

    // Written back to back: the one item that can go to disk was used in this very millisecond
    // (its corner was just read back).
    for (int id = 1; id <= 8; ++id)
    {
        const auto source = makeLargePattern (id);

        if (id > 1)
        {
            const auto corner = cache->getImageArea (id - 1, largeSide - 1, largeSide - 1, 1, 1);
            ASSERT_NE (corner, nullptr);
            EXPECT_EQ (corner->getPixelWord (0, 0), patternWord (id - 1, largeSide - 1, largeSide - 1));
        }

        cache->createItem (id, largeSide, largeSide);
        ASSERT_TRUE (cache->storeImageArea (id, source.get(), 0, 0, 0, 0, largeSide, largeSide)) << id;
        EXPECT_LE (cache->getPixelBytesInMemory(), cache->getMemoryBudget()) << id;
    }

    EXPECT_EQ (cache->getPixelBytesInMemory(), largeItemBytes);   // the last one; the rest on disk
    for (int id = 1; id <= 7; ++id)
        EXPECT_TRUE (cache->getSwapFilePath (id).existsAsFile()) << id;

    // Every pixel comes back exact, whether read back into memory or from its file.
    for (int id = 1; id <= 8; ++id)
    {
        const auto copy = cache->getImageCopy (id);
        ASSERT_NE (copy, nullptr) << id;
        EXPECT_TRUE (sameRows (*copy, *makeLargePattern (id))) << id;
        EXPECT_LE (cache->getPixelBytesInMemory(), cache->getMemoryBudget()) << id;
    }
    EXPECT_TRUE (warnings.isEmpty());

    for (int id = 1; id <= 8; ++id)
        cache->removeItem (id);
    EXPECT_EQ (cache->getPixelBytesInMemory(), 0);
}

TEST_F (ImageCacheTest, AnItemLargerThanTheBudgetGetsTheCacheMessageAndNothingElse)
{
    fillItem (1, 64, 64, 1);
    nextMillisecond();
    cache->setMemoryBudget (256 * 256 * 4 - 1);
    cache->createItem (2, 256, 256);
    const auto tile = makePattern (256, 256, 2);

    try
    {
        cache->storeImageArea (2, tile.get(), 0, 0, 0, 0, 256, 256);
        FAIL() << "no exception";
    }
    catch (const ImageCacheException& e)
    {
        EXPECT_EQ (e.getSourceName(), "ImageCacheManager");
        EXPECT_EQ (e.getMessage(), ImageCacheException::notEnoughMemoryToCalculateImage());
    }

    // No other item went to disk for it, no warning, and the item holds no pixels.
    EXPECT_FALSE (cache->getSwapFilePath (1).exists());
    EXPECT_FALSE (cache->getSwapFilePath (2).exists());
    EXPECT_TRUE (warnings.isEmpty());
    EXPECT_EQ (cancelRequests, 0);
    EXPECT_EQ (cache->getPixelBytesInMemory(), 64 * 64 * 4);
    EXPECT_EQ (readAll (1)[65], patternWord (1, 1, 1));
}

TEST_F (ImageCacheTest, LargeImagesThatWouldPassTheBudgetMakeRoomFirst)
{
    struct Case { juce::int64 budget; bool swapped; };

    for (auto c : { Case { 100 << 20, false }, Case { 6 << 20, true } })
    {
        cache->removeItem (1);
        fillItem (1, 1024, 1024, 1);   // 4 MB
        nextMillisecond();
        cache->setMemoryBudget (c.budget);

        XImage image (1100, 1000, false);   // 4.4 MB: another one would pass a 6 MB budget
        EXPECT_TRUE (image.hasData());
        EXPECT_EQ (cache->getSwapFilePath (1).existsAsFile(), c.swapped) << c.budget;
        EXPECT_EQ (readAll (1)[1025], patternWord (1, 1, 1));
    }
}

TEST_F (ImageCacheTest, TheBudgetIsAShareOfPhysicalMemoryAndAZeroPreferenceKeepsTheDefault)
{
    const auto physical = (juce::int64) juce::SystemStats::getMemorySizeInMegabytes() << 20;
    cache->setMemoryBudget (0);   // no explicit budget: the preference decides

    cache->setMemoryPercent (25);
    EXPECT_EQ (physical / 100 * 25, cache->getMemoryBudget());

    // A stored 0 would leave nothing for any picture.
    cache->setMemoryPercent (0);
    EXPECT_EQ (0, cache->getMemoryPercent());
    EXPECT_EQ (physical / 100 * 40, cache->getMemoryBudget());
}

#include "tests/kit/ImageCacheTestSupport.h"
#include "tests/kit/PixelDigest.h"
#include "core/AppProperties.h"
#include "platform/PlatformFolders.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** Sets settings keys for one test and removes them afterwards. */
    struct ScopedSettings
    {
        ScopedSettings()  { createAppProperties(); }
        ~ScopedSettings()
        {
            for (auto& k : keys)
                AppSettings::remove (k);
            destroyAppProperties();   // a store left to static destruction outlives JUCE
        }
        void set (const juce::String& key, const juce::var& value) { keys.addIfNotAlreadyThere (key); AppSettings::set (key, value); }
        juce::StringArray keys;
    };
}

//==============================================================================
TEST_F (ImageCacheTest, DefaultsAndThePreferences)
{
    const auto system = userData.getChildFile ("System");
    EXPECT_TRUE (system.isDirectory());
    EXPECT_EQ (cache->getMemoryPercent(), 40);
    EXPECT_EQ (cache->getSettingsCachePath(), system.getFullPathName());
    EXPECT_EQ (cache->getCachePath(), juce::String());
    EXPECT_EQ (cache->getSwapFilePath (17), system.getChildFile ("ImageCache/17.dat"));

    const std::pair<int, int> percents[] = { { 150, 100 }, { -5, 0 }, { 55, 55 }, { 0, 0 }, { 100, 100 } };
    for (auto [given, stored] : percents)
    {
        cache->setMemoryPercent (given);
        EXPECT_EQ (cache->getMemoryPercent(), stored) << given;
    }

    const auto chosen = makeTempFolder ("chosen");
    cache->setCachePath (chosen.getFullPathName());
    EXPECT_EQ (cache->getCachePath(), chosen.getFullPathName());
    EXPECT_EQ (cache->getSwapFilePath (3), chosen.getChildFile ("ImageCache/3.dat"));
}

TEST_F (ImageCacheTest, ApplySettingsNeedsACachePath)
{
    ScopedSettings settings;
    cache->setMemoryPercent (33);

    settings.set ("ImageCache.memory", 70);
    cache->applySettings();                        // no path: nothing changes
    EXPECT_EQ (cache->getMemoryPercent(), 33);
    EXPECT_EQ (cache->getCachePath(), juce::String());

    const auto chosen = makeTempFolder ("chosen");
    settings.set ("ImageCache.cachepath", chosen.getFullPathName());
    cache->applySettings();
    EXPECT_EQ (cache->getMemoryPercent(), 70);
    EXPECT_EQ (cache->getCachePath(), chosen.getFullPathName());

    AppSettings::remove ("ImageCache.memory");     // the path alone: the percent defaults to 50
    cache->applySettings();
    EXPECT_EQ (cache->getMemoryPercent(), 50);
}

TEST_F (ImageCacheTest, ConstructionReadsTheSettingsAndClearsOnlyItsOwnFolder)
{
    ScopedSettings settings;
    const auto chosen = makeTempFolder ("chosen");
    settings.set ("ImageCache.memory", 150);
    settings.set ("ImageCache.cachepath", chosen.getFullPathName());

    // The user's own files in the folder they chose, and a file of ours from an earlier run.
    const auto own = chosen.getChildFile ("ImageCache");
    own.createDirectory();
    const juce::File keep[] = { chosen.getChildFile ("holiday.dat"), chosen.getChildFile ("notes.txt"),
                                own.getChildFile ("readme.txt"), own.getChildFile ("sub/4.dat") };
    for (auto& f : keep)
        ASSERT_TRUE (f.getParentDirectory().createDirectory() && f.replaceWithText ("x"));
    ASSERT_TRUE (own.getChildFile ("12.dat").replaceWithText ("old"));
    ASSERT_TRUE (own.getChildFile ("other.dat").replaceWithText ("old"));

    ImageCacheManager second (userData);
    EXPECT_EQ (second.getMemoryPercent(), 100);
    EXPECT_EQ (second.getSettingsCachePath(), chosen.getFullPathName());
    EXPECT_EQ (second.getSwapFilePath (12), own.getChildFile ("12.dat"));
    EXPECT_FALSE (own.getChildFile ("12.dat").exists());
    EXPECT_FALSE (own.getChildFile ("other.dat").exists());
    for (auto& f : keep)
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();

    // An empty or relative path means the default folder.
    for (auto path : { juce::String(), juce::String ("relative/folder") })
    {
        settings.set ("ImageCache.cachepath", path);
        ImageCacheManager third (userData);
        EXPECT_EQ (third.getSettingsCachePath(), userData.getChildFile ("System").getFullPathName()) << path;
    }
}

TEST (ImageCacheInstance, LazySingletonInstallsItselfAsTheMemoryService)
{
    // Earlier tests may have made the instance and, with caches of their own, taken its place as
    // the memory service: start from none.
    ImageCacheManager::resetForTesting();

    auto* first = ImageCacheManager::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (ImageCacheManager::getInstance(), first);
    EXPECT_EQ (CacheMemoryService::get(), first);
    EXPECT_EQ (first->getSettingsCachePath(), platform::getUserDataFolder().getChildFile ("System").getFullPathName());

    first->createItem (1, 4, 4);
    ImageCacheManager::deleteInstance();
    EXPECT_EQ (CacheMemoryService::get(), nullptr);
    EXPECT_EQ (ImageCacheManager::getInstance(), nullptr) << "a shut-down cache is not made again";

    ImageCacheManager::resetForTesting();
    auto* fresh = ImageCacheManager::getInstance();
    ASSERT_NE (fresh, nullptr);
    EXPECT_FALSE (fresh->containsItem (1));
    ImageCacheManager::resetForTesting();
}

//==============================================================================
TEST_F (ImageCacheTest, ItemsAreCreatedReplacedAndRemoved)
{
    int w = -1, h = -1;
    EXPECT_FALSE (cache->containsItem (5));
    EXPECT_FALSE (cache->getItemSize (5, w, h));
    EXPECT_EQ (w, -1);                               // outputs untouched without item
    EXPECT_EQ (cache->ensureInMemory (5).width, 0);
    EXPECT_EQ (cache->getImageCopy (5), nullptr);
    EXPECT_TRUE (cache->storeImageArea (5, makePattern (2, 2, 1).get(), 0, 0, 0, 0, 2, 2));   // no item: nothing, true

    fillItem (5, 30, 20, 1);
    EXPECT_TRUE (cache->containsItem (5));
    EXPECT_TRUE (cache->getItemSize (5, w, h));
    EXPECT_EQ (w, 30);
    EXPECT_EQ (h, 20);

    // A new item under the same id is empty: it reads transparent.
    EXPECT_TRUE (cache->createItem (5, 8, 6));
    const auto words = readAll (5);
    ASSERT_EQ (words.size(), 48u);
    EXPECT_TRUE (std::all_of (words.begin(), words.end(), [] (auto v) { return v == 0; }));

    EXPECT_TRUE (cache->removeItem (5));
    EXPECT_FALSE (cache->containsItem (5));
    EXPECT_TRUE (cache->removeItem (5));

    cache->createItem (6, 4, 4);
    EXPECT_FALSE (cache->storeImageArea (6, nullptr, 0, 0, 0, 0, 1, 1));   // nothing to store from
}

// An id that shares another's item reads, sizes and swaps in that item and holds no pixels of its
// own; its stores change nothing; a second sharer of a sharer shares the item itself, also when
// the middle one gives its own item up later. Ending the sharing gives the id its own copy, which
// the shared item's later changes no longer reach; renewing or removing the id ends it too and
// leaves the shared item alone.
TEST_F (ImageCacheTest, AnIdSharingAnotherItemReadsItAndEndsWithACopyOfItsOwn)
{
    const int w = 12, h = 8;
    auto expectPattern = [&] (int id, int tag, const char* what)
    {
        const auto words = readAll (id);
        ASSERT_EQ (words.size(), (size_t) (w * h)) << what;
        size_t wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                wrong += words[(size_t) (y * w + x)] != patternWord (tag, x, y);
        EXPECT_EQ (wrong, 0u) << what;
    };

    fillItem (1, w, h, 1);
    fillItem (2, w, h, 2);
    EXPECT_FALSE (cache->shareItem (1, 1));
    EXPECT_FALSE (cache->shareItem (2, 99));   // nothing to share: 2 keeps its own
    expectPattern (2, 2, "refused");

    ASSERT_TRUE (cache->shareItem (2, 1));
    EXPECT_TRUE (cache->isSharingItem (2));
    EXPECT_EQ (cache->getPixelBytesInMemory(), (juce::int64) w * h * 4);   // 2's own block went back
    expectPattern (2, 1, "shared");
    int iw = 0, ih = 0;
    EXPECT_TRUE (cache->getItemSize (2, iw, ih));
    EXPECT_EQ (iw, w);

    // A store into the sharer succeeds and changes nothing; a whole picture is not taken.
    auto other = makePattern (w, h, 3);
    EXPECT_TRUE (cache->storeImageArea (2, other.get(), 0, 0, 0, 0, w, h));
    EXPECT_FALSE (cache->storeWholeImageTakingPixels (2, *other));
    EXPECT_TRUE (other->hasData());
    expectPattern (1, 1, "after a sharer's store");

    // A sharer of the sharer shares item 1; when 3 had an item that 4 shared, 4 follows to 1.
    fillItem (3, w, h, 3);
    ASSERT_TRUE (cache->shareItem (4, 3));
    ASSERT_TRUE (cache->shareItem (3, 2));
    EXPECT_EQ (cache->getSharedId (3), 1);
    EXPECT_EQ (cache->getSharedId (4), 1);
    EXPECT_EQ (cache->getSharedId (1), ImageCacheManager::noItem);
    expectPattern (4, 1, "a sharer's sharer");

    // Ended: a copy of its own, which the shared item's next pixels do not reach.
    EXPECT_TRUE (cache->endSharing (2, w, h));
    EXPECT_FALSE (cache->endSharing (2, w, h));
    EXPECT_FALSE (cache->isSharingItem (2));
    fillItem (1, w, h, 5);
    expectPattern (2, 1, "ended");
    expectPattern (3, 5, "still sharing");

    // Ended with a size the shared item does not have: an empty item.
    EXPECT_TRUE (cache->endSharing (3, w + 1, h));
    EXPECT_TRUE (cache->getItemSize (3, iw, ih));
    EXPECT_EQ (iw, w + 1);
    const auto empty = readAll (3);
    EXPECT_TRUE (std::all_of (empty.begin(), empty.end(), [] (auto v) { return v == 0; }));

    // Renewing or removing a sharer ends its sharing only.
    ASSERT_TRUE (cache->createItem (4, w, h));
    EXPECT_FALSE (cache->isSharingItem (4));
    ASSERT_TRUE (cache->shareItem (4, 1));
    cache->removeItem (4);
    EXPECT_FALSE (cache->containsItem (4));
    expectPattern (1, 5, "after its sharers went");

    // A shared item that goes leaves its sharer without pixels, not with another's.
    ASSERT_TRUE (cache->shareItem (4, 1));
    cache->removeItem (1);
    EXPECT_FALSE (cache->containsItem (4));
    EXPECT_EQ (cache->getImageCopy (4), nullptr);
}

// A whole invalidation renews an item: the new item holds no pixels until its first store, which
// may get a kept block with old pixels in it (a whole picture's size), and reads exactly as an
// empty item wherever nothing was stored since, through area and whole reads and through its
// swap file.
TEST_F (ImageCacheTest, ARenewedItemReadsAsEmptyWhereverNothingWasStoredSince)
{
    struct Case { int w, h; };
    // 30 x 20 comes from the heap; 2048 x 2048 (16 MB) is a whole picture's kept block
    for (const auto size : { Case { 30, 20 }, Case { 2048, 2048 } })
        for (const bool swapped : { false, true })
        {
            const int w = size.w, h = size.h;
            const juce::Rectangle<int> block (3, 4, 10, 5);
            fillItem (7, w, h, 1);
            ASSERT_TRUE (cache->createItem (7, w, h));
            EXPECT_EQ (cache->getPixelBytesInMemory(), 0);   // the old block went back
            auto words = readAll (7);
            ASSERT_EQ (words.size(), (size_t) (w * h));
            EXPECT_TRUE (std::all_of (words.begin(), words.end(), [] (auto v) { return v == 0; }));

            auto tag2 = makePattern (block.getWidth(), block.getHeight(), 2);
            ASSERT_TRUE (cache->storeImageArea (7, tag2.get(), block.getX(), block.getY(), 0, 0, block.getWidth(), block.getHeight()));
            EXPECT_EQ (cache->getPixelBytesInMemory(), (juce::int64) w * h * 4);

            if (swapped)
            {
                ASSERT_TRUE (cache->swapOutItem (7));
                juce::MemoryBlock file;
                ASSERT_TRUE (cache->getSwapFilePath (7).loadFileAsData (file));
                const auto* p = static_cast<const juce::uint8*> (file.getData());
                EXPECT_EQ (p[0] | p[1] | p[2] | p[3], 0);   // no old pattern's first pixel
                const auto last = file.getSize() - 4;
                EXPECT_EQ (p[last] | p[last + 1] | p[last + 2] | p[last + 3], 0);
            }

            // An area across the stored block's corner, and the whole item.
            auto part = cache->getImageArea (7, 8, 2, 10, 5);
            ASSERT_NE (part, nullptr);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 10; ++x)
                {
                    const juce::Point<int> at (8 + x, 2 + y);
                    const auto expected = block.contains (at) ? patternWord (2, at.x - block.getX(), at.y - block.getY()) : 0u;
                    EXPECT_EQ (part->getPixelWord (x, y), expected) << w << " " << swapped << " " << at.toString();
                }

            words = readAll (7);
            size_t wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    wrong += words[(size_t) (y * w + x)] != (block.contains (x, y) ? patternWord (2, x - block.getX(), y - block.getY()) : 0u);
            EXPECT_EQ (wrong, 0u) << w << " " << swapped;

            // Another size, empty as ever.
            ASSERT_TRUE (cache->createItem (7, w + 1, h));
            words = readAll (7);
            EXPECT_TRUE (std::all_of (words.begin(), words.end(), [] (auto v) { return v == 0; }));
            cache->removeItem (7);
            EXPECT_EQ (cache->getPixelBytesInMemory(), 0);
        }
}

// A whole picture hands the item its pixel block instead of a copy, when nothing else shares the
// block and the item is in memory (a fresh one within the budget); otherwise nothing changes.
TEST_F (ImageCacheTest, AWholePictureGivesTheItemItsPixelBlockOnlyWhenNothingElseHoldsIt)
{
    constexpr int w = 30, h = 20;
    const auto bytes = (juce::int64) w * h * 4;
    auto expectTag = [&] (int tag)
    {
        const auto words = readAll (7);
        ASSERT_EQ (words.size(), (size_t) (w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (words[(size_t) (y * w + x)], patternWord (tag, x, y)) << x << "," << y;
    };

    // A fresh item has no pixels yet: it takes the block as its first, within the budget.
    ASSERT_TRUE (cache->createItem (7, w, h));
    auto first = makePattern (w, h, 1);
    cache->setMemoryBudget (bytes - 1);
    EXPECT_FALSE (cache->storeWholeImageTakingPixels (7, *first));
    EXPECT_TRUE (first->hasData());
    EXPECT_EQ (cache->getPixelBytesInMemory(), 0);
    cache->setMemoryBudget (0);
    EXPECT_TRUE (cache->storeWholeImageTakingPixels (7, *first));
    EXPECT_FALSE (first->hasData());
    EXPECT_EQ (cache->getPixelBytesInMemory(), bytes);
    expectTag (1);

    auto second = makePattern (w, h, 2);
    const auto* block = second->getPixelData();
    {
        const auto view = second->getImage();     // a JUCE view shares the block
        EXPECT_FALSE (cache->storeWholeImageTakingPixels (7, *second));
        EXPECT_EQ (second->getPixelData(), block);
    }
    expectTag (1);
    EXPECT_TRUE (cache->storeWholeImageTakingPixels (7, *second));
    EXPECT_FALSE (second->hasData());
    EXPECT_EQ (cache->getPixelBytesInMemory(), bytes);   // one block for another
    expectTag (2);

    // Another size, an item on disk, a removed one or none: refused.
    auto wider = makePattern (w + 1, h, 3);
    EXPECT_FALSE (cache->storeWholeImageTakingPixels (7, *wider));
    ASSERT_TRUE (cache->swapOutItem (7));
    auto third = makePattern (w, h, 3);
    EXPECT_FALSE (cache->storeWholeImageTakingPixels (7, *third));
    EXPECT_TRUE (third->hasData());
    expectTag (2);
    cache->removeItem (7);
    EXPECT_FALSE (cache->storeWholeImageTakingPixels (7, *third));
    EXPECT_TRUE (third->hasData());
}

// A whole picture of opaque greys is held as a byte a pixel and reads as the same words, from
// memory, from its swap file and after a store of anything else gave it its four bytes again.
TEST_F (ImageCacheTest, AWholeGreyPictureIsHeldAsAByteAPixelWithTheSameWords)
{
    constexpr int w = 37, h = 23;
    const auto pixels = (juce::int64) w * h;
    auto greyWord = [] (int x, int y) { return 0xff000000u | (juce::uint32) ((x * 7 + y * 13) & 0xff) * 0x010101u; };
    auto greyPicture = [&]
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, greyWord (x, y));
        return image;
    };
    auto expectWords = [&] (int id, const std::function<juce::uint32 (int, int)>& word)
    {
        const auto words = readAll (id);
        ASSERT_EQ (words.size(), (size_t) pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (words[(size_t) (y * w + x)], word (x, y)) << x << "," << y;
    };

    // Anything but opaque greys keeps four bytes a pixel.
    struct Other { const char* what; int x, y; juce::uint32 word; };
    const Other others[] = {
        { "a translucent grey", 36, 22, 0xfe7f7f7fu },
        { "a transparent pixel", 0, 0, 0x00000000u },
        { "green above red and blue", 5, 9, 0xff404140u },
        { "red apart", 20, 1, 0xff21ffffu },
    };
    for (const auto& o : others)
    {
        SCOPED_TRACE (o.what);
        ASSERT_TRUE (cache->createItem (3, w, h));
        auto image = greyPicture();
        image->setPixelWord (o.x, o.y, o.word);
        ASSERT_TRUE (cache->storeWholeImageTakingPixels (3, *image));
        EXPECT_EQ (cache->getPixelBytesInMemory(), pixels * 4);
        expectWords (3, [&] (int x, int y) { return x == o.x && y == o.y ? o.word : greyWord (x, y); });
        cache->removeItem (3);
    }

    ASSERT_TRUE (cache->createItem (9, w, h));
    auto grey = greyPicture();
    ASSERT_TRUE (cache->storeWholeImageTakingPixels (9, *grey));
    EXPECT_FALSE (grey->hasData());
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels);
    expectWords (9, greyWord);
    auto area = cache->getImageArea (9, -3, 20, 8, 5);   // outside the item: transparent
    ASSERT_NE (area, nullptr);
    EXPECT_EQ (area->getPixelWord (2, 0), 0u);
    EXPECT_EQ (area->getPixelWord (3, 0), greyWord (0, 20));
    EXPECT_EQ (area->getPixelWord (7, 2), greyWord (4, 22));
    EXPECT_EQ (area->getPixelWord (7, 3), 0u);

    // Greys stored over it stay a byte a pixel.
    auto darker = std::make_unique<XImage> (4, 3, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            darker->setPixelWord (x, y, 0xff101010u);
    ASSERT_TRUE (cache->storeImageArea (9, darker.get(), 10, 5, 0, 0, 4, 3));
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels);
    auto withDarker = [&] (int x, int y) { return x >= 10 && x < 14 && y >= 5 && y < 8 ? 0xff101010u : greyWord (x, y); };
    expectWords (9, withDarker);

    // Its swap file holds the words, and it comes back with four bytes a pixel.
    ASSERT_TRUE (cache->swapOutItem (9));
    EXPECT_EQ (cache->getPixelBytesInMemory(), 0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (cache->getSwapFilePath (9).loadFileAsData (bytes));
    ASSERT_EQ ((juce::int64) bytes.getSize(), pixels * 4);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (b[(12 * w + 11) * 4] | (b[(12 * w + 11) * 4 + 3] << 24), (int) (withDarker (11, 12) & 0xff0000ffu));
    expectWords (9, withDarker);
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels * 4);

    // A colour stored over a grey item gives it its four bytes first, the greys kept.
    auto again = greyPicture();
    ASSERT_TRUE (cache->storeWholeImageTakingPixels (9, *again));
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels);
    auto colour = std::make_unique<XImage> (2, 2, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            colour->setPixelWord (x, y, 0x80402010u);
    ASSERT_TRUE (cache->storeImageArea (9, colour.get(), 35, 21, 0, 0, 2, 2));
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels * 4);
    expectWords (9, [&] (int x, int y) { return x >= 35 && y >= 21 ? 0x80402010u : greyWord (x, y); });
    cache->removeItem (9);
    EXPECT_EQ (cache->getPixelBytesInMemory(), 0);

    // A first store of greys into a fresh item: a byte a pixel, and what was never stored reads
    // as cleared, from memory, from the swap file and once a colour gave it four bytes a pixel.
    ASSERT_TRUE (cache->createItem (11, w, h));
    auto tile = greyPicture();
    ASSERT_TRUE (cache->storeImageArea (11, tile.get(), 8, 4, 8, 4, 16, 16));
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels);
    auto tileOnly = [&] (int x, int y) { return x >= 8 && x < 24 && y >= 4 && y < 20 ? greyWord (x, y) : 0u; };
    expectWords (11, tileOnly);
    ASSERT_TRUE (cache->swapOutItem (11));
    juce::MemoryBlock tileBytes;
    ASSERT_TRUE (cache->getSwapFilePath (11).loadFileAsData (tileBytes));
    ASSERT_EQ ((juce::int64) tileBytes.getSize(), pixels * 4);
    const auto* t = static_cast<const juce::uint8*> (tileBytes.getData());
    EXPECT_EQ (t[(2 * w + 2) * 4 + 3], 0);                 // never stored: transparent
    EXPECT_EQ (t[(5 * w + 9) * 4 + 3], 0xff);
    expectWords (11, tileOnly);                            // back from the file, four bytes a pixel
    cache->removeItem (11);

    ASSERT_TRUE (cache->createItem (12, w, h));
    ASSERT_TRUE (cache->storeImageArea (12, tile.get(), 8, 4, 8, 4, 16, 16));
    ASSERT_TRUE (cache->storeImageArea (12, colour.get(), 0, 0, 0, 0, 2, 2));
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels * 4);
    expectWords (12, [&] (int x, int y) { return x < 2 && y < 2 ? 0x80402010u : tileOnly (x, y); });
    cache->removeItem (12);

    // A first store of a colour takes four bytes a pixel at once.
    ASSERT_TRUE (cache->createItem (13, w, h));
    ASSERT_TRUE (cache->storeImageArea (13, colour.get(), 3, 3, 0, 0, 2, 2));
    EXPECT_EQ (cache->getPixelBytesInMemory(), pixels * 4);
}

//==============================================================================
// Area reads give the same picture whether the item is in memory or in its swap file.
class ImageCacheAreaTest : public ImageCacheTest, public ::testing::WithParamInterface<bool> {};

TEST_P (ImageCacheAreaTest, AreaReadsPlaceThePartInsideTheItemAtItsOwnPlace)
{
    const bool swapped = GetParam();
    fillItem (7, 100, 80, 3);
    cache->createItem (8, 0, 0);
    if (swapped)
        ASSERT_TRUE (cache->swapOutItem (7));

    struct Case { const char* name; int x, y, w, h; bool null; };
    const Case cases[] = {
        { "inside",            10, 20, 30, 15, false },
        { "whole",              0,  0, 100, 80, false },
        { "past right/bottom", 90, 70, 20, 20, false },
        { "negative start",    -5, -3, 20, 10, false },
        { "around the item",  -10, -10, 120, 100, false },
        { "right of it",      100,  0, 10, 10, true },
        { "below it",           0, 80, 10, 10, true },
        { "left of it",       -10,  0, 10, 10, true },
        { "above it",           0, -10, 10, 10, true },
        { "no width",          10, 10, 0, 10, true },
    };

    for (const auto& c : cases)
    {
        auto img = cache->getImageArea (7, c.x, c.y, c.w, c.h);
        if (c.null)
        {
            EXPECT_EQ (img, nullptr) << c.name;
            continue;
        }
        ASSERT_NE (img, nullptr) << c.name;
        ASSERT_EQ (img->getWidth(), c.w);
        ASSERT_EQ (img->getHeight(), c.h);

        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i)
            {
                const int ix = c.x + i, iy = c.y + j;
                const bool inside = ix >= 0 && iy >= 0 && ix < 100 && iy < 80;
                ASSERT_EQ (img->getPixelWord (i, j), inside ? patternWord (3, ix, iy) : 0u) << c.name << " " << i << "," << j;
            }
    }

    EXPECT_EQ (cache->getImageArea (8, 0, 0, 4, 4), nullptr);   // an empty item
    EXPECT_EQ (cache->getImageArea (9, 0, 0, 4, 4), nullptr);   // no item

    // Area reads leave a swapped item on disk.
    EXPECT_EQ (cache->getSwapFilePath (7).existsAsFile(), swapped);
}

// Stores patch exactly the pixels of the clipped block, in memory and in the swap file alike.
TEST_P (ImageCacheAreaTest, StoresPatchExactlyTheClippedBlock)
{
    const bool swapped = GetParam();
    constexpr int W = 40, H = 30;

    struct Case { const char* name; int destX, destY, srcX, srcY, w, h; };
    const Case cases[] = {
        { "inside",                5,  4,  0,  0, 10,  8 },
        { "source offset",        12, 10,  3,  5,  6,  6 },
        { "past bottom edge",     10, 25,  0,  0, 16, 16 },   // a band past the last row
        { "past right edge",      35,  0,  0,  0, 16, 16 },
        { "above and left",       -6, -4,  0,  0, 16, 16 },
        { "beyond the source",     0,  0, 10, 10, 16, 16 },   // the source is 16 x 16
        { "source left of itself", 4,  4, -3,  0,  8,  8 },
        { "misses",               40,  0,  0,  0, 16, 16 },
    };

    const auto source = makePattern (16, 16, 9);

    for (const auto& c : cases)
    {
        fillItem (1, W, H, 2);
        if (swapped)
            ASSERT_TRUE (cache->swapOutItem (1));

        EXPECT_TRUE (cache->storeImageArea (1, source.get(), c.destX, c.destY, c.srcX, c.srcY, c.w, c.h)) << c.name;

        if (swapped)
        {
            // Still on disk, and the file has not changed its size.
            const auto file = cache->getSwapFilePath (1);
            ASSERT_TRUE (file.existsAsFile()) << c.name;
            EXPECT_EQ (file.getSize(), (juce::int64) W * H * 4) << c.name;
        }

        const auto words = readAll (1);
        ASSERT_EQ (words.size(), (size_t) (W * H)) << c.name;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const int sx = c.srcX + x - c.destX, sy = c.srcY + y - c.destY;
                const bool inBlock = x >= c.destX && x < c.destX + c.w && y >= c.destY && y < c.destY + c.h;
                const bool inSource = sx >= 0 && sy >= 0 && sx < 16 && sy < 16;
                const auto expected = inBlock && inSource ? patternWord (9, sx, sy) : patternWord (2, x, y);
                ASSERT_EQ (words[(size_t) (y * W + x)], expected) << c.name << " at " << x << "," << y;
            }
    }
}

// Items too large for the processor's caches take their stores another way (around the caches,
// in 16-byte pieces after an unaligned head): every start and width still patches exactly its block.
TEST_F (ImageCacheTest, StoresIntoALargeItemPatchExactlyTheBlockAtAnyAlignment)
{
    constexpr int W = 1600, H = 1400;   // 8.5 MB
    fillItem (1, W, H, 2);
    const auto source = makePattern (80, 8, 9);

    const int starts[] = { 0, 1, 2, 3, 5, 256 };
    const int widths[] = { 1, 3, 4, 5, 15, 16, 17, 63, 64, 65, 80 };
    std::vector<juce::Rectangle<int>> blocks;

    for (int s : starts)
        for (int w : widths)
        {
            const juce::Rectangle<int> block (10 + s + 100 * (int) (blocks.size() % 8), 4 + 12 * (int) blocks.size(), w, 8);
            ASSERT_TRUE (cache->storeImageArea (1, source.get(), block.getX(), block.getY(), 0, 0, w, 8));
            blocks.push_back (block);
        }

    for (auto block : blocks)
    {
        const auto around = block.expanded (3, 2);
        auto img = cache->getImageArea (1, around.getX(), around.getY(), around.getWidth(), around.getHeight());
        ASSERT_NE (img, nullptr);

        for (int y = 0; y < around.getHeight(); ++y)
            for (int x = 0; x < around.getWidth(); ++x)
            {
                const juce::Point<int> at (around.getX() + x, around.getY() + y);
                const auto expected = block.contains (at) ? patternWord (9, at.x - block.getX(), at.y - block.getY())
                                                          : patternWord (2, at.x, at.y);
                ASSERT_EQ (img->getPixelWord (x, y), expected) << block.toString() << " at " << at.toString();
            }
    }
}

// Whole-picture stores and reads (a filter that draws its output at once) go in bands side by
// side; the bytes, the clipping and a renewed item's cleared parts are those of one thread.
TEST_F (ImageCacheTest, WholePictureCopiesGiveTheOneThreadBytesOnAnyNumberOfThreads)
{
    constexpr int W = 1601, H = 1403;   // above the streaming size, no multiple of a band
    const juce::Rectangle<int> stored (0, 5, W, H - 9);
    for (const int threads : { 1, 3, 8 })
    {
        const ScopedSideBySideThreads spread (threads);
        fillItem (3, W, H, 1);
        ASSERT_TRUE (cache->createItem (3, W, H));   // renewed: the old pattern reads as cleared
        const auto picture = makePattern (W + 7, H, 4);
        ASSERT_TRUE (cache->storeImageArea (3, picture.get(), 0, stored.getY(), 2, 0, W + 7, stored.getHeight()));

        const auto words = readAll (3);
        ASSERT_EQ (words.size(), (size_t) W * H);
        size_t wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                wrong += words[(size_t) y * W + (size_t) x] != (stored.contains (x, y) ? patternWord (4, x + 2, y - stored.getY()) : 0u);
        EXPECT_EQ (wrong, 0u) << threads << " threads";

        const auto area = cache->getImageArea (3, 1, 2, W - 1, H - 3);
        ASSERT_NE (area, nullptr);
        wrong = 0;
        for (int y = 0; y < area->getHeight(); ++y)
            for (int x = 0; x < area->getWidth(); ++x)
                wrong += area->getPixelWord (x, y) != words[(size_t) (y + 2) * W + (size_t) (x + 1)];
        EXPECT_EQ (wrong, 0u) << threads << " threads";
        cache->removeItem (3);
    }
}

INSTANTIATE_TEST_SUITE_P (InMemoryAndSwapped, ImageCacheAreaTest, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? "Swapped" : "InMemory"; });

//==============================================================================
TEST_F (ImageCacheTest, SwapFilesHoldTheRawRowsAndGoAwayWhenRead)
{
    fillItem (17, 5, 3, 4);
    cache->createItem (18, 5, 5);   // never stored: no data to write

    EXPECT_FALSE (cache->swapOutItem (18));
    EXPECT_FALSE (cache->getSwapFilePath (18).exists());
    EXPECT_FALSE (cache->swapOutItem (99));

    ASSERT_TRUE (cache->swapOutItem (17));
    const auto file = cache->getSwapFilePath (17);
    EXPECT_EQ (file.getFileName(), "17.dat");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_EQ (bytes.getSize(), 5u * 3u * 4u);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const auto* p = b + (y * 5 + x) * 4;   // blue, green, red, alpha
            EXPECT_EQ (p[0] | (p[1] << 8) | (p[2] << 16) | ((juce::uint32) p[3] << 24), patternWord (4, x, y));
        }

    EXPECT_FALSE (cache->swapOutItem (17));   // already on disk
    EXPECT_TRUE (cache->swapInItem (17));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (readAll (17)[7], patternWord (4, 2, 1));

    // Whole-image reads bring the item back; ensureInMemory too.
    ASSERT_TRUE (cache->swapOutItem (17));
    EXPECT_EQ (readAll (17)[14], patternWord (4, 4, 2));
    EXPECT_FALSE (file.exists());

    ASSERT_TRUE (cache->swapOutItem (17));
    const auto size = cache->ensureInMemory (17);
    EXPECT_EQ (size.width, 5);
    EXPECT_EQ (size.height, 3);
    EXPECT_FALSE (file.exists());

    // swapOutAll writes every item in memory and says whether there was any.
    EXPECT_TRUE (cache->swapOutAll());
    EXPECT_TRUE (file.existsAsFile());
    cache->removeItem (18);
    EXPECT_FALSE (cache->swapOutAll());

    cache->removeItem (17);   // removing a swapped item deletes its file
    EXPECT_FALSE (file.exists());
}

TEST_F (ImageCacheTest, MissingOrDamagedSwapFilesAreReportedNotTrusted)
{
    fillItem (1, 20, 10, 5);
    ASSERT_TRUE (cache->swapOutItem (1));
    const auto file = cache->getSwapFilePath (1);

    // Short file: reads fail, the item stays on disk, and a store into it is not taken as done.
    ASSERT_TRUE (file.replaceWithText ("short"));
    EXPECT_FALSE (cache->swapInItem (1));
    EXPECT_EQ (cache->getImageArea (1, 0, 0, 4, 4), nullptr);
    EXPECT_EQ (cache->getImageCopy (1), nullptr);
    EXPECT_FALSE (cache->storeImageArea (1, makePattern (4, 4, 6).get(), 0, 0, 0, 0, 4, 4));
    EXPECT_EQ (file.getSize(), 5);

    // Missing file: the same.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (cache->swapInItem (1));
    EXPECT_EQ (cache->getImageArea (1, 0, 0, 4, 4), nullptr);
    EXPECT_FALSE (cache->storeImageArea (1, makePattern (4, 4, 6).get(), 0, 0, 0, 0, 4, 4));
    EXPECT_FALSE (file.exists());
}

TEST_F (ImageCacheTest, SwappedItemsKeepTheirFileWhenTheCacheFolderChanges)
{
    fillItem (2, 8, 8, 7);
    ASSERT_TRUE (cache->swapOutItem (2));
    const auto oldFile = cache->getSwapFilePath (2);

    const auto chosen = makeTempFolder ("chosen");
    cache->setCachePath (chosen.getFullPathName());
    EXPECT_NE (cache->getSwapFilePath (2), oldFile);

    EXPECT_TRUE (cache->storeImageArea (2, makePattern (1, 1, 8).get(), 3, 3, 0, 0, 1, 1));
    EXPECT_EQ (cache->getImageArea (2, 3, 3, 1, 1)->getPixelWord (0, 0), patternWord (8, 0, 0));
    EXPECT_EQ (readAll (2)[0], patternWord (7, 0, 0));
    EXPECT_FALSE (oldFile.exists());

    // The next swap-out goes to the new folder, which is made when needed.
    ASSERT_TRUE (cache->swapOutItem (2));
    EXPECT_TRUE (chosen.getChildFile ("ImageCache/2.dat").existsAsFile());
    cache->removeItem (2);
    EXPECT_FALSE (chosen.getChildFile ("ImageCache/2.dat").exists());
}

/*
 * Checks the brush tip cache and the loaders built on it with real image files. The fixture writes
 * tips into a temporary folder that the file finder searches and answers family lookups from its
 * own list, so a file can be on disk, in the list, or both. Sizes and pixel values then show which
 * tip came back and how it was turned, scaled or skipped. The cache is one object for the whole
 * process, so what one test loads is still there for the next.
 */
#include "foundation/BrushCache.h"
#include "foundation/FileFinder.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;

namespace
{
    // Tips live in a folder of their own that the file finder searches; every test uses a family
    // name of its own, since the cache keeps what it loaded for the life of the process.
    struct BrushTips : ::testing::Test
    {
        void SetUp() override
        {
            FreeImageLoader::initialise();
            folder = test::makeTempFolder ("tips");
            FileFinder::getInstance()->addSearchFolder (folder.getFullPathName(), false);
            // Random rather than fixed, so a test repeated within one process also gets names the
            // cache has not seen.
            family = "T" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
            // The list is read when the lister is called, so tips added after SetUp are found. It
            // is read without a lock: add no tips while loader threads run.
            lister.emplace ([this] (const juce::String& prefix)
            {
                juce::StringArray names;
                for (auto& n : listed)
                    if (n.startsWith (prefix))
                        names.add (n);
                return names;
            });
        }

        void TearDown() override
        {
            // Members are destroyed in reverse order of declaration, so without this reset the
            // lister would outlive the list it reads.
            lister.reset();
            folder.deleteRecursively();
        }

        std::optional<BrushCache::TipListing::Scoped> lister;

        // A tip file whose pixels tell where they came from: red = x, green = y, opaque.
        juce::String addTip (const juce::String& suffix, int w, int h, bool list = true)
        {
            const auto name = "brush_" + family + "_01-" + suffix;
            XImage tip (w, h, false);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    tip.setPixelWord (x, y, 0xff000000u | ((juce::uint32) (x & 0xff) << 16) | ((juce::uint32) (y & 0xff) << 8));
            EXPECT_EQ (saveImageFile (&tip, folder.getChildFile (name).getFullPathName()), 0);
            if (list)
                listed.add (name);
            return name;
        }

        juce::File folder;
        juce::String family;
        juce::StringArray listed;
    };

    // Sizes are compared as text, so a failure prints both sides of both images at once.
    juce::String sizeOf (const XImage& image)
    {
        return juce::String (image.getWidth()) + "x" + juce::String (image.getHeight());
    }
}

TEST_F (BrushTips, WideTipsAreCachedUprightAndHandedOutAtTheAskedSize)
{
    const auto wide = addTip ("01.png", 200, 100);

    BrushCache::Outcome outcome;
    const auto* cached = BrushCache::getInstance()->obtainTip (wide, outcome);
    ASSERT_NE (cached, nullptr);
    EXPECT_EQ (sizeOf (*cached), juce::String ("100x200"));
    // The pixel at (x, y) of the 200 x 100 tip is at (99 - y, x).
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 199, 0 }, std::pair { 17, 42 }, std::pair { 150, 99 } })
    {
        // The tip is turned a quarter clockwise: source pixel (199, 0) is found at (99, 199),
        // still with red 199 and green 0.
        const auto word = cached->getPixelWord (99 - y, x);
        EXPECT_EQ ((int) ((word >> 16) & 0xff), x & 0xff) << x << "," << y;
        EXPECT_EQ ((int) ((word >> 8) & 0xff), y) << x << "," << y;
    }

    // The two loaders differ when only one side is given: by name the missing side is worked out,
    // by family the cached size is kept. For 0 x 50 with aspect kept, 50 / 200 is a quarter, so
    // the width is 25. For 30 x 40 the smaller scale wins, 40 / 200 against 30 / 100, which gives
    // 20 x 40.
    struct Case { int w, h; bool keepAspect; const char* byName; const char* byFamily; };
    const Case cases[] = {
        { 0, 0, false, "100x200", "100x200" },
        { 0, 50, true, "25x50", "100x200" },
        { 50, 0, true, "50x100", "100x200" },   // the missing side follows the given one
        { 30, 40, false, "30x40", "30x40" },
        { 30, 40, true, "20x40", "20x40" },
        { -5, 0, false, "1x1", "100x200" },
    };
    for (auto& c : cases)
    {
        std::vector<std::unique_ptr<XImage>> byName, byFamily;
        loadBrushTipsByName ({ wide }, c.w, c.h, byName, c.keepAspect, 0.0f, nullptr);
        juce::StringArray names;
        loadBrushFamilyTips (family, c.w, c.h, byFamily, c.keepAspect, names, 0.0f, nullptr);
        ASSERT_EQ (byName.size(), 1u);
        ASSERT_EQ (byFamily.size(), 1u);
        EXPECT_EQ (sizeOf (*byName[0]), juce::String (c.byName)) << c.w << " " << c.h << " " << c.keepAspect;
        EXPECT_EQ (sizeOf (*byFamily[0]), juce::String (c.byFamily)) << c.w << " " << c.h << " " << c.keepAspect;
        EXPECT_NE (byName[0].get(), cached) << "callers get copies";
    }
}

// A negative distortion shrinks the width: -0.5 takes 40 to 20, and -1 stops at 4 instead of 0. A
// positive one moves the longer side toward the shorter: 0.5 takes the height 80 halfway to 40,
// which is 60.
TEST_F (BrushTips, DistortionReshapesTheCopy)
{
    const auto tall = addTip ("01.png", 40, 80);
    struct Case { float distortion; const char* size; };
    for (auto c : { Case { -0.5f, "20x80" }, Case { 0.5f, "40x60" }, Case { -1.0f, "4x80" }, Case { 1.0f, "40x40" }, Case { 0.0f, "40x80" } })
    {
        std::vector<std::unique_ptr<XImage>> tips;
        loadBrushTipsByName ({ tall }, 0, 0, tips, false, c.distortion, nullptr);
        ASSERT_EQ (tips.size(), 1u);
        EXPECT_EQ (sizeOf (*tips[0]), juce::String (c.size)) << c.distortion;
    }

    // On a wide copy the width moves toward the height.
    std::vector<std::unique_ptr<XImage>> tips;
    // The size is applied before the distortion: the tall tip first becomes 80 x 20, then the
    // width loses half the difference of 60 and ends at 50.
    loadBrushTipsByName ({ tall }, 80, 20, tips, false, 0.5f, nullptr);
    ASSERT_EQ (tips.size(), 1u);
    EXPECT_EQ (sizeOf (*tips[0]), juce::String ("50x20"));
}

TEST_F (BrushTips, FamilyListingSkipsDemosAndStopsAtAMissingTip)
{
    const auto first = addTip ("01.png", 10, 20);
    const auto demo = addTip ("demo.png", 10, 20);
    const auto second = addTip ("02.jpg", 12, 24);
    auto broken = "brush_" + family + "_01-03.png";
    // This file exists and is listed but cannot be decoded, unlike the name further down that has
    // no file at all. The family loader steps over it and still delivers the tip listed after it.
    folder.getChildFile (broken).replaceWithText ("not an image");
    listed.add (broken);
    const auto third = addTip ("04.png", 14, 28);

    std::vector<std::unique_ptr<XImage>> tips;
    // Starts filled to show that the call replaces the names instead of adding to them.
    juce::StringArray names { "left over" };
    loadBrushFamilyTips (family, 0, 0, tips, false, names, 0.0f, nullptr);
    EXPECT_EQ (names, (juce::StringArray { first, demo, second, broken, third })) << "every listed name, the demo too";
    ASSERT_EQ (tips.size(), 3u) << "the demo is no tip and the broken file is skipped";
    EXPECT_EQ (sizeOf (*tips[0]), juce::String ("10x20"));
    EXPECT_EQ (sizeOf (*tips[1]), juce::String ("12x24"));
    EXPECT_EQ (sizeOf (*tips[2]), juce::String ("14x28"));

    // A name found nowhere ends the call; what came before stays. (Off the message thread, where
    // the file finder never asks the user.)
    std::vector<std::unique_ptr<XImage>> byName;
    // The second tip exists and could be loaded, but it comes after the missing name and so is not
    // delivered. The join makes the result readable here.
    std::thread ([&] { loadBrushTipsByName ({ first, "brush_" + family + "_01-99.png", second }, 0, 0, byName, false, 0.0f, nullptr); }).join();
    EXPECT_EQ (byName.size(), 1u);

    // A cancelled render gets nothing.
    RenderContext cancelled (nullptr, {}, true);
    std::vector<std::unique_ptr<XImage>> none;
    loadBrushTipImages (family, 0, 0, none, false, &cancelled);
    EXPECT_TRUE (none.empty());
}

TEST_F (BrushTips, EachTipIsReadOnceAcrossCallsAndThreads)
{
    juce::StringArray names;
    // The widths run from 16 to 21, so a width alone tells which tip came back.
    for (int i = 0; i < 6; ++i)
        names.add (addTip ("0" + juce::String (i) + ".png", 16 + i, 32));

    // Many threads ask for the same new family at once; each gets every tip.
    std::vector<std::vector<std::unique_ptr<XImage>>> perThread (8);
    std::vector<std::thread> threads;
    // Each thread fills its own vector, and the outer vector has its full size beforehand, so the
    // captured references stay valid.
    for (auto& result : perThread)
        threads.emplace_back ([this, &result] { loadBrushTipImages (family, 0, 0, result, false, nullptr); });
    for (auto& t : threads)
        t.join();
    for (auto& result : perThread)
        ASSERT_EQ (result.size(), 6u);

    // The addresses are kept, since equal addresses later show that the cached object itself was
    // returned and not an equal one loaded again.
    std::vector<const XImage*> cached;
    for (auto& n : names)
        cached.push_back (BrushCache::getInstance()->getImage (n));

    // The files are gone; the cache still answers, with the same images it loaded first.
    for (auto& n : names)
        folder.getChildFile (n).deleteFile();
    std::vector<std::unique_ptr<XImage>> again;
    loadBrushTipImages (family, 0, 0, again, false, nullptr);
    ASSERT_EQ (again.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (BrushCache::getInstance()->getImage (names[i]), cached[(size_t) i]);
        EXPECT_EQ (again[(size_t) i]->getWidth(), 16 + i);
    }
}

TEST (BrushCacheStore, PutReplacesAndUprightKeepsTallTips)
{
    auto& cache = *BrushCache::getInstance();
    const juce::String name = "brush_store_test-01.png";
    cache.putImage (name, std::make_unique<XImage> (3, 4, true));
    cache.putImage (name, std::make_unique<XImage> (5, 6, true));
    ASSERT_NE (cache.getImage (name), nullptr);
    EXPECT_EQ (cache.getImage (name)->getWidth(), 5);
    EXPECT_EQ (cache.getImage ("brush_store_test-02.png"), nullptr);

    auto tall = std::make_unique<XImage> (3, 4, true);
    auto* raw = tall.get();
    // A tip that is already taller than wide comes back as the same object, without a copy.
    EXPECT_EQ (BrushCache::makeUpright (std::move (tall)).get(), raw);

    // Turning reads colours un-premultiplied and stores them premultiplied again.
    auto wide = std::make_unique<XImage> (2, 1, true);
    // A half-transparent and an opaque pixel. The first may change by rounding on the way through
    // straight colour, so its expected value takes the same round trip; the opaque one must come
    // back exactly.
    wide->setPixelWord (0, 0, 0x80402010u);
    wide->setPixelWord (1, 0, 0xff112233u);
    auto upright = BrushCache::makeUpright (std::move (wide));
    ASSERT_EQ (sizeOf (*upright), juce::String ("1x2"));
    EXPECT_EQ (upright->getPixelWord (0, 0), premultiplyARGB (unpremultiplyARGB (0x80402010u)));
    EXPECT_EQ (upright->getPixelWord (0, 1), 0xff112233u);
}

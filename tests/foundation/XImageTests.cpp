#include "foundation/XImage.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "foundation/ImageCacheException.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quill;

TEST (Premultiply, ConversionsFollowTheFixedRounding)
{
    struct Case { uint32_t c, a; uint8_t pre; };
    for (auto k : { Case { 255, 128, 127 }, Case { 200, 255, 200 }, Case { 200, 0, 0 }, Case { 1, 1, 0 }, Case { 255, 1, 1 } })
        EXPECT_EQ (premultiplyChannel (k.c, k.a), k.pre) << k.c << " " << k.a;

    EXPECT_EQ (unpremultiplyChannel (64, 128), 127);
    EXPECT_EQ (unpremultiplyChannel (200, 100), 255);   // clamped
    EXPECT_EQ (unpremultiplyChannel (9, 0), 0);
    EXPECT_EQ (unpremultiplyChannel (9, 255), 9);
}

TEST (XImage, SizeRuleAndZeroSizedImages)
{
    EXPECT_EQ (CacheSupportedObject::roundAllocationSize (0), 512u);
    EXPECT_EQ (CacheSupportedObject::roundAllocationSize (511), 512u);
    EXPECT_EQ (CacheSupportedObject::roundAllocationSize (512), 1024u);
    EXPECT_EQ (CacheSupportedObject::roundAllocationSize (1024), 1024u);
    EXPECT_EQ (CacheSupportedObject::roundAllocationSize (1025), 2048u);

    XImage empty (0, 0, true);
    EXPECT_TRUE (empty.hasData());
    EXPECT_EQ (empty.getLineStride(), 4);
    EXPECT_EQ (empty.getRegisteredByteCount(), 512u);

    XImage img (300, 2, true);
    EXPECT_EQ (img.getLineStride(), 1200);
    EXPECT_EQ (img.getRegisteredByteCount(), 3072u);
}

TEST (XImage, OffImageReadsAreTransparentAndReadsUnpremultiply)
{
    XImage img (4, 3, true);
    img.setPixelWord (1, 1, 0x80404040u);   // (b, g, r, a) = (64, 64, 64, 128)
    EXPECT_EQ (img.getPixelAt (1, 1).getARGB(), 0x807f7f7fu);
    EXPECT_EQ (img.getPixelAtClamped (1, 1).getARGB(), 0x807f7f7fu);
    for (auto p : { juce::Point<int> (-1, 0), { 4, 0 }, { 0, -1 }, { 0, 3 } })
        EXPECT_EQ (img.getPixelAt (p.x, p.y).getARGB(), 0u);
}

TEST (XImage, ConvertsFromEveryJuceFormat)
{
    juce::Image rgb (juce::Image::RGB, 2, 1, true);
    rgb.setPixelAt (0, 0, juce::Colour (0xff102030));
    juce::Image single (juce::Image::SingleChannel, 2, 1, true);
    single.setPixelAt (1, 0, juce::Colour (0x77ffffff));
    juce::Image argb (juce::Image::ARGB, 2, 1, true);
    argb.setPixelAt (0, 0, juce::Colour (0x80ff0000));

    XImage a (rgb), b (single), c (argb);
    EXPECT_EQ (a.getPixelWord (0, 0), 0xff102030u);
    EXPECT_EQ (a.getPixelWord (1, 0), 0xff000000u);
    EXPECT_EQ (b.getPixelWord (1, 0), 0x77000000u);
    EXPECT_EQ (b.getPixelWord (0, 0), 0u);
    {
        // An ARGB source is copied as stored.
        const juce::Image::BitmapData raw (argb, juce::Image::BitmapData::readOnly);
        EXPECT_EQ (c.getPixelWord (0, 0), *reinterpret_cast<const juce::uint32*> (raw.getLinePointer (0)));
        EXPECT_EQ (c.getPixelWord (0, 0) >> 24, 0x80u);
    }

    for (auto* src : { &rgb, &single })
    {
        auto copy = copyToXImage (*src);
        XImage direct (*src);
        EXPECT_EQ (std::memcmp (copy->getPixelData(), direct.getPixelData(), 8), 0);
    }
    EXPECT_EQ (convertToXImage (juce::Image()), nullptr);
}

TEST (XImage, JuceViewSharesThePixels)
{
    XImage img (8, 8, true);
    {
        juce::Graphics g (img.getImage());
        g.fillAll (juce::Colours::red);
    }
    EXPECT_EQ (img.getPixelWord (3, 3), 0xffff0000u);

    img.setPixelWord (0, 0, 0xff00ff00u);
    EXPECT_EQ (img.getImage().getPixelAt (0, 0).getARGB(), 0xff00ff00u);
}

// Render threads draw bands of one picture at once through views of it; every drawing context
// and write access of a view sends the picture's change notice. The notices of several threads
// must not meet in the shared listener list (the ThreadSanitizer build sees them), and a listener
// of the picture still hears of each change.
TEST (XImage, BandsDrawnFromManyThreadsAtOnce)
{
    constexpr int bands = 8, rows = 16, width = 64;
    XImage img (width, bands * rows, true);
    std::vector<std::thread> threads;
    for (int b = 0; b < bands; ++b)
        threads.emplace_back ([&img, b]
        {
            const auto colour = juce::Colour (0xff000000u | (juce::uint32) (b * 30 + 10) << 8);
            for (int i = 0; i < 200; ++i)
            {
                auto view = img.getImage().getClippedImage ({ 0, b * rows, width, rows });
                {
                    juce::Graphics g (view);
                    g.fillAll (colour);
                }
                juce::Image::BitmapData data (view, juce::Image::BitmapData::readWrite);
                data.setPixelColour (i % width, 0, colour);
            }
        });
    for (auto& t : threads)
        t.join();

    for (int b = 0; b < bands; ++b)
        for (int y : { b * rows, b * rows + rows - 1 })
            EXPECT_EQ (img.getPixelWord (width / 2, y), 0xff000000u | (juce::uint32) (b * 30 + 10) << 8) << "band " << b;

    struct Counter : juce::ImagePixelData::Listener
    {
        void imageDataChanged (juce::ImagePixelData*) override      { ++changes; }
        void imageDataBeingDeleted (juce::ImagePixelData*) override {}
        int changes = 0;
    } counter;
    auto view = img.getImage();
    view.getPixelData()->listeners.add (&counter);
    {
        juce::Graphics g (view);
        g.fillAll (juce::Colours::red);
    }
    const int afterDrawing = counter.changes;
    juce::Image::BitmapData (view, juce::Image::BitmapData::writeOnly);
    const int afterWriting = counter.changes;
    juce::Image::BitmapData (view, juce::Image::BitmapData::readOnly);
    view.getPixelData()->listeners.remove (&counter);
    EXPECT_GT (afterDrawing, 0);
    EXPECT_EQ (afterWriting, afterDrawing + 1);
    EXPECT_EQ (counter.changes, afterWriting);   // reading changes nothing
}

TEST (XImage, FillInvertAndAlphaHelpers)
{
    XImage img (3, 2, true);
    fillImage (img, juce::Colour (0x80ff0000u), nullptr);
    EXPECT_EQ (img.getPixelWord (2, 1), 0x807f0000u);

    invertImage (img, false);
    EXPECT_EQ (img.getPixelWord (0, 0), 0x8080ffffu);
    invertImage (img, true);
    EXPECT_EQ (img.getPixelWord (0, 0), 0x7f7f0000u);

    XImage colour (2, 1, true), alpha (2, 1, true), mask (2, 1, true);
    colour.setPixelWord (0, 0, 0xffc86432u);
    colour.setPixelWord (1, 0, 0xffc86432u);
    alpha.setPixelWord (0, 0, 0x80000000u);
    alpha.setPixelWord (1, 0, 0x00000000u);
    setAlphaFromImage (colour, alpha);
    EXPECT_EQ (colour.getPixelWord (0, 0), premultiplyARGB (0x80c86432u));
    EXPECT_EQ (colour.getPixelWord (1, 0), 0u);

    XImage m (2, 1, true);
    m.setPixelWord (0, 0, 0xffffffffu);
    m.setPixelWord (1, 0, 0xff808080u);
    mask.setPixelWord (0, 0, 0xff000000u);   // red 0
    mask.setPixelWord (1, 0, 0xff800000u);   // red 128
    multiplyAlphaByMask (m, mask, false);
    EXPECT_EQ (m.getPixelWord (0, 0) >> 24, 0u);
    EXPECT_EQ (m.getPixelWord (1, 0) >> 24, 128u);
    m.setPixelWord (0, 0, 0xffffffffu);
    multiplyAlphaByMask (m, mask, true);
    EXPECT_EQ (m.getPixelWord (0, 0) >> 24, 255u);
}

TEST (XImage, CopyImageAreaClipsToBothImages)
{
    XImage src (4, 4, true), dest (4, 4, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixelWord (x, y, 0xff000000u | (juce::uint32) (y * 4 + x));

    EXPECT_TRUE (copyImageArea (&dest, 2, 1, &src, 0, 0, 4, 2, nullptr));   // reaches past the right edge
    EXPECT_EQ (dest.getPixelWord (2, 1), 0xff000000u);
    EXPECT_EQ (dest.getPixelWord (3, 2), 0xff000005u);
    EXPECT_EQ (dest.getPixelWord (1, 1), 0u);
    EXPECT_EQ (dest.getPixelWord (2, 3), 0u);

    XImage d2 (4, 4, true);
    EXPECT_TRUE (copyImageArea (&d2, -1, -1, &src, 0, 0, 3, 3, nullptr));   // shifted with the clip
    EXPECT_EQ (d2.getPixelWord (0, 0), 0xff000005u);

    XImage d3 (4, 4, true);
    EXPECT_TRUE (copyImageArea (&d3, 0, 0, &src, 2, 2, 4, 4, nullptr));    // source overrun is not read
    EXPECT_EQ (d3.getPixelWord (1, 1), 0xff00000fu);
    EXPECT_EQ (d3.getPixelWord (2, 2), 0u);

    EXPECT_FALSE (copyImageArea (&dest, 4, 0, &src, 0, 0, 2, 2, nullptr));
    EXPECT_FALSE (copyImageArea (nullptr, 0, 0, &src, 0, 0, 2, 2, nullptr));
}

TEST (XImage, CopiesAndScaling)
{
    XImage img (400, 200, true);
    fillImage (img, juce::Colours::blue, nullptr);

    auto same = XImage::copy (&img, nullptr);
    ASSERT_NE (same, nullptr);
    EXPECT_EQ (std::memcmp (same->getPixelData(), img.getPixelData(), 400 * 200 * 4), 0);
    EXPECT_EQ (XImage::copy (nullptr, nullptr), nullptr);

    auto fit = scaleImageToFit (&img, 100, 100);
    EXPECT_EQ (fit->getWidth(), 100);
    EXPECT_EQ (fit->getHeight(), 50);
    EXPECT_EQ (fit->getPixelWord (50, 25), 0xff0000ffu);

    auto tall = scaleImageToFit (XImage::copy (&img, nullptr)->createCopy (200, 400, juce::Graphics::lowResamplingQuality, nullptr).get(), 100, 100);
    EXPECT_EQ (tall->getWidth(), 50);
    EXPECT_EQ (tall->getHeight(), 100);

    auto fits = scaleImageToFit (&img, 1000, 1000);
    EXPECT_EQ (fits->getWidth(), 400);
    EXPECT_EQ (scaleImageToFit (nullptr, 10, 10), nullptr);
}

TEST (XImage, CancelledCopyStopsEarly)
{
    XImage img (16, 16, true);
    fillImage (img, juce::Colours::white, nullptr);
    RenderContext ctx (nullptr, {}, true);
    auto copy = img.createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, &ctx);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getPixelWord (0, 0), 0u);   // cancelled before the first row

    XImage target (16, 16, true);
    fillImage (target, juce::Colours::white, &ctx);
    EXPECT_EQ (target.getPixelWord (15, 15), 0u);
}

namespace
{
    int failuresLeft = 0;
    void* failingAllocate (size_t bytes) noexcept
    {
        if (failuresLeft > 0) { --failuresLeft; return nullptr; }
        return PixelMemory::standardAllocate (bytes);
    }

    void* neverAllocate (size_t) noexcept { return nullptr; }

    struct CountingService : ICacheMemoryService
    {
        std::vector<juce::int64> rooms;
        int swaps = 0;
        void makeRoom (juce::int64 b) override { rooms.push_back (b); }
        bool swapOutAll() override { ++swaps; return true; }
    };
}

TEST (CacheRegistration, RetriesAfterMakingRoomThenThrows)
{
    CountingService service;
    const CacheMemoryService::Scoped serviceInstallation (service);
    CacheMemoryHooks::setRetryDelayMsForTesting (0);
    int lowMemoryCalls = 0;
    const LowMemoryHandler::Scoped handlerInstallation ([&] { ++lowMemoryCalls; });

    failuresLeft = 5;   // the constructor's own attempt and four retries fail
    PixelMemory::setAllocatorForTesting (&failingAllocate);
    {
        XImage img (10, 10, true);
        EXPECT_TRUE (img.hasData());
        ASSERT_EQ (service.rooms.size(), 1u);
        EXPECT_EQ (service.rooms[0], 2 * 512);   // twice the rounded 400 bytes
        EXPECT_EQ (service.swaps, 0);
    }

    PixelMemory::setAllocatorForTesting (&neverAllocate);
    try
    {
        XImage img (10, 10, true);
        FAIL() << "no exception";
    }
    catch (const ImageCacheException& e)
    {
        EXPECT_TRUE (e.getMessage().startsWith ("Not enough memory to handle this image.\n\n1. Try quitting other applications."));
        EXPECT_TRUE (e.getMessage().endsWith ("The render will now abort."));
        EXPECT_EQ (e.getSourceName(), "CacheSupportedObject");
        EXPECT_EQ (e.getLineNumber(), 97);
    }
    EXPECT_EQ (service.swaps, 1);
    EXPECT_EQ (lowMemoryCalls, 1);

    PixelMemory::setAllocatorForTesting (nullptr);
    CacheMemoryHooks::setRetryDelayMsForTesting (100);
}

TEST (PixelMemory, ClearedBlocksAreZeroAlsoWhenTheirMemoryIsReused)
{
    // A tile-sized block is kept when released and handed out again; a large one is mapped
    // afresh. Either way a cleared image starts all zero, whatever the last one left there.
    for (auto size : { juce::Point<int> (1024, 1024), juce::Point<int> (1030, 1030), juce::Point<int> (2100, 2100) })
    {
        for (int round = 0; round < 2; ++round)
        {
            {
                XImage dirty (size.x, size.y, false);
                ASSERT_TRUE (dirty.hasData());
                for (int y = 0; y < size.y; ++y)
                    std::memset (dirty.getLine (y), 0xa5, (size_t) size.x * 4);
            }

            XImage clean (size.x, size.y, true);
            ASSERT_TRUE (clean.hasData());
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (clean.getLine (0)) % 64, 0u);

            bool allZero = true;
            for (int y = 0; y < size.y && allZero; ++y)
                for (int x = 0; x < size.x && allZero; ++x)
                    allZero = clean.getPixelWord (x, y) == 0;
            EXPECT_TRUE (allZero) << size.x << " x " << size.y << ", round " << round;
        }
    }
}

// Large blocks are kept mapped after release and handed out again: a cleared request must still
// see only zeros, and a block is never handed out for more bytes than it holds.
TEST (PixelMemory, KeptLargeBlocksComeBackClearedAndLargeEnough)
{
    constexpr size_t large = (size_t) 24 << 20;
    for (const size_t next : { large, large - 4096, large + ((size_t) 1 << 20), large / 2 })
    {
        auto* dirty = static_cast<juce::uint8*> (PixelMemory::allocate (large));
        ASSERT_NE (dirty, nullptr);
        std::memset (dirty, 0xA5, large);
        PixelMemory::release (dirty);

        auto* cleared = static_cast<juce::uint8*> (PixelMemory::allocateCleared (next));
        ASSERT_NE (cleared, nullptr);
        size_t nonZero = 0;
        for (size_t i = 0; i < next; i += 997)
            nonZero += cleared[i] != 0;
        EXPECT_EQ (nonZero, 0u) << next;
        EXPECT_EQ (cleared[next - 1], 0) << next;
        cleared[next - 1] = 1;   // the last byte asked for is the block's own
        PixelMemory::release (cleared);
    }
}

// A request that no kept whole-picture block fits gives back only the least recently released
// ones, as many bytes as it maps: the others stay for their sizes, which a render asks for in
// turn (a stage's input copy, its result, a turned canvas). A kept block that requests keep
// passing over goes back to the system.
TEST (PixelMemory, KeptBlocksOfAlternatingSizesAreReusedAndStaleOnesGivenBack)
{
    PixelMemory::giveBackKeptBlocks();
    constexpr size_t mb = (size_t) 1 << 20;
    bool cleared = true;

    auto* copy = PixelMemory::allocateClearedOrKept (40 * mb, cleared);
    auto* result = PixelMemory::allocateClearedOrKept (24 * mb, cleared);
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (result, nullptr);
    PixelMemory::release (copy);
    PixelMemory::release (result);
    EXPECT_EQ (PixelMemory::getKeptLargeBytes(), 64 * mb);

    // A canvas that fits neither: the 40 MB block, released first, makes room for it.
    auto* canvas = PixelMemory::allocateClearedOrKept (32 * mb, cleared);
    ASSERT_NE (canvas, nullptr);
    EXPECT_TRUE (cleared);
    EXPECT_EQ (PixelMemory::getKeptLargeBytes(), 24 * mb);

    // The next result takes the block the last one left, as it stood.
    auto* next = PixelMemory::allocateClearedOrKept (24 * mb, cleared);
    EXPECT_EQ (next, result);
    EXPECT_FALSE (cleared);
    PixelMemory::release (next);
    PixelMemory::release (canvas);
    EXPECT_EQ (PixelMemory::getKeptLargeBytes(), 56 * mb);

    // Canvases only, over and over: the result's block, passed over, goes back.
    for (int i = 0; i < 12; ++i)
    {
        auto* block = PixelMemory::allocate (32 * mb);
        EXPECT_EQ (block, canvas);
        PixelMemory::release (block);
    }
    EXPECT_EQ (PixelMemory::getKeptLargeBytes(), 32 * mb);
    PixelMemory::giveBackKeptBlocks();
    EXPECT_EQ (PixelMemory::getKeptLargeBytes(), 0u);
}

// A request takes the smallest kept block that fits, not the latest released: a picture given the
// block of a canvas a few per cent larger leaves the canvas's next request only blocks too small
// for it. Both the tile-sized pool and the kept whole-picture blocks, each released larger last.
TEST (PixelMemory, TheSmallestKeptBlockThatFitsIsTakenOverALargerOne)
{
    constexpr size_t mb = (size_t) 1 << 20;
    struct Case { const char* what; size_t picture, canvas; };
    for (const auto& c : { Case { "tile blocks", 2 * mb, 2 * mb + 80 * 1024 },
                           Case { "whole-picture blocks", 24 * mb, 25 * mb } })
    {
        PixelMemory::giveBackKeptBlocks();
        auto* picture = PixelMemory::allocate (c.picture);
        auto* canvas = PixelMemory::allocate (c.canvas);
        ASSERT_NE (picture, nullptr);
        ASSERT_NE (canvas, nullptr);
        PixelMemory::release (picture);
        PixelMemory::release (canvas);

        auto* nextPicture = PixelMemory::allocate (c.picture);
        auto* nextCanvas = PixelMemory::allocate (c.canvas);
        EXPECT_EQ (nextPicture, picture) << c.what;
        EXPECT_EQ (nextCanvas, canvas) << c.what;
        PixelMemory::release (nextPicture);
        PixelMemory::release (nextCanvas);
    }
    PixelMemory::giveBackKeptBlocks();
}

// A canvas written in every sixteenth row only takes memory for those rows, also in a block that
// was kept with all its pages in (large pages would bring in the rows between), reads zero where
// not written, and does not stay kept once released.
TEST (PixelMemory, SparselyUsedBlocksHoldOnlyTheirWrittenRows)
{
    PixelMemory::giveBackKeptBlocks();
    constexpr size_t rowBytes = 8192, rows = 3072, bytes = rowBytes * rows;   // 24 MB
    const auto pageBytes = (size_t) sysconf (_SC_PAGESIZE);

    auto residentBytes = [&] (void* block)
    {
        std::vector<unsigned char> pages ((bytes + pageBytes - 1) / pageBytes);
        if (mincore (block, bytes, pages.data()) != 0)
            return bytes;
        size_t n = 0;
        for (auto p : pages)
            n += (p & 1) != 0;
        return n * pageBytes;
    };

    for (const bool kept : { false, true })
    {
        if (kept)
        {
            auto* dirty = static_cast<juce::uint8*> (PixelMemory::allocate (bytes));
            ASSERT_NE (dirty, nullptr);
            std::memset (dirty, 0xA5, bytes);
            PixelMemory::release (dirty);
            ASSERT_EQ (PixelMemory::getKeptLargeBytes(), bytes);
        }

        auto* block = static_cast<juce::uint8*> (PixelMemory::allocate (bytes));
        ASSERT_NE (block, nullptr);
        PixelMemory::useSparsely (block);
        for (size_t y = 0; y < rows; y += 16)
            std::memset (block + y * rowBytes, 0x5A, rowBytes);

        EXPECT_LT (residentBytes (block), bytes / 8) << (kept ? "kept block" : "fresh block");
        EXPECT_EQ (block[rowBytes], 0) << (kept ? "kept block" : "fresh block");
        EXPECT_EQ (block[bytes - 1], 0) << (kept ? "kept block" : "fresh block");
        EXPECT_EQ (block[16 * rowBytes + 5], 0x5A);

        PixelMemory::release (block);
        EXPECT_EQ (PixelMemory::getKeptLargeBytes(), 0u);
    }
}

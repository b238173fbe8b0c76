/*
 * Exercises a grid of 2D vectors: its memory registration, clamped access, shared parts, rotation,
 * normalising, block copies and preview drawing. Most tests fill a grid with vectors that spell
 * out their own cell, run one operation, and read cells back to see where each value came from.
 * Cancellation is driven by a counting target wrapped in a render context, so a test can stop an
 * operation at a chosen question. The memory test swaps the global pixel allocator and cache
 * service, which a scoped helper puts back afterwards.
 */
#include "foundation/VectorField2D.h"
#include "tests/kit/RenderTargets.h"
#include "foundation/ImageCacheException.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace quill;
using namespace quill::test;

namespace
{
    /** A field whose vector at (x, y) is (x, y + 100), so every cell says where it came from. */
    VectorField2D::Ptr makeCoordinateField (int w, int h)
    {
        // Because y starts at 100, no cell equals the zero vector, so a copied cell can be told
        // from an untouched one in a cleared grid, and swapped components show up at once.
        VectorField2D::Ptr f = new VectorField2D (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f->set (x, y, { (float) x, (float) (y + 100) });
        return f;
    }

    // Notes the bytes it is asked to free but frees nothing, so a retry succeeds only if the
    // test's allocator lets it.
    struct RecordingService : ICacheMemoryService
    {
        std::vector<juce::int64> rooms;
        void makeRoom (juce::int64 b) override { rooms.push_back (b); }
        bool swapOutAll() override { return false; }
    };

    // Shared with failFirst, which is a plain function and has nowhere else to keep its count; set
    // it before each allocation that should fail.
    int failuresLeft = 0;
    void* failFirst (size_t bytes) noexcept
    {
        if (failuresLeft > 0) { --failuresLeft; return nullptr; }
        return PixelMemory::standardAllocate (bytes);
    }
    void* neverAllocate (size_t) noexcept { return nullptr; }

    /** Installs a recording cache service and a fast retry for one test, and removes them. */
    struct ScopedFakeCache
    {
        // The service is declared before its installation, so it is built first and destroyed
        // last, and the installation never outlives the object it refers to.
        RecordingService service;
        const CacheMemoryService::Scoped installation { service };
        ScopedFakeCache()  { CacheMemoryHooks::setRetryDelayMsForTesting (0); }
        ~ScopedFakeCache()
        {
            // Tests install their own allocators and leave the removal to this destructor, which
            // also runs when a failed ASSERT returns early or an exception passes through.
            PixelMemory::setAllocatorForTesting (nullptr);
            CacheMemoryHooks::setRetryDelayMsForTesting (100);
        }
    };
}

TEST (Vector2D, HelpersAndPowerOfTwo)
{
    Vector2D v (3.0f, 4.0f);
    EXPECT_FLOAT_EQ (v.length(), 5.0f);
    // Halving gives (1.5, 2) and adding (1, -1) gives (2.5, 1); these values are exact in binary,
    // so plain equality is enough.
    v.scale (0.5f);
    v.add ({ 1.0f, -1.0f });
    EXPECT_EQ (v, Vector2D (2.5f, 1.0f));
    v[0] = 7.0f;
    EXPECT_EQ (v.x, 7.0f);
    EXPECT_EQ (v[1], 1.0f);

    Vector2D copy;
    copyVector2D (copy, v);
    EXPECT_EQ (copy, v);

    // The result is strictly above n, so a power of two moves on to the next one (4 gives 8). From
    // 0x80000000 the next power, 2^32, does not fit in 32 bits and the answer is 0.
    const std::pair<uint32_t, uint32_t> cases[] = {
        { 0, 1 }, { 1, 2 }, { 4, 8 }, { 5, 8 }, { 256, 512 }, { 300, 512 }, { 512, 1024 },
        { 1000, 1024 }, { 0x7fffffffu, 0x80000000u }, { 0x80000000u, 0 },
    };
    for (auto [n, expected] : cases)
        EXPECT_EQ (nextPowerOfTwoAbove (n), expected) << n;
}

TEST (VectorField2D, RegistersItsExactByteCountAndThrowsWithoutMemory)
{
    ScopedFakeCache cache;

    // The constructor's own allocation fails once, so the registration has to make room:
    // the byte count it asks for shows what was registered (twice width x height x 8, unrounded).
    const std::pair<int, int> sizes[] = { { 10, 10 }, { 3, 3 } };
    for (auto [w, h] : sizes)
    {
        // Both the record and the failure count are used up by a round, so each size starts with
        // them reset.
        cache.service.rooms.clear();
        failuresLeft = 1;
        PixelMemory::setAllocatorForTesting (&failFirst);
        VectorField2D::Ptr field = new VectorField2D (w, h, true);
        ASSERT_TRUE (field->hasData());
        ASSERT_EQ (cache.service.rooms.size(), 1u);
        // For 10 x 10 this is 2 * 100 * 8 = 1600 bytes, and for 3 x 3 it is 144.
        EXPECT_EQ (cache.service.rooms[0], 2 * w * h * 8);
        // Memory obtained on the second attempt must still be cleared.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ (field->get (x, y), Vector2D());
    }

    // Every attempt fails now, so making room cannot help and the constructor has to throw;
    // reaching FAIL means it returned normally.
    PixelMemory::setAllocatorForTesting (&neverAllocate);
    try
    {
        VectorField2D field (4, 4, false);
        FAIL() << "no exception";
    }
    catch (const ImageCacheException& e)
    {
        EXPECT_EQ (e.getSourceName(), "CacheSupportedObject");
        EXPECT_TRUE (e.getMessage().startsWith ("Not enough memory to handle this image."));
    }
}

TEST (VectorField2D, ClampedAccessStaysInsideTheGrid)
{
    auto f = makeCoordinateField (10, 10);

    // Each axis is clamped on its own: (-5, 20) in a 10 x 10 grid becomes cell (0, 9), which holds
    // (0, 109).
    struct Case { int x, y; Vector2D expected; };
    const Case cases[] = {
        { -5, 20, { 0, 109 } }, { 3, 4, { 3, 104 } }, { 10, -1, { 9, 100 } }, { 100, 100, { 9, 109 } },
    };
    for (auto c : cases)
    {
        EXPECT_EQ (f->getClamped (c.x, c.y), c.expected) << c.x << "," << c.y;
        EXPECT_EQ (f->getVector (c.x, c.y), c.expected);
    }

    // Writes clamp in the same way as reads, so (-3, 50) lands in cell (0, 9) instead of being
    // dropped.
    f->setClamped (-3, 50, { 1, 2 });
    EXPECT_EQ (f->get (0, 9), Vector2D (1, 2));
    f->setVector (12, 0, { 3, 4 });
    EXPECT_EQ (f->get (9, 0), Vector2D (3, 4));
}

TEST (VectorField2D, RotateAndNormalize)
{
    VectorField2D f (2, 2, true);
    f.set (0, 0, { 1, 0 });
    f.set (1, 0, { 0, 1 });
    f.set (0, 1, { 3, 4 });
    f.set (1, 1, { -1.5f, 0 });

    // A quarter turn maps (x, y) to (-y, x), so (3, 4) becomes (-4, 3).
    f.rotate90 (nullptr);
    EXPECT_EQ (f.get (0, 0).x, 0.0f);
    // Negative zero compares equal to zero, so the check above cannot see the sign and signbit has
    // to.
    EXPECT_TRUE (std::signbit (f.get (0, 0).x));   // (1, 0) becomes (-0, 1)
    EXPECT_EQ (f.get (0, 0).y, 1.0f);
    EXPECT_EQ (f.get (1, 0), Vector2D (-1, 0));
    EXPECT_EQ (f.get (0, 1), Vector2D (-4, 3));

    f.normalize (nullptr);   // the longest is now (-4, 3), length 5
    EXPECT_FLOAT_EQ (f.get (0, 1).x, -0.8f);
    EXPECT_FLOAT_EQ (f.get (0, 1).y, 0.6f);
    // One divisor serves the whole field, which keeps relative lengths: (-1, 0) / 5 has x = -0.2,
    // and the cell that held (-1.5, 0) ends with y = -0.3.
    EXPECT_FLOAT_EQ (f.get (1, 0).x, -0.2f);
    EXPECT_FLOAT_EQ (f.get (1, 1).y, -0.3f);

    VectorField2D zero (3, 3, true);
    // The longest length is 0 here, and dividing by it would turn every component into NaN.
    zero.normaliseByLongest (nullptr);
    EXPECT_EQ (zero.get (1, 1), Vector2D());
    EXPECT_FALSE (std::isnan (zero.get (1, 1).x));
}

TEST (VectorField2D, ASharedPartReadsTheWholesVectorsInPlace)
{
    auto whole = makeCoordinateField (20, 10);
    auto part = VectorField2D::createSharedPart (whole, { 5, 2, 30, 4 });   // clipped to 15 x 4
    ASSERT_NE (part, nullptr);
    EXPECT_TRUE (part->sharesVectors());
    EXPECT_FALSE (whole->sharesVectors());
    EXPECT_EQ (part->getWidth(), 15);
    EXPECT_EQ (part->getHeight(), 4);

    // its own corner and its own edges for clamping
    struct Case { int x, y; Vector2D expected; };
    // Coordinates are clamped to the part before its corner is added: (-4, 9) becomes (0, 3) in
    // the part, which is (5, 5) in the whole and holds (5, 105).
    const Case cases[] = { { 0, 0, { 5, 102 } }, { 14, 3, { 19, 105 } }, { -4, 9, { 5, 105 } }, { 3, 1, { 8, 103 } } };
    for (auto c : cases)
        EXPECT_EQ (part->getVector (c.x, c.y), c.expected) << c.x << "," << c.y;

    // a part of a part is a part of the whole, and keeps it alive
    auto inner = VectorField2D::createSharedPart (part, { 2, 1, 3, 2 });
    ASSERT_NE (inner, nullptr);
    part = nullptr;
    // A plain pointer holds no reference, so after the next line only the inner part keeps the
    // whole alive; without that, the last read below would touch freed memory.
    const auto* wholeField = whole.get();
    whole = nullptr;
    // The corners add up: (5, 2) + (2, 1) is cell (7, 3) of the whole.
    EXPECT_EQ (inner->get (0, 0), Vector2D (7, 103));
    EXPECT_EQ (wholeField->get (19, 9), Vector2D (19, 109));

    // the part is still the reader's own: its first write (a set, a whole-field operation or a
    // copy into it) gives it vectors of its own, and the whole keeps its vectors
    auto field = makeCoordinateField (4, 3);
    using Write = std::function<void (VectorField2D&)>;
    // All the writes are built to end in the same two vectors: the part covers (1, 101) and (2,
    // 101), which turn into (-101, 1) and (-101, 2), so one set of checks serves them all.
    const std::pair<const char*, Write> writes[] = {
        { "set",        [] (VectorField2D& f) { f.set (0, 0, { -101, 1 }); f.setVector (1, 0, { -101, 2 }); } },
        { "rotate90",   [] (VectorField2D& f) { f.rotate90 (nullptr); } },
        { "copyRegion", [] (VectorField2D& f) { auto rotated = f.createCopy(); rotated->rotate90 (nullptr);
                                                f.copyRegion (*rotated, 0, 0, 0, 0, 2, 1, nullptr); } },
    };
    for (const auto& [name, write] : writes)
    {
        // A fresh part is needed each round, since the write ends the sharing.
        auto middle = VectorField2D::createSharedPart (field, { 1, 1, 2, 1 });
        write (*middle);
        EXPECT_FALSE (middle->sharesVectors()) << name;
        EXPECT_EQ (middle->get (0, 0), Vector2D (-101, 1)) << name;
        EXPECT_EQ (middle->get (1, 0), Vector2D (-101, 2)) << name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ (field->get (x, y), Vector2D ((float) x, (float) (100 + y))) << name << " " << x << "," << y;
    }

    // a copy has vectors of its own
    auto middle = VectorField2D::createSharedPart (field, { 1, 1, 2, 1 });
    auto copy = middle->createCopy();
    EXPECT_FALSE (copy->sharesVectors());
    // Changes the very cell the copy was taken from; the copy must keep the old vector.
    field->set (1, 1, { 0, 0 });
    EXPECT_EQ (copy->get (0, 0), Vector2D (1, 101));

    // A rectangle starting at x = 4 misses a field 4 wide, and an empty overlap gives null, as
    // does a null source.
    EXPECT_EQ (VectorField2D::createSharedPart (field, { 4, 0, 2, 2 }), nullptr);
    EXPECT_EQ (VectorField2D::createSharedPart (nullptr, { 0, 0, 2, 2 }), nullptr);
}

TEST (VectorField2D, WholeFieldOperationsStopWhenCancelled)
{
    // rotate90 asks at elements 0, 10, 20: the second answer stops it after ten elements.
    {
        auto f = makeCoordinateField (5, 5);
        // The argument is how many questions are answered with "go on" before the target cancels.
        CountingTarget target (1);
        RenderContext ctx (&target);
        f->rotate90 (&ctx);
        EXPECT_EQ (target.questions, 2);
        EXPECT_EQ (f->get (4, 1), Vector2D (-101, 4));    // element 9, rotated
        EXPECT_EQ (f->get (0, 2), Vector2D (0, 102));     // element 10, untouched
    }

    // normalize asks only while searching; a cancel there changes nothing.
    {
        auto f = makeCoordinateField (5, 5);
        CountingTarget target (2);
        RenderContext ctx (&target);
        f->normalize (&ctx);
        EXPECT_EQ (f->get (4, 4), Vector2D (4, 104));
        EXPECT_EQ (f->get (0, 0), Vector2D (0, 100));
    }

    // copyRegion asks before each row and before each further group of ten elements.
    {
        auto src = makeCoordinateField (25, 3);
        // Starts cleared, so a zero vector marks a cell the copy never reached.
        VectorField2D dst (25, 3, true);
        CountingTarget target (5);   // row 0: 3 questions; row 1: the first two pass, the third stops
        RenderContext ctx (&target);
        dst.copyRegion (*src, 0, 0, 0, 0, 25, 3, &ctx);
        EXPECT_EQ (dst.get (24, 0), Vector2D (24, 100));
        EXPECT_EQ (dst.get (19, 1), Vector2D (19, 101));
        EXPECT_EQ (dst.get (20, 1), Vector2D());
        EXPECT_EQ (dst.get (0, 2), Vector2D());
    }
}

TEST (VectorField2D, CopyRegionClipsSourceAndDestination)
{
    struct Case
    {
        const char* name;
        int destX, destY, srcX, srcY, w, h;
        juce::Rectangle<int> written;   // in the destination
        int fromX, fromY;               // source cell of the written block's top-left
    };
    // Cutting columns off the source's left does not shift the destination: with srcX -2 and width
    // 5, columns 0 to 2 remain and still land at x = 4, not 6.
    const Case cases[] = {
        { "inside",               1, 1,  2, 3, 4, 2, { 1, 1, 4, 2 }, 2, 3 },
        { "source left of grid",  4, 0, -2, 0, 5, 1, { 4, 0, 3, 1 }, 0, 0 },
        { "source past bottom",   0, 0,  0, 6, 2, 9, { 0, 0, 2, 2 }, 0, 6 },
        { "dest past right edge", 8, 2,  0, 0, 5, 1, { 8, 2, 2, 1 }, 0, 0 },
        { "dest past bottom",     0, 7,  1, 1, 1, 6, { 0, 7, 1, 1 }, 1, 1 },
        { "source misses",        0, 0, 20, 0, 5, 5, {},             0, 0 },
        { "dest misses",         10, 0,  0, 0, 5, 5, {},             0, 0 },
        { "empty block",          0, 0,  0, 0, 0, 5, {},             0, 0 },
    };

    auto src = makeCoordinateField (10, 8);
    for (const auto& c : cases)
    {
        VectorField2D dst (10, 8, true);
        dst.copyRegion (*src, c.destX, c.destY, c.srcX, c.srcY, c.w, c.h, nullptr);

        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
            {
                // In the "inside" case, cell (3, 2) expects source cell (2 + 3 - 1, 3 + 2 - 1) =
                // (4, 4), which holds (4, 104). Cells outside the written block must stay zero,
                // and an empty block contains none.
                const auto expected = c.written.contains (x, y)
                    ? Vector2D ((float) (c.fromX + x - c.written.getX()), (float) (c.fromY + y - c.written.getY() + 100))
                    : Vector2D();
                ASSERT_EQ (dst.get (x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST (VectorField2D, PreviewDrawsOneLinePerSamplePoint)
{
    VectorField2D f (25, 25, true);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            f.set (x, y, { 1, 0 });

    // Sample points begin half a spacing in, at 5 and 15; the next, 25, is already outside the
    // grid.
    auto preview = f.renderPreview (10, 4.0f, nullptr);
    ASSERT_NE (preview, nullptr);
    ASSERT_EQ (preview->getWidth(), 25);
    ASSERT_EQ (preview->getHeight(), 25);

    // Lines from (5, 5), (5, 15), (15, 5) and (15, 15), four pixels to the right.
    const juce::Point<int> starts[] = { { 5, 5 }, { 5, 15 }, { 15, 5 }, { 15, 15 } };
    for (auto p : starts)
    {
        const auto c = preview->getPixelAt (p.x + 2, p.y);
        EXPECT_GT (c.getAlpha(), 200) << p.toString();
        EXPECT_EQ (c.getRed(), 0);
    }

    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
        {
            // Leaves a margin around each line: the one from (5, 5) may touch columns 4 to 10 and
            // rows 3 to 6, and anything beyond must be fully transparent.
            const bool nearLine = std::any_of (std::begin (starts), std::end (starts), [&] (auto p)
            {
                return x >= p.x - 1 && x <= p.x + 5 && y >= p.y - 2 && y <= p.y + 1;
            });
            if (! nearLine)
                ASSERT_EQ (preview->getPixelWord (x, y), 0u) << x << "," << y;
        }

    // A spacing of 0 must not loop forever; a cancel before the first column leaves it empty.
    EXPECT_NE (f.renderPreview (0, 1.0f, nullptr), nullptr);
    CountingTarget target (0);
    RenderContext ctx (&target);
    auto cancelled = f.renderPreview (10, 4.0f, &ctx);
    // This pixel lies on the line from (5, 5), which the uncancelled preview above did draw.
    EXPECT_EQ (cancelled->getPixelWord (7, 5), 0u);
}

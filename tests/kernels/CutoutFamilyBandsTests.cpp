// The whole-picture stages of the cut-paper and cartoon looks split into bands of rows: the
// edge-preserving blur their chains start with and the cut's region analysis. Whatever the band
// height and the number of threads, the bytes are those the stage gave on one thread (the digests
// below were taken from the one-thread form), on a photograph and on a small picture of hard
// edges, odd size and translucent pixels.

#include "tests/kit/PixelDigest.h"
#include "tests/kit/KernelTestSupport.h"
#include "tests/kit/TestImages.h"
#include "kernels/CutoutKernels.h"
#include "kernels/SideBySide.h"
#include "kernels/SketchKernels.h"
#include <set>

using namespace quill;
using quill::test::pixelDigest;
using quill::test::ScopedSideBySideThreads;

namespace
{
    // python3-skimage's photographs.
    std::unique_ptr<XImage> photo (const char* name)
    {
        const auto image = juce::ImageFileFormat::loadFrom (juce::File ("/usr/lib/python3/dist-packages/skimage/data").getChildFile (name));
        return image.isValid() ? copyToXImage (image) : nullptr;
    }

    /** 67 x 45: flat blocks with hard edges, a translucent band, a few clear pixels and noise. */
    std::unique_ptr<XImage> hardEdges()
    {
        auto image = std::make_unique<XImage> (67, 45, true);
        uint32_t seed = 12345;
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 67; ++x)
            {
                seed = seed * 1664525u + 1013904223u;
                uint32_t word = ((x / 9 + y / 7) % 3 == 0) ? 0xff1030c0u : ((x + 2 * y) % 29 < 13 ? 0xffe0d020u : 0xff202020u);
                if ((seed >> 28) == 0)
                    word ^= 0x00505050u;
                if (y >= 30 && y < 33)
                    word = test::premultipliedFrom ((0x80u << 24) | (word & 0x00ffffffu));
                if (x == 40 && y % 11 == 3)
                    word = 0;
                image->setPixelWord (x, y, word);
            }
        return image;
    }
}

TEST (CutoutFamilyBands, EdgePreservingBlurInAnyBandsOnAnyThreadsGivesTheOneThreadBytes)
{
    const auto cat = photo ("chelsea.png"), edges = hardEdges();
    ASSERT_NE (nullptr, cat);
    struct Case { const XImage* picture; int radius; juce::uint64 oneThreadDigest; };
    const Case cases[] {
        { cat.get(), 1, 3609697089326353207ull },   { cat.get(), 4, 8020118535231555442ull },
        { cat.get(), 9, 3896394122482099214ull },   { edges.get(), 1, 10250165995561252729ull },
        { edges.get(), 4, 17643595949796532872ull }, { edges.get(), 9, 2160435008951733744ull },
    };
    for (const auto& c : cases)
        for (int bandRows : { 1, 5, 64, 1000 })     // 5 rows: bands thinner than the radius's halo
            for (int threads : { 1, 2, 3, 8 })
            {
                SCOPED_TRACE (testing::Message() << c.picture->getWidth() << " r " << c.radius << " bands " << bandRows << " threads " << threads);
                ScopedSideBySideThreads scoped (threads);
                auto image = test::copyOf (*c.picture);
                ASSERT_EQ (0, edgePreservingBlurInBands (image.get(), c.radius, bandRows, nullptr));
                EXPECT_EQ (c.oneThreadDigest, pixelDigest (*image));
            }

    // A cancel leaves the picture as it was, however many bands had started.
    ScopedSideBySideThreads scoped (8);
    auto image = test::copyOf (*cat);
    RenderContext cancelled (nullptr, image->getBounds(), true);
    ASSERT_EQ (0, edgePreservingBlurInBands (image.get(), 4, 5, &cancelled));
    EXPECT_TRUE (test::imagesEqual (*cat, *image));
}

// A whole picture (512 x 512) is split by the blur itself, as when a whole-picture filter asks
// for it; a tile-sized one is not, and both give the one-thread bytes.
TEST (CutoutFamilyBands, EdgePreservingBlurOfAWholePictureSplitsWithTheSameBytes)
{
    const auto astronaut = photo ("astronaut.png");
    ASSERT_NE (nullptr, astronaut);
    for (auto [radius, digest] : { std::pair { 1, 9247030039394760685ull }, std::pair { 9, 8804250327289590546ull } })
    {
        std::set<juce::uint64> digests;
        for (int threads : { 1, 2, 3, 8 })
        {
            ScopedSideBySideThreads scoped (threads);
            auto image = test::copyOf (*astronaut);
            ASSERT_EQ (0, edgePreservingBlur (image.get(), radius, nullptr));
            digests.insert (pixelDigest (*image));
        }
        EXPECT_EQ (std::set<juce::uint64> { digest }, digests) << radius;
    }
}

namespace
{
    /** 613 x 449 in five colours: ragged stripes, rings that join only far below where they part
        (patches that meet across many bands), one-pixel specks to dissolve and a diagonal strand. */
    std::unique_ptr<XImage> mappedPatches()
    {
        auto image = std::make_unique<XImage> (613, 449, false);
        const uint32_t words[] { 0xffe0e0e0u, 0xff8040c0u, 0xff40c080u, 0xffc08040u, 0xff202020u };
        uint32_t seed = 99;
        for (int y = 0; y < 449; ++y)
            for (int x = 0; x < 613; ++x)
            {
                seed = seed * 1664525u + 1013904223u;
                int c = ((x / 41 + y / 29) + (int) (std::sin (x * 0.05f + y * 0.031f) * 2.0f) + 5) % 4;
                const int dx = x - 300, dy = y - 220, d2 = dx * dx + dy * dy;
                if (d2 > 150 * 150 && d2 < 158 * 158)
                    c = 4;                                   // a ring
                if (std::abs (x - y) < 2)
                    c = 4;                                   // a strand across every band
                if ((seed >> 27) == 0)
                    c = (c + 1 + (int) ((seed >> 20) & 1)) % 5;   // specks
                image->setPixelWord (x, y, words[c]);
            }
        return image;
    }

    juce::uint64 digestOf (const CutoutRegions& regions)
    {
        juce::uint64 h = 14695981039346656037ull;
        const auto mix = [&h] (juce::uint64 v) { h ^= v; h *= 1099511628211ull; };
        mix ((juce::uint64) regions.width);
        mix ((juce::uint64) regions.height);
        mix ((juce::uint64) regions.regionCount);
        mix ((juce::uint64) regions.keptCount);
        for (auto c : regions.colours)
            mix (c);
        for (auto i : regions.index)
            mix (i);
        return h;
    }
}

// The cut's patches: labelled band by band, joined across the seams and numbered as one scan
// numbers them; the rims summed; the dissolved specks grown in nearest first.
TEST (CutoutFamilyBands, CutoutRegionsAreTheOneThreadRegionsOnAnyNumberOfThreads)
{
    const auto patches = mappedPatches();
    struct Case { int minimumRim, regions, kept; juce::uint64 oneThreadDigest; };
    for (const auto& c : { Case { 4, 8718, 616, 6842574633555384407ull }, Case { 40, 8718, 443, 12907326903410963588ull },
                           Case { 120, 8718, 206, 15244870704375973541ull } })
        for (int threads : { 1, 2, 3, 8 })
        {
            SCOPED_TRACE (testing::Message() << "rim " << c.minimumRim << " on " << threads);
            ScopedSideBySideThreads scoped (threads);
            const auto regions = findCutoutRegions (*patches, c.minimumRim, nullptr);
            EXPECT_EQ (c.regions, regions.regionCount);
            EXPECT_EQ (c.kept, regions.keptCount);
            EXPECT_EQ (c.oneThreadDigest, digestOf (regions));
        }

    ScopedSideBySideThreads scoped (8);
    RenderContext cancelled (nullptr, patches->getBounds(), true);
    EXPECT_EQ (0, findCutoutRegions (*patches, 40, &cancelled).width);
}

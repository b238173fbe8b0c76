// The whole-picture stages of the cut-paper and cartoon looks split into bands of rows: the
// edge-preserving blur their chains start with and the cut's region analysis. Whatever the band
// height and the number of threads, the bytes are those the stage gave on one thread (the digests
// below were taken from the one-thread form), on a photograph and on a small picture of hard
// edges, odd size and translucent pixels.

#include "tests/common/KernelTestSupport.h"
#include "tests/common/TestImages.h"
#include "kernels/SideBySide.h"
#include "kernels/SketchKernels.h"
#include <set>

using namespace quill;

namespace
{
    /** FNV-1a over the pixel words. */
    juce::uint64 digestOf (const XImage& image)
    {
        juce::uint64 h = 14695981039346656037ull;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                h ^= image.getPixelWord (x, y);
                h *= 1099511628211ull;
            }
        return h;
    }

    struct ScopedThreads
    {
        explicit ScopedThreads (int n) : before (getSideBySideThreads())    { setSideBySideThreads (n); }
        ~ScopedThreads()                                                    { setSideBySideThreads (before); }
        int before;
    };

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
                ScopedThreads scoped (threads);
                auto image = test::copyOf (*c.picture);
                ASSERT_EQ (0, edgePreservingBlurInBands (image.get(), c.radius, bandRows, nullptr));
                EXPECT_EQ (c.oneThreadDigest, digestOf (*image));
            }

    // A cancel leaves the picture as it was, however many bands had started.
    ScopedThreads scoped (8);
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
            ScopedThreads scoped (threads);
            auto image = test::copyOf (*astronaut);
            ASSERT_EQ (0, edgePreservingBlur (image.get(), radius, nullptr));
            digests.insert (digestOf (*image));
        }
        EXPECT_EQ (std::set<juce::uint64> { digest }, digests) << radius;
    }
}

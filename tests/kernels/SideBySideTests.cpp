// The whole-picture kernels that hand independent pieces of their work to runSideBySide: the
// result must not depend on the number of threads, and must be the bytes the kernel gave when it
// ran every piece on one thread (the digests below were taken from that form).

#include "tests/kit/PixelDigest.h"
#include "tests/kit/KernelTestSupport.h"
#include "tests/kit/TestImages.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/HalftoneKernels.h"
#include "kernels/HatchingKernels.h"
#include "kernels/MangaKernels.h"
#include "kernels/SideBySide.h"
#include <atomic>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

using namespace quill;
using quill::test::pixelDigest;
using quill::test::ScopedSideBySideThreads;

namespace
{
    struct WholePictureCase
    {
        const char* name;
        juce::uint64 oneThreadDigest;
        std::function<int (XImage&)> kernel;
    };

    /** Each case on a copy of the picture on 1, 2, 3 and 8 threads: one result, the pinned one. */
    void expectOneThreadBytes (const XImage& picture, const std::vector<WholePictureCase>& cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            std::set<juce::uint64> digests;
            for (int threads : { 1, 2, 3, 8 })
            {
                ScopedSideBySideThreads scoped (threads);
                auto image = test::copyOf (picture);
                ASSERT_EQ (0, c.kernel (*image));
                digests.insert (pixelDigest (*image));
            }
            EXPECT_EQ (1u, digests.size());
            EXPECT_EQ (c.oneThreadDigest, *digests.begin());
        }
    }
}

TEST (SideBySide, WholePictureKernelsGiveTheOneThreadBytesOnAnyNumberOfThreads)
{
    const std::vector<WholePictureCase> cases {
        { "colour halftone", 14806078359767457534ull, [] (XImage& i) { return colorHalftone (&i, 6.0f, 0.0f, 0.5236f, 0.7854f, 1.0472f, nullptr); } },
        { "colour halftone, coarse", 14216974011124885080ull, [] (XImage& i) { return colorHalftone (&i, 13.0f, 0.3f, 0.9f, 0.1f, 1.4f, nullptr); } },
        { "colour halftone, an area short of the picture", 12772027260895688131ull, [] (XImage& i)
          { RenderContext area (nullptr, juce::Rectangle<int> (i.getWidth() - 9, i.getHeight() - 5)); return colorHalftone (&i, 7.0f, 0.2f, 0.6f, 1.1f, 0.4f, &area); } },
        { "dot halftone", 4807655405213601603ull, [] (XImage& i) { return dotHalftone (&i, 6.0f, juce::Colours::black, nullptr, std::nullopt); } },
        { "dot halftone, a limit that grows the cell", 2323545604765930657ull, [] (XImage& i)
          { return dotHalftone (&i, 5.0f, juce::Colour (0xc0203080), nullptr, juce::Point<int> (200, 150)); } },
        { "cross-hatching", 14589396024898825501ull, [] (XImage& i)
          { return crossHatch (&i, { 0, 0, i.getWidth(), i.getHeight() }, 85, 170, 3, 1, 20, 0.7854f, 1.5708f, 0.0f, 0, nullptr); } },
        { "cross-hatching, wobbly", 9535164538437355819ull, [] (XImage& i)
          { return crossHatch (&i, { 0, 0, i.getWidth(), i.getHeight() }, 60, 200, 4, 2, 30, 0.3f, 1.1f, 0.4f, 17, nullptr); } },
        { "manga dots, turned", 5257180557756114052ull, [] (XImage& i)
          { auto density = test::copyOf (i); return mangaDotsFromDensity (&i, density.get(), nullptr, 0, 0, 1.0f, 0, 8, 0.5f, 0.0f, 0.0f, 30, false, nullptr); } },
        { "manga lines, turned", 7619239948597702043ull, [] (XImage& i)
          { auto density = test::copyOf (i); return mangaLinesFromDensity (&i, density.get(), nullptr, 6, 0.0f, 0.0f, 20, false, nullptr); } },
        { "equalize", 7111989619569633021ull, [] (XImage& i) { return equalizeImage (&i, false, nullptr); } },
        { "equalize, stretched", 5124264554068845377ull, [] (XImage& i) { return equalizeImage (&i, true, nullptr); } },
    };

    // Tall enough that the bands of 64 and 256 rows meet inside the picture and its turned canvases.
    expectOneThreadBytes (*test::makeSmoothImage (301, 530), cases);
}

// The same on a photograph (odd width, dark and light parts, fine detail), with the kernels'
// other forms: masks, black backgrounds, turned elements, transparent parts of a density image.
TEST (SideBySide, ScreensGiveTheOneThreadBytesOnAPhotograph)
{
    const juce::File photo ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");
    ASSERT_TRUE (photo.existsAsFile()) << "python3-skimage's photographs are needed";
    const auto picture = std::make_unique<XImage> (juce::ImageFileFormat::loadFrom (photo));
    ASSERT_EQ (451, picture->getWidth());

    // A mask of another size (rescaled), and a density image with a transparent hole.
    const auto mask = test::makeSmoothImage (200, 123);
    auto holed = [] (const XImage& i)
    {
        auto copy = test::copyOf (i);
        for (int y = 90; y < 170; ++y)
            for (int x = 120; x < 260; ++x)
                copy->setPixelWord (x, y, (x + y) % 3 == 0 ? 0x40101010u : 0u);
        return copy;
    };

    const std::vector<WholePictureCase> cases {
        { "manga dots, turned rectangles on black", 5260169603675287407ull, [] (XImage& i)
          { auto d = test::copyOf (i); return mangaDotsFromDensity (&i, d.get(), nullptr, 1, 40, 0.6f, 25, 7, 0.4f, 0.0f, 0.0f, 45, true, nullptr); } },
        { "manga dots, masked, a hole in the density", 4009201710591403903ull, [&] (XImage& i)
          { auto d = holed (i); return mangaDotsFromDensity (&i, d.get(), mask.get(), 0, 0, 0.8f, 70, 5, 0.25f, 0.0f, 0.0f, 160, false, nullptr); } },
        { "manga lines, upright", 14210840277456780897ull, [] (XImage& i)
          { auto d = test::copyOf (i); return mangaLinesFromDensity (&i, d.get(), nullptr, 4, 0.0f, 0.0f, 0, false, nullptr); } },
        { "manga lines, masked on black, a hole in the density", 5939537086233233779ull, [&] (XImage& i)
          { auto d = holed (i); return mangaLinesFromDensity (&i, d.get(), mask.get(), 9, 0.3f, 0.2f, 125, true, nullptr); } },
        { "manga dots without a density image, grown ellipses, masked", 8431327957375711876ull, [&] (XImage& i)
          { return mangaDotsUniform (&i, mask.get(), 0, 0, 0.7f, 30, 9, 0.45f, 0.0f, 0.0f, 35, false, nullptr); } },
        { "manga dots without a density image, rectangles on black", 1675389168415750065ull, [] (XImage& i)
          { return mangaDotsUniform (&i, nullptr, 1, 60, 1.0f, 0, 6, 0.3f, 0.0f, 0.0f, 0, true, nullptr); } },
        { "manga lines without a density image, turned on black", 17773508129924059053ull, [&] (XImage& i)
          { return mangaLinesUniform (&i, mask.get(), 7, 0.35f, 0.4f, 70, true, nullptr); } },
        { "cross-hatching", 15304191921994400889ull, [] (XImage& i)
          { return crossHatch (&i, { 0, 0, i.getWidth(), i.getHeight() }, 85, 170, 3, 1, 20, 0.7854f, 1.5708f, 0.0f, 0, nullptr); } },
        { "cross-hatching, wobbly and thick", 9572362152059663028ull, [] (XImage& i)
          { return crossHatch (&i, { 0, 0, i.getWidth(), i.getHeight() }, 100, 190, 5, 2, 40, 2.1f, 0.7f, 0.6f, 4321, nullptr); } },
        { "dot halftone", 14522315274030411470ull, [] (XImage& i) { return dotHalftone (&i, 7.0f, juce::Colours::black, nullptr, std::nullopt); } },
    };
    expectOneThreadBytes (*picture, cases);

    // Even sides: upright lines then meet the picture pixel on pixel and are drawn band by band
    // into it (the digests are those of the pattern turned back as for any angle).
    const auto even = std::make_unique<XImage> (picture->getImage().getClippedImage ({ 0, 0, 450, 300 }).createCopy());
    const std::vector<WholePictureCase> upright {
        { "manga lines, upright, even sides", 2406935893026030026ull, [] (XImage& i)
          { auto d = test::copyOf (i); return mangaLinesFromDensity (&i, d.get(), nullptr, 4, 0.0f, 0.0f, 0, false, nullptr); } },
        { "manga lines, upright, even sides, masked on black, a hole in the density", 8564716635863280031ull, [&] (XImage& i)
          { auto d = holed (i); return mangaLinesFromDensity (&i, d.get(), mask.get(), 9, 0.3f, 0.2f, 0, true, nullptr); } },
    };
    expectOneThreadBytes (*even, upright);
}

// The banded colour step gives the bytes of the one-pass kernel, translucent pixels included.
TEST (SideBySide, BandedHueSaturationLightnessIsTheOnePassKernel)
{
    auto picture = test::makeSmoothImage (97, 333);
    for (int y = 0; y < picture->getHeight(); y += 3)
        for (int x = 0; x < picture->getWidth(); x += 2)
            picture->setPixelWord (x, y, ((juce::uint32) ((x * 7 + y) % 256) << 24) | 0x00203040u);   // translucent, some clear

    struct Setting { int hue, saturation, lightness; bool colorize; };
    for (const auto& s : { Setting { 0, 0, 20, false }, Setting { 40, -30, -15, false }, Setting { -120, 60, 10, true } })
        for (int threads : { 1, 3, 8 })
        {
            SCOPED_TRACE (testing::Message() << s.hue << " " << s.saturation << " " << s.lightness << " on " << threads);
            ScopedSideBySideThreads scoped (threads);
            auto expected = test::copyOf (*picture), banded = test::copyOf (*picture);
            ASSERT_EQ (0, adjustHueSaturationLightness (expected.get(), s.hue, s.saturation, s.lightness, s.colorize, nullptr));
            ASSERT_EQ (0, adjustHueSaturationLightnessInBands (banded.get(), s.hue, s.saturation, s.lightness, s.colorize, nullptr));
            EXPECT_EQ (pixelDigest (*expected), pixelDigest (*banded));
        }
}

TEST (SideBySide, EveryJobRunsOnceAndACancelledContextStartsNoMore)
{
    for (int threads : { 1, 4, 16 })
    {
        SCOPED_TRACE (threads);
        ScopedSideBySideThreads scoped (threads);
        std::vector<std::atomic<int>> runs (37);
        runSideBySide (37, nullptr, [&] (int i, RenderContext* c)
        {
            EXPECT_EQ (nullptr, c);
            ++runs[(size_t) i];
        });
        for (auto& r : runs)
            EXPECT_EQ (1, r.load());

        std::vector<std::pair<int, int>> bands;
        std::mutex lock;
        runBandsSideBySide (130, 64, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            const std::lock_guard<std::mutex> l (lock);
            bands.emplace_back (top, bottom);
        });
        std::sort (bands.begin(), bands.end());
        EXPECT_EQ ((std::vector<std::pair<int, int>> { { 0, 64 }, { 64, 128 }, { 128, 130 } }), bands);

        RenderContext cancelled (nullptr, juce::Rectangle<int> (10, 10), true);
        std::atomic<int> started { 0 };
        runSideBySide (20, &cancelled, [&] (int, RenderContext*) { ++started; });
        EXPECT_EQ (0, started.load());

        // Memory running out in a job reaches the caller once every thread has stopped (it
        // ended the program).
        EXPECT_THROW (runSideBySide (200, nullptr, [&] (int i, RenderContext*)
        {
            if (i == 3)
                throw std::bad_alloc();
        }), std::bad_alloc);

        // Nested calls share the extra threads, so they do not multiply.
        std::atomic<int> inner { 0 };
        runSideBySide (threads, nullptr, [&] (int, RenderContext*)
        {
            runSideBySide (threads, nullptr, [&] (int, RenderContext*) { ++inner; });
        });
        EXPECT_EQ (threads * threads, inner.load());
    }
}

// The helper threads are kept between calls: many calls one after another, and calls from several
// threads at once (as the render workers make them, some nested), each run every job once, and
// the process keeps no more threads for them than the setting, however many calls there were.
TEST (SideBySide, KeptHelpersRunEveryCallsJobsOnceAndDoNotMultiply)
{
    constexpr int threads = 4, callers = 3, calls = 150;
    ScopedSideBySideThreads scoped (threads);
    std::atomic<int> wrong { 0 };
    const auto threadsOfProcess = []
    {
        return std::distance (std::filesystem::directory_iterator ("/proc/self/task"), std::filesystem::directory_iterator());
    };

    const auto oneCall = [&] (int jobs, bool nested)
    {
        std::vector<std::atomic<int>> runs ((size_t) jobs);
        runSideBySideOn (nested ? 0 : threads, jobs, nullptr, [&] (int i, RenderContext*)
        {
            if (nested)
            {
                std::atomic<int> inner { 0 };
                runSideBySide (5, nullptr, [&] (int, RenderContext*) { ++inner; });
                if (inner != 5)
                    ++wrong;
            }
            ++runs[(size_t) i];
        });
        for (auto& r : runs)
            if (r != 1)
                ++wrong;
    };

    // A first call starts a helper, and with it any thread a sanitizer keeps beside the program's.
    oneCall (2, false);
    const auto before = threadsOfProcess();
    for (int c = 0; c < calls; ++c)
        oneCall (1 + c % 9, false);
    EXPECT_EQ (0, wrong.load());
    EXPECT_LE (threadsOfProcess(), before + threads);

    std::vector<std::thread> workers;
    for (int t = 0; t < callers; ++t)
        workers.emplace_back ([&, t]
        {
            for (int c = 0; c < calls; ++c)
                oneCall (1 + (c + t) % 7, c % 5 == 0);
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ (0, wrong.load());
    EXPECT_LE (threadsOfProcess(), before + threads);
}

// Jobs that fold their index into every value of their area, the areas overlapping at random
// (some outside the bounds, some empty, one over everything): any number of threads gives the
// values of running them in order, each job runs once, and a cancelled context starts none.
TEST (SideBySide, OverlappingJobsSeeTheEarlierOnesInOrder)
{
    const juce::Rectangle<int> bounds (0, 0, 203, 151);
    std::vector<juce::Rectangle<int>> areas;
    juce::Random random (53);
    for (int i = 0; i < 400; ++i)
        areas.emplace_back (random.nextInt (240) - 20, random.nextInt (180) - 15, random.nextInt (45), random.nextInt (30));
    areas[100] = bounds.expanded (5);
    areas[200] = { 300, 10, 20, 20 };
    areas[300] = {};

    const auto fold = [&] (std::vector<juce::uint32>& values, int i)
    {
        const auto r = areas[(size_t) i].getIntersection (bounds);
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
            {
                auto& v = values[(size_t) (y * bounds.getWidth() + x)];
                v = v * 31u + (juce::uint32) i;
            }
    };
    std::vector<juce::uint32> expected ((size_t) bounds.getWidth() * (size_t) bounds.getHeight(), 1u);
    for (int i = 0; i < (int) areas.size(); ++i)
        fold (expected, i);

    for (int threads : { 1, 2, 3, 8 })
        for (int cell : { 1, 16, 64 })
        {
            SCOPED_TRACE (testing::Message() << threads << " threads, cells of " << cell);
            ScopedSideBySideThreads scoped (threads);
            std::vector<juce::uint32> values (expected.size(), 1u);
            std::vector<std::atomic<int>> runs (areas.size());
            runOverlappingInOrder (areas, bounds, cell, nullptr, [&] (int i, int worker, RenderContext*)
            {
                EXPECT_LT (worker, threads);
                ++runs[(size_t) i];
                fold (values, i);
            });
            EXPECT_TRUE (values == expected);
            EXPECT_TRUE (std::all_of (runs.begin(), runs.end(), [] (const std::atomic<int>& n) { return n.load() == 1; }));

            RenderContext cancelled (nullptr, juce::Rectangle<int> (10, 10), true);
            std::atomic<int> started { 0 };
            runOverlappingInOrder (areas, bounds, cell, &cancelled, [&] (int, int, RenderContext*) { ++started; });
            EXPECT_EQ (0, started.load());
        }
}

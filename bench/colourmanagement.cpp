// Colour management: whole tiles through one shared transform, and single colours against rows.
#include "foundation/cmm/ColorManager.h"
#include "foundation/cmm/PixelTransform.h"
#include "foundation/XImage.h"
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/ScopedConfigFolder.h"
#include <benchmark/benchmark.h>
#include <thread>

using namespace quill;

namespace
{
    // Two colour conversion chains with the same sRGB source: one towards a matrix profile from
    // the system's colour folder, one towards a lookup-table profile generated here. Both
    // generated profiles go to disk first because the chains are built from file paths.
    struct Chains
    {
        Chains()
        {
            juce::File folder = config.folder.getChildFile ("bench-icc");
            const auto srgb = test::IccProfiles::write (folder, "srgb.icc", CMM::ICCProfileImpl::createSRGBBytes());
            const auto lut = test::IccProfiles::write (folder, "lut.icc", test::IccProfiles::makeLutRGB ("Bench LUT RGB"));
            matrix = new CMM::QLMICCProfile (srgb.getFullPathName(), "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", 1);
            table = new CMM::QLMICCProfile (srgb.getFullPathName(), lut.getFullPathName(), 1);
        }

        // Declared before the chains, so the folder exists when the constructor body writes into
        // it and outlives both of them.
        test::ScopedConfigFolder config { "bench-icc" };
        CMM::ICCProfileImpl::Ptr matrix, table;
    };

    Chains& chains()
    {
        // Built on the first call and then shared, so no later benchmark pays for writing and
        // opening profiles.
        static Chains c;
        return c;
    }

    // An opaque, repeatable pattern with varied colours: the pixel at x = 10, y = 20 gets red 70,
    // green 60, blue 30, that is 0xff463c1e.
    void fill (XImage& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.getLine (y)[x] = 0xff000000u | (juce::uint32) ((x * 7) & 0xff) << 16 | (juce::uint32) ((y * 3) & 0xff) << 8 | (juce::uint32) ((x + y) & 0xff);
    }

    // state.range (0): 0 matrix-shaper, 1 lookup table; range (1): threads, each converting its
    // own 1024 x 1024 tile through the one transform.
    void BM_ConvertTiles (benchmark::State& state)
    {
        auto& chain = state.range (0) == 0 ? chains().matrix : chains().table;
        const int threads = (int) state.range (1);
        std::vector<std::unique_ptr<XImage>> tiles;
        for (int i = 0; i < threads; ++i)
        {
            tiles.push_back (std::make_unique<XImage> (1024, 1024, false));
            fill (*tiles.back());
        }

        for (auto _ : state)
        {
            std::vector<std::thread> workers;
            // The index is captured by value because the loop changes it while workers run; what
            // is captured by reference lives until the joins below.
            for (int i = 0; i < threads; ++i)
                workers.emplace_back ([&, i] { chain->convertImage (*tiles[(size_t) i], tiles[(size_t) i]->getBounds(), nullptr, false); });
            for (auto& w : workers)
                w.join();
        }
        // Megapixels of one iteration, which the library scales by the iteration count and divides
        // by time: 8 threads give about 8.39, so 10 ms an iteration reads as 839 Mpx/s.
        state.counters["Mpx/s"] = benchmark::Counter ((double) threads * 1024.0 * 1024.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_PixelTransformPerPixel (benchmark::State& state)
    {
        auto pixel = CMM::PixelTransform::create (chains().matrix.get());
        XImage image (4096, 4096, false);
        fill (image);
        for (auto _ : state)
            for (int y = 0; y < 4096; ++y)
            {
                // Four bytes a pixel, hence the step of x * 4.
                auto* line = reinterpret_cast<juce::uint8*> (image.getLine (y));
                for (int x = 0; x < 4096; ++x)
                    pixel->convert (line + x * 4);
            }
        state.counters["Mpx/s"] = benchmark::Counter (4096.0 * 4096.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    // Same chain, size and pattern as the per-pixel run, so the two rates compare directly.
    void BM_PixelTransformRows (benchmark::State& state)
    {
        XImage image (4096, 4096, false);
        fill (image);
        for (auto _ : state)
            chains().matrix->convertImage (image, image.getBounds(), nullptr, false);
        state.counters["Mpx/s"] = benchmark::Counter (4096.0 * 4096.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }
}

// Wall time is needed here: the main thread mostly waits in join, so its own CPU time would leave
// out the workers' conversions.
BENCHMARK (BM_ConvertTiles)->ArgNames ({ "lut", "threads" })->Args ({ 0, 1 })->Args ({ 0, 8 })->Args ({ 1, 1 })->Args ({ 1, 8 })
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PixelTransformPerPixel)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PixelTransformRows)->Unit (benchmark::kMillisecond);

// Scattered reads through the tiled inputs, and the set operations of the curves that consumers
// sample. For the inputs, a generator fills a 4096 x 4096 output; the timed loop reads pixels at
// pseudo-random positions once every tile it touches is computed, so it measures the per-pixel
// cost (tile lookup and one memory read), not the generator:
// - "SparseImageRead": tiles of 256 x 256, as for a preview.
// - "InputImageRead": the 1024 x 1024 tiles of an InputImage.
// - "NoiseCurveSet": setNoise at increasing detail (its 1001-sample soft-limit scan over up to
//   eleven octaves, and the redrawn preview, run at every evaluation of a noise-curve filter),
//   then the lookup table.

#include "model/SparseImage.h"
#include "model/InputImage.h"
#include "model/generators/CurveGeneratorNoise.h"
#include "model/filter/GenericFilter.h"
#include "imagecache/ImageCacheManager.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/ScopedConfigFolder.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int side = 4096;

    /** The image behind the inputs: the test generator over side x side, keeping no records. */
    GenericFilter::Ptr makeGenerator()
    {
        auto* generator = new test::TestGenerator (side, side);
        generator->recording = false;
        return generator;
    }

    /** Positions spread over the whole image, the same for every run. */
    std::vector<juce::Point<int>> scatteredPositions (int count)
    {
        std::vector<juce::Point<int>> positions;
        juce::uint32 s = 12345;

        for (int i = 0; i < count; ++i)
        {
            s = s * 1664525u + 1013904223u;
            auto x = (int) ((s >> 8) % side);
            s = s * 1664525u + 1013904223u;
            positions.emplace_back (x, (int) ((s >> 8) % side));
        }

        return positions;
    }

    void SparseImageRead (benchmark::State& state)
    {
        test::ScopedConfigFolder cacheFolder ("quill-bench-tiledinputs");
        auto gen = makeGenerator();
        gen->invalidate();
        auto image = SparseImage::createForSource (gen->getOutputPin (0), 256, 256);
        auto positions = scatteredPositions (1 << 16);

        for (int y = 0; y < side; y += 256)          // every tile computed before the timing
            for (int x = 0; x < side; x += 256)
                image->getPixelAt (x, y);

        for (auto _ : state)
        {
            juce::uint32 sum = 0;

            for (auto p : positions)
                sum += image->getPixelAt (p.x, p.y).getARGB();

            benchmark::DoNotOptimize (sum);
        }

        state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) positions.size());
    }

    void InputImageRead (benchmark::State& state)
    {
        test::ScopedConfigFolder cacheFolder ("quill-bench-tiledinputs");
        auto gen = makeGenerator();
        gen->invalidate();

        InputPin::Ptr input (new InputPin (nullptr, "Input"));
        input->setType (PinType::image, 1);
        gen->getOutputPin (0)->connect (input.get());

        auto image = InputImage::create (input.get());
        auto positions = scatteredPositions (1 << 16);

        for (int y = 0; y < side; y += 1024)
            for (int x = 0; x < side; x += 1024)
                image->getPixelARGB (x, y);

        for (auto _ : state)
        {
            juce::uint32 sum = 0;

            for (auto p : positions)
                sum += image->getPixelARGB (p.x, p.y);

            benchmark::DoNotOptimize (sum);
        }

        state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) positions.size());
        image.reset();
        input->disconnect();
    }

    // Arg: detail in tenths.
    void NoiseCurveSet (benchmark::State& state)
    {
        CurveGeneratorNoise noise;
        juce::uint8 table[256];
        const auto detail = (double) state.range (0) / 10.0;

        for (auto _ : state)
        {
            noise.setNoise (0.5, 0.8, 0.0, 1.0, 160, detail, 3, true);
            noise.fillLookupTable (table);
            benchmark::DoNotOptimize (table);
        }
    }
}

BENCHMARK (SparseImageRead)->Unit (benchmark::kMicrosecond);
BENCHMARK (InputImageRead)->Unit (benchmark::kMicrosecond);
BENCHMARK (NoiseCurveSet)->Arg (0)->Arg (4)->Arg (10)->Unit (benchmark::kMicrosecond);

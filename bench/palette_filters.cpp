// The palette and paint-look hot paths: mapping a 4096 x 4096 picture to 32 colours with
// simplification 5; the simple watercolour with its defaults over a 4000 x 3000 photo in
// 1024 x 1024 tiles pulled by 1 and 8 workers (the palettes and the turbulence texture are made
// once per render, the texture once; the tiles only sample the texture, so 8 workers should scale); a radial gradient over an
// 8000 x 6000 picture in 1024 x 1024 tiles (time, and the peak resident memory, which stays at a
// few tiles because no tile draws more than itself); the cutout of a 12-megapixel photo with 1
// and 8 workers for its fill; the
// cutout's patches (found on its 512-pixel working copy) filled into a 24-megapixel output by 1
// and 8 workers, and the patch analysis alone, which the workers do not share.

#include "bench/FilterBenchGraph.h"
#include "filters/artistic/CutoutTF.h"
#include "graph/RenderOrderGenerator.h"
#include "kernels/CutoutKernels.h"
#include "kernels/PaletteKernels.h"
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace quill;

namespace
{
    using namespace quill::bench;

    std::unique_ptr<XImage> photoLike (int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
        {
            auto* line = image->getLine (y);
            for (int x = 0; x < w; ++x)
                line[x] = 0xff000000u | ((uint32_t) (x * 255 / w) << 16) | ((uint32_t) ((x / 64 + y / 64) % 2 ? 200 : 40) << 8)
                          | (uint32_t) (y * 255 / h);
        }
        return image;
    }

    double peakResidentMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;
    }

    /** Pulls every tile of the filter's output, `workers` threads at once. */
    void pullTiles (GenericFilter& filter, const std::vector<juce::Rectangle<int>>& list, int workers)
    {
        runOnWorkers (list.size(), workers, [&] (size_t i) { benchmark::DoNotOptimize (filter.getOutputPin (0)->getResult (list[i])); });
    }

    std::vector<juce::Rectangle<int>> bigTiles (int w, int h, int side)
    {
        std::vector<juce::Rectangle<int>> list;
        for (int y = 0; y < h; y += side)
            for (int x = 0; x < w; x += side)
                list.push_back (juce::Rectangle<int> (x, y, side, side).getIntersection ({ 0, 0, w, h }));
        return list;
    }

    void BM_MapToPalette32Colours (benchmark::State& state)
    {
        constexpr int side = 4096;
        const auto source = photoLike (side, side);
        juce::Array<juce::Colour> colours;
        extractPalette (nullptr, *source, colours, 32, learningPalette);
        const auto palette = XPalette::createFromColours (colours);
        const int simplification = (int) state.range (0);

        for (auto _ : state)
        {
            state.PauseTiming();
            auto image = XImage::copy (source.get(), nullptr);
            state.ResumeTiming();
            benchmark::DoNotOptimize (mapToPalette (image.get(), palette.get(), simplification, false, nullptr));
        }
        state.counters["MP/s"] = benchmark::Counter ((double) side * side / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_WatercolourTiles (benchmark::State& state)
    {
        Chain chain (20);
        const auto list = bigTiles (width, height, 1024);
        const int workers = (int) state.range (0);
        pullTiles (*chain.filter, list, workers);   // the texture is made once, outside the timing

        for (auto _ : state)
        {
            chain.filter->invalidate();   // each render extracts its two palettes again, as a real one does
            pullTiles (*chain.filter, list, workers);
        }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_RadialGradient8000x6000 (benchmark::State& state)
    {
        constexpr int w = 8000, h = 6000;
        const auto table = gradientLookupTable ({ { 0.0, juce::Colour (0xff000000u) }, { 0.5, juce::Colour (0xffffa500u) },
                                                  { 1.0, juce::Colour (0xffffffffu) } },
                                                gradientTableSize (3, std::hypot (w / 2.0, h / 2.0)));
        const auto list = bigTiles (w, h, 1024);
        const int workers = (int) state.range (0);

        for (auto _ : state)
        {
            runOnWorkers (list.size(), workers, [&] (size_t i)
            {
                XImage tile (list[i].getWidth(), list[i].getHeight(), false);
                fillGradient (&tile, list[i].getPosition(), w, h, true, 0.0f, table, nullptr);
                benchmark::DoNotOptimize (tile.getPixelWord (0, 0));
            });
        }
        state.counters["MP/s"] = benchmark::Counter ((double) w * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
        state.counters["peak RSS MB"] = peakResidentMegabytes();
    }

    void BM_Cutout12Megapixels (benchmark::State& state)
    {
        Chain chain (99);
        auto& order = *RenderOrderGenerator::getInstance();
        const int threads = order.getNumThreads();
        order.setNumThreads ((int) state.range (0));
        for (auto _ : state)
        {
            chain.filter->invalidate();
            benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (juce::Rectangle<int> (0, 0, 256, 256)));
        }
        state.counters["peak RSS MB"] = peakResidentMegabytes();
        order.setNumThreads (threads);
    }
}

namespace
{
    /** A 6000 x 4000 photo-like picture's working copy (768 x 512) mapped to eight colours. */
    std::unique_ptr<XImage> cutoutWorkingCopy()
    {
        auto working = photoLike (768, 512);
        juce::Array<juce::Colour> colours;
        extractPalette (nullptr, *working, colours, 8, learningPalette);
        XPalette::Ptr palette (new XPalette());
        palette->setColours (colours);
        mapToPalette (working.get(), palette.get(), 3, false, nullptr);
        return working;
    }

    void BM_CutoutFill24Megapixels (benchmark::State& state)
    {
        const auto working = cutoutWorkingCopy();
        for (auto _ : state)
            benchmark::DoNotOptimize (CutoutTF::cut (*working, 8, 6000.0f / 768.0f, 6000, 4000, (int) state.range (0), nullptr));
        state.counters["MP/s"] = benchmark::Counter (24.0, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_CutoutPatchAnalysis (benchmark::State& state)
    {
        const auto working = cutoutWorkingCopy();
        for (auto _ : state)
            benchmark::DoNotOptimize (findCutoutRegions (*working, CutoutTF::minimumRim (8), nullptr));
    }
}

BENCHMARK (BM_CutoutFill24Megapixels)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_CutoutPatchAnalysis)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MapToPalette32Colours)->Arg (0)->Arg (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WatercolourTiles)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_RadialGradient8000x6000)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_Cutout12Megapixels)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

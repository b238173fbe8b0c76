// The screen, hatching and sketch filters on 4000 x 3000 pictures:
// - "DotHalftone/g": the dot screen kernel on the whole picture at cells of 2 and 6.
// - "ColorHalftone45": the four-ink screen with every ink at 45 degrees (the largest turned canvases).
// - "CrossHatchTiles": cross-hatching with its defaults through a graph in 256 x 256 tiles: one
//   trace of the whole picture per invalidation, then every tile draws its strokes.
// - "SketchFixTiles": the sketch with "Fix artefacts" through a graph in 256 x 256 tiles (each
//   tile fetches the high pass's reach too).
// - "MangaDots/MangaLines": the uniform screens at 45 degrees on a 6000 x 4000 output, with the
//   peak resident memory of the call above the resident size before it ("above base MB"), each
//   run alone (--benchmark_filter=MangaDots), as the first thing the process allocates.

#include "bench/FilterBenchGraph.h"
#include "bench/ProcessMemory.h"
#include "kernels/HalftoneKernels.h"
#include "kernels/MangaKernels.h"
#include "tests/kit/TestImages.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    using namespace quill::bench;

    std::unique_ptr<XImage> photoPicture()
    {
        auto image = test::makeSmoothImage (width, height);
        return image;
    }

    void DotHalftone (benchmark::State& state)
    {
        const auto source = photoPicture();
        const float g = (float) state.range (0);
        for (auto _ : state)
        {
            auto image = XImage::copy (source.get(), nullptr);
            benchmark::DoNotOptimize (dotHalftone (image.get(), g, juce::Colours::black, nullptr));
        }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    void ColorHalftone45 (benchmark::State& state)
    {
        const auto source = photoPicture();
        const float a = 45.0f * 0.017453292f;
        for (auto _ : state)
        {
            auto image = XImage::copy (source.get(), nullptr);
            benchmark::DoNotOptimize (colorHalftone (image.get(), 6.0f, a, a, a, a, nullptr));
        }
    }

    /** Every tile of the filter after an invalidation, through the graph. */
    void renderTiles (benchmark::State& state, int typeId, std::function<void (GenericFilter&)> setUp)
    {
        Chain chain (typeId);
        if (setUp)
            setUp (*chain.filter);
        const auto list = tiles();
        for (auto _ : state)
        {
            chain.filter->invalidate();
            for (auto r : list)
                benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (r));
        }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    void CrossHatchTiles (benchmark::State& state)
    {
        renderTiles (state, 21, {});
    }

    void SketchFixTiles (benchmark::State& state)
    {
        renderTiles (state, 7, [] (GenericFilter& f) { f.getProperty (3)->asBoolProperty()->setValue (true); });
    }

    void Manga (benchmark::State& state, bool lines)
    {
        constexpr int w = 6000, h = 4000;
        double base = 0.0, peak = 0.0;
        for (auto _ : state)
        {
            resetPeakMemory();
            base = statusMegabytes ("VmRSS");
            XImage output (w, h, true);
            benchmark::DoNotOptimize (lines ? mangaLinesUniform (&output, nullptr, 4, 0.25f, 0.0f, 45, false, nullptr)
                                            : mangaDotsUniform (&output, nullptr, 0, 0, 1.0f, 0, 5, 0.25f, 0.0f, 0.0f, 45, false, nullptr));
            peak = statusMegabytes ("VmHWM");
        }
        // The output alone is 96 MB; a square working canvas of twice its longer side would add
        // 576 MB.
        state.counters["above base MB"] = peak - base;
    }

    void MangaDots (benchmark::State& state)    { Manga (state, false); }
    void MangaLines (benchmark::State& state)   { Manga (state, true); }
}

BENCHMARK (DotHalftone)->Arg (2)->Arg (6)->Unit (benchmark::kMillisecond);
BENCHMARK (ColorHalftone45)->Unit (benchmark::kMillisecond);
BENCHMARK (CrossHatchTiles)->Unit (benchmark::kMillisecond);
BENCHMARK (SketchFixTiles)->Unit (benchmark::kMillisecond);
BENCHMARK (MangaDots)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (MangaLines)->Unit (benchmark::kMillisecond)->Iterations (1);

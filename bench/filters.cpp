// The built-in filter frame's cost: each per-pixel colour filter rendering a 4000 x 3000 picture
// in 256 x 256 tiles through a graph (image source -> filter, the source's tiles already in the
// cache), against the same kernel on the same tiles without a graph. The difference is what the
// frame, the pins and the image cache add per tile.
// Also: the first tile and the whole picture of the two filters that measure their whole input
// first (average colour, automatic threshold) against the same filter without that measurement.

#include "bench/FilterBenchGraph.h"
#include "imagecache/ImageCacheItem.h"
#include "kernels/ColourToneKernels.h"
#include "model/FilterProperty.h"
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

using namespace quill;

namespace
{
    using namespace quill::bench;

    struct KernelCase
    {
        const char* name;
        int typeId;
        std::function<int (XImage&)> kernel;
    };

    const std::vector<KernelCase>& kernelCases()
    {
        static const std::vector<KernelCase> cases {
            { "Invert",             2,  [] (XImage& i) { return invertColours (&i, nullptr); } },
            { "BrightnessContrast", 10, [] (XImage& i) { return adjustBrightnessContrast (&i, 0, 0, nullptr); } },
            { "HueSatLight",        11, [] (XImage& i) { return adjustHueSaturationLightness (&i, 0, 0, 0, false, nullptr); } },
            { "Gamma",              60, [] (XImage& i) { return applyGamma (&i, 1.0, nullptr); } },
            { "GrayscaleDesat",     55, [] (XImage& i) { desaturate (i); return 0; } },
            { "Threshold",          37, [] (XImage& i) { return thresholdBlackWhite (&i, 85, nullptr); } },
            { "ChromaKey",          62, [] (XImage& i) { return applyChromaKey (&i, juce::Colour (0xffd3d3d3), 15, false, false, nullptr); } },
            { "LuminanceKey",       23, [] (XImage& i) { return applyLuminanceKey (&i, 0, 255, nullptr); } },
        };
        return cases;
    }

    /** Megapixels per second through the graph, every tile recomputed each iteration. */
    void BM_FilterThroughGraph (benchmark::State& state)
    {
        const auto& c = kernelCases()[(size_t) state.range (0)];
        state.SetLabel (c.name);
        Chain chain (c.typeId);
        const auto list = tiles();

        // One picture before timing: the output's cache item gets its memory from the system
        // once (page faults), which the bare kernel's reused tile copies never pay.
        chain.filter->invalidate();
        for (auto r : list)
            benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (r));

        for (auto _ : state)
        {
            chain.filter->invalidate();
            for (auto r : list)
                benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (r));
        }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    /** The same kernel on copies of the same tiles, without graph, pins or cache. Each copy is
        made as the graph's input pin makes its tile out of the source's cache item: a new image
        left uncleared, then the tile's rows copied out of the whole picture. (The copies were
        once cleared first, charging the bare kernel with a fill the graph never does.)
        With `keepResults`, each worked tile is then kept in a 4000 x 3000 cache item by the item's
        own store, as the graph keeps its results: the kernel alone never writes its results out
        to memory, which takes about a millisecond a picture on any path. */
    void runBareKernel (benchmark::State& state, bool keepResults)
    {
        const auto& c = kernelCases()[(size_t) state.range (0)];
        state.SetLabel (c.name);
        Chain chain (c.typeId);
        const auto picture = chain.source->getOutputPin (0)->getImage();
        const auto list = tiles();
        ImageCacheItem kept (keepResults ? width : 1, keepResults ? height : 1);
        kept.getImage();

        for (auto _ : state)
            for (auto r : list)
            {
                auto copy = std::make_unique<XImage> (r.getWidth(), r.getHeight(), false);
                copyImageArea (copy.get(), 0, 0, picture.get(), r.getX(), r.getY(), r.getWidth(), r.getHeight(), nullptr);
                benchmark::DoNotOptimize (c.kernel (*copy));
                if (keepResults)
                    kept.storeArea (*copy, r.getX(), r.getY(), 0, 0, r.getWidth(), r.getHeight());
            }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_BareKernel (benchmark::State& state)                 { runBareKernel (state, false); }
    void BM_BareKernelKeepingResults (benchmark::State& state)   { runBareKernel (state, true); }

    /** Keeping the results alone: one worked tile, hot in the processor's caches as the graph's
        tile is after its kernel, stored at each of the 192 tile places of a 4000 x 3000 cache item
        by the item's own store. The floor under the graph path's cost above the bare kernel. */
    void BM_KeepingResultsOnly (benchmark::State& state)
    {
        XImage worked (tile, tile, false);
        fillImage (worked, juce::Colour (0xff405060), nullptr);
        const auto list = tiles();
        ImageCacheItem kept (width, height);
        kept.getImage();

        for (auto _ : state)
            for (auto r : list)
                kept.storeArea (worked, r.getX(), r.getY(), 0, 0, r.getWidth(), r.getHeight());
    }

    /** First tile and whole picture of a filter that measures its whole input first; range(1) 1
        turns the measurement on ("Auto threshold"; the average colour always measures). */
    void BM_WholeInputStatistics (benchmark::State& state)
    {
        const int typeId = (int) state.range (0);
        const bool measure = state.range (1) != 0;
        Chain chain (typeId);
        if (typeId == 37)
            chain.filter->getProperty (1)->asBoolProperty()->setValue (measure);
        state.SetLabel (juce::String (typeId == 56 ? "AverageColor" : measure ? "ThresholdAuto" : "ThresholdFixed").toStdString());
        const auto list = tiles();
        double firstTileSeconds = 0.0;

        for (auto _ : state)
        {
            chain.filter->invalidate();
            const auto start = juce::Time::getHighResolutionTicks();
            benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (list[list.size() / 2]));
            firstTileSeconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
            for (auto r : list)
                benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (r));
        }
        state.counters["firstTile_ms"] = benchmark::Counter (firstTileSeconds * 1000.0 / (double) state.iterations());
    }
}

BENCHMARK (BM_FilterThroughGraph)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BareKernel)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BareKernelKeepingResults)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_KeepingResultsOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WholeInputStatistics)->Args ({ 56, 1 })->Args ({ 37, 1 })->Args ({ 37, 0 })->Unit (benchmark::kMillisecond);

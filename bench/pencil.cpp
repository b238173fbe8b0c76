// The pencil sketch at its defaults on a 4000 x 3000 photograph, pulled in 1024 x 1024 tiles (the
// final render's): the first tile draws the whole picture, the others are read from the cache.

#include "bench/FilterBenchGraph.h"
#include "filters/artistic/PencilSketchTransFilter.h"
#include <benchmark/benchmark.h>

static void PencilSketchDefaults (benchmark::State& state)
{
    quill::bench::Chain chain (quill::PencilSketchTransFilter::typeIndex);
    auto* pin = chain.filter->getOutputPin (0);

    for (auto _ : state)
    {
        chain.filter->invalidate();
        int tiles = 0;
        for (int y = 0; y < quill::bench::height; y += 1024)
            for (int x = 0; x < quill::bench::width; x += 1024)
            {
                auto tile = pin->getResult (juce::Rectangle<int> (x, y, 1024, 1024).getIntersection ({ quill::bench::width, quill::bench::height }));
                benchmark::DoNotOptimize (tile.get());
                ++tiles;
            }
        state.counters["tiles"] = tiles;
    }

    state.counters["MP/s"] = benchmark::Counter ((double) quill::bench::width * quill::bench::height / 1.0e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (PencilSketchDefaults)->Iterations (1)->Unit (benchmark::kMillisecond);

// The geometric filters rendering a 4000 x 3000 picture in 256 x 256 tiles through a graph (image
// source -> filter, the source's tiles already in the cache): resize to 200 % and 50 %, offset
// with wrapping, mosaic of 2-pixel cells, and a simple tiling of a 300 x 200 source over the
// 4000 x 3000 canvas. Each iteration invalidates the filter and pulls every tile of its output.

#include "bench/FilterBenchGraph.h"
#include "tests/kit/FilterPropertySetters.h"
#include "model/FilterProperty.h"
#include <benchmark/benchmark.h>
#include <functional>

using namespace quill;

namespace
{
    using namespace quill::bench;
    using quill::test::setFilterValue;

    struct GeometryCase
    {
        const char* name;
        int typeId;
        bool smallSource;
        std::function<void (GenericFilter&)> setUp;
    };

    const std::vector<GeometryCase>& geometryCases()
    {
        static const std::vector<GeometryCase> cases {
            { "Resize200",  59, false, [] (GenericFilter& f) { setFilterValue (f, 2, 200); } },
            { "Resize50",   59, false, [] (GenericFilter& f) { setFilterValue (f, 2, 50); } },
            { "OffsetWrap", 4,  false, [] (GenericFilter& f) { setFilterValue (f, 1, 37); setFilterValue (f, 2, -21); setFilterValue (f, 5, 2); } },
            { "Mosaic2",    69, false, [] (GenericFilter& f) { setFilterValue (f, 0, 2); } },
            { "TileSimple", 83, true,  [] (GenericFilter& f) { setFilterValue (f, 0, 1); } },
        };
        return cases;
    }

    /** Megapixels of output per second through the graph, every tile recomputed each iteration. */
    void BM_GeometryThroughGraph (benchmark::State& state)
    {
        const auto& c = geometryCases()[(size_t) state.range (0)];
        state.SetLabel (c.name);
        Chain chain (c.typeId, c.smallSource);
        c.setUp (*chain.filter);

        auto* output = chain.filter->getOutputPin (0);
        const auto area = output->getOutputArea().value_or (juce::Rectangle<int>());
        const auto list = tiles (area.getWidth(), area.getHeight());

        for (auto _ : state)
        {
            chain.filter->invalidate();
            for (auto r : list)
                benchmark::DoNotOptimize (output->getResult (r));
        }
        state.counters["MP/s"] = benchmark::Counter ((double) area.getWidth() * area.getHeight() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }
}

BENCHMARK (BM_GeometryThroughGraph)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);

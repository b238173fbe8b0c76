// Pull evaluation through a graph: tiles per second for a three-filter chain (generator -> colour
// inversion -> channel swap) over a 4096 x 4096 area in 256 x 256 tiles, pulled by 1, 2, 4 and 8
// worker threads at once. Every iteration computes every tile through all three filters, their
// pins and the image cache:
// - "WholeInvalidation": after the generator's whole output was invalidated, as after a property
//   change; every pin renews its cache item, whose pixels are allocated again by the first store.
// - "PartInvalidation": after the generator's output was invalidated band by band, as a painting
//   does; the cache items and their pixels are kept.

#include "graph/GraphManager.h"
#include "imagecache/ImageCacheManager.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/ScopedConfigFolder.h"
#include <benchmark/benchmark.h>
#include <thread>

using namespace quill;

namespace
{
    constexpr int side = 4096, tileSide = 256, tilesPerRow = side / tileSide, tileCount = tilesPerRow * tilesPerRow;

    /** A per-pixel filter: reads its input over the area and writes a function of each pixel. */
    template <juce::uint32 (*op) (juce::uint32)>
    class PixelFilter : public test::CountingFilter
    {
    public:
        PixelFilter() : CountingFilter ("Pixel filter", {})
        {
            recording = false;
            initialize();
        }

        void createPins() override { addImagePins (true); }

        int process (RenderContext* context) override
        {
            juce::Rectangle<int> area;

            if (! begin (context, area))
                return 0;

            auto image = getInputPin (0)->getResult (area);

            if (image == nullptr)
                return 1;

            for (int y = 0; y < image->getHeight(); ++y)
            {
                auto* row = image->getLine (y);

                for (int x = 0; x < image->getWidth(); ++x)
                    row[x] = op (row[x]);
            }

            getImageOutput()->storeImage (image.get(), area);
            return 0;
        }
    };

    juce::uint32 swapChannels (juce::uint32 p) { return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16); }
}

static void pullTiles (benchmark::State& state, bool wholeInvalidation)
{
    static test::ScopedConfigFolder cacheFolder ("quill-bench-graph");
    const int threads = (int) state.range (0);

    GraphManager::Ptr graph (new GraphManager());
    auto* generator = new test::TestGenerator (side, side);
    generator->recording = false;
    GenericFilter::Ptr gen (generator), inv (new PixelFilter<test::invertPixel>()), swap (new PixelFilter<swapChannels>());

    for (auto* f : { gen.get(), inv.get(), swap.get() })
        graph->addFilter (f);

    gen->invalidate();
    graph->connectPins (gen->getOutputPin (0), inv->getInputPin (0));
    graph->connectPins (inv->getOutputPin (0), swap->getInputPin (0));
    auto* target = swap->getOutputPin (0);

    for (auto _ : state)
    {
        state.PauseTiming();

        if (wholeInvalidation)
            gen->invalidate();
        else
            for (int band = 0; band < tilesPerRow; ++band)
                gen->getOutputPin (0)->invalidatePart (juce::Rectangle<int> (0, band * tileSide, side, tileSide));

        state.ResumeTiming();

        std::atomic<int> next { 0 };
        std::vector<std::thread> workers;

        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&]
            {
                for (int i = next++; i < tileCount; i = next++)
                {
                    auto tile = target->getResult (juce::Rectangle<int> ((i % tilesPerRow) * tileSide, (i / tilesPerRow) * tileSide,
                                                                          tileSide, tileSide));
                    benchmark::DoNotOptimize (tile.get());
                }
            });

        for (auto& w : workers)
            w.join();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * tileCount);
    state.counters["tiles/s"] = benchmark::Counter ((double) state.iterations() * tileCount, benchmark::Counter::kIsRate);

    // Filters go before the graph, and all before the cache folder.
    graph->removeFilter (swap.get());
    graph->removeFilter (inv.get());
    graph->removeFilter (gen.get());
}
static void FilterGraphPullTiles4096WholeInvalidation (benchmark::State& state) { pullTiles (state, true); }
static void FilterGraphPullTiles4096PartInvalidation (benchmark::State& state)  { pullTiles (state, false); }

BENCHMARK (FilterGraphPullTiles4096WholeInvalidation)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (FilterGraphPullTiles4096PartInvalidation)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();

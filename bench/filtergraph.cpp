// Pull evaluation through a graph: tiles per second for a three-filter chain (generator -> colour
// inversion -> channel swap) over a 4096 x 4096 area in 256 x 256 tiles, pulled by 1, 2, 4 and 8
// worker threads at once. Every iteration computes every tile through all three filters, their
// pins and the image cache:
// - "WholeInvalidation": after the generator's whole output was invalidated, as after a property
//   change; every pin renews its cache item, whose pixels are allocated again by the first store.
// - "PartInvalidation": after the generator's output was invalidated band by band, as a painting
//   does; the cache items and their pixels are kept.

#include "graph/GraphManager.h"
#include "graph/cache/ImageCacheManager.h"
#include "platform/PlatformFolders.h"
#include <benchmark/benchmark.h>
#include <thread>

using namespace quill;

namespace
{
    constexpr int side = 4096, tileSide = 256, tilesPerRow = side / tileSide, tileCount = tilesPerRow * tilesPerRow;

    /** The image cache of the benchmark lives in a temporary folder of its own. */
    struct CacheFolder
    {
        CacheFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-graph", {}, false))
        {
            folder.createDirectory();
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
        }

        ~CacheFolder()
        {
            ImageCacheManager::deleteInstance();
            folder.deleteRecursively();
        }

        juce::File folder;
    };

    void addImagePins (GenericFilter& f, bool withInput)
    {
        if (withInput)
        {
            InputPin::Ptr in (new InputPin (&f, "Image"));
            in->setType (PinType::image, 1);
            f.addInputPin (in.get());
        }

        ImageOutputPin::Ptr out (new ImageOutputPin (&f, "Output"));
        out->setType (PinType::image, 1);
        f.addOutputPin (out.get());
    }

    /** Pixels that depend on their canvas position. */
    class Generator : public GenericFilter
    {
    public:
        Generator() : GenericFilter ("Generator", {}) { setKind (generatorKind); initialize(); }

        void createPins() override         { addImagePins (*this, false); }
        void declareProperties() override  {}
        bool isImageGenerator() override   { return true; }
        Area getInputAreaForOutputArea (const Area&, Pin*) override { return juce::Rectangle<int> (side, side); }

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context).value_or (juce::Rectangle<int>());

            if (area.isEmpty())
                return 0;

            XImage image (area.getWidth(), area.getHeight(), false);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                auto* row = image.getLine (y);
                auto gy = (juce::uint32) (area.getY() + y);

                for (int x = 0; x < area.getWidth(); ++x)
                    row[x] = 0xff000000u | (((juce::uint32) (area.getX() + x) & 0xff) << 16) | ((gy & 0xff) << 8);
            }

            static_cast<ImageOutputPin*> (getOutputPin (0))->storeImage (&image, area);
            return 0;
        }
    };

    /** A per-pixel filter: reads its input over the area and writes a function of each pixel. */
    template <juce::uint32 (*op) (juce::uint32)>
    class PixelFilter : public GenericFilter
    {
    public:
        PixelFilter() : GenericFilter ("Pixel filter", {}) { initialize(); }

        void createPins() override         { addImagePins (*this, true); }
        void declareProperties() override  {}

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context);

            if (! area.has_value() || area->isEmpty())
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

            static_cast<ImageOutputPin*> (getOutputPin (0))->storeImage (image.get(), area);
            return 0;
        }
    };

    juce::uint32 invert (juce::uint32 p)       { return (p & 0xff000000u) | (~p & 0x00ffffffu); }
    juce::uint32 swapChannels (juce::uint32 p) { return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16); }
}

static void pullTiles (benchmark::State& state, bool wholeInvalidation)
{
    static CacheFolder cacheFolder;
    const int threads = (int) state.range (0);

    GraphManager::Ptr graph (new GraphManager());
    GenericFilter::Ptr gen (new Generator()), inv (new PixelFilter<invert>()), swap (new PixelFilter<swapChannels>());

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

// The generators on a 4000 x 3000 canvas in 256 x 256 tiles pulled by 1 and 8 workers at once:
// a star and a spotlight, both blurred (the blur margin makes every tile draw a larger area), white
// noise and the four noise textures (each tile computed on its own from its picture position).
// Also the craquelure of a 4000 x 4000 picture at density 10 and noise level 8 (one piece), and
// the Voronoi diagram of 10 000 random sites.

#include "bench/BenchRenderTarget.h"
#include "filters/BuiltInFilters.h"
#include "filters/generators/CraquelureGenerator.h"
#include "graph/GraphManager.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "kernels/VoronoiGenerator.h"
#include "model/FilterProperty.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "platform/PlatformFolders.h"
#include <benchmark/benchmark.h>
#include <thread>

using namespace quill;

namespace
{
    /** A private configuration folder and the filter classes installed. */
    struct Fixture
    {
        Fixture()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-generators", {}, false))
        {
            folder.createDirectory();
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
            installBuiltInFilters();
        }

        ~Fixture()
        {
            ImageCacheManager::resetForTesting();
            folder.deleteRecursively();
        }

        juce::File folder;
    };

    void setUp()   { static Fixture f; }

    /** One generator sized to the canvas, with some of its properties set. */
    struct Generator
    {
        Generator (int typeId, int w, int h, std::vector<std::pair<int, int>> values) : canvas (w, h)
        {
            setUp();
            graph = new GraphManager();
            graph->setRenderTargetContext (&canvas);
            createFilter (typeId, &filter);
            graph->addFilter (filter.get());
            auto choice = filter->getProperty (0)->asEnumProperty()->getValue();
            choice.setSelected (1);   // "Canvas size"
            filter->getProperty (0)->asEnumProperty()->setValue (choice);
            for (auto [index, value] : values)
            {
                auto* p = filter->getProperty (index);
                if (auto* i = p->asIntProperty())         i->setValue (value);
                else if (auto* e = p->asEnumProperty())   { auto c = e->getValue(); c.setSelected (value); e->setValue (c); }
            }
            filter->propertiesChanged (nullptr);
            filter->invalidate();
        }

        bench::BenchRenderTarget canvas;
        GraphManager::Ptr graph;
        GenericFilter::Ptr filter;
    };

    struct Case
    {
        const char* name;
        int typeId;
        std::vector<std::pair<int, int>> values;
    };

    const std::vector<Case>& cases()
    {
        static const std::vector<Case> list {
            { "Star20%Blur",     92, { { 8, 20 } } },
            { "Spotlight20px",   84, { { 1, 1 }, { 8, 20 } } },
            { "WhiteNoise",      36, {} },
            { "Clouds",          32, {} },
            { "Wood",            33, {} },
            { "Marble",          34, {} },
            { "Textile",         35, {} },
        };
        return list;
    }

    /** The whole 4000 x 3000 picture in 256 x 256 tiles, range(1) workers pulling at once. */
    void BM_GeneratorTiles (benchmark::State& state)
    {
        constexpr int width = 4000, height = 3000, tile = 256;
        const auto& c = cases()[(size_t) state.range (0)];
        const int workers = (int) state.range (1);
        state.SetLabel (c.name);
        Generator g (c.typeId, width, height, c.values);

        std::vector<juce::Rectangle<int>> tiles;
        for (int y = 0; y < height; y += tile)
            for (int x = 0; x < width; x += tile)
                tiles.push_back (juce::Rectangle<int> (x, y, tile, tile).getIntersection ({ 0, 0, width, height }));

        for (auto _ : state)
        {
            g.filter->invalidate();
            bench::runOnWorkers (tiles.size(), workers, [&] (size_t i)
                          { benchmark::DoNotOptimize (g.filter->getOutputPin (0)->getResult (tiles[i])); });
        }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_Craquelure (benchmark::State& state)
    {
        Generator g (74, 4000, 4000, { { 2, 10 }, { 3, 8 } });
        for (auto _ : state)
        {
            g.filter->invalidate();
            benchmark::DoNotOptimize (g.filter->getOutputPin (0)->getResult (juce::Rectangle<int> (256, 256)));
        }
    }

    void BM_Voronoi (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        juce::Random random (5);
        std::vector<float> xs, ys;
        for (int i = 0; i < n; ++i)
        {
            xs.push_back (random.nextFloat() * 4000.0f);
            ys.push_back (random.nextFloat() * 4000.0f);
        }
        for (auto _ : state)
        {
            VoronoiGenerator voronoi;
            voronoi.generate (xs.data(), ys.data(), n, 0.0f, 4000.0f, 0.0f, 4000.0f, 0.0f);
            benchmark::DoNotOptimize (voronoi.getEdges().size());
        }
    }
}

BENCHMARK (BM_GeneratorTiles)->ArgsProduct ({ benchmark::CreateDenseRange (0, 6, 1), { 1, 8 } })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_Craquelure)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_Voronoi)->Arg (10000)->Unit (benchmark::kMillisecond);

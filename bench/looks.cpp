// The shipped looks on a photo: each look's chain of built-in filters (as the shipped style
// database builds them) behind an image source whose tiles are already cached, every 256 x 256
// tile of the look's output recomputed each iteration and pulled by 1 or 8 workers at once, as
// the render workers take tiles.
// - "Look/<look>/mp:M/workers:N": s/MP is seconds per megapixel of the picture; the picture is
//   2 MP (1732 x 1155) or 24 MP (6000 x 4000), photo-like (gradients, noise, edges).
// - "cpu/wall": the process's CPU time over the wall time of the renders.
// `--benchmark_filter='Look/Cartoon/'` and the like pick looks. Run both worker counts of a look
// in one process so that they share the machine's load.

#include "bench/FilterBenchGraph.h"
#include "bench/PhotoLikePicture.h"
#include "graph/RenderOrderGenerator.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sys/resource.h>

using namespace quill;

namespace
{
    using namespace quill::bench;

    struct Look
    {
        const char* name;
        std::vector<int> chain;   // filter type indexes, source to result
        std::vector<std::vector<std::pair<int, double>>> settings = {};   // per step: (property index, value); none: the defaults
    };

    // The shipped looks' chains, as resources/tools/shippedstyles builds the shipped styles.
    const std::vector<Look>& looks()
    {
        static const std::vector<Look> all {
            { "Watercolour", { 20 } },          { "Crisp Watercolour", { 80, 20 } }, { "Cutout", { 99 } },
            { "Smooth Cutout", { 13, 99 } },    { "Dabbed", { 98, 65 } },            { "Mosaic", { 69 } },
            { "Pencil Sketch", { 8 } },         { "Sketch", { 7 } },                 { "Grey Pencil", { 55, 8 } },
            { "Hatching", { 5 } },              { "Cross-Hatching", { 21 } },        { "Etched", { 72 } },
            { "Black and White", { 55, 37 } },  { "Colour Halftone", { 67 } },       { "Dot Halftone", { 14 } },
            { "Raster", { 6 } },                { "Manga Dots", { 85 } },            { "Manga Lines", { 86 } },
            { "Cartoon", { 13, 99, 80 } },      { "Comic Print", { 13, 85 } },       { "Grey", { 55 } },
            { "Equalized", { 61 } },            { "Negative", { 2 } },               { "Soft Focus", { 12 } },
            { "Motion", { 95 } },
            // The blur and the cut with the shipped settings (its ink outlines are a layer of
            // the sketch over the source, which works tile by tile).
            { "Bold Cartoon", { 13, 99 }, { { { 0, 8.0 } }, { { 0, 4 }, { 1, 6 }, { 2, 16 } } } },
        };
        return all;
    }

    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    /** With QUILL_PERF_CONTROL naming the control fifo of `perf record -D -1 --control=fifo:...`,
        a profile takes in only the timed renders. */
    void perfControl (const char* command)
    {
        static const char* const fifo = std::getenv ("QUILL_PERF_CONTROL");
        if (fifo == nullptr)
            return;
        if (auto* f = std::fopen (fifo, "w"))
        {
            std::fprintf (f, "%s\n", command);
            std::fclose (f);
        }
    }

    /** Sets an int or floating property from a number. */
    void setNumber (GenericFilter& filter, int index, double value)
    {
        auto* p = filter.getProperty (index);
        if (auto* i = p->asIntProperty())           i->setValue ((int) value);
        else if (auto* d = p->asDoubleProperty())   d->setValue (value);
        else if (auto* f = p->asFloatProperty())    f->setValue ((float) value);
    }

    /** The photo-like picture of w x h as a PNG, written once per size. */
    juce::File photoOfSize (int w, int h)
    {
        static std::map<int, juce::File> written;
        auto& file = written[w];
        if (file != juce::File())
            return file;

        const auto image = makePhotoLikePicture (w, h);
        file = fixture().folder.getChildFile ("look-photo-" + juce::String (w) + ".png");
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    /** source -> the look's filters; the source's tiles prepared and cached once. */
    struct LookGraph
    {
        LookGraph (const Look& look, int w, int h) : target (w, h)
        {
            const auto photo = photoOfSize (w, h);
            graph = new GraphManager();
            graph->setRenderTargetContext (&target);
            createFilter (0, &source);
            graph->addFilter (source.get());
            GenericFilter::Ptr previous = source;
            for (size_t step = 0; step < look.chain.size(); ++step)
            {
                GenericFilter::Ptr next;
                createFilter (look.chain[step], &next);
                if (step < look.settings.size())
                    for (auto [index, value] : look.settings[step])
                        setNumber (*next, index, value);
                graph->addFilter (next.get());
                graph->connectPins (previous->getOutputPin (0), next->getInputPin (0));
                filters.push_back (next);
                previous = next;
            }
            dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr);
            for (auto r : tiles (w, h))
                source->getOutputPin (0)->getResult (r);
        }

        void invalidate()
        {
            for (auto& f : filters)
                f->invalidate();
        }

        OutputPin& output() { return *filters.back()->getOutputPin (0); }

        BenchRenderTarget target;
        GraphManager::Ptr graph;
        GenericFilter::Ptr source;
        std::vector<GenericFilter::Ptr> filters;
    };

    void renderLook (benchmark::State& state, const Look& look)
    {
        const bool large = state.range (0) == 24;
        const int w = large ? 6000 : 1732, h = large ? 4000 : 1155;
        const int workers = (int) state.range (1);
        fixture();
        // The thread setting the render workers follow, which the whole-picture stages use too.
        RenderOrderGenerator::getInstance()->setNumThreads (workers);
        LookGraph graph (look, w, h);
        const auto list = tiles (w, h);
        double cpu = 0.0, wall = 0.0;
        for (auto _ : state)
        {
            state.PauseTiming();
            graph.invalidate();
            perfControl ("enable");
            const double cpuBefore = processCpuSeconds();
            const auto wallBefore = std::chrono::steady_clock::now();
            state.ResumeTiming();
            runOnWorkers (list.size(), workers, [&] (size_t i)
            {
                auto piece = graph.output().getResult (list[i]);
                benchmark::DoNotOptimize (piece.get());
            });
            state.PauseTiming();
            cpu += processCpuSeconds() - cpuBefore;
            wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
            perfControl ("disable");
            state.ResumeTiming();
        }
        // Process CPU time over wall time while the tiles were pulled: about 1 where a stage
        // runs on one thread, up to the worker count where all of them work.
        state.counters["cpu/wall"] = wall > 0.0 ? cpu / wall : 0.0;
        state.counters["s/MP"] = benchmark::Counter ((double) w * h / 1.0e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        graph.invalidate();
        ImageCacheManager::resetForTesting();
    }

    const bool registered = []
    {
        for (auto& look : looks())
            benchmark::RegisterBenchmark ((juce::String ("Look/") + look.name).toRawUTF8(),
                                          [&look] (benchmark::State& s) { renderLook (s, look); })
                ->ArgsProduct ({ { 2, 24 }, { 1, 8 } })->ArgNames ({ "mp", "workers" })
                ->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
        return true;
    }();
}

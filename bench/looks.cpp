// The shipped looks on a photo, each built as the shipped style database builds it: an image
// object's graph (image source, the look's filters with their settings, the result filter with the
// look's layers), the source's tiles already cached, every 256 x 256 tile of the result filter's
// output recomputed each iteration and pulled by 1 or 8 workers at once, as the render workers
// take tiles. Two renders first, each on its own: the first takes the cache items' pages from
// the system, the second the pages of the look's own pictures (below); the figure is a render
// after those, as every later change of a setting renders.
// - "Look/<look>/mp:M/workers:N": s/MP is seconds per megapixel of the picture; the picture is
//   2 MP (1732 x 1155), 6 MP (3000 x 2000, the size of the peers' one-thread comparison) or 24 MP
//   (6000 x 4000), photo-like (gradients, noise, edges); cpu/wall is
//   the process's CPU time over the wall time of the render (the workers busy on average);
//   first_s/MP and second_s/MP the first two renders' seconds per megapixel; peak_MB the process's
//   peak resident size over the figure (from the graph being made to the last render; what
//   earlier figures left resident counts too, so a look's own peak wants a process of its own);
//   first_peak_MB the same peak up to the end of the first render.
// The looks come in the order of the shipped database. `--benchmark_filter='Look/Cartoon/'` and
// the like pick looks. Run both worker counts of a look in one process so that they share the
// machine's load; QUILL_LOOK_ITERATIONS renders each figure that many times (1 by default).
// QUILL_LOOK_PHOTO names a photograph to render instead of the photo-like picture of its size.

#include "foundation/AllocationArenas.h"
#include "bench/BenchRenderTarget.h"
#include "bench/DocumentBenchEnvironment.h"
#include "bench/PhotoLikePicture.h"
#include "bench/ProcessMemory.h"
#include "bench/ShippedLooks.h"
#include "document/Object2D.h"
#include "graph/RenderOrderGenerator.h"
#include "graph/complex/ComplexFilter.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "styledb/StyleFactories.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace quill;

namespace
{
    using namespace quill::bench;

    constexpr int tileSize = 256;

    using Look = ShippedLook;

    /** The document benchmarks' environment (JUCE, a private configuration folder, the engine's
        and the document's services), the shipped looks and the photos. Lives to the end of the
        process. */
    struct Environment
    {
        static Environment& get()
        {
            static auto* environment = new Environment();
            return *environment;
        }

        /** The photo-like picture of w x h as a PNG, written once per size; the photograph that
            QUILL_LOOK_PHOTO names where it is of that size (for the figures of a real photo). */
        juce::File photoOfSize (int w, int h)
        {
            auto& file = photos[w];
            if (file == juce::File())
                if (const char* named = std::getenv ("QUILL_LOOK_PHOTO"))
                {
                    const juce::File given (juce::File::getCurrentWorkingDirectory().getChildFile (named));
                    const auto picture = juce::ImageFileFormat::loadFrom (given);
                    if (picture.getWidth() == w && picture.getHeight() == h)
                        file = given;
                }
            if (file == juce::File())
            {
                const auto image = makePhotoLikePicture (w, h);
                file = DocumentBenchEnvironment::get().folder.getChildFile ("look-photo-" + juce::String (w) + ".png");
                juce::FileOutputStream out (file);
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
            return file;
        }

        const bool servicesReady = (DocumentBenchEnvironment::get(), true);
        const std::vector<Look> looks = loadShippedLooks();
        std::map<int, juce::File> photos;
    };

    /** The 256 x 256 tiles of a w x h area, row by row. */
    std::vector<juce::Rectangle<int>> tiles (int w, int h)
    {
        std::vector<juce::Rectangle<int>> list;
        for (int y = 0; y < h; y += tileSize)
            for (int x = 0; x < w; x += tileSize)
                list.push_back (juce::Rectangle<int> (x, y, tileSize, tileSize).getIntersection ({ 0, 0, w, h }));
        return list;
    }

    /** An image object of the photo with the look applied at the photo's size, as the final
        render sees it; the source's tiles prepared and cached once. */
    struct LookGraph
    {
        LookGraph (const Look& look, int w, int h) : target (w, h)
        {
            const auto photo = Environment::get().photoOfSize (w, h);
            object = new Object2D();
            object->declarePropertiesNow();
            auto* graph = object->getGraphManager();
            graph->setRenderTargetContext (&target);
            object->getImageSource()->setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr);
            object->invalidateSource();
            object->rebuildLayers();

            auto factory = look.node->createStyleFactory();
            if (factory == nullptr)
                return;
            factory->setRenderTargetContext (&target);
            if (graph->applyStyleFromFactory (factory.get(), nullptr, {}) != 0 || graph->getResultFilter() == nullptr)
                return;

            for (auto r : tiles (w, h))
                object->getImageSource()->getOutputPin (0)->getResult (r);
            ready = true;
        }

        /** Every filter but the source forgets its results, inside complex filters too (the
            style's own filters live in one). */
        void invalidate() { invalidateFilters (*object->getGraphManager()); }

        void invalidateFilters (GraphManager& graph)
        {
            for (int i = 0; i < graph.getNumFilters(); ++i)
                if (auto* f = graph.getFilter (i); f != nullptr && f != object->getImageSource())
                {
                    if (auto* complex = dynamic_cast<ComplexFilter*> (f); complex != nullptr && complex->getInnerGraph() != nullptr)
                        invalidateFilters (*complex->getInnerGraph());
                    f->invalidate();
                }
        }

        OutputPin& output() { return *object->getGraphManager()->getResultFilter()->getOutputPin (0); }

        BenchRenderTarget target;
        Object2D::Ptr object;
        bool ready = false;
    };

    /** Workers started once and kept, as the program's render workers are: a round hands them
        jobs 0 .. count - 1, each taking the next at once, the calling thread one of them. (Threads
        started for every round would put their start, and the first pages of their memory
        arenas, into every figure.) */
    class WorkerCrew
    {
    public:
        explicit WorkerCrew (int workers)
        {
            for (int t = 1; t < workers; ++t)
                threads.emplace_back ([this] { serve(); });
        }

        ~WorkerCrew()
        {
            {
                const std::lock_guard<std::mutex> sl (mutex);
                quitting = true;
            }
            wake.notify_all();
            for (auto& t : threads)
                t.join();
        }

        void run (size_t count, const std::function<void (size_t)>& job)
        {
            {
                const std::lock_guard<std::mutex> sl (mutex);
                current = &job;
                jobs = count;
                next = 0;
                busy = threads.size();
                ++round;
            }
            wake.notify_all();
            work (job, count);
            std::unique_lock<std::mutex> sl (mutex);
            done.wait (sl, [this] { return busy == 0; });
            current = nullptr;
        }

    private:
        void work (const std::function<void (size_t)>& job, size_t count)
        {
            for (size_t i; (i = next++) < count;)
                job (i);
        }

        void serve()
        {
            juce::uint64 seen = 0;
            for (;;)
            {
                const std::function<void (size_t)>* job = nullptr;
                size_t count = 0;
                {
                    std::unique_lock<std::mutex> sl (mutex);
                    wake.wait (sl, [&] { return quitting || round != seen; });
                    if (quitting)
                        return;
                    seen = round;
                    job = current;
                    count = jobs;
                }
                work (*job, count);
                {
                    const std::lock_guard<std::mutex> sl (mutex);
                    --busy;
                }
                done.notify_one();
            }
        }

        std::vector<std::thread> threads;
        std::mutex mutex;
        std::condition_variable wake, done;
        const std::function<void (size_t)>* current = nullptr;
        size_t jobs = 0, busy = 0;
        std::atomic<size_t> next { 0 };
        juce::uint64 round = 0;
        bool quitting = false;
    };

    /** The CPU time of the whole process (every thread), in seconds. */
    double processCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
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

    void renderLook (benchmark::State& state, const Look& look)
    {
        const int mp = (int) state.range (0);
        const int w = mp == 24 ? 6000 : mp == 6 ? 3000 : 1732, h = mp == 24 ? 4000 : mp == 6 ? 2000 : 1155;
        const int workers = (int) state.range (1);
        // The thread setting the render workers follow, which the whole-picture stages use too.
        RenderOrderGenerator::getInstance()->setNumThreads (workers);
        Environment::get().photoOfSize (w, h);   // made once, before the peak is measured
        resetPeakMemory();
        LookGraph graph (look, w, h);
        if (! graph.ready)
        {
            state.SkipWithError ("the look cannot be applied");
            return;
        }
        const auto list = tiles (w, h);
        WorkerCrew crew (workers);
        const std::function<void (size_t)> pull = [&] (size_t i)
        {
            auto piece = graph.output().getResult (list[i]);
            benchmark::DoNotOptimize (piece.get());
        };
        // The first render after the look is applied also takes the pages of its cache items
        // from the system, which costs what the system's memory state makes it cost (on a busy
        // machine without free large pages, more than the look itself): it is reported on its
        // own.
        const auto firstStart = std::chrono::steady_clock::now();
        crew.run (list.size(), pull);
        const double first = std::chrono::duration<double> (std::chrono::steady_clock::now() - firstStart).count();
        const double firstPeak = statusMegabytes ("VmHWM");
        // The cache items of the first render are made once its pictures are released (a stage's
        // input copy, a whole-picture filter's output) and take their blocks; so the second
        // render, which needs both at once, faults those pictures' pages in afresh (from a few ms
        // to several hundred on one worker, by what the system has at hand). From the third on
        // the kept blocks serve them: that render is the one a change of a setting gets.
        graph.invalidate();
        const auto secondStart = std::chrono::steady_clock::now();
        crew.run (list.size(), pull);
        const double second = std::chrono::duration<double> (std::chrono::steady_clock::now() - secondStart).count();
        double cpu = 0.0, wall = 0.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            graph.invalidate();
            perfControl ("enable");
            state.ResumeTiming();
            const double cpuBefore = processCpuSeconds();
            const auto wallBefore = std::chrono::steady_clock::now();
            crew.run (list.size(), pull);
            wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
            cpu += processCpuSeconds() - cpuBefore;
            state.PauseTiming();
            perfControl ("disable");
            state.ResumeTiming();
        }
        state.counters["s/MP"] = benchmark::Counter ((double) w * h / 1.0e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        // Busy threads on average during the render: about 1 for a stage that runs on one thread,
        // near the worker count when every worker computes (less when other programs take cores).
        state.counters["cpu/wall"] = wall > 0.0 ? cpu / wall : 0.0;
        state.counters["first_s/MP"] = first / ((double) w * h / 1.0e6);
        state.counters["second_s/MP"] = second / ((double) w * h / 1.0e6);
        // The process's peak resident size from the look's graph being made to its last render
        // (the libraries, the photo's file and the source's cached tiles included).
        state.counters["peak_MB"] = statusMegabytes ("VmHWM");
        state.counters["first_peak_MB"] = firstPeak;
        graph.invalidate();
        ImageCacheManager::resetForTesting();
    }

    /** Renders per figure: 1, or QUILL_LOOK_ITERATIONS (for a profile of one look, or steadier
        figures of the fast ones). */
    int iterations()
    {
        const char* text = std::getenv ("QUILL_LOOK_ITERATIONS");
        const int n = text != nullptr ? std::atoi (text) : 1;
        return n > 0 ? n : 1;
    }

}

int main (int argc, char** argv)
{
    quill::limitAllocationArenas();   // as the program does at start-up
    // The looks come from the shipped database, read on first use; they name the benchmarks.
    auto& env = Environment::get();
    for (auto& look : env.looks)
        benchmark::RegisterBenchmark ((juce::String ("Look/") + look.name).toRawUTF8(),
                                      [&look] (benchmark::State& s) { renderLook (s, look); })
            ->ArgsProduct ({ { 2, 6, 24 }, { 1, 8 } })->ArgNames ({ "mp", "workers" })
            ->Iterations (iterations())->Unit (benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

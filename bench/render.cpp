// The render pipeline end to end: a 4000 x 3000 picture through source -> box blur (radius 3) ->
// brightness/contrast, rendered as one pin job by renderPinSynchronously.
// - "Render": wall time of a whole render with 1, 2, 4 and 8 tile workers, for three tilings:
//   preview tiles (256 x 256, row by row), final tiles (1024 x 1024, row by row) and the default
//   "Auto" grid. Every iteration starts from an invalid source, so every pixel is computed again.
//   "speedup" is the time of one worker over this one (same tiling, same repetition), "Mpx/s" the picture's
//   megapixels per second.
// - "FinalRender24MP": the same chain at 6000 x 4000 with final tiles, for 1, 2, 4 and 8 workers.
// - "BudgetRender200MP": a 200-megapixel render within a 2 GB cache budget; prints peak memory.
// - "FirstTileLatency": from enqueueRender on the render queue to the first delivered tile (preview
//   tiles, 4 workers): the queue's look-up cadence, the job start and one tile's computation, for
//   the 4000 x 3000 picture (whose first stores allocate its cache items) and for a 512 x 512 one
//   (mostly the pipeline's own overhead).

#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/EngineServices.h"
#include "graph/RenderOrderGenerator.h"
#include "tests/kit/FilterTestFilters.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/ColourToneKernels.h"
#include "platform/PlatformFolders.h"
#include "imagecache/ImageCacheManager.h"
#include "bench/ProcessMemory.h"
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>

using namespace quill;

namespace
{
    constexpr int pictureWidth = 4000, pictureHeight = 3000;

    /** JUCE's message manager on the benchmark's thread, and a configuration folder of its own. */
    void initialiseOnce()
    {
        static bool done = false;

        if (done)
            return;

        done = true;
        auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-render", {}, false);
        root.createDirectory();
        setenv (platform::configRootVariable, root.getFullPathName().toRawUTF8(), 1);
        new juce::ScopedJuceInitialiser_GUI();   // lives as long as the process
    }

    /** The chain's filters: one image output, an image input unless a source, no records kept. */
    class BenchFilter : public test::CountingFilter
    {
    public:
        BenchFilter (const juce::String& name, bool withInput) : CountingFilter (name, "bench"), hasInput (withInput)
        {
            recording = false;
        }

        void createPins() override { addImagePins (hasInput); }

    private:
        const bool hasInput;
    };

    /** A photograph stand-in: smooth gradients with some texture, computed per area. */
    class PictureSource : public BenchFilter
    {
    public:
        PictureSource (int w, int h) : BenchFilter ("Picture", false), width (w), height (h) { setKind (sourceKind); initialize(); }

        bool isImageGenerator() override { return true; }
        Area getInputAreaForOutputArea (const Area&, Pin*) override { return juce::Rectangle<int> (width, height); }

        const int width, height;

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context);

            if (! area.has_value() || area->isEmpty())
                return 0;

            XImage image (area->getWidth(), area->getHeight(), false);

            for (int y = 0; y < area->getHeight(); ++y)
            {
                auto* row = image.getLine (y);
                const int gy = area->getY() + y;

                for (int x = 0; x < area->getWidth(); ++x)
                {
                    const int gx = area->getX() + x;
                    const auto r = (juce::uint32) ((gx * 255) / width);
                    const auto g = (juce::uint32) ((gy * 255) / height);
                    const auto b = (juce::uint32) (((gx ^ gy) * 7) & 0xff);
                    row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
                }
            }

            getImageOutput()->storeImage (&image, area);
            return 0;
        }
    };

    class BlurFilter : public BenchFilter
    {
    public:
        BlurFilter() : BenchFilter ("Blur", true) { initialize(); }

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context);

            if (! area.has_value() || area->isEmpty())
                return 0;

            const auto needed = getRequiredArea (area, radius);
            auto input = getInputPin (0)->getResult (needed);

            if (input == nullptr)
                return 1;

            boxBlur (input.get(), radius, context);
            auto image = cropImageToArea (context, input.get(), needed, *area);
            getImageOutput()->storeImage (image.get(), area);
            return 0;
        }

        static constexpr int radius = 3;
    };

    class ToneFilter : public BenchFilter
    {
    public:
        ToneFilter() : BenchFilter ("Tone", true) { initialize(); }

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context);

            if (! area.has_value() || area->isEmpty())
                return 0;

            auto image = getInputPin (0)->getResult (area);

            if (image == nullptr)
                return 1;

            adjustBrightnessContrast (image.get(), 20, 15, context);
            getImageOutput()->storeImage (image.get(), area);
            return 0;
        }
    };

    struct Chain
    {
        Chain (int w = pictureWidth, int h = pictureHeight) : source (new PictureSource (w, h))
        {
            source->invalidate();
            source->getOutputPin (0)->connect (blur->getInputPin (0));
            blur->getOutputPin (0)->connect (tone->getInputPin (0));
        }

        OutputPin* pin() { return tone->getOutputPin (0); }

        /** Makes every pixel invalid again. */
        void invalidate() { source->invalidate(); }

        GenericFilter::Ptr source, blur { new BlurFilter() }, tone { new ToneFilter() };
    };

    enum Tiling { previewTiles = 0, finalTiles = 1, autoGrid = 2 };

    void configure (int workers, int tiling)
    {
        auto& order = *RenderOrderGenerator::getInstance();
        order.setNumThreads (workers);
        order.setAlgorithm (tiling == autoGrid ? RenderOrderGenerator::automatic : RenderOrderGenerator::linear);
        const int side = tiling == finalTiles ? 1024 : 256;
        order.setPreviewTileWidth (side);
        order.setPreviewTileHeight (side);
    }

    void renderChain (benchmark::State& state, int width, int height, int workers, int tiling)
    {
        initialiseOnce();
        configure (workers, tiling);

        Chain chain (width, height);

        for (auto _ : state)
        {
            state.PauseTiming();
            chain.invalidate();
            state.ResumeTiming();

            renderPinSynchronously (chain.pin(), nullptr);
        }

        state.counters["Mpx/s"] = benchmark::Counter ((double) width * height / 1.0e6 * (double) state.iterations(),
                                                      benchmark::Counter::kIsRate);
        state.SetLabel (tiling == previewTiles ? "preview 256" : tiling == finalTiles ? "final 1024" : "auto grid");
    }

    void Render (benchmark::State& state)
    {
        renderChain (state, pictureWidth, pictureHeight, (int) state.range (0), (int) state.range (1));
    }

    /** A 24-megapixel final render (6000 x 4000, final tiles): how the workers scale. */
    void FinalRender24MP (benchmark::State& state)
    {
        renderChain (state, 6000, 4000, (int) state.range (0), finalTiles);
    }

    /** A line of /proc/self/status in megabytes ("VmRSS", "VmHWM"). */
    using bench::statusMegabytes;

    /** A 200-megapixel render (16330 x 12250, final tiles, 8 workers) whose three cache items
        (2.4 GB together) must live within a 2 GB budget: items go to disk and the render completes.
        Prints the peak resident memory of the render ("peak MB"; the peak is reset before it), the
        resident memory before it ("base MB") and "limit MB" = budget + 25 % + base. */
    void BudgetRender200MP (benchmark::State& state)
    {
        initialiseOnce();
        configure (8, finalTiles);
        constexpr juce::int64 budget = (juce::int64) 2 << 30;
        auto* cache = ImageCacheManager::getInstance();
        cache->setMemoryBudget (budget);

        Chain chain (16330, 12250);
        double base = 0, peak = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            chain.invalidate();
            base = statusMegabytes ("VmRSS");
            std::ofstream ("/proc/self/clear_refs") << "5";   // resets the peak to the current size
            state.ResumeTiming();

            renderPinSynchronously (chain.pin(), nullptr);

            state.PauseTiming();
            peak = statusMegabytes ("VmHWM");
            if (! chain.pin()->getOutputArea().has_value() || chain.pin()->isDirty())
                state.SkipWithError ("the render did not complete");
            state.ResumeTiming();
        }

        const double limit = (double) budget / (1 << 20) * 1.25 + base;
        state.counters["peak MB"] = peak;
        state.counters["base MB"] = base;
        state.counters["limit MB"] = limit;
        state.SetLabel (peak <= limit ? "within the budget" : "PAST THE BUDGET");
        cache->setMemoryBudget (0);
    }

    /** Records the wall time of each run, so that speed-ups against one worker can be reported.
        Under --benchmark_repetitions a run is set against the one-worker run of the same repetition,
        a mean or median against the one-worker mean or median; spreads (stddev, cv) get no speed-up. */
    class SpeedupReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            auto copy = runs;

            for (auto& run : copy)
            {
                const auto& name = run.run_name.function_name;

                const bool grid = name == "Render";
                if ((! grid && name != "FinalRender24MP") || run.iterations <= 0 || run.error_occurred)
                    continue;

                // A repetition by its index; an aggregate by its name, and only the ones that are times.
                std::string which;
                if (run.run_type == Run::RT_Iteration)
                    which = std::to_string (run.repetition_index);
                else if (run.aggregate_name == "mean" || run.aggregate_name == "median")
                    which = run.aggregate_name;
                else
                    continue;

                // "workers:N/tiling:M", or "workers:N" (the 24-megapixel case, keyed apart)
                const juce::String args (run.run_name.args);
                const int workers = args.upToFirstOccurrenceOf ("/", false, false).fromFirstOccurrenceOf (":", false, false).getIntValue();
                const int tiling = grid ? args.fromFirstOccurrenceOf ("/", false, false).fromFirstOccurrenceOf (":", false, false).getIntValue()
                                        : -1;
                const double seconds = run.GetAdjustedRealTime();
                const auto key = std::make_pair (tiling, which);

                if (workers == 1)
                    oneWorker[key] = seconds;

                if (auto it = oneWorker.find (key); it != oneWorker.end() && seconds > 0)
                    run.counters["speedup"] = benchmark::Counter (it->second / seconds);
            }

            ConsoleReporter::ReportRuns (copy);
        }

    private:
        std::map<std::pair<int, std::string>, double> oneWorker;
    };

    //==============================================================================
    /** Callbacks that note when the first tile arrives and when the job ends. */
    class LatencyCallbacks : public IRenderCallbacks
    {
    public:
        void tileRendered (const XImage*, juce::Rectangle<int>, OutputPin*) override
        {
            std::lock_guard<std::mutex> lock (mutex);

            if (firstTile == 0)
                firstTile = juce::Time::getMillisecondCounterHiRes();

            changed.notify_all();
        }

        void renderFinished (bool, OutputPin*) override
        {
            std::lock_guard<std::mutex> lock (mutex);
            finished = true;
            changed.notify_all();
        }

        void progressChanged (double, OutputPin*, const juce::String&) override {}
        void renderStarted (int, int, int, OutputPin*) override {}
        void renderReset() override {}
        int getRenderMode() override { return 0; }
        void renderQueued() override {}
        void setRenderItem (IRenderItem*) override {}
        void clearRenderItem (IRenderItem*) override {}
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() override { return {}; }
        juce::String getName() override { return {}; }

        void reset()
        {
            std::lock_guard<std::mutex> lock (mutex);
            firstTile = 0;
            finished = false;
        }

        double waitForFirstTile()
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [this] { return firstTile != 0 || finished; });
            return firstTile;
        }

        void waitForFinish()
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [this] { return finished; });
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        double firstTile = 0;
        bool finished = false;
    };

    void FirstTileLatency (benchmark::State& state)
    {
        initialiseOnce();
        configure (4, previewTiles);

        auto* manager = RenderManager::getInstance();
        manager->startThread();

        const bool small = state.range (0) != 0;
        Chain chain (small ? 512 : pictureWidth, small ? 512 : pictureHeight);
        LatencyCallbacks callbacks;
        state.SetLabel (small ? "512 x 512" : "4000 x 3000");

        for (auto _ : state)
        {
            chain.invalidate();
            callbacks.reset();

            const double start = juce::Time::getMillisecondCounterHiRes();
            manager->enqueueRender (chain.pin(), &callbacks, nullptr, {}, nullptr, 16);
            const double first = callbacks.waitForFirstTile();
            state.SetIterationTime ((first - start) / 1000.0);

            // The rest of the job is not measured: cancel it and let the queue forget it.
            RenderExecutionThread::getInstance()->cancelAndWait();
            callbacks.waitForFinish();

            while (manager->hasCurrentItem())
                juce::Thread::sleep (1);
        }

        manager->signalThreadShouldExit();
        manager->waitForThreadToExit (-1);
    }
}

BENCHMARK (Render)->ArgsProduct ({ { 1, 2, 4, 8 }, { previewTiles, finalTiles, autoGrid } })
    ->ArgNames ({ "workers", "tiling" })->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (FinalRender24MP)->ArgName ("workers")->Arg (1)->Arg (2)->Arg (4)->Arg (8)
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (BudgetRender200MP)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (FirstTileLatency)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);

int main (int argc, char** argv)
{
    const auto services = quill::installEngineServices();   // the render pipeline answers the model, as in the program
    benchmark::Initialize (&argc, argv);
    SpeedupReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}

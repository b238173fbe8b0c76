// A click on a look in the main window's path, for a 24-megapixel photo: an image object of a
// 6000 x 4000 JPEG on a canvas of its size, the preview scale fitted to a 1200 x 800 viewport as
// opening the photo does, and the main viewer (a Viewport2D) as the render's callbacks. The click
// is what the content component does for a style clicked in a browser: the object's whole style
// replaced by the shipped look's (from the shipped style database), the layers rebuilt, and the
// current variation queued as the viewer's preview. The photo is shown once before the first
// look, so its decoded, fitted picture is ready, as it is when the user clicks.
// - "Click/<look>": the time of the whole fitted preview (click to the viewer's renderFinished);
//   counters first_tile_s (click to the first tile copied into the viewer's picture), tiles (the
//   tiles the viewer took) and scale (the preview scale).
// Eight render workers. `--benchmark_filter='Click/Cartoon$'` and the like pick looks.

#include "foundation/AllocationArenas.h"
#include "document/CanvasResizer.h"
#include "bench/DocumentBenchEnvironment.h"
#include "bench/PhotoLikePicture.h"
#include "bench/ShippedLooks.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "filters/BuiltInFilters.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderOrderGenerator.h"
#include "platform/PlatformFolders.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include "ui/viewports/Viewport2D.h"
#include <benchmark/benchmark.h>
#include <atomic>
#include <random>

using namespace quill;

namespace
{
    constexpr int photoWidth = 6000, photoHeight = 4000, viewWidth = 1200, viewHeight = 800, workers = 8;

    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    /** The main viewer, noting when the first tile and the end of a render reach it. */
    struct TimedViewer : Viewport2D
    {
        TimedViewer() : Viewport2D (Viewport2D::mainViewerFlag) {}

        void reset()
        {
            firstTile = 0;
            finished = 0;
            tiles = 0;
        }

        void tileRendered (const XImage* tile, juce::Rectangle<int> rect, OutputPin* pin) override
        {
            Viewport2D::tileRendered (tile, rect, pin);
            double expected = 0;
            firstTile.compare_exchange_strong (expected, now());
            ++tiles;
        }

        void renderFinished (bool cancelled, OutputPin* pin) override
        {
            Viewport2D::renderFinished (cancelled, pin);
            if (! cancelled)
                finished = now();
        }

        std::atomic<double> firstTile { 0 }, finished { 0 };
        std::atomic<int> tiles { 0 };
    };

    /** A photo-like 6000 x 4000 JPEG, written once: soft gradients, a disc and bars with hard
        edges, some noise. */
    juce::File photo (const juce::File& folder)
    {
        return bench::writePhotoLikeJpeg (folder.getChildFile ("click-photo-24mp.jpg"), photoWidth, photoHeight);
    }

    using Look = bench::ShippedLook;

    /** JUCE, a private configuration folder, the engine's and the document's services, the
        shipped style database, a project with the photo's object and the viewer. */
    struct Environment : bench::DocumentBenchServices
    {
        Environment() : DocumentBenchServices ("quill-bench-click")
        {
            RenderOrderGenerator::getInstance()->setNumThreads (workers);
            startRendering();
            looks = bench::loadShippedLooks();

            viewer.setSize (viewWidth, viewHeight);
            object = addPhotoObject (photo (folder));
            project.getCanvasSetup().applyPreviewScale (viewWidth, viewHeight);
            object->rebuildLayers();

            // The photo shown as opened, before any look.
            preview (600.0);
        }

        static Environment& get()
        {
            static auto* environment = new Environment();   // kept to the end: the viewer stays registered
            return *environment;
        }

        /** Queues the viewer's preview as the content component does and waits for its end. */
        bool preview (double limitSeconds)
        {
            auto* manager = RenderManager::getInstance();
            manager->cancelRequestsFor (&viewer);
            manager->enqueueVariation (project.getCurrentVariation(), &viewer, nullptr, {}, SceneRenderMode::allObjects,
                                       RenderManager::previewPriority);
            const double limit = now() + limitSeconds;
            while (viewer.finished.load() == 0 && now() < limit)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return viewer.finished.load() != 0;
        }

        std::vector<Look> looks;
        TimedViewer viewer;
        Object2D::Ptr object;
    };

    void click (benchmark::State& state, size_t index)
    {
        auto& env = Environment::get();
        auto& look = env.looks[index];

        for (auto _ : state)
        {
            // Whatever an earlier look left on the queue is done before the click.
            while (RenderManager::getInstance()->hasCurrentItem() || env.viewer.hasPendingRenders())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            env.viewer.reset();

            const double start = now();
            auto factory = look.node->createStyleFactory();
            if (factory == nullptr || env.object->applyStyle (factory.get(), nullptr, {}) != 0)
            {
                state.SkipWithError ("the look cannot be applied");
                return;
            }
            env.object->rebuildLayers();
            if (! env.preview (600.0))
            {
                state.SkipWithError ("no whole preview within 600 s");
                return;
            }
            state.SetIterationTime (env.viewer.finished.load() - start);
            state.counters["first_tile_s"] = env.viewer.firstTile.load() > 0 ? env.viewer.firstTile.load() - start : -1.0;
            state.counters["tiles"] = env.viewer.tiles.load();
        }
        state.counters["scale"] = env.project.getCanvasSetup().getPreviewScale();
    }
}

int main (int argc, char** argv)
{
    quill::limitAllocationArenas();   // as the program does at start-up
    // The looks come from the shipped database, read on first use; they name the benchmarks.
    auto& env = Environment::get();
    for (size_t i = 0; i < env.looks.size(); ++i)
        benchmark::RegisterBenchmark (("Click/" + env.looks[i].name).toRawUTF8(),
                                      [i] (benchmark::State& s) { click (s, i); })
            ->Iterations (1)->Unit (benchmark::kMillisecond)->UseManualTime();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RenderManager::getInstance()->stopThread (5000);
    return 0;
}

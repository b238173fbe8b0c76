// The final render of a 24-megapixel photo as the window starts it: an image object of a
// 6000 x 4000 JPEG on a canvas of its size, a shipped look applied, and the project's current
// variation queued by RenderManager::enqueueFinalRender with a virtual target as its callbacks,
// the display's render size budget installed as the main window has it.
// - "Final/<look>/workers:N": the wall time from the request to the target's renderFinished, which
//   comes after the render's result files are written (what the user waits for); counters
//   files_s (the result files of that render written again on their own, from the cached
//   pictures, as the end of the render writes them), files (how many), MB (their bytes) and
//   width/height of the delivered picture (checked against the photo's).
// `--benchmark_filter='Final/Grey/'` and the like pick looks; QUILL_FINAL_SIZE=3000x2000 renders a
// photo of that size instead.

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
#include "graph/RenderResultFiles.h"
#include "graph/RenderVirtualTarget.h"
#include "platform/PlatformFolders.h"
#include "styledb/StyleFactories.h"
#include <benchmark/benchmark.h>
#include <atomic>
#include <cstdlib>

using namespace quill;

namespace
{
    int photoWidth = 6000, photoHeight = 4000;

    void readPhotoSize()
    {
        if (const char* size = std::getenv ("QUILL_FINAL_SIZE"))
        {
            const auto text = juce::String (size);
            const int w = text.upToFirstOccurrenceOf ("x", false, false).getIntValue();
            const int h = text.fromFirstOccurrenceOf ("x", false, false).getIntValue();
            if (w > 0 && h > 0)
            {
                photoWidth = w;
                photoHeight = h;
            }
        }
    }

    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    struct FinalTarget : RenderVirtualTarget
    {
        void renderFinished (bool cancelled, OutputPin*) override
        {
            if (! cancelled)
                finished = now();
        }

        std::atomic<double> finished { 0 };
    };

    juce::File photo (const juce::File& folder)
    {
        return bench::writePhotoLikeJpeg (folder.getChildFile ("final-photo.jpg"), photoWidth, photoHeight);
    }

    struct Environment : bench::DocumentBenchServices
    {
        Environment() : DocumentBenchServices ("quill-bench-final")
        {
            startRendering();
            looks = bench::loadShippedLooks();
            object = addPhotoObject (photo (folder));
            object->rebuildLayers();
        }

        static Environment& get()
        {
            static auto* environment = new Environment();
            return *environment;
        }

        std::vector<bench::ShippedLook> looks;
        Object2D::Ptr object;
    };

    void finalRender (benchmark::State& state, size_t index)
    {
        auto& env = Environment::get();
        auto& look = env.looks[index];
        auto* manager = RenderManager::getInstance();
        RenderOrderGenerator::getInstance()->setNumThreads ((int) state.range (0));

        auto factory = look.node->createStyleFactory();
        if (factory == nullptr || env.object->applyStyle (factory.get(), nullptr, {}) != 0)
        {
            state.SkipWithError ("the look cannot be applied");
            return;
        }
        env.object->rebuildLayers();

        for (auto _ : state)
        {
            while (manager->hasCurrentItem())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            env.object->invalidateSource();

            FinalTarget target;
            const double start = now();
            if (manager->enqueueFinalRender (env.project.getCurrentVariation(), &target, nullptr, nullptr) != 0)
            {
                state.SkipWithError ("the final render was refused");
                return;
            }
            manager->enableRendering();
            const double limit = start + 600.0;
            while (target.finished.load() == 0 && now() < limit)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            if (target.finished.load() == 0)
            {
                state.SkipWithError ("no final render within 600 s");
                return;
            }
            state.SetIterationTime (target.finished.load() - start);

            auto picture = target.takeImage();
            state.counters["width"] = picture != nullptr ? picture->getWidth() : 0;
            state.counters["height"] = picture != nullptr ? picture->getHeight() : 0;
            if (picture == nullptr || picture->getWidth() != photoWidth || picture->getHeight() != photoHeight)
            {
                state.SkipWithError ("the final render is not the photo's size");
                return;
            }
            picture.reset();

            // The files of this render, written once more on their own.
            const juce::File results (getRenderResultsFolder());
            const double filesStart = now();
            writeFinalRenderResultFiles (*env.project.getCurrentVariation(), results.getFullPathName());
            state.counters["files_s"] = now() - filesStart;
            juce::int64 bytes = 0;
            const auto files = results.findChildFiles (juce::File::findFiles, false, "*.bin");
            for (auto& f : files)
                bytes += f.getSize();
            state.counters["files"] = files.size();
            state.counters["MB"] = (double) bytes / 1.0e6;
            for (int i = 0; i < 100 && manager->cancelRequestsFor (&target); ++i) {}
        }
    }
}

int main (int argc, char** argv)
{
    quill::limitAllocationArenas();   // as the program does at start-up
    readPhotoSize();
    auto& env = Environment::get();
    for (size_t i = 0; i < env.looks.size(); ++i)
        benchmark::RegisterBenchmark (("Final/" + env.looks[i].name).toRawUTF8(),
                                      [i] (benchmark::State& s) { finalRender (s, i); })
            ->ArgName ("workers")->Arg (1)->Arg (8)
            ->Iterations (3)->Unit (benchmark::kMillisecond)->UseManualTime();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RenderManager::getInstance()->stopThread (5000);
    return 0;
}

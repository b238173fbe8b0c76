// Batch processing's whole road per image: 50 photographs of 1024 x 768 through a one-filter style
// (an inversion), each loaded into the template object, rendered through the render queue and
// saved as PNG; reported as images per second. The render size budget is a display's, so the
// pictures are rendered and saved at their own size (output_w x output_h, checked). The worker polls its render every 100 ms, so the
// figure shows that granularity as well as the render and the file work.

#include "bench/DocumentBenchEnvironment.h"
#include "app/batch/BatchProcessingThread.h"
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "graph/RenderManager.h"
#include "foundation/ImageFile.h"
#include "tests/kit/DocumentObjects.h"
#include <benchmark/benchmark.h>
#include <atomic>

using namespace quill;

namespace
{
    struct Completion : IProgressChangeListener
    {
        void batchCompleted() override  { done = true; }
        void batchAborted() override    { done = true; }
        void logError (int) override    { ++errors; }
        std::atomic<bool> done { false };
        std::atomic<int> errors { 0 };
    };

    constexpr int imageCount = 50;
}

static void BM_BatchFolder (benchmark::State& state)
{
    auto& env = bench::DocumentBenchEnvironment::get();
    const auto in = env.folder.getChildFile ("batch-in"), out = env.folder.getChildFile ("batch-out");
    if (! in.isDirectory())
    {
        in.createDirectory();
        XImage photo (1024, 768, false);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                photo.setPixelWord (x, y, 0xFF000000u | (uint32_t) ((x & 255) << 16) | (uint32_t) ((y & 255) << 8) | (uint32_t) ((x ^ y) & 255));
        for (int i = 0; i < imageCount; ++i)
            saveImageFile (&photo, in.getChildFile ("photo" + juce::String (i) + ".png").getFullPathName());
    }

    Project project;
    CurrentDocument::setProject (&project);
    project.getCanvasSetup().setSize (1024, 768);
    auto object = test::makeImageObject (std::make_unique<XImage> (1024, 768, true));
    GenericFilter::Ptr invert;
    createFilter (2, &invert);
    object->getGraphManager()->insertFilter (invert.get(), 5, 0);
    object->rebuildLayers();
    project.getCurrentVariation()->addObject (object.get());
    // A display's budget, as the program's window has: without one the headless budget of 800
    // pixels would render these pictures reduced (800 x 600), not what a user waits for.
    RenderManager::getInstance()->setHeadlessRenderSizeBudget (RenderManager::defaultDisplayBudget);
    RenderManager::getInstance()->startThread();

    auto* worker = BatchProcessingThread::getInstance();
    auto* input = BatchProcessingInputThreadFolder::getInstance();
    int failures = 0;
    for (auto _ : state)
    {
        out.deleteRecursively();
        out.createDirectory();
        Completion completion;
        auto provider = std::make_unique<FileListProviderImpl_FromFolder> (in.getFullPathName());
        worker->setUseRenderArea (std::nullopt);
        worker->setRenamingModel (nullptr);
        worker->setTotalCount (provider->getFileCount());
        worker->resetCounters();
        input->setUp (std::move (provider), out.getFullPathName(), "done", ".png", object.get(), &completion);
        worker->start();
        input->start();
        while (! completion.done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        failures += completion.errors;
    }

    // The output is the picture's size.
    const auto saved = out.findChildFiles (juce::File::findFiles, false, "*.png");
    const auto written = saved.isEmpty() ? juce::Image() : juce::ImageFileFormat::loadFrom (saved.getFirst());
    state.counters["output_w"] = written.getWidth();
    state.counters["output_h"] = written.getHeight();
    if (written.getWidth() != 1024 || written.getHeight() != 768)
        state.SkipWithError ("the saved pictures are not 1024 x 768");

    state.SetItemsProcessed (state.iterations() * imageCount);
    state.counters["failures"] = failures;
    while (worker->isThreadRunning() || input->isThreadRunning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    RenderManager::getInstance()->stopThread (2000);
    RenderManager::getInstance()->setHeadlessRenderSizeBudget (RenderManager::defaultHeadlessBudget);
    project.getCurrentVariation()->removeObject (object.get());
    CurrentDocument::setProject (&env.project);
}
BENCHMARK (BM_BatchFolder)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

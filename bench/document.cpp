// The document model's hot paths:
// - "FindObjectAt": the viewport's hit test over 10 image objects of 2000 x 2000 whose results are
//   already computed, at a point covered by all of them (the front ones faint, so the test reads
//   every object) and at a point that misses them all. Each hit reads one pixel of a result, never
//   a copy of the whole image.
// - "ProjectSave" / "ProjectLoad": a project of 10 image objects (a 300 x 200 PNG each), every one
//   with a style of 20 filters, written as a ".prj" file and read back into a new project.

#include "bench/DocumentBenchEnvironment.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "filters/BuiltInFilters.h"
#include "model/pins/OutputPin.h"
#include "platform/PlatformFolders.h"
#include "tests/kit/DocumentObjects.h"
#include "foundation/XImage.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    using Environment = bench::DocumentBenchEnvironment;
    using bench::fillProject;

    void computeResult (Object& o)
    {
        auto* pin = o.getGraphManager()->getResultFilter()->getOutputPin (0);
        if (auto area = pin->getOutputArea())
            pin->getResult (*area);
    }
}

static void BM_FindObjectAt (benchmark::State& state)
{
    auto& env = Environment::get();
    Project project;
    CurrentDocument::setProject (&project);
    project.getCanvasSetup().setSize (3000, 3000);
    auto& variation = *project.getCurrentVariation();

    for (int i = 0; i < 10; ++i)
    {
        // The back one opaque, the others faint: a hit reads them all.
        auto picture = std::make_unique<XImage> (2000, 2000, false);
        fillImage (*picture, juce::Colour ((juce::uint8) 200, (juce::uint8) 100, (juce::uint8) 50, (juce::uint8) (i == 0 ? 255 : 40)), nullptr);
        auto o = test::makeImageObject (std::move (picture), (float) (i * 50), (float) -(i * 50));
        computeResult (*o);
        variation.addObject (o.get());
    }

    const bool hit = state.range (0) == 1;
    const int x = hit ? 1000 : 2900, y = hit ? 1000 : 100;

    for (auto _ : state)
        benchmark::DoNotOptimize (variation.findObjectAt (x, y));

    CurrentDocument::setProject (&env.project);
}
BENCHMARK (BM_FindObjectAt)->Arg (1)->Arg (0)->ArgName ("hit")->Unit (benchmark::kMicrosecond);

static void BM_ProjectSave (benchmark::State& state)
{
    auto& env = Environment::get();
    Project project;
    CurrentDocument::setProject (&project);
    fillProject (project, env.photo);
    const auto file = env.folder.getChildFile ("bench.prj").getFullPathName();

    for (auto _ : state)
        if (project.saveToFile (file) != 0)
            state.SkipWithError ("save failed");

    state.counters["filters"] = (double) project.getCurrentVariation()->getObject (0)->getGraphManager()->getNumFilters();
    state.counters["bytes"] = (double) juce::File (file).getSize();
    CurrentDocument::setProject (&env.project);
}
BENCHMARK (BM_ProjectSave)->Unit (benchmark::kMillisecond);

static void BM_ProjectLoad (benchmark::State& state)
{
    auto& env = Environment::get();
    const auto file = env.folder.getChildFile ("bench-load.prj").getFullPathName();

    {
        Project project;
        CurrentDocument::setProject (&project);
        fillProject (project, env.photo);
        project.saveToFile (file);
    }

    for (auto _ : state)
    {
        Project loaded;
        CurrentDocument::setProject (&loaded);
        if (loaded.loadFromFile (file, false, true) != 0 || loaded.getCurrentVariation()->getNumObjects() != 10)
            state.SkipWithError ("load failed");
        CurrentDocument::setProject (&env.project);
    }
}
BENCHMARK (BM_ProjectLoad)->Unit (benchmark::kMillisecond);

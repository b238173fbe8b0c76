// Project-level undo and its neighbours:
// - "UndoScope": opening and closing one recording scope (two whole-project snapshots and the step's
//   files), "UndoRedo": one undo and one redo, each rebuilding the project from its snapshot. The
//   project holds 10 image objects (a 300 x 200 PNG each) with 20 filters each and a bitmap mask.
// - "AutosaveWrite": writing that project as the autosave file.
// - "AutomaticMask": the automatic mask of 4000 x 3000 at blur 50 %.

#include "bench/DocumentBenchEnvironment.h"
#include "document/AutoSaveMgr.h"
#include "document/DocumentAlphaMap.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "document/undo/ProjectLevelUndo.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilter.h"
#include "filters/BuiltInFilters.h"
#include "platform/PlatformFolders.h"
#include "foundation/XImage.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    /** The shared environment with the project of 10 masked, styled image objects, made once. */
    bench::DocumentBenchEnvironment& environment()
    {
        static bool filled = false;
        auto& env = bench::DocumentBenchEnvironment::get();
        if (! filled)
        {
            filled = true;
            bench::fillProject (env.project, env.photo, [] (Object2D& o)
            {
                auto mask = DocumentAlphaMap::createMap();
                mask->setPaintedMask (std::make_unique<XImage> (300, 200, true));
                o.getResultFilter()->setAlphaMap (mask.get());
            });
            ProjectLevelUndo::getInstance()->setAutosaveCheck ({});
        }
        return env;
    }
}

static void BM_UndoScope (benchmark::State& state)
{
    environment();
    auto& undo = *ProjectLevelUndo::getInstance();
    for (auto _ : state)
    {
        const ProjectStateSaver scope ("Change", false);
        CurrentDocument::getProject()->setName ("changed");
    }
    undo.clearHistory();
}
BENCHMARK (BM_UndoScope)->Unit (benchmark::kMillisecond);

static void BM_UndoRedo (benchmark::State& state)
{
    environment();
    auto& undo = *ProjectLevelUndo::getInstance();
    {
        const ProjectStateSaver scope ("Change", false);
        CurrentDocument::getProject()->setName ("changed");
    }
    for (auto _ : state)
    {
        if (! undo.undoLastStep (true) || ! undo.redo())
            state.SkipWithError ("undo or redo failed");
    }
    undo.clearHistory();
}
BENCHMARK (BM_UndoRedo)->Unit (benchmark::kMillisecond);

static void BM_AutosaveWrite (benchmark::State& state)
{
    environment();
    auto& autosave = *AutoSaveMgr::getInstance();
    for (auto _ : state)
        if (! autosave.writeAutosave())
            state.SkipWithError ("autosave failed");
    autosave.removeAutosave();
}
BENCHMARK (BM_AutosaveWrite)->Unit (benchmark::kMillisecond);

static void BM_AutomaticMask (benchmark::State& state)
{
    XImage image (4000, 3000, false);
    for (auto _ : state)
        DocumentAlphaMap::drawAutoMask (image, 4000, 3000, 100, 50.0f, 0, 10, 5, -5, 50, false, nullptr);
}
BENCHMARK (BM_AutomaticMask)->Unit (benchmark::kMillisecond);

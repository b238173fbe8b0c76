// Project-level undo and its neighbours:
// - "UndoScope": opening and closing one recording scope (two whole-project snapshots and the step's
//   files), "UndoRedo": one undo and one redo, each rebuilding the project from its snapshot. The
//   project holds 10 image objects (a 300 x 200 PNG each) with 20 filters each and a bitmap mask.
// - "AutosaveWrite": writing that project as the autosave file.
// - "AutomaticMask": the automatic mask of 4000 x 3000 at blur 50 %.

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
    struct Environment
    {
        Environment()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-undo", {}, false))
        {
            folder.createDirectory();
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
            new juce::ScopedJuceInitialiser_GUI();   // lives as long as the process
            engine = installEngineServices();
            installBuiltInFilters();
            registerObjectFactories();
            RenderExecutionThread::getInstance();
            services = std::make_unique<DocumentServices>();
            CurrentDocument::setProject (&project);

            juce::Image picture (juce::Image::ARGB, 300, 200, false);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x)
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) (x ^ y), (juce::uint8) 255));
            const auto photo = folder.getChildFile ("photo.png");
            {
                juce::FileOutputStream out (photo);
                juce::PNGImageFormat().writeImageToStream (picture, out);
            }

            auto& variation = *project.getCurrentVariation();
            for (int i = 0; i < 10; ++i)
            {
                Object2D::Ptr o (new Object2D());
                o->declarePropertiesNow();
                o->setImageFile (photo.getFullPathName());
                o->loadContent();
                for (int f = 0; f < 20; ++f)
                {
                    GenericFilter::Ptr filter;
                    if (createFilter (f % 2 == 0 ? 10 : 60, &filter) == 0)
                        o->getGraphManager()->insertFilter (filter.get(), 5, 0);
                }
                o->rebuildLayers();
                auto mask = DocumentAlphaMap::createMap();
                mask->setPaintedMask (std::make_unique<XImage> (300, 200, true));
                o->getResultFilter()->setAlphaMap (mask.get());
                variation.addObject (o.get());
            }
            ProjectLevelUndo::getInstance()->setAutosaveCheck ({});
        }

        static Environment& get()
        {
            static Environment environment;
            return environment;
        }

        juce::File folder;
        std::unique_ptr<EngineServices> engine;
        std::unique_ptr<DocumentServices> services;
        Project project;
    };
}

static void BM_UndoScope (benchmark::State& state)
{
    Environment::get();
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
    Environment::get();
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
    Environment::get();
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

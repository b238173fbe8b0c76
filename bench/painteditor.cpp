// The painting editor and its filter:
// - "PaintingFilterReplay/4096": a painting filter over a 4096² picture holding 200 rectangle fills
//   recorded at 1024², rebuilt after a change of its input (the whole painting replayed once).
// - "PaintingFilterFirstTile16": after that change, 16 threads each ask one 256² tile at once; the
//   time until the first tile arrives (the others wait for the one replay).
// - "PaintingOpen/4096": the same filter opened in the painting editor (the painted picture made
//   and handed over).
// - "ClearSteps/8000": 30 Clear steps in the editor's undo history on an 8000² canvas; the counter
//   "MB" is the resident memory they hold.

#include "bench/ProcessMemory.h"
#include "foundation/XImage.h"
#include "graph/GraphManager.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/result/ResultFilterInstaller.h"
#include "painting/BitmapEditorControl.h"
#include "painting/BitmapEditorFilter.h"
#include "painting/PaintingActions.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/ScopedConfigFolder.h"
#include <benchmark/benchmark.h>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    struct Rig
    {
        explicit Rig (int side)
        {
            static ScopedConfigFolder cache ("quill-bench-painteditor");   // one cache for the whole program
            graph = new GraphManager();
            source = new ColourFilter (0xff808080u, side, side, GenericFilter::sourceKind, "Source");
            graph->addFilter (source.get());
            filter = new BitmapEditorFilter ("Painting", {});
            graph->addFilter (filter.get(), "Painting");
            graph->connectPins (source->getOutputPin (0), filter->getInputPin (0));
            juce::Random random (11);
            for (int i = 0; i < 200; ++i)
            {
                const float x = random.nextFloat() * 900, y = random.nextFloat() * 900;
                filter->recordStrokeBegin (2, "Rectangle Fill", {}, {}, juce::Colour (random.nextInt()).withAlpha (1.0f),
                                           0, 0.5f, 0, 1024, 1024, 0, nullptr, nullptr);
                filter->recordStrokeSegment (0, x, y, nullptr);
                filter->recordStrokeSegment (0, x + 120, y + 80, nullptr);
                filter->recordStrokeEnd (x + 120, y + 80);
            }
            source->invalidate();
        }

        void change()
        {
            source->invalidate();
            source->propertiesUpdated (0);
        }

        PaintingServices services;
        std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> result { installResultFilter() };
        GraphManager::Ptr graph;
        juce::ReferenceCountedObjectPtr<ColourFilter> source;
        BitmapEditorFilter::Ptr filter;
    };

    /** The editor as the clear steps see it: a canvas, its starting picture and a recorder. */
    struct ClearHost : IPaintingActionHost
    {
        explicit ClearHost (int side) : canvas (side, side, true), start (side, side, true)  { model->declarePropertiesNow(); }
        XImage* getCanvasImage() override                      { return &canvas; }
        const XImage* getStartImage() override                 { return &start; }
        XImage* getCloningSourceImage() override               { return nullptr; }
        CanvasSetPropertiesModel& getCanvasSetModel() override { return *model; }
        void setPropertyHandlingEnabled (bool) override        {}
        IMacroRecorder* getActionRecorder() override           { return &recorder; }

        XImage canvas, start;
        CanvasSetPropertiesModel::Ptr model { new CanvasSetPropertiesModel() };
        MacroRecorderImpl recorder;
    };
}

static void PaintingFilterReplay (benchmark::State& state)
{
    Rig rig ((int) state.range (0));
    const juce::Rectangle<int> whole ((int) state.range (0), (int) state.range (0));
    for (auto _ : state)
    {
        rig.change();
        benchmark::DoNotOptimize (rig.filter->getOutputPin (0)->getResult (whole));
    }
}
BENCHMARK (PaintingFilterReplay)->Arg (4096)->Unit (benchmark::kMillisecond);

static void PaintingFilterFirstTile16 (benchmark::State& state)
{
    Rig rig (4096);
    for (auto _ : state)
    {
        rig.change();
        std::atomic<double> first { 1.0e9 };
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::vector<std::thread> workers;
        for (int i = 0; i < 16; ++i)
            workers.emplace_back ([&, i]
            {
                auto tile = rig.filter->getOutputPin (0)->getResult (juce::Rectangle<int> ((i % 4) * 1024, (i / 4) * 1024, 256, 256));
                const double at = juce::Time::getMillisecondCounterHiRes() - start;
                double seen = first.load();
                while (at < seen && ! first.compare_exchange_weak (seen, at)) {}
                benchmark::DoNotOptimize (tile);
            });
        for (auto& w : workers)
            w.join();
        state.SetIterationTime (first.load() / 1000.0);
    }
}
BENCHMARK (PaintingFilterFirstTile16)->UseManualTime()->Unit (benchmark::kMillisecond);

static void PaintingOpen (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Rig rig ((int) state.range (0));
    BitmapEditorControl control;
    control.setBounds (0, 0, 1200, 900);
    for (auto _ : state)
    {
        rig.filter->upstreamPropertiesUpdated (0);   // the painted picture is made anew
        benchmark::DoNotOptimize (rig.filter->openInBitmapEditor (&control));
        control.endSession();
    }
    control.closeSession();
}
BENCHMARK (PaintingOpen)->Arg (4096)->Unit (benchmark::kMillisecond);

static void ClearSteps (benchmark::State& state)
{
    const int side = (int) state.range (0);
    for (auto _ : state)
    {
        ClearHost host (side);
        const double before = bench::statusMegabytes ("VmRSS");
        juce::UndoManager undo (30000, 30);
        for (int i = 0; i < 30; ++i)
        {
            undo.beginNewTransaction ("Clear");
            undo.perform (new ClearAction (host));
        }
        state.counters["MB"] = bench::statusMegabytes ("VmRSS") - before;
    }
}
BENCHMARK (ClearSteps)->Arg (8000)->Iterations (1)->Unit (benchmark::kMillisecond);

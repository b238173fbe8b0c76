// The graph editor's hot paths on generated graphs: a repaint of 150 nodes and 250 links (the
// nodes' drawings are built once, so this is drawing only), and the automatic arrangement of 200
// nodes and 300 links (its relaxations stop at a fixed point; the vertical pass looks only at the
// nodes of a column).
#include "graph/EngineServices.h"
#include "graph/GraphManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "filters/BuiltInFilters.h"
#include "ui/grapheditor/GraphEditor.h"

#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    struct Environment
    {
        Environment()
        {
            new juce::ScopedJuceInitialiser_GUI();   // lives as long as the process
            engine = installEngineServices();
            installBuiltInFilters();
        }
        std::unique_ptr<EngineServices> engine;
    };

    Environment& environment()
    {
        static Environment e;
        return e;
    }

    /** A graph of `twoInput` Blend and `oneInput` Invert filters, each input fed by an earlier
        filter (or the source), the last one feeding the result; links = 2 twoInput + oneInput. */
    GraphManager::Ptr makeGraph (int twoInput, int oneInput)
    {
        environment();
        GraphManager::Ptr graph (new GraphManager());
        GenericFilter::Ptr source;
        createFilter (0, &source);   // a secondary image source
        graph->addFilter (source.get(), "Source");
        juce::Array<GenericFilter*> made { source.get() };
        juce::Random random (7);
        for (int i = 0; i < twoInput + oneInput; ++i)
        {
            GenericFilter::Ptr f;
            createFilter (i < twoInput ? 3 : 2, &f);
            graph->addFilter (f.get(), "F" + juce::String (i));
            for (int input = 0; input < f->getNumInputPins(); ++input)
                graph->connectPins (made[random.nextInt (made.size())]->getOutputPin (0), f->getInputPin (input));
            f->setPosition (random.nextFloat() * 0.8f, random.nextFloat() * 0.8f);
            made.add (f.get());
        }
        return graph;
    }

    void BM_RepaintGraphEditor (benchmark::State& state)
    {
        auto graph = makeGraph (100, 50);
        GraphEditor editor;
        editor.setSize (1600, 1000);
        editor.setGraph (graph.get(), nullptr);
        juce::Image canvas (juce::Image::ARGB, 1600, 1000, true);
        for (auto _ : state)
        {
            juce::Graphics g (canvas);
            editor.paintEntireComponent (g, false);
        }
        state.counters["links"] = (double) editor.getConnections().size();
    }
    BENCHMARK (BM_RepaintGraphEditor)->Unit (benchmark::kMillisecond);

    void BM_AutoArrange (benchmark::State& state)
    {
        auto graph = makeGraph (100, 100);
        GraphEditor editor;
        editor.setSize (1600, 1000);
        editor.setGraph (graph.get(), nullptr);
        for (auto _ : state)
            editor.autoArrange (true);
        state.counters["links"] = (double) editor.getConnections().size();
    }
    BENCHMARK (BM_AutoArrange)->Unit (benchmark::kMillisecond);
}

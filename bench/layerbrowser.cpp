// The Style Layers panel over an object of 30 layers (Invert on each, fed by a 300 x 200 photo,
// all rendered once so that every row has a preview): a rebuild of the Layer objects with their
// previews at the row height of each thumbnail mode, and one layer-mixer move, which sets the
// opacity and visibility of 29 layers and asks for one render.

#include "bench/DocumentBenchEnvironment.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/result/ResultFilter.h"
#include "ui/browsers/LayerBrowser.h"
#include "ui/browsers/ThumbnailModes.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    struct ThirtyLayers
    {
        ThirtyLayers()
        {
            auto& environment = bench::DocumentBenchEnvironment::get();
            object = new Object2D();
            object->declarePropertiesNow();
            object->setImageFile (environment.photo.getFullPathName());
            object->loadContent();
            auto* graph = object->getGraphManager();
            for (int i = 1; i < 30; ++i)
                graph->addSourceLayer (-1, 0);
            object->rebuildLayers();
            for (int i = 0; i < 30; ++i)
            {
                GenericFilter::Ptr invert;
                if (createFilter (2, &invert) == 0)
                    graph->insertFilter (invert.get(), 5, i);
            }
            object->rebuildLayersAndRefresh();
            renderPinSynchronously (object->getResultFilter()->getOutputPin (0), nullptr);
            browser.setSize (320, 600);
            browser.setObject (object.get());
        }

        Object2D::Ptr object;
        LayerBrowser browser;
    };

    void BM_RebuildThirtyLayersWithPreviews (benchmark::State& state)
    {
        bench::DocumentBenchEnvironment::get();
        setThumbnailMode ((int) state.range (0));
        ThirtyLayers layers;
        for (auto _ : state)
        {
            layers.browser.rebuild (true);
            benchmark::DoNotOptimize (layers.browser.getSelectedLayer());
        }
        int withPreview = 0;
        for (int i = 0; i < layers.object->getNumLayers(); ++i)
            if (layers.object->getLayer (i)->getThumbnail (0) != nullptr)
                ++withPreview;
        state.counters["previews"] = withPreview;
        state.SetLabel (getCurrentThumbnailMode().name);
        setThumbnailMode (0);
    }

    void BM_MixerMoveOverThirtyLayers (benchmark::State& state)
    {
        bench::DocumentBenchEnvironment::get();
        ThirtyLayers layers;
        layers.browser.showMixer (true);
        auto& pad = layers.browser.getMixer();
        float t = 0.0f;
        for (auto _ : state)
        {
            t += 0.01f;
            pad.selectorDots[0]->relX = 0.5f + 0.3f * std::cos (t);
            pad.selectorDots[0]->relY = 0.5f + 0.3f * std::sin (t);
            layers.browser.dotsChanged (&pad);
        }
        if (auto* manager = RenderManager::getInstanceWithoutCreating())
            manager->abortAll();
    }
}

BENCHMARK (BM_RebuildThirtyLayersWithPreviews)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MixerMoveOverThirtyLayers)->Unit (benchmark::kMicrosecond);

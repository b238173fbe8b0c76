// The result filter's compositing step: 1024 x 1024 tiles of three layers (a bottom layer at 70 %,
// a Multiply layer at 50 % and a Screen layer at 80 %, each fed by its own generator) composited
// and post-processed, per pull of a whole tile. Every iteration invalidates the result filter only,
// so the layers' pixels come from the image cache and the time is the compositing's own:
// - "Plain": no masks, default post-processing (the strength step draws nothing);
// - "Masked": the top layer masked by an automatic mask built once;
// - "Adjusted": contrast, gamma and hue as well.

#include "graph/GraphManager.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/ResultFilterInstaller.h"
#include "foundation/BlendModes.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/ScopedConfigFolder.h"
#include "tests/kit/StubAlphaMap.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int side = 1024;

    /** Opaque pixels that depend on the canvas position and a seed, keeping no records. */
    GenericFilter::Ptr makeGenerator (int kind, int seed)
    {
        auto* generator = new test::TestGenerator (side, side, kind, seed);
        generator->recording = false;
        return generator;
    }

    /** An automatic mask: a horizontal ramp. */
    class RampMask : public test::StubAlphaMap
    {
    public:
        void renderMaskImage (GenericFilter*, XImage& image, bool, RenderContext*) override
        {
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    auto g = (juce::uint32) (x * 255 / juce::jmax (1, image.getWidth() - 1));
                    image.setPixelWord (x, y, 0xff000000u | g << 16 | g << 8 | g);
                }
        }

        int getMaskStrength() override { return 100; }
        bool canSerialize() const override { return false; }
    };

    void composite (benchmark::State& state, bool masked, bool adjusted)
    {
        static test::ScopedConfigFolder cache ("quill-bench-result");   // one cache for the whole program
        const auto resultFilter = installResultFilter();

        GraphManager::Ptr graph (new GraphManager());
        auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
        auto source = makeGenerator (GenericFilter::sourceKind, 3);
        graph->addFilter (source.get());
        source->invalidate();

        juce::ReferenceCountedArray<GenericFilter> layers;

        for (int seed : { 7, 13, 29 })
        {
            auto layer = makeGenerator (GenericFilter::generatorKind, seed);
            graph->addFilter (layer.get());
            layer->invalidate();
            result->getInputPinForInsert (layer->getOutputPin (0), 1, 0);
            layers.add (layer);
        }

        result->setLayerBlendMode (0, blendScreen);
        result->setLayerOpacity (0, 80);
        result->setLayerBlendMode (1, blendMultiply);
        result->setLayerOpacity (1, 50);
        result->setLayerOpacity (2, 70);

        if (masked)
        {
            AlphaMap::Ptr mask (new RampMask());
            mask->setSourceKind (AlphaMap::automatic);
            result->setLayerAlphaMap (0, mask.get());
        }

        if (adjusted)
        {
            auto& pp = *result->getPostProcessing();
            pp.getProperty (PostProcessing::contrast)->asIntProperty()->setValue (20);
            pp.getProperty (PostProcessing::gamma)->asIntProperty()->setValue (-30);
            pp.getProperty (PostProcessing::hue)->asIntProperty()->setValue (15);
        }

        const juce::Rectangle<int> tile (side, side);

        for (auto _ : state)
        {
            result->invalidate();
            auto image = result->getOutputPin (0)->getResult (tile);
            benchmark::DoNotOptimize (image);
        }

        state.SetItemsProcessed (state.iterations() * side * side);
    }

    void Plain (benchmark::State& state)    { composite (state, false, false); }
    void Masked (benchmark::State& state)   { composite (state, true, false); }
    void Adjusted (benchmark::State& state) { composite (state, false, true); }
}

BENCHMARK (Plain)->Unit (benchmark::kMillisecond);
BENCHMARK (Masked)->Unit (benchmark::kMillisecond);
BENCHMARK (Adjusted)->Unit (benchmark::kMillisecond);

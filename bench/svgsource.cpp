// The SVG source drawing a 4000 x 3000 drawing for a render: every 256 x 256 tile after a change
// of the file (the drawing read again) and after a change of a tone setting (the drawing kept and
// drawn again).

#include "graph/sources/SVGSourceFilter.h"
#include "bench/BenchRenderTarget.h"
#include "graph/GraphManager.h"
#include "tests/kit/RenderTargets.h"
#include <benchmark/benchmark.h>

namespace
{
    using namespace quill;

    /** A drawing of many shapes on a 4000 x 3000 canvas. */
    juce::File drawingFile()
    {
        static const juce::File file = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quill-bench-4000.svg");
            juce::String svg ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"3000\">"
                              "<rect width=\"4000\" height=\"3000\" fill=\"#f0e8d8\"/>");
            juce::Random random (7);

            // Every circle lies inside the canvas, so that the drawing's bounds are the canvas.
            for (int i = 0; i < 400; ++i)
                svg << "<circle cx=\"" << 250 + random.nextInt (3500) << "\" cy=\"" << 250 + random.nextInt (2500) << "\" r=\""
                    << 20 + random.nextInt (200) << "\" fill=\"#" << juce::String::toHexString (random.nextInt (0xffffff)).paddedLeft ('0', 6)
                    << "\" fill-opacity=\"0.6\" stroke=\"#202020\" stroke-width=\"4\"/>";

            svg << "</svg>";
            f.replaceWithText (svg);
            return f;
        }();

        return file;
    }

    struct Setup
    {
        Setup()
        {
            graph = new GraphManager();
            graph->setRenderTargetContext (&environment.target);
            source = new SVGSourceFilter ("SVG", {});
            graph->addFilter (source.get());
            source->setImageFile (drawingFile().getFullPathName(), {}, {}, 0, nullptr);
        }

        ~Setup()
        {
            source = nullptr;
            graph = nullptr;
        }

        int renderAllTiles()    { return bench::renderAllTiles (*source->getOutputPin (0)); }

        test::TestRenderEnvironment environment { 4000, 3000, true, false };
        GraphManager::Ptr graph;
        juce::ReferenceCountedObjectPtr<SVGSourceFilter> source;
    };

    Setup& setup()
    {
        static Setup s;
        return s;
    }

    void BM_SVGSourceNewFile (benchmark::State& state)
    {
        auto& s = setup();

        for (auto _ : state)
        {
            s.source->propertyChanged (BaseImageSourceFilter::imagePathIndex, nullptr);
            state.counters["tiles"] = s.renderAllTiles();
        }

        if (auto area = s.source->getOutputPin (0)->getOutputArea())
            state.counters["outputWidth"] = area->getWidth(), state.counters["outputHeight"] = area->getHeight();
    }

    void BM_SVGSourceToneChange (benchmark::State& state)
    {
        auto& s = setup();
        int step = 0;

        for (auto _ : state)
        {
            s.source->getProperty (BaseImageSourceFilter::brightnessIndex)->asIntProperty()->setValue (10 + (++step % 2));
            s.source->propertyChanged (BaseImageSourceFilter::brightnessIndex, nullptr);
            state.counters["tiles"] = s.renderAllTiles();
        }
    }
}

BENCHMARK (BM_SVGSourceNewFile)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SVGSourceToneChange)->Unit (benchmark::kMillisecond);

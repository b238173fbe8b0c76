// The SVG source drawing a 4000 x 3000 drawing for a render: every 256 x 256 tile after a change
// of the file (the drawing read again) and after a change of a tone setting (the drawing kept and
// drawn again). And drawings of many shapes in one group (10 000 to 100 000) read and drawn.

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

    /** A drawing of `count` small shapes (rectangles, circles and paths in turn) in one group,
        each coloured by `paint` ("fill" or "stroke"), with the group's attributes and what comes
        after the group. */
    juce::String manyShapes (int count, const char* groupAttributes = "", const char* paint = "fill", const char* after = "")
    {
        // Written to a stream: appending to a string measures the string each time.
        juce::MemoryOutputStream svg;
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><g" << groupAttributes << ">";
        juce::Random random (11);
        for (int i = 0; i < count; ++i)
        {
            const int x = random.nextInt (980), y = random.nextInt (980);
            const auto colour = juce::String (" ") + paint + "=\"#" + juce::String::toHexString (random.nextInt (0xffffff)).paddedLeft ('0', 6) + "\"";
            switch (i % 3)
            {
                case 0:  svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"12\" height=\"8\"" << colour << "/>"; break;
                case 1:  svg << "<circle cx=\"" << x + 6 << "\" cy=\"" << y + 6 << "\" r=\"6\"" << colour << "/>"; break;
                default: svg << "<path d=\"M" << x << " " << y << " l12 4 l-8 8 z\"" << colour << "/>"; break;
            }
        }
        svg << "</g>" << after << "</svg>";
        return svg.toString();
    }

    constexpr const char* shade = "<linearGradient id=\"shade\"><stop offset=\"0\" stop-color=\"#204080\"/>"
                                  "<stop offset=\"1\" stop-color=\"#c0a040\"/></linearGradient>";

    void BM_SVGReadManyShapes (benchmark::State& state)
    {
        const auto text = manyShapes ((int) state.range (0));
        for (auto _ : state)
        {
            auto drawing = SVGSourceFilter::parseDrawing (text.toRawUTF8(), text.getNumBytesAsUTF8());
            if (drawing == nullptr)
                state.SkipWithError ("not read");
            benchmark::DoNotOptimize (drawing.get());
        }
    }

    /** The same shapes filled by a gradient whose definition comes after them. */
    void BM_SVGReadManyReferencesToTheEnd (benchmark::State& state)
    {
        const auto text = manyShapes ((int) state.range (0), " fill=\"url(#shade)\"", "stroke",
                                      (juce::String ("<defs>") + shade + "</defs>").toRawUTF8());
        for (auto _ : state)
        {
            auto drawing = SVGSourceFilter::parseDrawing (text.toRawUTF8(), text.getNumBytesAsUTF8());
            if (drawing == nullptr)
                state.SkipWithError ("not read");
            benchmark::DoNotOptimize (drawing.get());
        }
    }

    /** The same shapes in a clipped group, the clipping path and a gradient defined after them,
        as plotting tools write their points. */
    void BM_SVGReadManyClippedShapes (benchmark::State& state)
    {
        const auto text = manyShapes ((int) state.range (0), " clip-path=\"url(#frame)\" fill=\"url(#shade)\"", "stroke",
                                      (juce::String ("<defs><clipPath id=\"frame\"><rect x=\"-10\" y=\"-10\" width=\"1020\" height=\"1020\"/></clipPath>")
                                       + shade + "</defs>").toRawUTF8());
        for (auto _ : state)
        {
            auto drawing = SVGSourceFilter::parseDrawing (text.toRawUTF8(), text.getNumBytesAsUTF8());
            if (drawing == nullptr)
                state.SkipWithError ("not read");
            benchmark::DoNotOptimize (drawing.get());
        }
    }

    void BM_SVGDrawManyShapes (benchmark::State& state)
    {
        const auto text = manyShapes ((int) state.range (0));
        auto drawing = SVGSourceFilter::parseDrawing (text.toRawUTF8(), text.getNumBytesAsUTF8());
        if (drawing == nullptr)
        {
            state.SkipWithError ("not read");
            return;
        }
        XImage picture (2000, 2000, true);
        for (auto _ : state)
            benchmark::DoNotOptimize (SVGSourceFilter::drawInto (*drawing, picture));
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
BENCHMARK (BM_SVGReadManyShapes)->Arg (10000)->Arg (20000)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_SVGReadManyReferencesToTheEnd)->Arg (10000)->Arg (20000)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_SVGReadManyClippedShapes)->Arg (10000)->Arg (20000)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_SVGDrawManyShapes)->Arg (10000)->Arg (20000)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (1);

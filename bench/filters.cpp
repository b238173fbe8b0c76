// The built-in filter frame's cost: each per-pixel colour filter rendering a 4000 x 3000 picture
// in 256 x 256 tiles through a graph (image source -> filter, the source's tiles already in the
// cache), against the same kernel on the same tiles without a graph. The difference is what the
// frame, the pins and the image cache add per tile.
// Also: the first tile and the whole picture of the two filters that measure their whole input
// first (average colour, automatic threshold) against the same filter without that measurement.

#include "bench/BenchRenderTarget.h"
#include "filters/BuiltInFilters.h"
#include "graph/GraphManager.h"
#include "graph/cache/ImageCacheManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilterInstaller.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "kernels/ColourToneKernels.h"
#include "model/FilterProperty.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "platform/PlatformFolders.h"
#include <benchmark/benchmark.h>
#include <functional>

using namespace quill;

namespace
{
    constexpr int width = 4000, height = 3000, tile = 256;

    /** A private configuration folder, a 4000 x 3000 photo-like PNG, and the filters installed. */
    struct Fixture
    {
        Fixture()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-filters", {}, false))
        {
            folder.createDirectory();
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
            installBuiltInFilters();

            juce::Image image (juce::Image::ARGB, width, height, false);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / width), (juce::uint8) ((x ^ y) & 255),
                                                          (juce::uint8) (y * 255 / height), (juce::uint8) (y < height / 2 ? 255 : 160)));
            photo = folder.getChildFile ("photo.png");
            juce::FileOutputStream out (photo);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        ~Fixture()
        {
            ImageCacheManager::deleteInstance();
            folder.deleteRecursively();
        }

        juce::File folder, photo;
        const std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> resultFilter { installResultFilter() };
    };

    Fixture& fixture()
    {
        static Fixture f;
        return f;
    }

    std::vector<juce::Rectangle<int>> tiles()
    {
        std::vector<juce::Rectangle<int>> list;
        for (int y = 0; y < height; y += tile)
            for (int x = 0; x < width; x += tile)
                list.push_back (juce::Rectangle<int> (x, y, tile, tile).getIntersection ({ 0, 0, width, height }));
        return list;
    }

    /** source -> filter of the type; the source's picture prepared and cached once. */
    struct Chain
    {
        explicit Chain (int typeId)
        {
            const auto& photo = fixture().photo;   // installs the filter classes first
            graph = new GraphManager();
            graph->setRenderTargetContext (&target);
            createFilter (0, &source);
            createFilter (typeId, &filter);
            graph->addFilter (source.get());
            graph->addFilter (filter.get());
            graph->connectPins (source->getOutputPin (0), filter->getInputPin (0));
            dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr);
            for (auto r : tiles())
                source->getOutputPin (0)->getResult (r);
        }

        bench::BenchRenderTarget target { width, height };
        GraphManager::Ptr graph;
        GenericFilter::Ptr source, filter;
    };

    struct KernelCase
    {
        const char* name;
        int typeId;
        std::function<int (XImage&)> kernel;
    };

    const std::vector<KernelCase>& kernelCases()
    {
        static const std::vector<KernelCase> cases {
            { "Invert",             2,  [] (XImage& i) { return invertColours (&i, nullptr); } },
            { "BrightnessContrast", 10, [] (XImage& i) { return adjustBrightnessContrast (&i, 0, 0, nullptr); } },
            { "HueSatLight",        11, [] (XImage& i) { return adjustHueSaturationLightness (&i, 0, 0, 0, false, nullptr); } },
            { "Gamma",              60, [] (XImage& i) { return applyGamma (&i, 1.0, nullptr); } },
            { "GrayscaleDesat",     55, [] (XImage& i) { desaturate (i); return 0; } },
            { "Threshold",          37, [] (XImage& i) { return thresholdBlackWhite (&i, 85, nullptr); } },
            { "ChromaKey",          62, [] (XImage& i) { return applyChromaKey (&i, juce::Colour (0xffd3d3d3), 15, false, false, nullptr); } },
            { "LuminanceKey",       23, [] (XImage& i) { return applyLuminanceKey (&i, 0, 255, nullptr); } },
        };
        return cases;
    }

    /** Megapixels per second through the graph, every tile recomputed each iteration. */
    void BM_FilterThroughGraph (benchmark::State& state)
    {
        const auto& c = kernelCases()[(size_t) state.range (0)];
        state.SetLabel (c.name);
        Chain chain (c.typeId);
        const auto list = tiles();

        for (auto _ : state)
        {
            chain.filter->invalidate();
            for (auto r : list)
                benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (r));
        }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    /** The same kernel on copies of the same tiles, without graph, pins or cache. */
    void BM_BareKernel (benchmark::State& state)
    {
        const auto& c = kernelCases()[(size_t) state.range (0)];
        state.SetLabel (c.name);
        Chain chain (c.typeId);
        std::vector<std::unique_ptr<XImage>> sources;
        for (auto r : tiles())
            sources.push_back (chain.source->getOutputPin (0)->getResult (r));

        for (auto _ : state)
            for (auto& s : sources)
            {
                auto copy = XImage::copy (s.get(), nullptr);
                benchmark::DoNotOptimize (c.kernel (*copy));
            }
        state.counters["MP/s"] = benchmark::Counter ((double) width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    /** First tile and whole picture of a filter that measures its whole input first; range(1) 1
        turns the measurement on ("Auto threshold"; the average colour always measures). */
    void BM_WholeInputStatistics (benchmark::State& state)
    {
        const int typeId = (int) state.range (0);
        const bool measure = state.range (1) != 0;
        Chain chain (typeId);
        if (typeId == 37)
            chain.filter->getProperty (1)->asBoolProperty()->setValue (measure);
        state.SetLabel (juce::String (typeId == 56 ? "AverageColor" : measure ? "ThresholdAuto" : "ThresholdFixed").toStdString());
        const auto list = tiles();
        double firstTileSeconds = 0.0;

        for (auto _ : state)
        {
            chain.filter->invalidate();
            const auto start = juce::Time::getHighResolutionTicks();
            benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (list[list.size() / 2]));
            firstTileSeconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
            for (auto r : list)
                benchmark::DoNotOptimize (chain.filter->getOutputPin (0)->getResult (r));
        }
        state.counters["firstTile_ms"] = benchmark::Counter (firstTileSeconds * 1000.0 / (double) state.iterations());
    }
}

BENCHMARK (BM_FilterThroughGraph)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BareKernel)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WholeInputStatistics)->Args ({ 56, 1 })->Args ({ 37, 1 })->Args ({ 37, 0 })->Unit (benchmark::kMillisecond);

// The image file source preparing a 24-megapixel photograph for a render: resize 50 %, brightness,
// contrast, gamma and saturation, and a 30-degree rotation. Measured: the time from a change to the
// first 256 x 256 tile and to all tiles of the output, and the cold pipeline from opening the file.

#include "graph/sources/ImageSourceFilter.h"
#include "bench/BenchRenderTarget.h"
#include "graph/GraphManager.h"
#include "tests/kit/RenderTargets.h"
#include "bench/ProcessMemory.h"
#include "kernels/SideBySide.h"
#include <benchmark/benchmark.h>

namespace
{
    using namespace quill;

    juce::File photograph()
    {
        static const juce::File file = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quill-bench-24mp.jpg");

            if (! f.existsAsFile())
            {
                juce::Image image (juce::Image::RGB, 6000, 4000, false);
                juce::Random random (42);
                juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

                for (int y = 0; y < 4000; ++y)
                    for (int x = 0; x < 6000; ++x)
                        data.setPixelColour (x, y, juce::Colour ((juce::uint8) (x / 24 + random.nextInt (16)),
                                                                 (juce::uint8) (y / 16 + random.nextInt (16)),
                                                                 (juce::uint8) ((x + y) / 40), (juce::uint8) 255));

                juce::FileOutputStream out (f);
                juce::JPEGImageFormat jpeg;
                jpeg.setQuality (0.85f);
                jpeg.writeImageToStream (image, out);
            }

            return f;
        }();

        return file;
    }

    struct Setup
    {
        Setup() { open(); }

        /** A new graph with a new source of the photograph: nothing of an earlier one is reused. */
        void open()
        {
            source = nullptr;
            graph = nullptr;
            graph = new GraphManager();
            graph->setRenderTargetContext (&environment.target);
            source = new ImageSourceFilter ("Source", {});
            graph->addFilter (source.get());

            using I = BaseImageSourceFilter::PropertyIndex;
            for (auto [index, value] : { std::pair { (int) I::resizeIndex, 50 }, { (int) I::brightnessIndex, 10 },
                                         { (int) I::contrastIndex, 15 }, { (int) I::gammaIndex, 20 },
                                         { (int) I::saturationIndex, 25 }, { (int) I::rotationIndex, 30 } })
                source->getProperty (index)->asIntProperty()->setValue (value);

            // The size budget applies to slider changes; the file is set with the values in place.
            source->setImageFile (photograph().getFullPathName(), {}, {}, 0, nullptr);
        }

        int renderAllTiles()    { return bench::renderAllTiles (*source->getOutputPin (0)); }

        ~Setup()
        {
            source = nullptr;
            graph = nullptr;
        }

        /** A change of a tone setting: the next request prepares the picture again. */
        void change (int step)
        {
            auto* brightness = source->getProperty (BaseImageSourceFilter::brightnessIndex)->asIntProperty();
            brightness->setValue (10 + (step % 2));
            source->propertyChanged (BaseImageSourceFilter::brightnessIndex, nullptr);
        }

        test::TestRenderEnvironment environment { 6000, 4000, true, false };
        GraphManager::Ptr graph;
        juce::ReferenceCountedObjectPtr<ImageSourceFilter> source;
    };

    Setup& setup()
    {
        static Setup s;
        return s;
    }

    void BM_ImageSourceFirstTile (benchmark::State& state)
    {
        auto& s = setup();
        auto* pin = s.source->getOutputPin (0);
        int step = 0;

        for (auto _ : state)
        {
            s.change (++step);
            auto tile = pin->getResult (juce::Rectangle<int> (0, 0, 256, 256));
            benchmark::DoNotOptimize (tile.get());
        }

        if (auto area = pin->getOutputArea())
            state.counters["outputWidth"] = area->getWidth(), state.counters["outputHeight"] = area->getHeight();
    }

    void BM_ImageSourceWholeImage (benchmark::State& state)
    {
        auto& s = setup();
        int step = 0;

        for (auto _ : state)
        {
            s.change (++step);
            state.counters["tiles"] = s.renderAllTiles();
        }
    }

    /** The cold pipeline: a new source of the file (decoding it and measuring the output), then
        every tile, asked for on one thread; the argument is the render's thread count, which the
        source's whole-picture work (the adjustments of the rows a turned band needs) goes side by
        side on, as in a render with that many workers. bench/compare_vips.sh sets this against
        the libvips command-line chain. */
    void BM_ImageSourceColdPipeline (benchmark::State& state)
    {
        const int before = getSideBySideThreads();
        setSideBySideThreads ((int) state.range (0));
        auto& s = setup();
        s.open();   // the first source is let go, so that the peak is one pipeline's
        const double base = bench::statusMegabytes ("VmRSS");
        bench::resetPeakMemory();

        for (auto _ : state)
        {
            s.open();
            state.counters["tiles"] = s.renderAllTiles();
        }

        // The process's peak resident size (its libraries and this pipeline), and the part of it
        // above what the process held before.
        const double peak = bench::statusMegabytes ("VmHWM");
        state.counters["peak_MB"] = peak;
        state.counters["above_base_MB"] = peak - base;
        setSideBySideThreads (before);
    }

    /** Serving tiles of a prepared picture: what every request after the first costs. */
    void BM_ImageSourceCachedTile (benchmark::State& state)
    {
        auto& s = setup();
        auto* pin = s.source->getOutputPin (0);
        s.change (0);
        pin->getResult (juce::Rectangle<int> (0, 0, 256, 256));

        for (auto _ : state)
        {
            auto tile = pin->getResult (juce::Rectangle<int> (512, 512, 256, 256));
            benchmark::DoNotOptimize (tile.get());
        }
    }
}

BENCHMARK (BM_ImageSourceFirstTile)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_ImageSourceWholeImage)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_ImageSourceColdPipeline)->Unit (benchmark::kMillisecond)->Iterations (3)->ArgName ("threads")->Arg (1)->Arg (8);
BENCHMARK (BM_ImageSourceCachedTile)->Unit (benchmark::kMicrosecond);

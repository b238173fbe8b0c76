#include "app/savedialog/ImageSaverImpl.h"
#include "foundation/XImage.h"
#include "bench/BenchInput.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    // A full-size output of 6000 x 4000: smooth gradients with fine noise, as a rendered photograph
    // has, so the encoder has real work to do.
    const XImage& output()
    {
        static const std::unique_ptr<XImage> image = bench::makeGradientPhoto (6000, 4000, 11);
        return *image;
    }

    // The JPEG page's size estimate of the full-size output at the slider's first value (80):
    // one encode into a private temporary file, its size read, the file deleted.
    void BM_JpegSizeEstimate6000x4000 (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ImageSaverImpl saver;
        saver.setImage (&output());
        ImageSaveOptions options;
        options.setFormatFloat (0.8f);
        juce::uint32 bytes = 0;

        for (auto _ : state)
        {
            bytes = saver.estimateFileSize (".jpg", options);
            benchmark::DoNotOptimize (bytes);
        }

        state.counters["kBytes"] = bytes / 1000.0;
        state.counters["Mpixel/s"] = benchmark::Counter (24.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
    }
}

BENCHMARK (BM_JpegSizeEstimate6000x4000)->Unit (benchmark::kMillisecond)->Iterations (3);

/*
 * Measures the two ways of making a large XImage: copying another one, and converting a JUCE image
 * without alpha.
 */
#include "foundation/XImage.h"
#include <benchmark/benchmark.h>

using namespace quill;

// A 24-megapixel image, 6000 x 4000.
static void XImageCopy24MP (benchmark::State& state)
{
    XImage img (6000, 4000, true);
    fillImage (img, juce::Colours::orange, nullptr);
    for (auto _ : state)
    {
        auto copy = XImage::copy (&img, nullptr);
        benchmark::DoNotOptimize (copy->getPixelData());
    }
    // Four bytes a pixel, so each iteration counts as 96,000,000 bytes.
    state.SetBytesProcessed ((int64_t) state.iterations() * 6000 * 4000 * 4);
}
BENCHMARK (XImageCopy24MP)->Unit (benchmark::kMillisecond);

static void XImageConvertFromRGB24MP (benchmark::State& state)
{
    juce::Image rgb (juce::Image::RGB, 6000, 4000, true);
    for (auto _ : state)
    {
        // The image is built and destroyed within the iteration, so allocating and freeing it are
        // timed too.
        XImage img (rgb);
        benchmark::DoNotOptimize (img.getPixelData());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * 6000 * 4000);
}
BENCHMARK (XImageConvertFromRGB24MP)->Unit (benchmark::kMillisecond);

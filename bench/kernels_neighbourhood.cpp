/*
 * Times filters that compute a pixel from its surroundings, on a 4096 x 4096 picture. Each case
 * copies the shared source once before its loop and then hands that same copy to the kernel in
 * every iteration, without restoring it. From the second iteration on, a kernel that works in
 * place filters its own earlier output, so the times describe repeated passes.
 */
#include "kernels/NeighbourhoodKernels.h"
#include "bench/BenchInput.h"
#include <benchmark/benchmark.h>
#include <random>

using namespace quill;

namespace
{
    constexpr int side = 4096;

    /** A 4096 x 4096 photograph-like image: smooth gradients with noise, mostly opaque. */
    std::unique_ptr<XImage> makeSource()
    {
        // Takes precedence over the generated picture, so rates are comparable only between runs
        // with the same input.
        if (auto picture = bench::loadInputPicture (side))
            return picture;

        auto image = std::make_unique<XImage> (side, side, false);
        // A fixed seed, so that the noise is the same in every run.
        std::mt19937 random (1);
        for (int y = 0; y < side; ++y)
        {
            auto* line = image->getLine (y);
            for (int x = 0; x < side; ++x)
            {
                const uint32_t n = random() & 0x1f;
                // Red and green share one noise value from 0 to 31, and blue has none. The mask
                // makes bright ends wrap: x = 4095 with n = 31 gives 255 + 31 = 286, stored as 30,
                // which adds hard edges at the right and bottom. Blue peaks at 8190 >> 5 = 255 and
                // does not wrap.
                const uint32_t r = ((x >> 4) + n) & 0xff, g = ((y >> 4) + n) & 0xff, b = ((x + y) >> 5) & 0xff;
                line[x] = 0xff000000u | (r << 16) | (g << 8) | b;
            }
        }
        return image;
    }

    const XImage& source()
    {
        // Made on first use and const afterwards, since all the cases copy from it.
        static const auto image = makeSource();
        return *image;
    }

    void setRate (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter ((double) side * side / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
    }
}

// The benchmark's argument goes to the kernel as its second parameter; 1, 10 and 50 show how the
// time grows with it.
static void BoxBlur (benchmark::State& state)
{
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    for (auto _ : state)
        boxBlur (image.get(), (int) state.range (0), nullptr);
    setRate (state);
}
BENCHMARK (BoxBlur)->Arg (1)->Arg (10)->Arg (50)->Unit (benchmark::kMillisecond);

static void GaussianBlur (benchmark::State& state)
{
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    for (auto _ : state)
        gaussianBlur (image.get(), (float) state.range (0), nullptr);
    setRate (state);
}
BENCHMARK (GaussianBlur)->Arg (5)->Arg (20)->Unit (benchmark::kMillisecond);

static void MedianFilter (benchmark::State& state)
{
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    // The third parameter is the percentile, and 50 makes this the median.
    for (auto _ : state)
        percentileFilter (image.get(), (int) state.range (0), 50, nullptr);
    setRate (state);
}
BENCHMARK (MedianFilter)->Arg (2)->Arg (10)->Unit (benchmark::kMillisecond);

// Sharpening is applied again to its own result, so the contrast the kernel sees can drift away
// from the source's during a run.
static void Sharpen (benchmark::State& state)
{
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    for (auto _ : state)
        sharpen3x3 (image.get(), 100.0f, nullptr);
    setRate (state);
}
BENCHMARK (Sharpen)->Unit (benchmark::kMillisecond);

static void Emboss (benchmark::State& state)
{
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    for (auto _ : state)
        emboss (image.get(), 4, nullptr);
    setRate (state);
}
BENCHMARK (Emboss)->Unit (benchmark::kMillisecond);

static void Mosaic (benchmark::State& state)
{
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    for (auto _ : state)
        mosaic (image.get(), 20, 10.0f, juce::Colours::black, nullptr);
    setRate (state);
}
// Like the other cases without an Arg, this one has fixed settings, so its results are comparable
// only while those constants stay the same.
BENCHMARK (Mosaic)->Unit (benchmark::kMillisecond);

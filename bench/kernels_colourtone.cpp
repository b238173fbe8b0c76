/*
 * Runs colour kernels over a 4096 x 4096 picture and reports megapixels per second. Each row of
 * the table at the end becomes a benchmark whose lambda goes to runKernel, which puts the source
 * pixels back before each call with the timer stopped. A kernel that changes its image in place
 * therefore gets the same input in every iteration.
 */
#include "kernels/ColourToneKernels.h"
#include "kernels/ColouringKernels.h"
#include "bench/BenchInput.h"
#include <benchmark/benchmark.h>
#include <array>
#include <cstring>
#include <functional>
#include <random>

using namespace quill;

namespace
{
    constexpr int side = 4096;

    /** Random colours, one pixel in eight partly transparent, so that the premultiplied paths run. */
    const XImage& source()
    {
        // Built once, on first use. A picture from loadInputPicture takes precedence and the
        // random one is made only without it; both returns need the same type, since the lambda's
        // return type is deduced.
        static const auto image = []
        {
            if (auto picture = bench::loadInputPicture (side))
                return picture;

            auto i = std::make_unique<XImage> (side, side, false);
            // The fixed seed gives the same pixels in every run, so times from different builds
            // can be compared.
            std::mt19937 random (3);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    // The low three bits are all zero for one value in eight. Those pixels keep
                    // their random top byte as alpha, and the other seven are forced to 255:
                    // 0x12345678 stays as it is, 0x12345679 becomes 0xff345679.
                    uint32_t bits = random();
                    if ((bits & 7) != 0)
                        bits |= 0xff000000u;
                    i->getLine (y)[x] = premultiplyARGB (bits);
                }
            return i;
        }();
        return *image;
    }

    // An inverting table, 0 to 255 and 255 to 0. It is static, so the pointer stays valid after
    // the return.
    const uint8_t* curve()
    {
        static const auto table = []
        {
            std::array<uint8_t, 256> t {};
            for (int i = 0; i < 256; ++i)
                t[(size_t) i] = (uint8_t) (255 - i);
            return t;
        }();
        return table.data();
    }

    using Kernel = std::function<void (XImage*)>;

    void runKernel (benchmark::State& state, const Kernel& kernel)
    {
        auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
        for (auto _ : state)
        {
            state.PauseTiming();
            // Copies all rows as one block, so the working copy must have the source's size and
            // stride. At 4 bytes a pixel without padding that is 4096 x 16384 = 67,108,864 bytes,
            // enough to distort the time of a fast kernel if it were not paused.
            std::memcpy (image->getPixelData(), source().getPixelData(), (size_t) side * (size_t) image->getLineStride());
            state.ResumeTiming();
            kernel (image.get());
        }
        // The value is for one iteration; the flag multiplies it by the iteration count and
        // divides by the time. 16.78 megapixels at 10 ms an iteration give about 1678 MP/s.
        state.counters["MP/s"] = benchmark::Counter ((double) side * side / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
    }
}

// The lambda captures nothing, so a call can use only its parameter image and names visible at
// file scope. A comma outside parentheses would split the macro argument, and braces do not
// prevent that.
#define QUILL_COLOUR_BENCHMARK(name, call) \
    static void name (benchmark::State& state) { runKernel (state, [] (XImage* image) { call; }); } \
    BENCHMARK (name)->Unit (benchmark::kMillisecond);

// The first argument names both the function and the benchmark, so it must be unique in this file.
// A row that needs locals uses a braced block, as AverageColour does: its sums and count start at
// zero in each iteration.
QUILL_COLOUR_BENCHMARK (BrightnessContrast,   adjustBrightnessContrast (image, 20, 30, nullptr))
QUILL_COLOUR_BENCHMARK (HueSaturationLight,   adjustHueSaturationLightness (image, 40, 20, 10, false, nullptr))
QUILL_COLOUR_BENCHMARK (Gamma,                applyGamma (image, 1.8, nullptr))
QUILL_COLOUR_BENCHMARK (Invert,               invertColours (image, nullptr))
QUILL_COLOUR_BENCHMARK (InvertWithAlpha,      invertColoursAndAlpha (image, nullptr))
QUILL_COLOUR_BENCHMARK (ExtractChannel,       extractChannel (image, 5, std::nullopt))
QUILL_COLOUR_BENCHMARK (Equalize,             equalizeImage (image, true, nullptr))
QUILL_COLOUR_BENCHMARK (ThresholdGreyRange,   thresholdGreyRange (image, 60, 200, nullptr))
QUILL_COLOUR_BENCHMARK (ThresholdBlackWhite,  thresholdBlackWhite (image, 128, nullptr))
QUILL_COLOUR_BENCHMARK (ThresholdThree,       thresholdThreeColours (image, 80, 160, juce::Colours::red, juce::Colours::green, juce::Colours::blue, nullptr))
QUILL_COLOUR_BENCHMARK (ToneCurve,            applyToneCurve (image, curve(), nullptr))
QUILL_COLOUR_BENCHMARK (ChromaKey,            applyChromaKey (image, juce::Colours::green, 30, false, false, nullptr))
QUILL_COLOUR_BENCHMARK (LuminanceKey,         applyLuminanceKey (image, 30, 220, nullptr))
QUILL_COLOUR_BENCHMARK (GrayscaleBT709,       grayscaleBT709 (image, nullptr))
QUILL_COLOUR_BENCHMARK (GrayscaleCustom,      grayscaleCustom (image, 3, 5, 2, nullptr))
QUILL_COLOUR_BENCHMARK (GradientMap,          mapGreyToGradient (image, juce::ColourGradient (juce::Colours::navy, 0, 0, juce::Colours::yellow, 300, 0, false), nullptr))
QUILL_COLOUR_BENCHMARK (Desaturate,           desaturate (*image))
QUILL_COLOUR_BENCHMARK (MakeOpaque,           makeOpaque (image, std::nullopt))
QUILL_COLOUR_BENCHMARK (ColorizeMix,          colorizeImage (image, juce::Colour (0xff3080c0u), 0, nullptr))
QUILL_COLOUR_BENCHMARK (AverageColour,        { double sums[3] = {}; int count = 0; accumulateAverageColour (image, sums, count, nullptr); benchmark::DoNotOptimize (sums); })

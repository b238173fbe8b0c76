/*
 * Times geometric kernels on a 4096 x 4096 picture, with the rate counted in pixels of that size
 * whatever the size of the output. Kernels that return a new image read the shared source
 * directly. Those that change their image get a copy, made once before the loop where passes may
 * build on each other, or anew in each iteration where they must not.
 */
#include "kernels/GeometricKernels.h"
#include "kernels/ColouringKernels.h"
#include "bench/BenchInput.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int side = 4096;

    const XImage& source()
    {
        // The generated pattern is the fallback for when loadInputPicture returns nothing; the
        // choice is made once and holds for all cases here.
        static const auto image = []
        {
            if (auto picture = bench::loadInputPicture (side))
                return picture;

            // Every pixel is opaque, so premultiplied and plain values are the same. Channels wrap
            // at 256: x = 40, y = 2 gives 280 & 255 = 0x18, then 0x06 and 40 ^ 2 = 0x2a, together
            // 0xff18062a.
            auto i = std::make_unique<XImage> (side, side, false);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    i->getLine (y)[x] = 0xff000000u | (uint32_t) ((x * 7) & 0xff) << 16 | (uint32_t) ((y * 3) & 0xff) << 8 | (uint32_t) ((x ^ y) & 0xff);
            return i;
        }();
        return *image;
    }

    // The default of 16.78 megapixels an iteration is the source's size, which keeps the rates of
    // cases with different outputs comparable.
    void setRate (benchmark::State& state, double pixels = (double) side * side)
    {
        state.counters["MP/s"] = benchmark::Counter (pixels / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
    }
}

/** Resizing a 4096 x 4096 image: 0 halves it, 1 doubles it (rates in source megapixels). */
static void Resize (benchmark::State& state)
{
    // Gives 2048 or 8192, so doubling writes 16 times as many pixels as halving although both
    // count the same source pixels.
    const int target = state.range (0) == 0 ? side / 2 : side * 2;
    for (auto _ : state)
    {
        // A new pointer for each iteration: allocating and freeing the output are part of the
        // measured time.
        std::unique_ptr<XImage> result;
        resizeToSize (&source(), target, target, result, nullptr);
        benchmark::DoNotOptimize (result.get());
    }
    setRate (state);
}
BENCHMARK (Resize)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** The same without resampling (the nearest pixel): 0 halves, 1 doubles. */
static void ResizeNearest (benchmark::State& state)
{
    const int target = state.range (0) == 0 ? side / 2 : side * 2;
    for (auto _ : state)
    {
        std::unique_ptr<XImage> result;
        resizeKeepingAspect (&source(), target, target, AspectMode::asGiven, result, juce::Graphics::lowResamplingQuality);
        benchmark::DoNotOptimize (result.get());
    }
    setRate (state);
}
BENCHMARK (ResizeNearest)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void Thumbnail (benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<XImage> result;
        createThumbnail (&source(), 256, result, nullptr);
        benchmark::DoNotOptimize (result.get());
    }
    // Counts the pixels of the source, not the few of the thumbnail.
    setRate (state);
}
BENCHMARK (Thumbnail)->Unit (benchmark::kMillisecond);

static void MirrorHorizontal (benchmark::State& state)
{
    // The shared source is const, so the kernel works on a copy. It is made before the loop and
    // not reset, so each pass starts from the result of the last.
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    for (auto _ : state)
        mirrorHorizontal (image.get(), nullptr);
    setRate (state);
}
BENCHMARK (MirrorHorizontal)->Unit (benchmark::kMillisecond);

static void FlipVertical (benchmark::State& state)
{
    auto image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    for (auto _ : state)
        flipVertical (image.get(), nullptr);
    setRate (state);
}
BENCHMARK (FlipVertical)->Unit (benchmark::kMillisecond);

static void OffsetImage (benchmark::State& state)
{
    std::unique_ptr<XImage> image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    // Takes the owning pointer itself where the mirror and flip kernels take a raw one, so image
    // has to remain a unique_ptr. The next pass goes on with whatever it then holds.
    for (auto _ : state)
        offsetImage (image, 3.0f, -3.0f, nullptr);
    setRate (state);
}
BENCHMARK (OffsetImage)->Unit (benchmark::kMillisecond);

static void Checkerboard (benchmark::State& state)
{
    // No source picture is needed; the same side length keeps the default rate right.
    XImage image (side, side, false);
    for (auto _ : state)
        drawCheckerboard (&image, nullptr);
    setRate (state);
}
BENCHMARK (Checkerboard)->Unit (benchmark::kMillisecond);

/** Exif orientation 6 (a quarter turn) of a 4096 x 4096 image. */
static void ExifQuarterTurn (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Copied in each iteration so that the same upright picture is turned every time. The copy
        // is inside the timed part, so the rate covers copy and turn together.
        std::unique_ptr<XImage> image = source().createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
        applyExifOrientation (image, 6);
        benchmark::DoNotOptimize (image.get());
    }
    setRate (state);
}
BENCHMARK (ExifQuarterTurn)->Unit (benchmark::kMillisecond);

static void RotateThirtyDegrees (benchmark::State& state)
{
    for (auto _ : state)
    {
        // The angle is in radians: pi / 6 = 0.5235988 is 30 degrees. The result is a new image, so
        // the source needs no copy.
        auto image = rotateImage (source(), 0.5235988f);
        benchmark::DoNotOptimize (image.get());
    }
    setRate (state);
}
BENCHMARK (RotateThirtyDegrees)->Unit (benchmark::kMillisecond);

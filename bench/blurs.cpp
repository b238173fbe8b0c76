// The blur family's own kernels on 4096 x 4096: majority and edge-preserving blur (fast and, on a
// 1024 x 1024 crop, the literal forms they replace), high pass, motion blur (and on the crop the
// per-sample overlays it replaces) and noise distortion.
#include "kernels/DetailKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/SketchKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/ImageRowTable.h"
#include "filters/colour/EdgeDetectorFilter.h"
#include <cstring>
#include "bench/BenchInput.h"
#include <benchmark/benchmark.h>
#include <random>

using namespace quill;

namespace
{
    constexpr int side = 4096;

    /** A photograph-like picture: smooth gradients with noise, opaque. */
    std::unique_ptr<XImage> makeSource (int size)
    {
        if (auto picture = bench::loadInputPicture (size))
            return picture;

        auto image = std::make_unique<XImage> (size, size, false);
        std::mt19937 random (1);
        for (int y = 0; y < size; ++y)
        {
            auto* line = image->getLine (y);
            for (int x = 0; x < size; ++x)
            {
                const uint32_t n = random() & 0x1f;
                // The mask wraps sums past 255: in the 4096 picture red at x = 4095 is 255 + n, so
                // n = 31 gives 30. In the 1024 picture the sum is at most 63 + 31 = 94. Blue
                // carries no noise.
                const uint32_t r = ((x >> 4) + n) & 0xff, g = ((y >> 4) + n) & 0xff, b = ((x + y) >> 5) & 0xff;
                line[x] = 0xff000000u | (r << 16) | (g << 8) | b;
            }
        }
        return image;
    }

    // Both pictures are built on the first call, whichever size is asked for, and stay until the
    // program ends. Any size other than side gets the 1024 picture, so only these two sizes may be
    // passed. The benchmarks share them, so one that changes pixels has to work on copyOfSource.
    const XImage& source (int size = side)
    {
        static const auto large = makeSource (side);
        static const auto small = makeSource (1024);
        return size == side ? *large : *small;
    }

    std::unique_ptr<XImage> copyOfSource (int size = side)
    {
        return XImage::copy (&source (size), nullptr);
    }

    // The library multiplies this value by the iterations and divides by the time, so it must be
    // the megapixels of a single pass. The size has to match the picture used: 1024 gives 1.05,
    // while the default would give 16.78 and a rate sixteen times too high.
    void setRate (benchmark::State& state, int size = side)
    {
        state.counters["MP/s"] = benchmark::Counter ((double) size * size / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
    }
}

// The copy is made before the timed loop and filtered in place. range (0) is the radius, range (1)
// switches blurred edges on.
static void Majority (benchmark::State& state)
{
    auto image = copyOfSource();
    for (auto _ : state)
        applyMajority (image.get(), (int) state.range (0), state.range (1) != 0, nullptr);
    setRate (state);
}
BENCHMARK (Majority)->Args ({ 20, 1 })->Args ({ 5, 0 })->Iterations (1)->Unit (benchmark::kMillisecond);

/** range(0) radius, range(1) 1 for the literal form; blurred edges. */
static void Majority1024 (benchmark::State& state)
{
    auto image = copyOfSource (1024);
    const auto kernel = state.range (1) != 0 ? applyMajorityLiteral : applyMajority;
    for (auto _ : state)
        kernel (image.get(), (int) state.range (0), true, nullptr);
    setRate (state, 1024);
}
// The literal and the fast form alternate and each is registered twice, so the output holds two
// figures per form and shows how far they scatter.
BENCHMARK (Majority1024)->Args ({ 20, 1 })->Args ({ 20, 0 })->Args ({ 20, 1 })->Args ({ 20, 0 })->Iterations (1)->Unit (benchmark::kMillisecond);

static void EdgePreservingBlur (benchmark::State& state)
{
    auto image = copyOfSource();
    for (auto _ : state)
        edgePreservingBlur (image.get(), (int) state.range (0), nullptr);
    setRate (state);
}
BENCHMARK (EdgePreservingBlur)->Arg (5)->Arg (10)->Iterations (1)->Unit (benchmark::kMillisecond);

static void EdgePreservingBlurLiteral1024 (benchmark::State& state)
{
    auto image = copyOfSource (1024);
    for (auto _ : state)
        edgePreservingBlurLiteral (image.get(), (int) state.range (0), nullptr);
    setRate (state, 1024);
}
BENCHMARK (EdgePreservingBlurLiteral1024)->Arg (5)->Arg (10)->Iterations (1)->Unit (benchmark::kMillisecond);

static void EdgePreservingBlurFast1024 (benchmark::State& state)
{
    auto image = copyOfSource (1024);
    for (auto _ : state)
        edgePreservingBlur (image.get(), (int) state.range (0), nullptr);
    setRate (state, 1024);
}
BENCHMARK (EdgePreservingBlurFast1024)->Arg (5)->Arg (10)->Unit (benchmark::kMillisecond);

static void HighPass (benchmark::State& state)
{
    auto image = copyOfSource();
    for (auto _ : state)
        highPass (image.get(), (float) state.range (0), nullptr);
    setRate (state);
}
BENCHMARK (HighPass)->Arg (20)->Unit (benchmark::kMillisecond);

static void MotionBlur (benchmark::State& state)
{
    auto destination = copyOfSource();
    // The shared source is read through a const pointer and the result goes to destination, so a
    // pass never sees the output of another.
    for (auto _ : state)
        motionBlur (&source(), destination.get(), (int) state.range (0), 30, 0, false, nullptr);
    setRate (state);
}
BENCHMARK (MotionBlur)->Arg (50)->Arg (300)->Iterations (1)->Unit (benchmark::kMillisecond);

/** range(0) distance, range(1) angle, range(2) 1 for the per-sample overlays it replaces. */
static void MotionBlur1024 (benchmark::State& state)
{
    auto destination = copyOfSource (1024);
    // Both forms are called through one pointer type, so a parameter added to one has to be added
    // to the other.
    const auto kernel = state.range (2) != 0 ? motionBlurBySamples : motionBlur;
    for (auto _ : state)
        kernel (&source (1024), destination.get(), (int) state.range (0), (int) state.range (1), 0, false, nullptr);
    setRate (state, 1024);
}
BENCHMARK (MotionBlur1024)->Args ({ 50, 30, 1 })->Args ({ 50, 30, 0 })->Args ({ 50, 0, 1 })->Args ({ 50, 0, 0 })
                          ->Args ({ 12, 30, 1 })->Args ({ 12, 30, 0 })->Iterations (1)->Unit (benchmark::kMillisecond);

/** The Motion look's streak (a twentieth of the longer side) on a photo of range(0) x range(1),
    at range(2) degrees, one thread: the kernel as one tile worker runs it. */
static void MotionBlurPhoto (benchmark::State& state)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    auto picture = std::make_unique<XImage> (w, h, false);
    std::mt19937 random (1);
    for (int y = 0; y < h; ++y)
    {
        auto* line = picture->getLine (y);
        for (int x = 0; x < w; ++x)
        {
            const uint32_t n = random() & 0x1f;
            // The mask matters for blue too at 6000 x 4000: x + y reaches 9998, which shifts to
            // 312 and is masked to 56. Unmasked, it would spill into green.
            line[x] = 0xff000000u | ((((x >> 4) + n) & 0xff) << 16) | ((((y >> 4) + n) & 0xff) << 8) | (((x + y) >> 5) & 0xff);
        }
    }
    auto destination = std::make_unique<XImage> (w, h, false);
    // Integer division: 1732 gives a distance of 86 and 6000 gives 300, so the larger photo also
    // gets the longer streak.
    const int distance = juce::jmax (w, h) / 20;
    for (auto _ : state)
        motionBlur (picture.get(), destination.get(), distance, (int) state.range (2), 0, false, nullptr);
    // kInvert turns the rate into seconds per megapixel: 24 megapixels in 6 s are 4 per second,
    // shown as 0.25. Lower is faster here, unlike MP/s.
    state.counters["s/MP"] = benchmark::Counter ((double) w * h / 1.0e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (MotionBlurPhoto)->Args ({ 1732, 1155, 0 })->Args ({ 1732, 1155, 30 })->Args ({ 6000, 4000, 0 })->Args ({ 6000, 4000, 30 })
                           ->Iterations (1)->Unit (benchmark::kMillisecond);

static void NoiseDistortion (benchmark::State& state)
{
    auto destination = copyOfSource();
    for (auto _ : state)
        distortWithNoise (&source(), destination.get(), 0.1, (int) state.range (0), 7, 1.0f, false, nullptr);
    setRate (state);
}
BENCHMARK (NoiseDistortion)->Arg (0)->Arg (15)->Iterations (1)->Unit (benchmark::kMillisecond);

static void EdgeTangentFlow (benchmark::State& state)
{
    // Defaults (kernel 1, one pass) and kernel 5 with 20 passes, on a 2048 x 2048 grey map.
    auto image = copyOfSource();
    std::unique_ptr<XImage> half;
    // Resampling and building the table come before the loop, so the timing covers edgeTangentFlow
    // alone.
    resizeToSize (image.get(), 2048, 2048, half, nullptr);
    auto table = ImageRowTable::build (*half);
    for (auto _ : state)
        benchmark::DoNotOptimize (table->edgeTangentFlow ((int) state.range (1), (int) state.range (0), 10.0f, false, nullptr));
    setRate (state, 2048);
}
// The call hands range (1) over before range (0), so { 5, 20 } reaches edgeTangentFlow as 20, then
// 5.
BENCHMARK (EdgeTangentFlow)->Args ({ 1, 1 })->Args ({ 5, 20 })->Iterations (1)->Unit (benchmark::kMillisecond);

static void EdgeDetectorWorkingCopy (benchmark::State& state)
{
    // The edge detector's work on a 12-megapixel photo: resampled to its working size, Sobel map,
    // thinning and tracing.
    auto photo = std::make_unique<XImage> (4000, 3000, false);
    // The photo is the top left 4000 x 3000 of the large picture, at 4 bytes a pixel. With side
    // below 4000 the copy would read past the end of a line.
    const auto& s = source();
    for (int y = 0; y < 3000; ++y)
        std::memcpy (photo->getLine (y), s.getLine (y), 4000 * 4);
    for (auto _ : state)
    {
        // Everything from the resampling on is timed. The table is built anew in each pass because
        // the edge map, the thinning and the tracing run in this order on the same table, each
        // using what the step before left there.
        const auto size = EdgeDetectorTF::workingSize (4000, 3000);
        std::unique_ptr<XImage> copy;
        resizeToSize (photo.get(), size.width, size.height, copy, nullptr);
        auto table = ImageRowTable::build (*copy);
        table->sobelEdges (EdgeDetectorTF::edgeThreshold (90), false, nullptr);
        table->thin (nullptr);
        Strokes strokes;
        table->extractStrokes (20, 500, strokes, nullptr);
        benchmark::DoNotOptimize (strokes.size());
    }
    // 12 is the photo's 4000 x 3000 in megapixels, not the size of the working copy, so the rate
    // stays comparable when workingSize changes.
    state.counters["MP/s"] = benchmark::Counter (12.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (EdgeDetectorWorkingCopy)->Iterations (1)->Unit (benchmark::kMillisecond);

// The pencil sketch at its defaults on a 4000 x 3000 photograph, pulled in 1024 x 1024 tiles (the
// final render's): the first tile draws the whole picture, the others are read from the cache.

#include "bench/FilterBenchGraph.h"
#include "filters/artistic/PencilSketchTransFilter.h"
#include <benchmark/benchmark.h>

static void PencilSketchDefaults (benchmark::State& state)
{
    quill::bench::Chain chain (quill::PencilSketchTransFilter::typeIndex);
    auto* pin = chain.filter->getOutputPin (0);

    for (auto _ : state)
    {
        chain.filter->invalidate();
        int tiles = 0;
        for (int y = 0; y < quill::bench::height; y += 1024)
            for (int x = 0; x < quill::bench::width; x += 1024)
            {
                auto tile = pin->getResult (juce::Rectangle<int> (x, y, 1024, 1024).getIntersection ({ quill::bench::width, quill::bench::height }));
                benchmark::DoNotOptimize (tile.get());
                ++tiles;
            }
        state.counters["tiles"] = tiles;
    }

    state.counters["MP/s"] = benchmark::Counter ((double) quill::bench::width * quill::bench::height / 1.0e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (PencilSketchDefaults)->Iterations (1)->Unit (benchmark::kMillisecond);

// The drawing alone on a 24-megapixel photo-like picture (6000 x 4000, size scale 6, the look's
// defaults), on 1 to 8 threads: "PencilDrawing/threads:N", s/MP of wall time; the CPU column is
// the whole process's, so CPU / Time is the threads' use.
#include "bench/PhotoLikePicture.h"
#include "kernels/PencilSketchKernel.h"
#include "kernels/SideBySide.h"
#include <functional>

namespace
{
    constexpr int bigWidth = 6000, bigHeight = 4000;

    /** Times work on a fresh copy of the 24-megapixel picture on state.range (0) threads. */
    void timeOnCopies (benchmark::State& state, const std::function<void (quill::XImage&)>& work)
    {
        static const auto picture = quill::convertToXImage (quill::bench::makePhotoLikePicture (bigWidth, bigHeight));
        const int before = quill::getSideBySideThreads();
        quill::setSideBySideThreads ((int) state.range (0));
        for (auto _ : state)
        {
            state.PauseTiming();
            auto image = quill::XImage::copy (picture.get(), nullptr);
            state.ResumeTiming();
            work (*image);
            benchmark::DoNotOptimize (image.get());
        }
        quill::setSideBySideThreads (before);
    }
}

static void PencilDrawing (benchmark::State& state)
{
    quill::PencilSketchSettings settings;
    settings.scale = 6.0f;
    timeOnCopies (state, [&] (quill::XImage& image) { quill::drawPencilSketch (&image, settings, nullptr); });
    state.counters["s/MP"] = benchmark::Counter ((double) bigWidth * bigHeight / 1.0e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (PencilDrawing)->ArgName ("threads")->Arg (1)->Arg (2)->Arg (4)->Arg (8)
    ->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The box blur the strokes' angles come from (radius 300: the look's direction filtering of 50 at
// size scale 6) on the same picture: "PencilAngleBlur/threads:N", boxBlurSideBySide on N threads.
#include "kernels/NeighbourhoodKernels.h"

static void PencilAngleBlur (benchmark::State& state)
{
    timeOnCopies (state, [] (quill::XImage& image) { quill::boxBlurSideBySide (&image, 300); });
}
BENCHMARK (PencilAngleBlur)->ArgName ("threads")->Arg (1)->Arg (2)->Arg (4)->Arg (8)
    ->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The drawing's strokes alone, one thread: 200 000 strokes of the pencil looks' sizes at a
// preview's scale (0.2 pixels wide, 3 to 24 long, any angle and sub-pixel place, a slight bend)
// blended over a 1200 x 800 canvas, by the class library's stroke outline, edge table and solid
// fill ("PencilStrokes/library:1") and by the drawing's own stroke ("PencilStrokes/library:0").
#include "kernels/PencilStroke.h"

static void PencilStrokes (benchmark::State& state)
{
    constexpr int canvasWidth = 1200, canvasHeight = 800, count = 200000;
    struct Line { juce::Point<float> a, control, b; };
    std::vector<Line> lines;
    juce::Random random (94);
    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> middle (8.0f + random.nextFloat() * (canvasWidth - 16), 8.0f + random.nextFloat() * (canvasHeight - 16));
        const float length = 3.0f * (float) (1 + random.nextInt (8)), angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        const juce::Point<float> half (std::sin (angle) * length * 0.5f, std::cos (angle) * length * 0.5f);
        const auto control = juce::Line<float> (middle - half, middle + half).getPointAlongLine (length * 0.5f, length * 0.1f * (random.nextFloat() - 0.5f));
        lines.push_back ({ middle + half, control, middle - half });
    }

    juce::Image canvas (juce::Image::ARGB, canvasWidth, canvasHeight, true);
    const juce::Image::BitmapData pixels (canvas, juce::Image::BitmapData::readWrite);
    const auto ink = juce::Colour (0x80000000).getPixelARGB();
    const auto clipOf = [] (const Line& l)
    {
        return juce::Rectangle<float> (l.a, l.b).getUnion ({ l.control, l.control }).expanded (2.2f).getSmallestIntegerContainer()
                   .getIntersection ({ canvasWidth, canvasHeight });
    };

    const juce::PathStrokeType type (0.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path curve, outline;
    quill::PencilStroke stroke (0.2f);
    for (auto _ : state)
    {
        for (const auto& l : lines)
        {
            if (state.range (0) != 0)
            {
                curve.clear();
                curve.startNewSubPath (l.a);
                curve.quadraticTo (l.control, l.b);
                type.createStrokedPath (outline, curve, {}, 1.0f);
                juce::EdgeTable table (clipOf (l), outline, {});
                juce::RenderingHelpers::EdgeTableFillers::renderSolidFill (table, pixels, ink, false, (juce::PixelARGB*) nullptr);
            }
            else
            {
                stroke.makeOutline (l.a, l.control, l.b);
                stroke.fill (pixels, clipOf (l), {}, ink);
            }
        }
        benchmark::DoNotOptimize (pixels.data);
    }
    state.counters["strokes/s"] = benchmark::Counter ((double) count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (PencilStrokes)->ArgName ("library")->Arg (1)->Arg (0)->Iterations (5)->Unit (benchmark::kMillisecond);

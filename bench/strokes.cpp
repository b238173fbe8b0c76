/*
 * Measures how fast batches of strokes are drawn into a tile, by draw type and by smear length,
 * and how long smoothing one long polyline takes. The drawing benchmarks are thin wrappers around
 * one driver, which installs the kernels, builds the stroke list and then times only the
 * rendering. The list comes from a fixed seed, so all draw types get the same paths, widths and
 * colours and their figures can be compared. The smoothing benchmark stands apart and works on a
 * copy of its stroke in each iteration.
 */
#include "foundation/Strokes.h"
#include "foundation/XImage.h"
#include "kernels/StrokeKernelsInstaller.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    /** 10 000 short five-point strokes scattered over a 1024 x 1024 tile, 2 to 10 pixels wide. */
    Strokes::Ptr makeStrokes (int drawType, int smear)
    {
        juce::Random random (1);
        Strokes::Ptr list = new Strokes();
        for (int i = 0; i < 10000; ++i)
        {
            auto s = std::make_unique<Stroke>();
            float x = random.nextFloat() * 1024.0f, y = random.nextFloat() * 1024.0f;
            const float angle = random.nextFloat() * 6.28f;
            for (int k = 0; k < 5; ++k)
            {
                s->addPoint ({ x, y });
                // The heading turns by 0.3 radians per step, so the stroke bends. Four segments of
                // 8 pixels make it 32 pixels long, and one that starts near an edge can leave the
                // tile.
                x += 8.0f * std::cos (angle + 0.3f * (float) k);
                y += 8.0f * std::sin (angle + 0.3f * (float) k);
            }
            const float w = 2.0f + random.nextFloat() * 8.0f;
            s->setWidths (w * 0.5f, w, w * 0.7f);
            // The OR forces full alpha, so every base colour is opaque.
            const juce::Colour c ((juce::uint32) random.nextInt() | 0xFF000000u);
            s->setColours (c, c.brighter (0.3f), c.darker (0.3f));
            // Bristles are made for this draw type alone; the other types are drawn without them.
            if (drawType == Stroke::sprayStamps)
                s->makeBristles (20, 1.5f);
            s->setDrawType (drawType);
            list->addStroke (std::move (s));
        }
        list->setSmearLength (smear);
        return list;
    }

    void drawTypeBenchmark (benchmark::State& state, int drawType, int smear)
    {
        const auto kernels = installStrokeKernels();
        auto strokes = makeStrokes (drawType, smear);
        // Made once and not cleared between iterations, so from the second one on the strokes land
        // on the previous result.
        XImage tile (1024, 1024, true);
        for (auto _ : state)
        {
            strokes->renderInto (tile, nullptr, nullptr);
            benchmark::DoNotOptimize (tile.getPixelData());
        }
        state.SetItemsProcessed ((int64_t) state.iterations() * strokes->size());
    }
}

// Strokes per second for each draw type, 10 000 strokes into one 1024 x 1024 tile.
static void StrokesRibbon (benchmark::State& s)      { drawTypeBenchmark (s, Stroke::ribbon, 0); }
static void StrokesSprayStamps (benchmark::State& s) { drawTypeBenchmark (s, Stroke::sprayStamps, 0); }
static void StrokesSoftStamps (benchmark::State& s)  { drawTypeBenchmark (s, Stroke::softStamps, 0); }
static void StrokesPolyline (benchmark::State& s)    { drawTypeBenchmark (s, Stroke::polyline, 0); }
// The smear after drawing, short and long.
static void StrokesPolylineSmear5 (benchmark::State& s)  { drawTypeBenchmark (s, Stroke::polyline, 5); }
// Same strokes as StrokesPolyline, so the difference between the two times is the cost of the
// smear.
static void StrokesPolylineSmear20 (benchmark::State& s) { drawTypeBenchmark (s, Stroke::polyline, 20); }

BENCHMARK (StrokesRibbon)->Unit (benchmark::kMillisecond);
BENCHMARK (StrokesSprayStamps)->Unit (benchmark::kMillisecond);
BENCHMARK (StrokesSoftStamps)->Unit (benchmark::kMillisecond);
BENCHMARK (StrokesPolyline)->Unit (benchmark::kMillisecond);
BENCHMARK (StrokesPolylineSmear5)->Unit (benchmark::kMillisecond);
BENCHMARK (StrokesPolylineSmear20)->Unit (benchmark::kMillisecond);

// Smoothing a 1000-point polyline.
static void StrokeFitBezier1000 (benchmark::State& state)
{
    // A sine wave of 40 pixels amplitude, about 157 points per period, with a repeating 0, 1, 2
    // pixel offset on top as roughness to smooth out.
    Stroke source;
    for (int i = 0; i < 1000; ++i)
        source.addPoint ({ (float) i * 2.0f, 40.0f * std::sin ((float) i / 25.0f) + (float) (i % 3) });
    for (auto _ : state)
    {
        // fitBezier works on the stroke itself, so each iteration needs the rough original again.
        // The copy is part of the measured time.
        auto s = source.createCopy (nullptr);
        s->fitBezier (2.0);
        benchmark::DoNotOptimize (s->getNumPoints());
    }
}
BENCHMARK (StrokeFitBezier1000)->Unit (benchmark::kMicrosecond);

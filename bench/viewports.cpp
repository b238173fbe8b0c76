/*
 * Measures three jobs around the 2D viewport: taking in rendered tiles from several threads,
 * painting, and composing the before picture from blended layers. Each benchmark builds its own
 * viewports under a JUCE initialiser, which must outlive them, and draws its input from one
 * generated pattern, so no image files are needed.
 */
#include "ui/viewports/Viewport2D.h"
#include "foundation/XImage.h"
#include <benchmark/benchmark.h>
#include <thread>

using namespace quill;

namespace
{
    std::unique_ptr<XImage> patternImage (int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
        {
            auto* row = image->getLine (y);
            // Opaque pixels with red following x and green following y, each wrapping at 256: at x
            // = 37 red is 259 & 255 = 3.
            for (int x = 0; x < w; ++x)
                row[x] = 0xFF000000u | (juce::uint32) ((x * 7) & 255) << 16 | (juce::uint32) ((y * 3) & 255) << 8 | 0x60u;
        }
        return image;
    }
}

// A 6000 x 4000 preview filled with 1024 x 1024 tiles delivered by four render threads at once.
static void ViewportTileIntake (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Viewport2D viewport (Viewport2D::mainViewerFlag);
    const auto tile = patternImage (1024, 1024);
    std::vector<juce::Rectangle<int>> tiles;
    // Gives 6 columns by 4 rows, 24 tiles. The last column reaches to 6144 and the last row to
    // 4096, past the edges of the preview.
    for (int y = 0; y < 4000; y += 1024)
        for (int x = 0; x < 6000; x += 1024)
            tiles.push_back ({ x, y, 1024, 1024 });

    for (auto _ : state)
    {
        viewport.renderStarted (6000, 4000, 0, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back ([&, t]
            {
                // Thread t takes tiles t, t + 4, t + 8 and so on, so each delivers 6 tiles and
                // none comes twice.
                for (size_t i = (size_t) t; i < tiles.size(); i += 4)
                    viewport.tileRendered (tile.get(), tiles[i], nullptr);
            });
        for (auto& thread : threads)
            thread.join();
        viewport.renderFinished (false, nullptr);
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) tiles.size());
}
// Wall time is used because the work happens on other threads, which the main thread's CPU time
// would leave out.
BENCHMARK (ViewportTileIntake)->Unit (benchmark::kMillisecond)->UseRealTime();

// Painting a 1920 x 1080 viewport over a 6000 x 4000 preview, at fit (0) and at 100 %, with the
// interpolated (1) and nearest-pixel (2) resampling. Aim: 16 ms.
static void ViewportPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Viewport2D viewport (Viewport2D::mainViewerFlag);
    viewport.setSize (1920, 1080);
    viewport.setPreviewImage (patternImage (6000, 4000));
    viewport.setResamplingChoice ((int) state.range (1));
    if (state.range (0) == 100)
        viewport.zoomOneToOne();

    juce::Image target (juce::Image::ARGB, 1920, 1080, true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        viewport.paint (g);
    }
}
BENCHMARK (ViewportPaint)->ArgsProduct ({ { 0, 100 }, { 1, 2 } })->Unit (benchmark::kMillisecond);

#include "ui/viewports/BuildBeforeImageCommand.h"

// The before picture of five 4000 x 3000 objects in Normal, Multiply, Darken, Lighten and Screen
// over a 4000 x 3000 background.
static void BeforeImageOfFiveObjects (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Viewport2D before (6), main (7);
    const int modes[] { 1, 4, 3, 7, 10 };
    for (auto _ : state)
    {
        // The command takes over its images by move, so they are built anew for each iteration,
        // with the clock stopped.
        state.PauseTiming();
        std::vector<BuildBeforeImageCommand::Layer> layers;
        for (int i = 0; i < 5; ++i)
            layers.push_back ({ patternImage (4000, 3000), i * 10, i * 5, modes[i], 0.8f });
        BuildBeforeImageCommand command (patternImage (4000, 3000), std::move (layers), before, main, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize (command.compose ({}));
    }
}
BENCHMARK (BeforeImageOfFiveObjects)->Unit (benchmark::kMillisecond);

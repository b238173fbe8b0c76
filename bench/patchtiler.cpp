/*
 * Builds one synthetic picture and prepares a PatchTiler from it before the timing loop, so
 * createTiledImage is what gets timed. The throughput is the placement count of the last run times
 * the iterations.
 */
#include "kernels/patches/PatchTiler.h"
#include <benchmark/benchmark.h>
#include <cmath>

using namespace quill;

// The smart tiling of a 512 x 512 source into 2048 x 2048: patch 64, overlap 8, 4 candidates.
static void PatchTiler2048From512 (benchmark::State& state)
{
    XImage source (512, 512, true);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            // Each channel is 128 plus or minus 100, so 28 to 228: never negative before the
            // unsigned cast, and within eight bits for the shifts below.
            const auto r = (juce::uint32) (128 + 100 * std::sin (x / 9.0 + std::sin (y / 17.0)));
            const auto g = (juce::uint32) (128 + 100 * std::cos (y / 7.0 - x / 31.0));
            const auto b = (juce::uint32) (128 + 100 * std::sin ((x + 3 * y) / 13.0));
            source.setPixelWord (x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }

    PatchTiler tiler;
    tiler.buildFromImage (source, 4);
    for (auto _ : state)
    {
        auto image = tiler.createTiledImage (2048, 2048, 64, 8, 0.3f, 4, 1, nullptr);
        benchmark::DoNotOptimize (image->getPixelData());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) tiler.getLastPlacements().size());
}
BENCHMARK (PatchTiler2048From512)->Unit (benchmark::kMillisecond)->Iterations (2);

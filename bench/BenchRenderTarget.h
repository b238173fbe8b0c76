#pragma once

#include "graph/GraphManager.h"
#include "model/filter/FilterRenderEnvironment.h"
#include <benchmark/benchmark.h>
#include <atomic>
#include <thread>
#include <vector>

namespace quill::bench
{
    /** The render target of a benchmark's graphs: a canvas of the given size at scale 1, a
        project open, pins rendering on the calling thread. Installed as the render environment
        for its lifetime. */
    struct BenchRenderTarget : IRenderTargetContext, IFilterRenderEnvironment
    {
        BenchRenderTarget (int w, int h) : width (w), height (h) {}

        void getTargetSize (int& w, int& h) override        { w = width; h = height; }
        float getScale() override                           { return 1.0f; }
        IRenderTargetContext* getTargetContextForCurrentThread() override { return this; }
        bool isFinalRenderRunning() override                { return false; }
        bool hasCurrentProject() override                   { return true; }
        void renderPinSynchronously (OutputPin& pin) override
        {
            if (auto area = pin.getOutputArea())
                pin.getResult (*area);
        }

        int width, height;
        const FilterRenderEnvironment::Scoped installation { *this };
    };

    /** Every tile x tile piece of the pin's output, row by row, as a display asks for them; the
        number of pieces. */
    inline int renderAllTiles (OutputPin& pin, int tile = 256)
    {
        const auto area = pin.getOutputArea().value_or (juce::Rectangle<int>());
        int tiles = 0;
        for (int y = 0; y < area.getHeight(); y += tile)
            for (int x = 0; x < area.getWidth(); x += tile)
            {
                auto piece = pin.getResult (juce::Rectangle<int> (x, y, tile, tile));
                benchmark::DoNotOptimize (piece.get());
                ++tiles;
            }
        return tiles;
    }

    /** Runs `job (i)` for i = 0 .. count - 1, `workers` threads taking the next i at once (the
        calling thread is one of them), as the render workers take tiles. */
    template <typename Job>
    void runOnWorkers (size_t count, int workers, Job&& job)
    {
        std::atomic<size_t> next { 0 };
        auto work = [&]
        {
            for (size_t i; (i = next++) < count;)
                job (i);
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < workers; ++t)
            pool.emplace_back (work);
        work();
        for (auto& t : pool)
            t.join();
    }
}

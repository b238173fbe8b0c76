#pragma once

#include "graph/GraphManager.h"
#include "model/filter/FilterRenderEnvironment.h"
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

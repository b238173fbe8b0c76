#pragma once

#include "graph/GraphManager.h"
#include "model/filter/FilterRenderEnvironment.h"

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
}

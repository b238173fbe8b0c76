#pragma once

// What a render asks of its surroundings, as tests answer it: a callback target that counts the
// cancel questions and progress reports and says "cancelled" when the test wants, a render target
// of a chosen size and scale, a render environment that is installed while it lives, and an output
// pulled tile by tile as the render workers pull it.

#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "model/pins/OutputPin.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace quill::test
{
    /** Counts the cancel questions and progress units and answers "cancelled" once any of its
        conditions holds: from the question after the first `cancelFrom` ones on, once `units`
        reaches `cancelAfterUnits`, or while `cancel` is set. Safe to ask from several threads. */
    struct CountingTarget : public IRenderCallbackTarget
    {
        /** Never cancels with the defaults; 0 cancels at the first question. */
        explicit CountingTarget (int cancelFromQuestion = -1, double renderScale = 1.0)
            : cancelFrom (cancelFromQuestion), scale (renderScale) {}

        void reportRenderProgress (juce::int64 u) override  { units += u; ++reports; }

        bool isRenderCancelled() override
        {
            const int asked = ++questions;
            return cancel.load()
                || (cancelAfterUnits >= 0 && units.load() >= cancelAfterUnits)
                || (cancelFrom >= 0 && asked > cancelFrom);
        }

        double getRenderScale() override                     { return scale; }

        int cancelFrom;
        juce::int64 cancelAfterUnits = -1;
        std::atomic<bool> cancel { false };
        double scale;

        std::atomic<int> questions { 0 }, reports { 0 };
        std::atomic<juce::int64> units { 0 };
    };

    /** A render target of the size and scale the test sets. */
    struct TestTarget : public IRenderTargetContext
    {
        TestTarget (int w = 0, int h = 0) : width (w), height (h) {}

        void getTargetSize (int& w, int& h) override { w = width; h = height; }
        float getScale() override                    { return scale; }

        int width, height;
        float scale = 1.0f;
    };

    /** The render environment filters see while it lives: a project is open (unless the test
        says otherwise), the render target is `target`, and a synchronous pin render computes the
        pin's whole output on the calling thread. The previous environment comes back afterwards. */
    class TestRenderEnvironment : public IFilterRenderEnvironment
    {
    public:
        explicit TestRenderEnvironment (int targetWidth = 0, int targetHeight = 0, bool projectOpen = true,
                                        bool rendersSynchronously = true)
            : target (targetWidth, targetHeight), project (projectOpen), renderSynchronously (rendersSynchronously)
        {
        }

        IRenderTargetContext* getTargetContextForCurrentThread() override { return &target; }
        bool isFinalRenderRunning() override    { return finalRender; }
        bool hasCurrentProject() override       { return project; }

        void renderPinSynchronously (OutputPin& pin) override
        {
            ++syncRenders;

            if (renderSynchronously)
                if (auto area = pin.getOutputArea())
                    pin.getResult (*area);
        }

        TestTarget target;
        bool project, finalRender = false;

        /** False leaves a synchronous render to nobody (as when no render display exists). */
        bool renderSynchronously;
        std::atomic<int> syncRenders { 0 };

    private:
        const FilterRenderEnvironment::Scoped installation { *this };

        JUCE_DECLARE_NON_COPYABLE (TestRenderEnvironment)
    };

    /** An area of an output pin assembled from tiles of tileSize² pulled by `threads` threads at
        once (in reverse order when asked); null when a tile gave nothing. */
    inline std::unique_ptr<XImage> renderInTiles (OutputPin& pin, juce::Rectangle<int> area, int tileSize, int threads,
                                                  bool reverseOrder = false)
    {
        std::vector<juce::Rectangle<int>> tiles;
        for (int y = area.getY(); y < area.getBottom(); y += tileSize)
            for (int x = area.getX(); x < area.getRight(); x += tileSize)
                tiles.push_back (juce::Rectangle<int> (x, y, tileSize, tileSize).getIntersection (area));
        if (reverseOrder)
            std::reverse (tiles.begin(), tiles.end());

        auto whole = std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);
        std::atomic<size_t> next { 0 };
        std::atomic<bool> missing { false };
        auto work = [&]
        {
            for (size_t i; (i = next++) < tiles.size();)
            {
                auto tile = pin.getResult (tiles[i]);
                if (tile == nullptr) { missing = true; continue; }
                for (int y = 0; y < tile->getHeight(); ++y)
                    std::memcpy (whole->getLine (tiles[i].getY() - area.getY() + y) + (tiles[i].getX() - area.getX()),
                                 tile->getLine (y), (size_t) tile->getWidth() * 4);
            }
        };

        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back (work);
        work();
        for (auto& t : pool)
            t.join();
        return missing ? nullptr : std::move (whole);
    }
}

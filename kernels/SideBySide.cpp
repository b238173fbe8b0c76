#include "kernels/SideBySide.h"
#include "foundation/XImage.h"
#include <algorithm>
#include <atomic>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace quill
{
    namespace
    {
        std::atomic<int> sideBySideThreads { 1 };
    }

    int getSideBySideThreads() noexcept                 { return std::max (1, sideBySideThreads.load()); }
    void setSideBySideThreads (int threads) noexcept    { sideBySideThreads = std::max (1, threads); }

    void runSideBySide (int count, RenderContext* context, const std::function<void (int, RenderContext*)>& job)
    {
        if (count <= 0)
            return;

        std::atomic<int> next { 0 };
        auto work = [&]
        {
            // A context belongs to one thread: each thread asks its own copy.
            std::optional<RenderContext> own;
            if (context != nullptr)
                own.emplace (context->createSubContext());
            RenderContext* mine = own.has_value() ? &*own : nullptr;
            for (int i; (i = next++) < count;)
            {
                if (RenderContext::isCancelled (mine))
                    break;
                job (i, mine);
            }
        };

        const int threads = std::min (count, getSideBySideThreads());
        std::vector<std::thread> pool;
        pool.reserve ((size_t) threads);
        for (int t = 1; t < threads; ++t)
            pool.emplace_back (work);
        work();
        for (auto& t : pool)
            t.join();
    }

    void runBandsSideBySide (int rows, int bandRows, RenderContext* context,
                             const std::function<void (int, int, RenderContext*)>& job)
    {
        if (rows <= 0)
            return;
        bandRows = std::max (1, bandRows);
        const int bands = (rows + bandRows - 1) / bandRows;
        runSideBySide (bands, context, [&] (int band, RenderContext* c)
        {
            const int top = band * bandRows;
            job (top, std::min (rows, top + bandRows), c);
        });
    }

    bool goesSideBySide (int cols, int rows) noexcept
    {
        return getSideBySideThreads() > 1 && rows > 1 && (juce::int64) cols * rows >= smallestPictureSideBySide;
    }

    bool runRowsSideBySideWhenLarge (int cols, int rows, int shortestBand, RenderContext* context,
                                     const std::function<bool (int, int, RenderContext*)>& job)
    {
        if (cols <= 0 || rows <= 0)
            return true;

        const int threads = getSideBySideThreads();
        if (! goesSideBySide (cols, rows))
            return job (0, rows, context);

        // A few bands a thread, so that uneven bands even out.
        const int bandRows = std::max (std::max (1, shortestBand), std::min (256, rows / (3 * threads)));
        std::atomic<bool> stopped { false }, outOfMemory { false };
        runBandsSideBySide (rows, bandRows, context, [&] (int top, int bottom, RenderContext* c)
        {
            try
            {
                if (! job (top, bottom, c))
                    stopped = true;
            }
            catch (const std::bad_alloc&)
            {
                outOfMemory = true;
            }
        });
        if (outOfMemory)
            throw std::bad_alloc();
        return ! stopped && ! RenderContext::isCancelled (context);
    }

    void drawTransformedInBands (XImage& canvas, const XImage& picture, const juce::AffineTransform& transform,
                                 RenderContext* context)
    {
        drawTransformedInBands (canvas, picture, transform, 256, context);
    }

    void drawTransformedInBands (XImage& canvas, const XImage& picture, const juce::AffineTransform& transform,
                                 int bandRows, RenderContext* context)
    {
        const auto source = picture.getImage();
        runBandsSideBySide (canvas.getHeight(), bandRows, context, [&] (int top, int bottom, RenderContext*)
        {
            juce::Graphics g (canvas.getImage());
            g.reduceClipRegion (0, top, canvas.getWidth(), bottom - top);
            g.drawImageTransformed (source, transform);
        });
    }
}

#include "kernels/SideBySide.h"
#include "foundation/XImage.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <queue>
#include <utility>
#include <thread>
#include <vector>

namespace quill
{
    namespace
    {
        std::atomic<int> sideBySideThreads { 1 };

        // Extra threads running for all side-by-side calls at once: the render's workers may each
        // be in one, and unbounded they would multiply (every thread costs its stack and its own
        // allocation arena of address space, which a capped process runs out of).
        std::atomic<int> extraThreadsRunning { 0 };

        /** Takes up to `wanted` extra threads of at most `most` for all calls at once; returns
            how many. */
        int takeExtraThreads (int wanted, int most)
        {
            int running = extraThreadsRunning.load();
            for (;;)
            {
                const int granted = std::max (0, std::min (wanted, most - running));
                if (granted == 0 || extraThreadsRunning.compare_exchange_weak (running, running + granted))
                    return granted;
            }
        }

        /** One call's jobs, shared with the helpers it asked for: a helper that comes after the
            caller has closed the call (it did the jobs itself meanwhile) leaves at once. */
        struct SharedCall
        {
            std::mutex mutex;
            std::condition_variable finished;
            const std::function<void()>* work = nullptr;
            int active = 0;
            bool closed = false;

            void help()
            {
                {
                    const std::lock_guard<std::mutex> sl (mutex);
                    if (closed)
                        return;
                    ++active;
                }
                (*work)();
                const std::lock_guard<std::mutex> sl (mutex);
                if (--active == 0)
                    finished.notify_all();
            }
        };

        /** Threads kept for the side-by-side calls. Starting and joining seven threads costs about
            a quarter of a millisecond, and a whole-picture stage of a look makes a dozen such calls
            on a picture of a megapixel or less, each of which takes only a few milliseconds: kept
            threads wait for the next call instead. The pool grows to the most helpers the setting
            has allowed and lives as long as the process. */
        class HelperPool
        {
        public:
            static HelperPool& get()
            {
                static auto* pool = new HelperPool();   // never destroyed: a helper may still be waking at exit
                return *pool;
            }

            /** Asks for `count` helpers of the call, starting threads (up to `limit` in all) until
                every request has a thread that is idle or about to be. */
            void post (const std::shared_ptr<SharedCall>& call, int count, int limit)
            {
                const std::lock_guard<std::mutex> sl (mutex);
                for (int i = 0; i < count; ++i)
                    requests.push_back (call);
                while (idle + starting < (int) requests.size() && started < std::min (limit, 64))
                {
                    try
                    {
                        std::thread (&HelperPool::serve, this).detach();
                        ++started;
                        ++starting;
                    }
                    catch (...)
                    {
                        break;   // a capped process: the threads there are take the rest
                    }
                }
                wake.notify_all();
            }

            /** Takes back the call's requests no helper has taken yet. */
            void withdraw (const SharedCall* call)
            {
                const std::lock_guard<std::mutex> sl (mutex);
                requests.erase (std::remove_if (requests.begin(), requests.end(),
                                                [call] (const std::shared_ptr<SharedCall>& r) { return r.get() == call; }),
                                requests.end());
            }

        private:
            HelperPool() = default;

            void serve()
            {
                std::unique_lock<std::mutex> sl (mutex);
                --starting;
                for (;;)
                {
                    ++idle;
                    wake.wait (sl, [this] { return ! requests.empty(); });
                    --idle;
                    auto call = std::move (requests.front());
                    requests.pop_front();
                    sl.unlock();
                    call->help();
                    call.reset();
                    sl.lock();
                }
            }

            std::mutex mutex;
            std::condition_variable wake;
            std::deque<std::shared_ptr<SharedCall>> requests;
            int started = 0, idle = 0, starting = 0;
        };

        /** Runs `work` on the calling thread and on up to `extra` helpers at once (the pool keeps
            at most `limit` threads); returns once the caller's run and every helper's that
            started have returned. */
        void runWithHelpers (int extra, int limit, const std::function<void()>& work)
        {
            if (extra <= 0)
            {
                work();
                return;
            }

            std::shared_ptr<SharedCall> call;
            try
            {
                call = std::make_shared<SharedCall>();
                call->work = &work;
                HelperPool::get().post (call, extra, limit);
            }
            catch (...)
            {
                // Without memory for the requests the caller does the jobs alone; requests posted
                // before the failure are withdrawn below like any others.
            }

            work();

            if (call == nullptr)
                return;
            HelperPool::get().withdraw (call.get());
            std::unique_lock<std::mutex> sl (call->mutex);
            call->closed = true;
            call->finished.wait (sl, [&call] { return call->active == 0; });
        }
    }

    std::unique_ptr<XImage> copyInBands (const XImage& picture)
    {
        auto copy = std::make_unique<XImage> (picture.getWidth(), picture.getHeight(), false);
        if (! copy->hasData())
            return nullptr;
        const auto rowBytes = (size_t) picture.getWidth() * 4;
        runBandsSideBySide (picture.getHeight(), 64, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            for (int y = top; y < bottom; ++y)
                std::memcpy (copy->getLine (y), picture.getLine (y), rowBytes);
        });
        return copy;
    }

    void fillInBands (XImage& image, juce::uint32 word)
    {
        runBandsSideBySide (image.getHeight(), 64, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            for (int y = top; y < bottom; ++y)
                std::fill_n (image.getLine (y), image.getWidth(), word);
        });
    }

    namespace
    {
        /** Pixels lent by an XImage: the memory stays the image's. */
        class BorrowedPixels : public juce::ImagePixelData
        {
        public:
            BorrowedPixels (juce::uint8* firstPixel, int w, int h, int stride)
                : juce::ImagePixelData (juce::Image::ARGB, w, h), pixels (firstPixel), lineStride (stride) {}

            std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
            {
                return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
            }

            void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode) override
            {
                const auto offset = (size_t) x * 4 + (size_t) y * (size_t) lineStride;
                bitmap.data = pixels + offset;
                bitmap.size = (size_t) height * (size_t) lineStride - offset;
                bitmap.pixelFormat = juce::Image::ARGB;
                bitmap.lineStride = lineStride;
                bitmap.pixelStride = 4;
            }

            juce::ImagePixelData::Ptr clone() override
            {
                // A copy owns its pixels, as every image's copy does.
                juce::Image copy (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
                const juce::Image::BitmapData out (copy, juce::Image::BitmapData::writeOnly);
                for (int y = 0; y < height; ++y)
                    std::memcpy (out.getLinePointer (y), pixels + (size_t) y * (size_t) lineStride, (size_t) width * 4);
                return copy.getPixelData();
            }

            std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

        private:
            juce::uint8* const pixels;
            const int lineStride;
        };
    }

    juce::Image borrowPixelsOf (const XImage& picture)
    {
        if (picture.getWidth() <= 0 || picture.getHeight() <= 0 || ! picture.hasData())
            return {};
        return juce::Image (juce::ImagePixelData::Ptr (new BorrowedPixels (picture.getPixelData(), picture.getWidth(),
                                                                           picture.getHeight(), picture.getLineStride())));
    }

    int getSideBySideThreads() noexcept                 { return std::max (1, sideBySideThreads.load()); }
    void setSideBySideThreads (int threads) noexcept    { sideBySideThreads = std::max (1, threads); }

    void runSideBySide (int count, RenderContext* context, const std::function<void (int, RenderContext*)>& job)
    {
        runSideBySideOn (0, count, context, job);
    }

    void runSideBySideOn (int threads, int count, RenderContext* context, const std::function<void (int, RenderContext*)>& job)
    {
        if (count <= 0)
            return;

        std::atomic<int> next { 0 };
        std::mutex failureLock;
        std::exception_ptr failure;
        auto work = [&]
        {
            try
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
            }
            catch (...)
            {
                // The first failure (memory running out, say) goes to the caller once every
                // thread has stopped; the others take no new job.
                next = count;
                const std::lock_guard<std::mutex> held (failureLock);
                if (failure == nullptr)
                    failure = std::current_exception();
            }
        };

        const int most = threads > 0 ? std::max (threads, getSideBySideThreads()) : getSideBySideThreads();
        const int extra = takeExtraThreads (std::min (count, threads > 0 ? threads : most) - 1, most);
        runWithHelpers (extra, most, work);
        extraThreadsRunning -= extra;
        if (failure != nullptr)
            std::rethrow_exception (failure);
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

    void runOverlappingInOrder (const std::vector<juce::Rectangle<int>>& areas, juce::Rectangle<int> bounds, int cellSize,
                                RenderContext* context, const std::function<void (int, int, RenderContext*)>& job)
    {
        const int count = (int) areas.size();
        if (count == 0)
            return;

        const int threads = std::min (count, getSideBySideThreads());
        if (threads == 1)
        {
            runSideBySide (1, context, [&] (int, RenderContext* c)
            {
                for (int i = 0; i < count && ! RenderContext::isCancelled (c); ++i)
                    job (i, 0, c);
            });
            return;
        }

        // Each job waits for the last earlier job of every cell it touches: an earlier job that
        // meets it shares a cell with it, and is reached through the chain of that cell's jobs.
        cellSize = std::max (1, cellSize);
        const int across = (bounds.getWidth() + cellSize - 1) / cellSize, down = (bounds.getHeight() + cellSize - 1) / cellSize;
        std::vector<int> lastInCell ((size_t) across * (size_t) down, -1);

        // Cells of separate columns do not meet, so the cells go in strips of columns side by
        // side, each strip taking every job in order. A job that touches several strips may get
        // one predecessor from more than one: it then waits for it once for each, and is told
        // once for each (so the counts still meet).
        const int strips = std::max (1, std::min (threads, across / 16));
        std::vector<std::vector<std::pair<int, int>>> stripEdges ((size_t) strips);
        runSideBySide (strips, nullptr, [&] (int strip, RenderContext*)
        {
            const int left = (int) ((juce::int64) across * strip / strips), right = (int) ((juce::int64) across * (strip + 1) / strips) - 1;
            auto& edges = stripEdges[(size_t) strip];
            edges.reserve ((size_t) count * 4 / (size_t) strips);
            std::vector<int> predecessors;
            for (int i = 0; i < count; ++i)
            {
                const auto r = areas[(size_t) i].getIntersection (bounds);
                if (r.isEmpty())
                    continue;
                const int x0 = std::max (left, (r.getX() - bounds.getX()) / cellSize), x1 = std::min (right, (r.getRight() - 1 - bounds.getX()) / cellSize);
                if (x0 > x1)
                    continue;
                const int y0 = (r.getY() - bounds.getY()) / cellSize, y1 = (r.getBottom() - 1 - bounds.getY()) / cellSize;
                predecessors.clear();
                for (int cy = y0; cy <= y1; ++cy)
                {
                    // Neighbouring cells mostly have one last job: it is looked for once a stretch.
                    int* const row = lastInCell.data() + (size_t) cy * (size_t) across;
                    for (int cx = x0, previous = -1; cx <= x1; ++cx)
                    {
                        const int last = row[cx];
                        if (last != previous && last >= 0 && std::find (predecessors.begin(), predecessors.end(), last) == predecessors.end())
                            predecessors.push_back (last);
                        previous = last;
                    }
                    std::fill (row + x0, row + x1 + 1, i);
                }
                for (const int p : predecessors)
                    edges.emplace_back (p, i);
            }
        });

        std::vector<int> waiting ((size_t) count, 0);
        size_t edgeCount = 0;
        for (const auto& edges : stripEdges)
        {
            edgeCount += edges.size();
            for (const auto& e : edges)
                ++waiting[(size_t) e.second];
        }

        // The jobs that wait for each job, as one array in runs.
        std::vector<int> firstFollower ((size_t) count + 1, 0), followers (edgeCount);
        for (const auto& edges : stripEdges)
            for (const auto& e : edges)
                ++firstFollower[(size_t) e.first + 1];
        for (int i = 0; i < count; ++i)
            firstFollower[(size_t) i + 1] += firstFollower[(size_t) i];
        {
            auto fill = firstFollower;
            for (const auto& edges : stripEdges)
                for (const auto& e : edges)
                    followers[(size_t) fill[(size_t) e.first]++] = e.second;
        }
        stripEdges.clear();

        // A thread goes on with the earliest job its own job made ready, and shares the others
        // through the queue: along a row of work the threads seldom meet at the lock.
        std::vector<std::atomic<int>> remaining ((size_t) count);
        for (int i = 0; i < count; ++i)
            remaining[(size_t) i].store (waiting[(size_t) i], std::memory_order_relaxed);

        std::mutex lock;
        std::condition_variable changed;
        std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
        for (int i = 0; i < count; ++i)
            if (waiting[(size_t) i] == 0)
                ready.push (i);
        std::atomic<int> finished { 0 };
        bool stopped = false;

        runSideBySide (threads, context, [&] (int worker, RenderContext* c)
        {
            std::vector<int> shared;
            for (int next = -1;;)
            {
                if (next < 0)
                {
                    std::unique_lock<std::mutex> held (lock);
                    changed.wait (held, [&] { return stopped || finished.load() == count || ! ready.empty(); });
                    if (stopped || ready.empty())
                        return;
                    next = ready.top();
                    ready.pop();
                }

                const int i = std::exchange (next, -1);
                if (RenderContext::isCancelled (c))
                {
                    const std::lock_guard<std::mutex> held (lock);
                    stopped = true;
                    changed.notify_all();
                    return;
                }
                job (i, worker, c);

                // The last of a job's predecessors to finish makes it ready (the count's
                // release and acquire order every predecessor's pixels before the job).
                shared.clear();
                for (int f = firstFollower[(size_t) i]; f < firstFollower[(size_t) i + 1]; ++f)
                {
                    const int follower = followers[(size_t) f];
                    if (remaining[(size_t) follower].fetch_sub (1, std::memory_order_acq_rel) != 1)
                        continue;
                    if (next < 0)
                    {
                        next = follower;
                    }
                    else
                    {
                        shared.push_back (std::max (next, follower));
                        next = std::min (next, follower);
                    }
                }

                const bool last = finished.fetch_add (1) + 1 == count;
                if (! shared.empty() || last)
                {
                    const std::lock_guard<std::mutex> held (lock);
                    for (const int j : shared)
                        ready.push (j);
                    if (last || shared.size() > 1)
                        changed.notify_all();
                    else
                        changed.notify_one();
                }
            }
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

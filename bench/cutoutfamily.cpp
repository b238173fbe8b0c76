// The whole-picture stages of the cut-paper and cartoon looks on the photo-like picture, alone,
// on 1 to 8 threads (the render order's thread setting, as the render workers follow it):
// - "EdgePreservingBlur/threads:N/radius:R/mp:M": the blur of the whole picture, which the cut
//   and the comic screens ask for before anything else (M = 1: 1200 x 800, a fitted preview;
//   24: 6000 x 4000);
// - "CutoutRegions/threads:N": the cut's patches found on its working copy (768 x 512) already
//   mapped to its colours.
// s/MP is seconds per megapixel of the picture; run the thread counts of one stage in one process
// so that they share the machine's load.

#include "bench/PhotoLikePicture.h"
#include "kernels/CutoutKernels.h"
#include "kernels/SideBySide.h"
#include "kernels/SketchKernels.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

using namespace quill;

namespace
{
    std::unique_ptr<XImage> photo (int w, int h)
    {
        return copyToXImage (bench::makePhotoLikePicture (w, h));
    }

    double processSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    /** The process's CPU time over the wall time of the timed parts (threads busy on average). */
    struct Utilisation
    {
        double cpu = 0, wall = 0, cpu0 = 0, wall0 = 0;
        void start()    { cpu0 = processSeconds(); wall0 = wallSeconds(); }
        void stop()     { cpu += processSeconds() - cpu0; wall += wallSeconds() - wall0; }
        void report (benchmark::State& state) const     { state.counters["cpu/wall"] = wall > 0 ? cpu / wall : 0.0; }
    };

    void perMegapixel (benchmark::State& state, int w, int h)
    {
        state.counters["s/MP"] = benchmark::Counter ((double) w * h / 1.0e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void EdgePreservingBlur (benchmark::State& state)
    {
        const bool large = state.range (2) == 24;
        const int w = large ? 6000 : 1200, h = large ? 4000 : 800;
        const auto picture = photo (w, h);
        setSideBySideThreads ((int) state.range (0));
        Utilisation use;
        for (auto _ : state)
        {
            state.PauseTiming();
            auto image = XImage::copy (picture.get(), nullptr);
            state.ResumeTiming();
            use.start();
            edgePreservingBlur (image.get(), (int) state.range (1), nullptr);
            use.stop();
        }
        setSideBySideThreads (1);
        use.report (state);
        perMegapixel (state, w, h);
    }
    BENCHMARK (EdgePreservingBlur)->ArgsProduct ({ { 1, 8 }, { 3, 12 }, { 1, 24 } })->ArgNames ({ "threads", "radius", "mp" })
        ->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (0.5);
}

/*
 * Times blendImages for the modes from BlendModes::firstMode to lastMode on square images of 1024
 * and 4096 pixels. Each run prepares a source and a pristine destination, from an input picture or
 * a generated pattern, and blends into a third image. That image gets the pristine pixels back
 * before each pass with the clock stopped, so the copy stays out of the figure, which is reported
 * in megapixels per second.
 */
#include "foundation/BlendModes.h"
#include "foundation/XImage.h"
#include "bench/BenchInput.h"
#include <benchmark/benchmark.h>
#include <cstring>

using namespace quill;

namespace
{
    // Premultiplied pixels with varied colour and alpha (about a quarter of them opaque).
    void fillPattern (XImage& image, uint32_t salt)
    {
        uint32_t state = 0x9e3779b9u ^ salt;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            auto* line = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
            {
                state = state * 1664525u + 1013904223u;
                // Top bytes below 64 become alpha 255 and the others stay, so alpha lies in
                // 64..255. Scaling by a / 255 keeps each colour at or below alpha, as
                // premultiplied pixels need: a byte of 200 under alpha 128 becomes 100.
                const uint32_t a = (state >> 24) < 64 ? 255u : (state >> 24);
                const uint32_t r = ((state >> 16) & 0xff) * a / 255;
                const uint32_t g = ((state >> 8) & 0xff) * a / 255;
                const uint32_t b = (((uint32_t) x * 7 + (uint32_t) y) & 0xff) * a / 255;
                line[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }

    // The picture of QUILL_BENCH_INPUT as the source, and upside down as the destination.
    bool useInputPicture (XImage& source, XImage& dest)
    {
        auto picture = bench::loadInputPicture (source.getWidth());
        if (picture == nullptr)
            return false;

        const int side = source.getWidth();
        for (int y = 0; y < side; ++y)
        {
            std::memcpy (source.getLine (y), picture->getLine (y), (size_t) side * 4);
            std::memcpy (dest.getLine (side - 1 - y), picture->getLine (y), (size_t) side * 4);
        }
        return true;
    }

    // Args: mode, side. The destination is restored before every pass (outside the timing), so
    // each pass blends the same pixels. QUILL_BENCH_INPUT gives the pictures of the 4096 size.
    void BlendImages (benchmark::State& state)
    {
        const int mode = (int) state.range (0);
        const int side = (int) state.range (1);

        XImage source (side, side, false), pristine (side, side, false), dest (side, side, false);
        // The side is tested first, so the 1024 size never asks for a picture. Different salts
        // keep the two patterns from being equal.
        if (side != 4096 || ! useInputPicture (source, pristine))
        {
            fillPattern (source, 1);
            fillPattern (pristine, 2);
        }
        // Whole lines, stride included, can go in one copy because dest and pristine are built
        // with the same dimensions.
        const size_t bytes = (size_t) pristine.getLineStride() * (size_t) side;

        for (auto _ : state)
        {
            state.PauseTiming();
            std::memcpy (dest.getPixelData(), pristine.getPixelData(), bytes);
            state.ResumeTiming();

            benchmark::DoNotOptimize (blendImages (&dest, &source, 0, 0, mode, 75.0f));
            benchmark::ClobberMemory();
        }

        const double megapixels = (double) side * side / 1.0e6;
        state.counters["MP/s"] = benchmark::Counter (megapixels * (double) state.iterations(), benchmark::Counter::kIsRate);
        state.SetLabel (BlendModes::isLayerMode (mode) ? BlendModes::getChoiceName (mode).toStdString()
                                                       : "mode " + std::to_string (mode));
    }
}

BENCHMARK (BlendImages)
    ->ArgsProduct ({ benchmark::CreateDenseRange (BlendModes::firstMode, BlendModes::lastMode, 1), { 1024, 4096 } })
    ->ArgNames ({ "mode", "side" })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

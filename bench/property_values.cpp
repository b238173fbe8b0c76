// What render threads pay to read property values: each read copies the value under the value's
// own lock. Argument 0: no writer; 1: the message thread assigns every 100 microseconds, as fast
// as a dragged slider would.
#include "model/FilterProperty.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

using namespace quill;

namespace
{
    // Times read() in the benchmark loop while, for a non-zero argument, a second thread keeps
    // calling write with a rising counter. Both callables capture the caller's property by
    // reference, so the thread has to be joined before this returns.
    template <typename Read>
    void readWithWriter (benchmark::State& state, Read read, std::function<void (int)> write)
    {
        std::atomic<bool> stop { false };
        std::thread writer;

        if (state.range (0) != 0)
            writer = std::thread ([&]
            {
                // Relaxed order is enough because the flag only ends the loop; no other data is
                // published through it.
                for (int i = 0; ! stop.load (std::memory_order_relaxed); ++i)
                {
                    write (i);
                    std::this_thread::sleep_for (std::chrono::microseconds (100));
                }
            });

        for (auto _ : state)
            benchmark::DoNotOptimize (read());

        // The flag must be set before the join, or the join would never return. With argument 0 no
        // thread was started, and joining a thread that isn't joinable throws.
        stop = true;
        if (writer.joinable())
            writer.join();
    }
}

static void BM_ReadInt (benchmark::State& state)
{
    FilterProperty<int> p (0, 1000, 5, "Size");
    // i % 1000 runs from 0 to 999 and wraps, so two successive assignments never carry the same
    // number.
    readWithWriter (state, [&] { return p.getValue(); }, [&] (int i) { p.setValue (i % 1000); });
}
BENCHMARK (BM_ReadInt)->Arg (0)->Arg (1);

static void BM_ReadText (benchmark::State& state)
{
    FilterProperty<juce::String> p (juce::String ("Literal name of the font"), "Font");
    readWithWriter (state, [&] { return p.getValue(); },
                    [&] (int i) { p.setValue (i % 2 == 0 ? "Arial" : "DejaVu Sans"); });
}
BENCHMARK (BM_ReadText)->Arg (0)->Arg (1);

static void BM_ReadPalette (benchmark::State& state)
{
    auto palette = XPalette::createFromColours ({ juce::Colours::red, juce::Colours::green, juce::Colours::blue,
                                                  juce::Colours::black, juce::Colours::white });
    PaletteProperty value (palette.get());
    FilterProperty<PaletteProperty> p (value, value, value, "Palette");
    auto other = XPalette::createFromColours ({ juce::Colours::pink, juce::Colours::grey });
    PaletteProperty otherValue (other.get());

    // The copy returned by getValue() dies inside the read, so its destruction is timed too and
    // only a bool leaves the lambda.
    readWithWriter (state, [&] { return p.getValue().getHeldPalette() != nullptr; },
                    [&] (int i) { p.setValue (i % 2 == 0 ? otherValue : value); });
}
BENCHMARK (BM_ReadPalette)->Arg (0)->Arg (1);

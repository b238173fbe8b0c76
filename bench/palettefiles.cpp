// Reading a palette file near the library's size cap (1 MB): its colour and index lists are read
// in one pass each, so the read grows with the file and not with its square.
#include "foundation/XPalette.h"
#include <benchmark/benchmark.h>

namespace
{
    juce::File benchFile()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmont-bench-palette.pal");
    }

    // A palette of `count` colours, each listed in the index list too.
    void writePalette (int count)
    {
        juce::Array<juce::Colour> colours;
        juce::Random random (7);
        for (int i = 0; i < count; ++i)
            colours.add (juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
        auto palette = quill::XPalette::createFromColours (colours);
        palette->setName ("Many");
        palette->saveToFile (benchFile());
    }

    void BM_PaletteRead (benchmark::State& state)
    {
        writePalette ((int) state.range (0));
        const auto bytes = benchFile().getSize();

        for (auto _ : state)
            benchmark::DoNotOptimize (quill::XPalette::loadFromFile (benchFile()));

        state.counters["file_KB"] = (double) bytes / 1024.0;
        state.SetBytesProcessed ((int64_t) state.iterations() * bytes);
        benchFile().deleteFile();
    }
}

// 70,000 colours make a file of just over 1 MB (1,013 KB).
BENCHMARK (BM_PaletteRead)->Arg (1000)->Arg (16000)->Arg (70000)->Unit (benchmark::kMillisecond);

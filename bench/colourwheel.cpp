// The colour wheel's disc: 34 rings of 181 wedge paths, the radius-1 box blur and the ellipse
// mask, built once per size for the whole process; at 250 and 400 pixels.

#include "colour/widgets/ColorWheel.h"
#include "foundation/XImage.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    void BM_WheelDisc (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const int side = (int) state.range (0);
        juce::Rectangle<int> square;

        for (auto _ : state)
        {
            auto disc = ColorWheel::createDiscPicture (side, side, square);
            benchmark::DoNotOptimize (disc->getPixelWord (side / 2, side / 2));
        }
        state.SetLabel (juce::String (side).toStdString() + " px");
    }
}

BENCHMARK (BM_WheelDisc)->Arg (250)->Arg (400)->Unit (benchmark::kMillisecond);

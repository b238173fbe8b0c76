// Recorded paintings:
// - "MacroWriteText" / "MacroReadText": a painting of 100 000 items (strokes of 99 samples with
//   full states) saved as the text of its "macro" element and read back from it.
// - "MacroEstimateUnits": the work estimate over those items (asked on every render-cost query).
// - "MacroReplay/<side>": 10 000 samples of a test dab tool (an 8-pixel square at the recorded
//   size) replayed onto a picture of 4096² and 1024² recorded at 1024²; the counter gives the time of
//   1000 samples.

#include "foundation/XImage.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/MacroPlayer.h"
#include "painting/MacroRecorderImpl.h"
#include "ui/editor/ToolContext.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    struct DabTool : Tool
    {
        void canvasMouseDown (juce::Point<float> p) override  { dab (p); }
        void canvasMouseDrag (juce::Point<float> p) override  { dab (p); }
        void dab (juce::Point<float> p)
        {
            BITMAPEDITORUSERPARAMS params;
            getContext()->getUserParameters ({}, params);
            const int half = juce::jmax (1, (int) params.getFloat ("brushSize", 8.0f) / 2);
            auto* canvas = getContext()->getCanvasImage();
            const auto box = juce::Rectangle<int> ((int) p.x - half, (int) p.y - half, 2 * half, 2 * half)
                                 .getIntersection ({ canvas->getWidth(), canvas->getHeight() });
            const juce::Image::BitmapData data (canvas->getImage(), juce::Image::BitmapData::writeOnly);
            for (int y = box.getY(); y < box.getBottom(); ++y)
            {
                auto* row = reinterpret_cast<juce::uint32*> (data.getLinePointer (y));
                for (int x = box.getX(); x < box.getRight(); ++x)
                    row[x] = 0xff2040c0u;
            }
        }
    };

    /** Strokes of one start and `perStroke` samples until `items` items. */
    std::unique_ptr<MacroRecorderImpl> makePainting (int items, int perStroke, const char* tool, float side)
    {
        registerMacroItemFactories();
        auto r = std::make_unique<MacroRecorderImpl>();
        StrokeState state;
        state.set (8, 8, 1, 0, 9, 0, 25);
        juce::Random random (7);
        for (int n = 0; n < items;)
        {
            r->recordStrokeBegin (2, tool, "category", "brush", juce::Colours::blue, 8, 1, 0, side, side, 0, nullptr, nullptr);
            ++n;
            float x = random.nextFloat() * side, y = random.nextFloat() * side;
            for (int i = 0; i < perStroke && n < items; ++i, ++n)
            {
                x = juce::jlimit (0.0f, side, x + random.nextFloat() * 6 - 3);
                y = juce::jlimit (0.0f, side, y + random.nextFloat() * 6 - 3);
                r->recordStrokeSegment (0.01f, x, y, &state);
            }
        }
        return r;
    }

    MacroRecorderImpl& largePainting()
    {
        static auto painting = makePainting (100000, 99, "Bench Dab", 1000);
        return *painting;
    }
}

static void MacroWriteText (benchmark::State& state)
{
    auto& r = largePainting();
    for (auto _ : state)
    {
        juce::XmlElement owner ("owner");
        r.saveToXml (owner, {});
        benchmark::DoNotOptimize (owner.getFirstChildElement());
    }
}
BENCHMARK (MacroWriteText)->Unit (benchmark::kMillisecond);

static void MacroReadText (benchmark::State& state)
{
    juce::XmlElement owner ("owner");
    largePainting().saveToXml (owner, {});
    MacroRecorderImpl reader;
    for (auto _ : state)
    {
        reader.loadFromXml (owner, {});
        benchmark::DoNotOptimize (reader.getMacro()->size());
    }
}
BENCHMARK (MacroReadText)->Unit (benchmark::kMillisecond);

static void MacroEstimateUnits (benchmark::State& state)
{
    auto* macro = largePainting().getMacro();
    for (auto _ : state)
        benchmark::DoNotOptimize (macro->estimateUnits ({ 0, 0, 4000, 3000 }));
}
BENCHMARK (MacroEstimateUnits)->Unit (benchmark::kMillisecond);

static void MacroReplay (benchmark::State& state)
{
    BitmapEditorToolFactory::getInstance().registerTool ("Bench Dab", std::make_shared<ToolCreator<DabTool>> (nullptr));
    static auto painting = makePainting (10100, 100, "Bench Dab", 1024);   // 10 000 samples and their starts
    const int side = (int) state.range (0);
    XImage target (side, side, true);
    for (auto _ : state)
    {
        MacroPlayer player (target, nullptr, nullptr, painting->getMacro(), side, side);
        benchmark::DoNotOptimize (player.play (0, nullptr));
    }
    // 10 thousands of samples per play: the time of one thousand.
    state.counters["per 1000 samples"] = benchmark::Counter ((double) state.iterations() * 10.0,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (MacroReplay)->Arg (4096)->Arg (1024)->Unit (benchmark::kMillisecond);

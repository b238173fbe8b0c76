#pragma once

// The painting editor's real recorder for the owners' tests (masks, retouched sources) that
// otherwise script it; programs that include this link the painting library. A stroke of the
// test tool "Test Corner Box" paints the top left third of the picture in a colour that follows
// the number of strokes recorded before it, as the scripted recorder's replay does.

#include "painting/BitmapEditorToolFactory.h"
#include "painting/MacroRecorderImpl.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "ui/editor/ToolContext.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** Fills the box from the press to the latest drag point with the brush colour. */
    struct CornerBoxTool : Tool
    {
        void canvasMouseDown (juce::Point<float> p) override  { start = p; }
        void canvasMouseDrag (juce::Point<float> p) override
        {
            BITMAPEDITORUSERPARAMS params;
            getContext()->getUserParameters ("Paint Tools", params);
            const auto colour = params.getColour ("brushcolor", juce::Colours::black);
            auto* canvas = getContext()->getCanvasImage();
            const auto box = juce::Rectangle<float> (start, p).toNearestInt()
                                 .getIntersection (juce::Rectangle<int> (canvas->getWidth(), canvas->getHeight()));
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    canvas->getImage().setPixelAt (x, y, colour);
        }
        juce::Point<float> start;
    };

    /** The recorder kinds the owners' tests run on. */
    enum class RecorderKind { scripted, real };

    inline std::string recorderKindName (const ::testing::TestParamInfo<RecorderKind>& info)
    {
        return info.param == RecorderKind::real ? "Real" : "Scripted";
    }

    /** Registers the item classes and the test tool while it lives. */
    struct RealRecorderScope
    {
        RealRecorderScope()
        {
            registerMacroItemFactories();
            BitmapEditorToolFactory::getInstance().registerTool ("Test Corner Box", std::make_shared<ToolCreator<CornerBoxTool>> (nullptr));
        }
        ~RealRecorderScope()  { BitmapEditorToolFactory::getInstance().removeTool ("Test Corner Box"); }
    };

    /** The strokes a recorder holds (either kind). */
    inline int strokesOf (IMacroRecorder& r)
    {
        if (auto* scripted = dynamic_cast<ScriptedMacroRecorder*> (&r))
            return scripted->strokes.load();
        int n = 0;
        if (auto* macro = r.getMacro())
            for (auto* item : macro->getItems())
                n += dynamic_cast<MacroStrokeBegin*> (item) != nullptr ? 1 : 0;
        return n;
    }

    /** One stroke: the scripted recorder counts it; the real one records a corner box in the
        colour (40 n, 0, 200) of its n-th stroke. */
    inline void recordStroke (IMacroRecorder& r)
    {
        if (auto* scripted = dynamic_cast<ScriptedMacroRecorder*> (&r))
        {
            scripted->record();
            return;
        }
        const auto colour = juce::Colour ((juce::uint8) (40 * (strokesOf (r) + 1)), 0, 200, (juce::uint8) 255);
        r.recordStrokeBegin (2, "Test Corner Box", {}, {}, colour, 0, 1, 0, 300, 300, 0, nullptr, nullptr);
        r.recordStrokeSegment (0, 0, 0, nullptr);
        r.recordStrokeSegment (0, 100, 100, nullptr);
        r.recordStrokeEnd (100, 100);
    }
}

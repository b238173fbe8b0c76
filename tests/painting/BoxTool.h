#pragma once

// A tool for the painting tests whose strokes are easy to check: it fills the box from the press
// to the latest drag point with the brush colour of "Paint Tools".

#include "foundation/XImage.h"
#include "ui/editor/Tool.h"
#include "ui/editor/ToolContext.h"

namespace quill::test
{
    struct BoxTool : Tool
    {
        void canvasMouseDown (juce::Point<float> p) override  { start = p; }
        void canvasMouseDrag (juce::Point<float> p) override
        {
            BITMAPEDITORUSERPARAMS params;
            getContext()->getUserParameters ("Paint Tools", params);
            const auto colour = params.getColour ("brushcolor", juce::Colours::black);
            auto* canvas = getContext()->getCanvasImage();
            const auto box = juce::Rectangle<float> (start, p).toNearestInt().getIntersection (canvas->getBounds());
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    canvas->setPixelWord (x, y, colour.getPixelARGB().getNativeARGB());
        }
        juce::Point<float> start;
    };
}

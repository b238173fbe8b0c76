#pragma once

#include "foundation/XImage.h"
#include "foundation/XPalette.h"
#include "model/macro/StrokeState.h"
#include "painting/DragModifierHandler.h"
#include "ui/editor/CursorObject.h"
#include <vector>

namespace quill
{
    class IMacroRecorder;

    /** What a bitmap brush tool keeps for its strokes: the loaded tips and the dab being
        stamped, the stroke's place on the canvas and its undo snapshot, the sample recorded for
        every dab. One per tool; the tool itself keeps only its parameters and the pointer's
        progress. */
    struct BitmapStrokeData
    {
        /** One tip of the brush: where it is resampled from, its size before the size factor,
            the visible part of it there, and its working images. */
        struct Tip
        {
            std::unique_ptr<XImage> source;     // resampled from (the tip, or a member at brush size)
            std::unique_ptr<XImage> original;   // a member at its own size (replay)
            float width = 0, height = 0;
            juce::Rectangle<float> content;
            std::unique_ptr<XImage> scaled, dab;
            juce::String name;
        };

        IMacroRecorder* recorder = nullptr;   // the editor's, taken at each stroke start
        juce::ReferenceCountedObjectPtr<BitmapCursor> cursor;
        std::vector<Tip> tips;
        int current = 0;                      // the tip of the next dab step
        juce::String brushName;               // the tip (or family) the tips were loaded for
        float brushSize = -1.0f, roundness = -2.0f;   // the size and roundness they were prepared for
        std::unique_ptr<XImage> rotatedDab;   // none when the angle needs no turn
        float baseAngle = 0.0f;
        std::unique_ptr<DragModifierHandler> dragModifier;
        int dabCount = 0;
        juce::Rectangle<int> canvasBounds;
        std::unique_ptr<XImage> snapshot;     // the canvas at stroke start, until the stroke ends
        juce::Rectangle<int> strokeBounds;    // the union of the clipped dabs
        float spacing = 1.0f, previousExtent = 0.0f;
        juce::Line<float> segment;
        float sizeScale = 1.0f;
        StrokeState sample;
        juce::Point<float> startPoint;
        XImage* canvas = nullptr;
        XImage* cloneSource = nullptr;
        XPalette::Ptr palette;
        std::unique_ptr<XImage> scratch;      // grows to the largest clipped dab, never shrinks
        Tip* replayingTip = nullptr;          // the tip of the replayed sample being stamped
    };
}

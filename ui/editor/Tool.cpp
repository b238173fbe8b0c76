/*
 * Turns the surface's mouse events into calls in canvas pixels, and canvas boxes back into surface
 * repaints. A press, drag or release stores its pen values before the canvas callback runs, so a
 * subclass can read them there through getLastPenValues. Repainting needs a context; converting
 * points also works with just an editor, or with neither.
 */
#include "ui/editor/Tool.h"
#include "ui/editor/Editor.h"
#include "ui/editor/ToolContext.h"

namespace quill
{
    Tool::~Tool() = default;

    juce::Point<float> Tool::toCanvas (juce::Point<float> p) const
    {
        // The editor's view wins over the context's. With a view that scales by 2, surface point
        // (100, 60) becomes canvas point (50, 30).
        if (editor != nullptr)
            return p.transformedBy (editor->getViewTransform().inverted());
        if (context != nullptr)
            return p.transformedBy (context->getViewTransform().inverted());
        return p;
    }

    void Tool::mouseDown (const PenMouseEvent& e)
    {
        storePenValues (e);
        canvasMouseDown (toCanvas (e.position()));
    }

    void Tool::mouseDrag (const PenMouseEvent& e)
    {
        storePenValues (e);
        if (e.getTruncatedDragDistance() > 0)
            canvasMouseDrag (toCanvas (e.position()));
    }

    void Tool::mouseUp (const PenMouseEvent& e)
    {
        storePenValues (e);
        canvasMouseUp (toCanvas (e.position()));
    }

    void Tool::mouseHeld (const PenMouseEvent& e)
    {
        // Leaves the stored pen values as the last press, drag or release set them.
        canvasMouseHeld (toCanvas (e.position()), e);
    }

    juce::MouseCursor Tool::getMouseCursor()
    {
        return juce::MouseCursor::CrosshairCursor;
    }

    void Tool::repaintCanvasArea (float x0, float y0, float x1, float y1, const juce::Rectangle<float>* clip,
                                  int margin, bool flush)
    {
        if (context == nullptr)
            return;
        const auto view = context->getViewTransform();
        auto p0 = juce::Point<float> (x0, y0).transformedBy (view);
        auto p1 = juce::Point<float> (x1, y1).transformedBy (view);
        if (clip != nullptr)
        {
            // Kept inside the clip rectangle.
            p0.x = juce::jmax (p0.x, clip->getX());
            p0.y = juce::jmax (p0.y, clip->getY());
            p1.x = juce::jmin (p1.x, clip->getRight());
            p1.y = juce::jmin (p1.y, clip->getBottom());
        }
        const float hint[4] = { x0, y0, x1 - x0, y1 - y0 };
        // Casts drop fractions, so the margin must cover them: x from 10.7 to 20.2 with margin 2
        // gives start 8 and width 13, reaching 21.
        context->repaintArea ((float) ((int) juce::jmin (p0.x, p1.x) - margin),
                              (float) ((int) juce::jmin (p0.y, p1.y) - margin),
                              (float) ((int) std::abs (p1.x - p0.x) + 2 * margin),
                              (float) ((int) std::abs (p1.y - p0.y) + 2 * margin), hint);
        if (flush)
            context->performPendingRepaints();
    }
}

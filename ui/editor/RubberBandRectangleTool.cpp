/*
 * Runs a rubber-band selection from press to release. The press fixes the limits and puts the band
 * on the surface, drags recompute the rectangle, and the release removes the band and reports
 * either a rectangle or a click. The band stores no geometry; it asks the tool for the rectangle
 * whenever it paints.
 */
#include "ui/editor/RubberBandRectangleTool.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/Editor.h"
#include "ui/editor/RubberBandRectangle.h"
#include "ui/editor/ToolContext.h"
#include "foundation/XImage.h"

namespace quill
{
    void TemporaryRubberBandRect::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        const auto r = tool.getRectangle();
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return;
        drawRubberBandOutline (g, r.getTopLeft().toFloat().transformedBy (viewTransform),
                               r.getBottomRight().toFloat().transformedBy (viewTransform));
    }

    RubberBandRectangleTool::RubberBandRectangleTool()
    {
        flags = suspendable;
        name = "Rubberband Rectangle";
        // The band keeps a reference to this tool, so the destructor must take it off the surface
        // before the tool goes.
        band.display = new TemporaryRubberBandRect (*this);
    }

    RubberBandRectangleTool::~RubberBandRectangleTool()
    {
        removeBand();
    }

    void RubberBandRectangleTool::removeBand()
    {
        // A band that is on no surface is skipped, so repeated calls do no harm.
        if (band.display != nullptr && band.display->getSurface() != nullptr)
        {
            if (context != nullptr)
                context->removeDisplayObject (band.display.get());
            else
                band.display->getSurface()->removeDisplayObject (band.display.get());
        }
    }

    void RubberBandRectangleTool::repaintRect (juce::Rectangle<int> r, int margin)
    {
        repaintCanvasArea ((float) r.getX(), (float) r.getY(), (float) r.getRight(), (float) r.getBottom(),
                           nullptr, margin, true);
    }

    void RubberBandRectangleTool::canvasMouseDown (juce::Point<float> p)
    {
        // A second press during a drag is ignored, which keeps the first start point.
        if (state != idle || context == nullptr)
            return;
        if (auto* image = context->getCanvasImage())
            band.imageBounds = image->getBounds();
        else if (editor != nullptr)   // no picture: the editor's content stands for it
            band.imageBounds = editor->getContentBounds().getSmallestIntegerContainer();
        else
            band.imageBounds = {};
        band.clipped = {};
        state = dragging;
        startX = p.x;
        startY = p.y;
        // Cleared before the band is added, so it cannot paint the previous selection.
        rectX = rectY = rectWidth = rectHeight = 0;
        context->addDisplayObject (band.display.get());
        beginRectangle();
        canvasMouseDrag (p);
    }

    void RubberBandRectangleTool::canvasMouseDrag (juce::Point<float> p)
    {
        if (state == idle)
            return;
        const auto old = getRectangle();
        // Sorting first allows drags in any direction: from 10.4 to 3.6 gives edges 4 and 10,
        // width 6.
        const int x0 = juce::roundToInt (juce::jmin (startX, p.x)), x1 = juce::roundToInt (juce::jmax (startX, p.x));
        const int y0 = juce::roundToInt (juce::jmin (startY, p.y)), y1 = juce::roundToInt (juce::jmax (startY, p.y));
        rectX = x0;
        rectY = y0;
        rectWidth = x1 - x0;
        rectHeight = y1 - y0;
        band.clipped = getRectangle().getIntersection (band.imageBounds);
        if (band.clipped.isEmpty())
            return;
        // Covers the old and new rectangles together, so the outline left behind is erased too.
        repaintRect (old.getUnion (getRectangle()), 4);
    }

    void RubberBandRectangleTool::canvasMouseUp (juce::Point<float> p)
    {
        if (state == idle)
            return;
        removeBand();
        const auto r = getRectangle();
        repaintRect (r, 2);
        // Back to idle before the callbacks, so they already find the tool ready for a new press.
        state = idle;
        // Judged on the unclipped size: a rectangle wholly outside the image still reaches
        // rectangleSelected, with an empty clipped part.
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            clicked (p);
        else
            rectangleSelected (r, band.clipped);
    }

    void RubberBandRectangleTool::deactivate()
    {
        removeBand();
        if (isPressed() && context != nullptr)
            context->repaintSurface();
    }
}

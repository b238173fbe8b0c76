/*
 * Draws rectangles given by two canvas corners and offers an unpainted variant that only reacts to
 * the pointer. Corners are stored as given and sorted only in getBounds, which hit testing relies
 * on. Painting maps the two corners to the view and joins them with upright edges, which suits
 * views that scale and move.
 */
#include "ui/editor/RubberBandRectangle.h"

namespace quill
{
    void drawRubberBandOutline (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b)
    {
        const juce::Line<float> edges[] = { { a.x, a.y, b.x, a.y }, { b.x, a.y, b.x, b.y },
                                            { b.x, b.y, a.x, b.y }, { a.x, b.y, a.x, a.y } };
        g.setColour (juce::Colour (0xFFF5F5F5));
        for (const auto& edge : edges)
            g.drawLine (edge, 1.0f);

        // Four pixels on, four off: the light line drawn first shows through the gaps, keeping the
        // outline visible on dark and bright pictures.
        const float dashes[] = { 4.0f, 4.0f, 4.0f, 4.0f };
        g.setColour (juce::Colours::black);
        for (const auto& edge : edges)
            g.drawDashedLine (edge, dashes, 4, 1.0f);
    }

    void RubberBandRectangle::setRect (float x, float y, float width, float height) noexcept
    {
        // A negative size is allowed: x 10 with width -4 stores 10 and 6, and getBounds then
        // reports x 6, width 4.
        x1 = x;
        y1 = y;
        x2 = x + width;
        y2 = y + height;
    }

    juce::Rectangle<float> RubberBandRectangle::getBounds() const
    {
        return { juce::jmin (x1, x2), juce::jmin (y1, y2), std::abs (x2 - x1), std::abs (y2 - y1) };
    }

    void RubberBandRectangle::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        drawRubberBandOutline (g, juce::Point<float> (x1, y1).transformedBy (viewTransform),
                               juce::Point<float> (x2, y2).transformedBy (viewTransform));
    }

    NotPaintedRectangle::NotPaintedRectangle (float x, float y, float width, float height)
    {
        setRect (x, y, width, height);
        interactive = true;
    }

    juce::ReferenceCountedObjectPtr<NotPaintedRectangle> NotPaintedRectangle::create (float x, float y, float width, float height,
                                                                                     const juce::String& objectName)
    {
        juce::ReferenceCountedObjectPtr<NotPaintedRectangle> r (new NotPaintedRectangle (x, y, width, height));
        r->setName (objectName);
        return r;
    }

    bool NotPaintedRectangle::hitTest (juce::Point<float> p)
    {
        const auto b = getBounds();
        // Right and bottom edges are excluded, so touching areas never both claim a point and an
        // area without size is never hit.
        return b.getX() <= p.x && p.x < b.getRight() && b.getY() <= p.y && p.y < b.getBottom();
    }

    bool NotPaintedRectangle::getMouseCursor (juce::Point<float> p, juce::MouseCursor& cursor)
    {
        // A miss leaves the caller's cursor unchanged.
        if (! hitTest (p))
            return false;
        cursor = juce::MouseCursor::PointingHandCursor;
        return true;
    }
}

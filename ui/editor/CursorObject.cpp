/*
 * Draws tool cursors over the canvas and asks for just the area they touch to be repainted. A move
 * stores a canvas point and invalidates around it; the paint that follows draws at the newest
 * point, records it as last painted and clears the stored points. A further paint therefore draws
 * nothing until moveTo or refresh supplies a point again. The circle cursor merges its new area
 * with the previous one, while the bitmap cursor keeps a short history of outline boxes.
 */
#include "ui/editor/CursorObject.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/Editor.h"
#include "ui/editor/TipOutline.h"

namespace quill
{
    namespace
    {
        juce::AffineTransform viewOf (const DisplayObject& object)
        {
            auto* editor = object.getEditor();
            return editor != nullptr ? editor->getViewTransform() : juce::AffineTransform();
        }

        /** The bounding box of a rectangle's four corners under a transform. */
        juce::Rectangle<float> mappedBox (juce::Rectangle<float> r, const juce::AffineTransform& t)
        {
            return r.transformedBy (t);
        }
    }

    //==============================================================================
    juce::Point<float> CursorObject::getLatestPosition() const noexcept
    {
        return positionCount > 0 ? positions[positionCount - 1] : juce::Point<float> (neverPainted, neverPainted);
    }

    bool CursorObject::canPaint() const noexcept
    {
        // The sentinel test matters after a refresh of a cursor that was never painted, which
        // stores neverPainted as a position.
        return getEditor() != nullptr && hasPosition() && getLatestPosition().x != neverPainted;
    }

    void CursorObject::moveTo (juce::Point<float> p)
    {
        if (getEditor() == nullptr)
            return;
        // With three points held, the oldest is dropped: A, B, C plus D becomes B, C, D.
        if (positionCount == 3)
        {
            positions[0] = positions[1];
            positions[1] = positions[2];
            positionCount = 2;
        }
        positions[positionCount++] = p;
        invalidateAround (p);
    }

    void CursorObject::refresh()
    {
        moveTo ({ lastPaintedX, lastPaintedY });
    }

    void CursorObject::invalidateAround (juce::Point<float> p)
    {
        // A cursor that was never painted has no area to repaint.
        if (surface == nullptr || p.x == neverPainted)
            return;
        // The box reaches a full size to each side of the point, although the circle's radius is
        // half of that. With size 10 at (100, 100) and an identity view it is 90 to 110, and the
        // margin of 5 makes the area 85 to 115.
        const auto box = mappedBox ({ p.x - size, p.y - size, 2 * size, 2 * size }, viewOf (*this));
        const juce::Rectangle<int> area (juce::roundToInt (box.getX()) - 5, juce::roundToInt (box.getY()) - 5,
                                         juce::roundToInt (box.getWidth()) + 10, juce::roundToInt (box.getHeight()) + 10);
        auto covered = area;
        if (lastRepaint.getWidth() > 0 && lastRepaint.getHeight() > 0)
            covered = area.getUnion (lastRepaint);
        // Stores the new area without the union; otherwise the repainted region would grow with
        // each move.
        lastRepaint = area;
        surface->repaintArea (covered);
    }

    //==============================================================================
    void CircleCursor::setSize (float newSize, const XImage*, bool)
    {
        newSize = juce::jmax (newSize, 4.0f);
        if (getEditor() != nullptr && newSize != size)
        {
            // The old size is saved before it is overwritten; calls that leave the size unchanged
            // keep both values.
            previousSize = size;
            size = newSize;
        }
    }

    void CircleCursor::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        if (! canPaint())
            return;
        const auto p = getLatestPosition();
        const float c = size / 2;
        const auto a = juce::Point<float> (p.x - c, p.y - c).transformedBy (viewTransform);
        const auto b = juce::Point<float> (p.x + c, p.y + c).transformedBy (viewTransform);
        const float x0 = juce::jmin (a.x, b.x), y0 = juce::jmin (a.y, b.y);
        // The minimum of 5 surface pixels keeps the rings drawable when zoomed far out: the
        // innermost is 4 smaller, so it still measures 1.
        const float w = juce::jmax (std::abs (b.x - a.x), 5.0f), h = juce::jmax (std::abs (b.y - a.y), 5.0f);

        g.setColour (juce::Colours::white);
        g.drawEllipse (x0, y0, w, h, 1.0f);
        g.setColour (juce::Colours::black);
        g.drawEllipse (x0 + 1, y0 + 1, w - 2, h - 2, 1.0f);
        g.setColour (juce::Colours::white);
        g.drawEllipse (x0 + 2, y0 + 2, w - 4, h - 4, 1.0f);

        lastPaintedX = p.x;
        lastPaintedY = p.y;
        clearPositions();
    }

    //==============================================================================
    void BitmapCursor::setSize (float newSize, const XImage* tip, bool force)
    {
        // The outline is built from the tip, so without one the old outline and size stay.
        if (getEditor() == nullptr || tip == nullptr)
            return;
        // Force rebuilds the outline when the tip image changed but the size did not.
        if (newSize == size && ! force)
            return;
        outline = std::make_unique<XImage> (tip->getWidth(), tip->getHeight(), true);
        drawTipOutline (*tip, *outline);
        previousSize = size;
        size = newSize;
    }

    void BitmapCursor::setAngle (float newAngle)
    {
        // The angle must be stored before moveTo, because the new outline box is computed from it.
        angle = newAngle;
        moveTo ({ lastPaintedX, lastPaintedY });
    }

    juce::AffineTransform BitmapCursor::getCursorTransform (juce::Point<float> p) const
    {
        const float w = outline != nullptr ? (float) outline->getWidth() : 0.0f;
        const float h = outline != nullptr ? (float) outline->getHeight() : 0.0f;
        // Shifting by half the outline's size first puts its centre at the origin, so the rotation
        // (in radians) turns it about the pointer position. Only then is it moved to the point and
        // mapped by the view.
        return juce::AffineTransform::translation (-w / 2, -h / 2).rotated (angle).translated (p.x, p.y)
                   .followedBy (viewOf (*this));
    }

    juce::Rectangle<float> BitmapCursor::outlineBoxAt (juce::Point<float> p) const
    {
        return mappedBox ({ (float) outline->getWidth(), (float) outline->getHeight() }, getCursorTransform (p));
    }

    void BitmapCursor::pushDirtyRect (juce::Rectangle<float> r)
    {
        // An invalidation and the paint after it usually give the same box; skipping the repeat
        // leaves room for older areas.
        if (dirtyCount > 0 && dirtyRects[dirtyCount - 1] == r)
            return;
        if (dirtyCount == 4)
        {
            for (int i = 1; i < 4; ++i)
                dirtyRects[i - 1] = dirtyRects[i];
            dirtyCount = 3;
        }
        dirtyRects[dirtyCount++] = r;
    }

    // Leaves the caller's rectangle untouched when no box has been recorded.
    void BitmapCursor::getDirtyBounds (juce::Rectangle<float>& bounds) const
    {
        if (dirtyCount == 0)
            return;
        auto u = dirtyRects[0];
        for (int i = 1; i < dirtyCount; ++i)
            u = u.getUnion (dirtyRects[i]);
        bounds = u;
    }

    void BitmapCursor::invalidateAround (juce::Point<float> p)
    {
        if (outline == nullptr)
        {
            CursorObject::invalidateAround (p);
            return;
        }
        if (surface == nullptr || p.x == neverPainted)
            return;
        // The new box goes in before the union is taken, so one repaint covers both the new
        // outline and the earlier ones it must erase.
        pushDirtyRect (outlineBoxAt (p));
        juce::Rectangle<float> u;
        getDirtyBounds (u);
        surface->repaintArea (u.expanded (10.0f).getSmallestIntegerContainer());
    }

    void BitmapCursor::paint (juce::Graphics& g, const juce::AffineTransform&, const float*)
    {
        if (! canPaint() || outline == nullptr)
            return;
        const auto p = getLatestPosition();
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.setOpacity (1.0f);
            g.drawImageTransformed (outline->getImage(), getCursorTransform (p));
        }
        // Records what was really drawn, since the view may have changed after the invalidation.
        pushDirtyRect (outlineBoxAt (p));
        lastPaintedX = p.x;
        lastPaintedY = p.y;
        clearPositions();
    }
}

#pragma once

#include "ui/editor/DisplayObject.h"
#include "foundation/XImage.h"
#include <memory>

namespace quill
{
    /** A tool cursor that follows the pen over the canvas. It keeps the three newest pointer
        positions and the area it last asked to repaint. */
    class CursorObject : public DisplayObject
    {
    public:
        /** The position of a cursor that was never painted. */
        static constexpr float neverPainted = -2147483648.0f;

        CursorObject() = default;

        /** Cursors have no content bounds of their own. */
        juce::Rectangle<float> getBounds() const override  { return {}; }

        /** A new size, from the tip image when the cursor draws one; forced even when unchanged. */
        virtual void setSize (float newSize, const XImage* tip, bool force) = 0;
        virtual void setAngle (float newAngle)  { angle = newAngle; }
        /** Repaints the area around a canvas point, and the area repainted before. */
        virtual void invalidateAround (juce::Point<float> canvasPoint);
        virtual XImage* getOutlineImage() const  { return nullptr; }
        virtual void getDirtyBounds (juce::Rectangle<float>& bounds) const  {}

        /** When on a surface of an editor: remembers the point and repaints around it. */
        void moveTo (juce::Point<float> canvasPoint);
        /** moveTo the last painted position. */
        void refresh();

        bool hasPosition() const noexcept  { return positionCount > 0; }
        juce::Point<float> getLatestPosition() const noexcept;
        void clearPositions() noexcept     { positionCount = 0; }

        float getSize() const noexcept          { return size; }
        float getPreviousSize() const noexcept  { return previousSize; }
        float getAngle() const noexcept         { return angle; }
        juce::Point<float> getLastPainted() const noexcept { return { lastPaintedX, lastPaintedY }; }
        juce::Rectangle<int> getLastRepaint() const noexcept { return lastRepaint; }

    protected:
        /** On a surface that belongs to an editor, with a position that was painted or set. */
        bool canPaint() const noexcept;

        float lastPaintedX = neverPainted, lastPaintedY = neverPainted;
        float size = 0, previousSize = 0, angle = 0;
        juce::Rectangle<int> lastRepaint;
        int positionCount = 0;
        juce::Point<float> positions[3];
    };

    /** A round cursor of three rings (white, black, white). */
    class CircleCursor : public CursorObject
    {
    public:
        /** At least 4; stored only on a surface of an editor. No repaint. */
        void setSize (float newSize, const XImage* tip, bool force) override;
        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;
    };

    /** A cursor that draws the outline of the brush tip, turned by the brush angle. It repaints the
        union of the areas of its last four positions. */
    class BitmapCursor : public CursorObject
    {
    public:
        void setSize (float newSize, const XImage* tip, bool force) override;
        void setAngle (float newAngle) override;
        void invalidateAround (juce::Point<float> canvasPoint) override;
        XImage* getOutlineImage() const override  { return outline.get(); }
        void getDirtyBounds (juce::Rectangle<float>& bounds) const override;
        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;

        /** Canvas to surface for the outline drawn at a position. */
        juce::AffineTransform getCursorTransform (juce::Point<float> position) const;

        int getDirtyCount() const noexcept  { return dirtyCount; }

    private:
        juce::Rectangle<float> outlineBoxAt (juce::Point<float> position) const;
        void pushDirtyRect (juce::Rectangle<float> r);

        std::unique_ptr<XImage> outline;
        juce::Rectangle<float> dirtyRects[4];
        int dirtyCount = 0;
    };
}

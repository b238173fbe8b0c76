#pragma once

#include "ui/editor/DisplayObject.h"

namespace quill
{
    /** Draws the outline of a canvas rectangle: a light solid line under black dashes. */
    void drawRubberBandOutline (juce::Graphics& g, juce::Point<float> corner1, juce::Point<float> corner2);

    /** A rectangle on the canvas between two corners (canvas pixels), drawn as a rubber band. */
    class RubberBandRectangle : public DisplayObject
    {
    public:
        RubberBandRectangle() = default;

        /** Corners (x, y) and (x + width, y + height). */
        void setRect (float x, float y, float width, float height) noexcept;

        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;

        /** The smaller corner and the absolute extents. */
        juce::Rectangle<float> getBounds() const override;

    protected:
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };

    /** An invisible clickable area: never drawn, shows the pointing hand over itself and is
        reported when clicked. */
    class NotPaintedRectangle : public RubberBandRectangle
    {
    public:
        NotPaintedRectangle (float x, float y, float width, float height);

        /** Makes one and names it. */
        static juce::ReferenceCountedObjectPtr<NotPaintedRectangle> create (float x, float y, float width, float height,
                                                                           const juce::String& name);

        void paint (juce::Graphics&, const juce::AffineTransform&, const float*) override  {}
        bool hitTest (juce::Point<float> canvasPoint) override;
        bool getMouseCursor (juce::Point<float> canvasPoint, juce::MouseCursor& cursor) override;
    };
}

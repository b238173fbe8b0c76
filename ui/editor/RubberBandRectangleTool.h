#pragma once

#include "ui/editor/DisplayObject.h"
#include "ui/editor/Tool.h"

namespace quill
{
    class RubberBandRectangleTool;

    /** Shows the rectangle a rubber-band tool is dragging out. */
    class TemporaryRubberBandRect : public DisplayObject
    {
    public:
        explicit TemporaryRubberBandRect (RubberBandRectangleTool& owner) noexcept : tool (owner) {}

        /** The tool's rectangle when its width and height are positive. */
        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;
        juce::Rectangle<float> getBounds() const override  { return {}; }

    private:
        RubberBandRectangleTool& tool;
    };

    /** Lets the user drag out a rectangle on the canvas (canvas pixels, clipped to the canvas
        image), then hands it on, or reports a click when it has no area. Suspendable. */
    class RubberBandRectangleTool : public Tool
    {
    public:
        /** States. */
        enum State { idle = 0, dragging = 1, waitingForRepaint = 2 };

        RubberBandRectangleTool();
        ~RubberBandRectangleTool() override;

        void deactivate() override;
        void canvasMouseDown (juce::Point<float> p) override;
        void canvasMouseDrag (juce::Point<float> p) override;
        void canvasMouseUp (juce::Point<float> p) override;

        /** A rectangle with area was released (and its part inside the canvas image). */
        virtual void rectangleSelected (juce::Rectangle<int> rectangle, juce::Rectangle<int> clipped) = 0;
        /** A release without area. */
        virtual void clicked (juce::Point<float> canvasPoint)  {}
        /** A new rectangle begins. */
        virtual void beginRectangle()  {}

        /** The rectangle being dragged (canvas pixels). */
        juce::Rectangle<int> getRectangle() const noexcept  { return { rectX, rectY, rectWidth, rectHeight }; }
        int getState() const noexcept  { return state; }

    protected:
        int rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
        float startX = 0, startY = 0;
        int state = idle;

        struct Band
        {
            juce::ReferenceCountedObjectPtr<TemporaryRubberBandRect> display;
            juce::Rectangle<int> imageBounds;
            juce::Rectangle<int> clipped;
        };
        Band band;

    private:
        void removeBand();
        void repaintRect (juce::Rectangle<int> r, int margin);
    };
}

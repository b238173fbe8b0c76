#pragma once

#include "ui/editor/RubberBandRectangleTool.h"
#include "ui/editor/Editor.h"
#include "foundation/ScopedWaitCursor.h"
#include <memory>

namespace quill
{
    /** Zooms into a dragged rectangle, or by a click: twice the zoom about the point, half with Alt.
        After a zoom it waits, showing the wait cursor and ignoring presses, until the tool surface
        has painted the new view; a zoom that was refused or changed nothing ends the wait at once. */
    class ZoomWindowTool : public RubberBandRectangleTool
    {
    public:
        ZoomWindowTool();
        ~ZoomWindowTool() override;

        /** Zoom out while Alt is held, else zoom in. */
        juce::MouseCursor getMouseCursor() override;
        bool getModifierCursor (const PenMouseEvent& e, juce::MouseCursor& cursor) override;
        void mouseUp (const PenMouseEvent& e) override;
        void deactivate() override;
        void surfacePainted() override;
        void rectangleSelected (juce::Rectangle<int> rectangle, juce::Rectangle<int> clipped) override;
        void clicked (juce::Point<float> canvasPoint) override;
        void beginRectangle() override;

        bool isWaiting() const noexcept  { return waitCursorActive; }

        /** The two zoom cursors (made once, from the embedded images, hot spot (16, 16)). */
        static const juce::MouseCursor& getZoomInCursor();
        static const juce::MouseCursor& getZoomOutCursor();

    private:
        /** Waits for the repaint when the zoom changed the view; otherwise goes back to idle. */
        void waitAfterZoom (bool zoomed, const ViewState& before);
        void endWait();

        float startZoom = 1.0f;
        bool waitCursorActive = false;
        bool altAtRelease = false;
        std::unique_ptr<ScopedWaitCursor> waitCursor;
    };
}

/*
 * Turns a drag or a click into one zoom request to the editor and then holds the tool in a wait
 * until the new view is painted. beginRectangle() and mouseUp() store the zoom and the Alt state
 * that clicked() reads later. Both zoom paths record the view state first and pass it to
 * waitAfterZoom(), which compares it with the state afterwards. The wait ends through endWait(),
 * reached from surfacePainted() or deactivate().
 */
#include "ui/editor/ZoomWindowTool.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/Editor.h"
#include "foundation/InterfaceImages.h"

namespace quill
{
    namespace
    {
        juce::MouseCursor makeCursor (const char* imageName, juce::MouseCursor::StandardCursorType fallback)
        {
            const auto image = loadInterfaceImage (imageName);
            // A missing image costs only the picture: the tool still works with the standard
            // cursor.
            if (! image.isValid())
                return fallback;
            return juce::MouseCursor (image, 16, 16);
        }
    }

    const juce::MouseCursor& ZoomWindowTool::getZoomInCursor()
    {
        static const juce::MouseCursor cursor = makeCursor ("icon Camera Zoom In.png", juce::MouseCursor::CrosshairCursor);
        return cursor;
    }

    const juce::MouseCursor& ZoomWindowTool::getZoomOutCursor()
    {
        static const juce::MouseCursor cursor = makeCursor ("icon Camera Zoom Out.png", juce::MouseCursor::CrosshairCursor);
        return cursor;
    }

    ZoomWindowTool::ZoomWindowTool()
    {
        // Fills both function-local statics now, so the images are not loaded in the middle of a
        // mouse move.
        getZoomInCursor();
        getZoomOutCursor();
    }

    ZoomWindowTool::~ZoomWindowTool() = default;

    juce::MouseCursor ZoomWindowTool::getMouseCursor()
    {
        return juce::ModifierKeys::currentModifiers.isAltDown() ? getZoomOutCursor() : getZoomInCursor();
    }

    bool ZoomWindowTool::getModifierCursor (const PenMouseEvent& e, juce::MouseCursor& cursor)
    {
        cursor = e.mods().isAltDown() ? getZoomOutCursor() : getZoomInCursor();
        return true;
    }

    void ZoomWindowTool::mouseUp (const PenMouseEvent& e)
    {
        // Must be stored before the base class handles the release, because clicked() takes Alt
        // from here and not from the keyboard.
        altAtRelease = e.mods().isAltDown();
        RubberBandRectangleTool::mouseUp (e);
    }

    void ZoomWindowTool::beginRectangle()
    {
        if (editor != nullptr)
            startZoom = (float) editor->getZoom();
    }

    void ZoomWindowTool::rectangleSelected (juce::Rectangle<int> r, juce::Rectangle<int>)
    {
        if (editor == nullptr)
            return;
        auto* surface = editor->getDrawingSurface (Editor::toolLayer);
        if (surface == nullptr)
            return;
        // The smaller ratio lets the whole rectangle fit: a surface of 800 x 600 and a rectangle
        // of 200 x 100 give min (4, 6) = 4.
        const double z = juce::jmin ((double) surface->getWidth() / r.getWidth(), (double) surface->getHeight() / r.getHeight());
        ViewState before;
        editor->getViewState (before);
        const auto centre = r.toFloat().getCentre();
        waitAfterZoom (editor->zoomCentredOn (centre.x, centre.y, z), before);
    }

    void ZoomWindowTool::clicked (juce::Point<float> canvasPoint)
    {
        if (editor == nullptr)
            return;
        // zoomAroundPoint() gets the point after the view transform, while zoomCentredOn() above
        // gets the rectangle's centre unchanged.
        const auto p = canvasPoint.transformedBy (editor->getViewTransform());
        ViewState before;
        editor->getViewState (before);
        // Based on the zoom at the press: from 1.5 a click leads to 3.0, with Alt to 0.75.
        const double z = startZoom * (altAtRelease ? 0.5 : 2.0);
        waitAfterZoom (editor->zoomAroundPoint (p.x, p.y, z), before);
    }

    void ZoomWindowTool::waitAfterZoom (bool zoomed, const ViewState& before)
    {
        // Uses editor unchecked; both callers have already returned if it is null.
        ViewState after;
        editor->getViewState (after);
        // A zoom that did not happen brings no repaint to wait for.
        if (! zoomed || after == before)
        {
            state = idle;
            return;
        }
        state = waitingForRepaint;
        waitCursorActive = true;
        waitCursor = std::make_unique<ScopedWaitCursor>();
    }

    void ZoomWindowTool::endWait()
    {
        // Only a waiting state is reset, so deactivate() may call this at any time.
        if (state == waitingForRepaint)
            state = idle;
        waitCursor.reset();
        waitCursorActive = false;
    }

    void ZoomWindowTool::surfacePainted()
    {
        if (waitCursorActive)
            endWait();
    }

    void ZoomWindowTool::deactivate()
    {
        // A tool taken away while waiting must not leave the wait cursor behind.
        endWait();
        RubberBandRectangleTool::deactivate();
    }
}

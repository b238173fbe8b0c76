// The viewport is one class written in several files, one per concern: this one holds its view
// state (construction, role, panning, zoom and fit, the shown preview image, the reactions to the
// viewports it is linked with); ...Rendering the preview renders and the render callbacks, which
// arrive on render threads; ...HostSession the plug-in host's session (sending the result back,
// the host's buttons, cancelling); ...Painting the picture, the render-area frame and the selection
// marker; ...Input the mouse, the wheel, the context menu, file and style drops.
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/IViewportOwner.h"
#include "ui/viewports/IViewportToolbar.h"
#include "ui/viewports/ViewportGeometry.h"
#include "core/AppProperties.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "model/ProjectStateSaver.h"

namespace quill
{
    Viewport2D::Viewport2D (int flags)
        : mainViewer ((flags & mainViewerFlag) != 0)
    {
        setName (mainViewer ? "Main compositing viewer" : "Preview pane viewer");
        // A preview viewer takes results from the start; the main viewer starts with them off, and
        // setAcceptRenderResults() can turn them on.
        state.acceptRenderResults = ! mainViewer;
        state.objectPicking = (flags & pickObjectsFlag) != 0;

        addChildComponent (tooltip);
        selfReference = this;   // made here: render threads only copy it
        setWantsKeyboardFocus (true);   // a click lets the arrow keys scroll this view

        resamplingChoice = AppSettings::getInt ("viewportzoom", 1);

        if ((flags & startInPanMode) != 0 && ! panLocked)
        {
            panMode = true;
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            firePanModeChanged (this, true);
        }
    }

    Viewport2D::~Viewport2D()
    {
        if (moveUndoScope != nullptr)
        {
            // Has to precede reset(), which destroys the scope; this is the case of a viewport
            // that goes away between press and release.
            moveUndoScope->setNoChange();
            moveUndoScope.reset();
        }
        // Queued requests would call back into a dead viewport.
        if (auto* manager = RenderManager::getInstanceWithoutCreating())
        {
            manager->removeRequestsMatching ([this] (IRenderCallbacks* c) { return c == this; }, false);
            manager->cancelRequestsFor (this);
        }
        // A job the execution thread runs for this viewport outside the queue's current item
        // (a preview started at start-up, say) would report its end into a dead viewport.
        if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating())
            thread->cancelJobFor (this);
        // From here on every copy of selfReference yields null, so calls still queued by
        // postToMessageThread() do nothing when they run.
        masterReference.clear();
        const juce::ScopedLock sl (lock);
        previewImage.reset();
        backdropImage.reset();
        state.previewTarget = nullptr;
    }

    //==============================================================================
    void Viewport2D::setViewerRole (int role)
    {
        viewerRole = role;
        // Called directly because a role change alone brings no resize; the owner then refits the
        // viewport if refitOnResize is set.
        resized();
    }

    // Unlocking also leaves pan mode, whatever it was before the lock. Like setPanMode(), this
    // sends no notification to synchronised viewports.
    void Viewport2D::setPanLocked (bool locked)
    {
        panLocked = locked;
        panMode = locked;
        setMouseCursor (locked ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    }

    void Viewport2D::setPanMode (bool on)
    {
        // A locked viewport ignores a request to leave pan mode.
        if (panLocked)
            on = true;
        panMode = on;
        setMouseCursor (on ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::UpDownLeftRightResizeCursor);
    }

    //==============================================================================
    void Viewport2D::setZoom (float newZoom)
    {
        // Sets the number only: fit-to-window stays as it is, and neither a repaint nor a
        // notification to linked viewports follows. Callers that need those use the zoom methods
        // below.
        zoom = newZoom;
        refreshToolbarStatus();
    }

    void Viewport2D::zoomOneToOne()
    {
        fitToWindow = false;
        // Drops the wheel steps counted by wheelZoom(), whose anchor point has no meaning for a
        // jump to a fixed zoom.
        wheelAnchorCount = 0;
        zoom = 1.0f;
        refreshToolbarStatus();
        repaint();
        fireZoomedToActualPixels (this);
    }

    void Viewport2D::zoomIn()   { zoomStep (true); }
    void Viewport2D::zoomOut()  { zoomStep (false); }

    void Viewport2D::zoomStep (bool in)
    {
        const auto size = getPreviewImageSize();
        // Without a further step the zoom, the fit flag and the linked viewports are left alone.
        // With no preview image the size passed in is 0 by 0.
        if (auto z = ViewportGeometry::stepZoom (zoom, in, size.x, size.y))
        {
            zoom = *z;
            fitToWindow = false;
            refreshToolbarStatus();
            fireZoomChanged (this, *z);
        }
        repaint();
    }

    void Viewport2D::setFitToWindow (bool fit)
    {
        fitToWindow = fit;
        offsetX = offsetY = 0;
        fireFitToWindowChosen (this);
    }

    // Leaves the offsets untouched and only records the point and counts the step in
    // wheelAnchorCount. It notifies nobody, which lets wheelZoomed() use it to repeat another
    // viewport's step without echoing it back.
    void Viewport2D::wheelZoom (juce::Point<int> point, double increment)
    {
        const auto step = ViewportGeometry::wheelZoom (zoom, increment);
        wheelSnapHold = step.snapHold;
        zoom = step.zoom;
        refreshToolbarStatus();
        fitToWindow = false;
        ++wheelAnchorCount;
        wheelAnchor = point;
        repaint();

        // Placed 25 pixels above the pointer: a wheel step at (100, 80) shows the text at (100,
        // 55).
        if (state.showZoomTooltip)
            tooltip.showAt (ViewportGeometry::getZoomText (zoom), { point.x, point.y - 25 }, false);
    }

    void Viewport2D::fitOneToOneIfSmaller()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        const auto area = getContentArea();
        auto& canvas = project->getCanvasSetup();
        // Both comparisons are strict. An 800 x 600 canvas in a 1000 x 600 area fails on the
        // height, so only the centring request is cleared, while zoom and fit stay as they were.
        if (canvas.getWidth() < area.getWidth() && canvas.getHeight() < area.getHeight())
        {
            zoom = 1.0f;
            fitToWindow = false;
            centreRequested = true;
        }
        else
        {
            centreRequested = false;
        }
    }

    void Viewport2D::centreCanvas()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        auto& canvas = project->getCanvasSetup();
        const auto area = getContentArea();
        const auto scale = canvas.getPreviewScale();
        // The scaled size is cut to whole pixels before halving the rest: an 800-wide canvas at
        // scale 0.5 in a 1000-wide area gives 300. A canvas larger than the area gives a negative
        // offset, so it overhangs equally on both sides.
        offsetX = (float) (area.getWidth() - (int) (scale * (float) canvas.getWidth())) * 0.5f;
        offsetY = (float) (area.getHeight() - (int) (scale * (float) canvas.getHeight())) * 0.5f;
    }

    Viewport2D::ViewState Viewport2D::getViewState() const noexcept
    {
        // Filled by position, so this order must match the fields of ViewState; swapping two
        // floats there would still compile.
        return { zoom, offsetX, offsetY, fitToWindow, centreRequested };
    }

    // Restores the flags too, unlike setSplitRoleAndView(), and leaves the repaint to the caller.
    void Viewport2D::setViewState (const ViewState& v) noexcept
    {
        zoom = v.zoom;
        offsetX = v.offsetX;
        offsetY = v.offsetY;
        fitToWindow = v.fitToWindow;
        centreRequested = v.centreRequested;
    }

    void Viewport2D::setSplitRoleAndView (int role, std::optional<ViewState> view)
    {
        state.splitRole = role;
        if (view)
        {
            zoom = view->zoom;
            offsetX = view->offsetX;
            offsetY = view->offsetY;
            // The flags in the given view are ignored, so a state captured while fitting is still
            // shown with its explicit zoom and offsets. Without a view only the role changes.
            fitToWindow = centreRequested = false;
        }
        repaint();
    }

    juce::Rectangle<int> Viewport2D::getContentArea() const noexcept
    {
        // Depends on the split role, so set the role before computing anything from this area.
        return ViewportGeometry::getContentArea (state.splitRole, getWidth(), getHeight());
    }

    //==============================================================================
    std::unique_ptr<XImage> Viewport2D::copyPreviewImage() const
    {
        // Render threads may change the image at any moment; the caller gets its own copy and can
        // use it without holding the lock.
        const juce::ScopedLock sl (lock);
        return previewImage != nullptr ? XImage::copy (previewImage.get(), nullptr) : nullptr;
    }

    juce::Point<int> Viewport2D::getPreviewImageSize() const
    {
        const juce::ScopedLock sl (lock);
        return previewImage != nullptr ? juce::Point<int> (previewImage->getWidth(), previewImage->getHeight())
                                       : juce::Point<int>();
    }

    void Viewport2D::setPreviewImage (std::unique_ptr<XImage> image)
    {
        // The previous image is destroyed while the lock is held, so no thread that takes the lock
        // can be reading it. No repaint is requested here.
        const juce::ScopedLock sl (lock);
        previewImage = std::move (image);
    }

    void Viewport2D::clearPreview()
    {
        {
            // The inner block ends the lock before repaint(), so render threads wait only for the
            // two resets.
            const juce::ScopedLock sl (lock);
            previewImage.reset();
            backdropImage.reset();
        }
        repaint();
    }

    void Viewport2D::refreshToolbarButtons()
    {
        // A side effect to know about: refreshing the buttons this way also switches area
        // rendering off.
        useAreaRender = false;
        if (state.toolbar != nullptr)
            state.toolbar->refreshButtons (this);
    }

    void Viewport2D::refreshToolbarStatus()
    {
        if (state.toolbar != nullptr)
            state.toolbar->updateStatus (this);
    }

    void Viewport2D::refreshZoomLabels()
    {
        if (state.toolbar != nullptr)
            state.toolbar->updateZoomLabels (this);
    }

    //==============================================================================
    void Viewport2D::renderAreaPainted (Viewport2D*)
    {
        // Set before the render starts, so that it covers the area. The toolbar is called directly
        // because refreshToolbarButtons() would clear the flag again.
        useAreaRender = true;
        if (state.toolbar != nullptr)
            state.toolbar->refreshButtons (this);
        startPreviewRender();
    }

    void Viewport2D::renderAreaChanged (Viewport2D*)
    {
        useAreaRender = false;
        if (state.toolbar != nullptr)
            state.toolbar->refreshButtons (this);
        startPreviewRender();
    }

    void Viewport2D::wheelZoomed (Viewport2D*, juce::Point<int> mousePoint, double increment)
    {
        // Keeps the zoom text off this viewport while it repeats a step made in another one.
        state.showZoomTooltip = false;
        wheelZoom (mousePoint, increment);
        state.showZoomTooltip = true;
    }

    void Viewport2D::fitToWindowChosen (Viewport2D*)
    {
        // Sets the fields itself, since setFitToWindow() would notify, and two viewports linked
        // both ways would then call each other without end.
        fitToWindow = true;
        offsetX = offsetY = 0;
        repaint();
    }

    void Viewport2D::zoomedToActualPixels (Viewport2D*)
    {
        fitToWindow = false;
        wheelAnchorCount = 0;
        zoom = 1.0f;
        refreshToolbarStatus();
        repaint();
    }

    void Viewport2D::offsetChanged (Viewport2D*, int x, int y, bool fit)
    {
        // Offsets arrive as whole numbers, so any fraction in the source's own offset is not
        // carried over.
        offsetX = (float) x;
        offsetY = (float) y;
        fitToWindow = fit;
        repaint();
    }

    void Viewport2D::zoomChanged (Viewport2D*, double newZoom)
    {
        // An explicit zoom replaces fitting, as in zoomStep(), but nothing is fired from here.
        zoom = (float) newZoom;
        fitToWindow = false;
        refreshToolbarStatus();
        repaint();
    }

    void Viewport2D::pointerEntered (Viewport2D*)
    {
        // The pointer is now over the other viewport, so a zoom text still showing here is out of
        // place.
        tooltip.hideTooltip();
    }

    void Viewport2D::resized()
    {
        if (state.refitOnResize)
            if (auto* o = owner.load())
                o->refitViewport (this);
    }
}

#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/IViewportOwner.h"
#include "ui/viewports/IViewportToolbar.h"
#include "ui/viewports/ViewportGeometry.h"
#include "app/core/AppFlags.h"
#include "app/core/AppProperties.h"
#include "document/RenderArea.h"
#include "foundation/XImage.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "kernels/GeometricKernels.h"
#include "model/filter/GenericFilter.h"
#include "model/pins/OutputPin.h"
#include "platform/WheelSteps.h"

namespace quill
{
    Viewport2D::Viewport2D (int flags)
        : mainViewer ((flags & mainViewerFlag) != 0)
    {
        setName (mainViewer ? "Main compositing viewer" : "Preview pane viewer");
        state.acceptRenderResults = ! mainViewer;
        state.objectPicking = (flags & pickObjectsFlag) != 0;

        addChildComponent (tooltip);
        selfReference = this;   // made here: render threads only copy it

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
        // Queued requests would call back into a dead viewport.
        if (auto* manager = RenderManager::getInstanceWithoutCreating())
        {
            manager->removeRequestsMatching ([this] (IRenderCallbacks* c) { return c == this; }, false);
            manager->cancelRequestsFor (this);
        }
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
        resized();
    }

    void Viewport2D::setPanLocked (bool locked)
    {
        panLocked = locked;
        panMode = locked;
        setMouseCursor (locked ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    }

    void Viewport2D::setPanMode (bool on)
    {
        if (panLocked)
            on = true;
        panMode = on;
        setMouseCursor (on ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::UpDownLeftRightResizeCursor);
    }

    //==============================================================================
    void Viewport2D::setZoom (float newZoom)
    {
        zoom = newZoom;
        refreshToolbarStatus();
    }

    void Viewport2D::zoomOneToOne()
    {
        fitToWindow = false;
        wheelAnchorCount = 0;
        zoom = 1.0f;
        refreshToolbarStatus();
        repaint();
        fireZoomedToActualPixels (this);
    }

    void Viewport2D::zoomIn()
    {
        const auto size = getPreviewImageSize();
        if (auto z = ViewportGeometry::stepZoom (zoom, true, size.x, size.y))
        {
            zoom = *z;
            fitToWindow = false;
            refreshToolbarStatus();
            fireZoomChanged (this, *z);
        }
        repaint();
    }

    void Viewport2D::zoomOut()
    {
        const auto size = getPreviewImageSize();
        if (auto z = ViewportGeometry::stepZoom (zoom, false, size.x, size.y))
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

        if (state.showZoomTooltip)
            tooltip.showAt (ViewportGeometry::getZoomText (zoom), { point.x, point.y - 25 }, false);
    }

    Viewport2D::ViewState Viewport2D::getViewState() const noexcept
    {
        return { zoom, offsetX, offsetY, fitToWindow, centreRequested };
    }

    void Viewport2D::setViewState (const ViewState& v) noexcept
    {
        zoom = v.zoom;
        offsetX = v.offsetX;
        offsetY = v.offsetY;
        fitToWindow = v.fitToWindow;
        centreRequested = v.centreRequested;
    }

    juce::Rectangle<int> Viewport2D::getContentArea() const noexcept
    {
        return ViewportGeometry::getContentArea (state.splitRole, getWidth(), getHeight());
    }

    //==============================================================================
    std::unique_ptr<XImage> Viewport2D::copyPreviewImage() const
    {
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
        const juce::ScopedLock sl (lock);
        previewImage = std::move (image);
    }

    void Viewport2D::clearPreview()
    {
        {
            const juce::ScopedLock sl (lock);
            previewImage.reset();
            backdropImage.reset();
        }
        repaint();
    }

    void Viewport2D::refreshToolbarButtons()
    {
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
    Pin* Viewport2D::getPreviewTarget() const
    {
        const juce::ScopedLock sl (lock);
        return state.previewTarget.get();
    }

    void Viewport2D::pinSelected (OutputPin* pin)
    {
        if (mainViewer || pin == nullptr)
            return;

        {
            const juce::ScopedLock sl (lock);
            auto* current = state.previewTarget.get();

            if (! lockPreview && busy && current != pin)
                return;

            if (! lockPreview || current == nullptr)
                state.previewTarget = pin;
            else if (auto* filter = current->getOwner(); filter == nullptr || filter->getGraphManager() == nullptr)
                state.previewTarget = pin;
        }

        fullSizeWidth = fullSizeHeight = 0;
        startPreviewRender();
    }

    void Viewport2D::filterRemoving (GenericFilter* filter)
    {
        const juce::ScopedLock sl (lock);
        if (state.previewTarget != nullptr && state.previewTarget->getOwner() == filter)
            state.previewTarget = nullptr;
    }

    void Viewport2D::startPreviewRender()
    {
        juce::ReferenceCountedObjectPtr<Pin> target;
        {
            const juce::ScopedLock sl (lock);
            if (lockPreview && state.previewTarget != nullptr)
            {
                auto* filter = state.previewTarget->getOwner();
                if (filter == nullptr || filter->getGraphManager() == nullptr)
                    state.previewTarget = nullptr;
            }
            target = state.previewTarget;
        }

        auto* pin = dynamic_cast<OutputPin*> (target.get());
        if (pin == nullptr)
            return;

        // The variation argument limits the render to the area; the content component decides
        // which variation is current, so the pane's preview renders the pin over its whole area.
        RenderManager::getInstance()->enqueueRender (pin, this, nullptr, getCurrentRenderRectangle(), nullptr, 0);
    }

    void Viewport2D::onFinalRenderStarted()
    {
        if (! reactToFinalRender)
            return;
        fullSizeShown = false;
        finalRenderRunning = true;
        fireFinalRenderStarted (this);
    }

    void Viewport2D::onFinalRenderFinished()
    {
        if (! reactToFinalRender || ! finalRenderRunning)
            return;
        fullSizeShown = true;
        finalRenderRunning = false;
        const auto size = getPreviewImageSize();
        fullSizeWidth = size.x;
        fullSizeHeight = size.y;
        refreshToolbarStatus();
        repaint();
        fireFinalRenderFinished (this, false);
    }

    //==============================================================================
    bool Viewport2D::isForeignTarget (OutputPin* targetPin) const
    {
        if (mainViewer)
            return false;
        const juce::ScopedLock sl (lock);
        return state.previewTarget != nullptr && state.previewTarget.get() != static_cast<Pin*> (targetPin);
    }

    template <typename Fn>
    void Viewport2D::postToMessageThread (Fn&& fn)
    {
        juce::MessageManager::callAsync ([safe = selfReference, fn = std::forward<Fn> (fn)]() mutable
        {
            if (auto* viewport = safe.get())
                fn (*viewport);
        });
    }

    void Viewport2D::postRepaintOfContent()
    {
        postToMessageThread ([] (Viewport2D& v) { v.repaint (v.getContentArea()); });
    }

    void Viewport2D::renderStarted (int width, int height, int, OutputPin* targetPin)
    {
        ++state.pendingRenders;
        state.renderStatus = isFinalRenderRunning() ? ViewportState::finalStarted
                                                                                   : ViewportState::previewStarted;
        if (isForeignTarget (targetPin))
            return;

        {
            const juce::ScopedLock sl (lock);
            if (previewImage == nullptr || previewImage->getWidth() != width || previewImage->getHeight() != height
                || (viewerRole != 1 && useAreaRender))
            {
                previewImage = std::make_unique<XImage> (width, height, true);
                backdropImage = std::make_unique<XImage> (width, height, false);
                drawCheckerboard (backdropImage.get(), nullptr);
            }
            state.renderStartTime = juce::Time::currentTimeMillis();
            state.renderDone = false;
        }

        if (isPluginMode() && ! isShuttingDown())
            postToMessageThread ([] (Viewport2D& v) { v.fireActiveChanged (&v, false); });
    }

    void Viewport2D::tileRendered (const XImage* tileImage, juce::Rectangle<int> tileRect, OutputPin* targetPin)
    {
        if (isShuttingDown() || isForeignTarget (targetPin))
            return;

        {
            const juce::ScopedLock sl (lock);
            if (previewImage == nullptr || tileImage == nullptr || tileRect.isEmpty())
                return;

            // Only the part inside the render area is cleared: outside it the earlier picture stays.
            auto cleared = tileRect.getIntersection (previewImage->getBounds());
            if (auto area = getCurrentRenderArea())
                cleared = cleared.getIntersection (*area);

            for (int y = cleared.getY(); y < cleared.getBottom(); ++y)
                std::fill_n (previewImage->getLine (y) + cleared.getX(), (size_t) cleared.getWidth(), 0u);

            copyImageArea (previewImage.get(), tileRect.getX(), tileRect.getY(), tileImage, 0, 0,
                           tileImage->getWidth(), tileImage->getHeight(), nullptr);
        }

        postRepaintOfContent();
        if (mainViewer)
            postToMessageThread ([] (Viewport2D& v) { v.firePreviewUpdated (&v); });
    }

    void Viewport2D::progressChanged (double progress, OutputPin* targetPin, const juce::String&)
    {
        if (! state.acceptRenderResults || isForeignTarget (targetPin))
            return;

        if (auto* toolbar = state.toolbar)
        {
            if (toolbar->getProgress (this) == 0.0 && ! isShuttingDown())
                postToMessageThread ([] (Viewport2D& v)
                {
                    if (v.state.toolbar != nullptr)
                        v.state.toolbar->showRenderProgress (&v);
                });
            toolbar->setProgress (this, progress);
        }
        fireRenderProgress (this, progress);
    }

    void Viewport2D::renderReset()
    {
        {
            const juce::ScopedLock sl (lock);
            previewImage = createWarningImage (320, 320);
            backdropImage.reset();
        }
        state.renderDone = false;
        state.renderStatus = ViewportState::reset;
    }

    void Viewport2D::renderFinished (bool cancelled, OutputPin* targetPin)
    {
        const auto status = cancelled ? ViewportState::cancelled
                          : isFinalRenderRunning() ? ViewportState::finalFinished
                                                                                  : ViewportState::previewFinished;
        state.renderStatus = status;

        // pendingRenders counts every start, so every finish must be counted back, dropped or not.
        const auto countBack = [this] { if (state.pendingRenders.load() > 0) --state.pendingRenders; };

        if (isShuttingDown() || isForeignTarget (targetPin))
        {
            countBack();
            return;
        }

        state.lastRenderDuration = juce::Time::currentTimeMillis() - state.renderStartTime.load();
        state.renderDone = true;

        // Render threads never wait for the message thread: it may itself be waiting for this render.
        postToMessageThread ([cancelled] (Viewport2D& v)
        {
            if (v.state.toolbar != nullptr)
                v.state.toolbar->showRenderFinished (&v);
            v.fireRenderingFinished (&v, cancelled);
            if (isPluginMode() && ! isShuttingDown())
                v.fireActiveChanged (&v, true);
        });
        countBack();
    }

    int Viewport2D::getRenderMode()
    {
        auto* o = owner.load();
        return (o != nullptr && o->isSimpleLayout()) ? 6 : 2;
    }

    //==============================================================================
    void Viewport2D::renderAreaPainted (Viewport2D*)
    {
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
        state.showZoomTooltip = false;
        wheelZoom (mousePoint, increment);
        state.showZoomTooltip = true;
    }

    void Viewport2D::fitToWindowChosen (Viewport2D*)
    {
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
        offsetX = (float) x;
        offsetY = (float) y;
        fitToWindow = fit;
        repaint();
    }

    void Viewport2D::zoomChanged (Viewport2D*, double newZoom)
    {
        zoom = (float) newZoom;
        fitToWindow = false;
        refreshToolbarStatus();
        repaint();
    }

    void Viewport2D::pointerEntered (Viewport2D*)
    {
        tooltip.hideTooltip();
    }

    //==============================================================================
    void Viewport2D::applyFitAndCentring (int imageWidth, int imageHeight, juce::Rectangle<int> area)
    {
        if (fitToWindow)
        {
            wheelAnchorCount = 0;
            zoom = ViewportGeometry::getFitZoom (area, imageWidth, imageHeight, state.splitRole);
        }
        if ((fitToWindow || centreRequested) && state.splitRole >= 0 && state.splitRole <= 2)
        {
            const auto o = ViewportGeometry::getCentringOffsets (area, imageWidth, imageHeight);
            offsetX = o.x;
            offsetY = o.y;
        }
    }

    void Viewport2D::paint (juce::Graphics& g)
    {
        {
            const juce::ScopedLock sl (lock);

            // A crop of one side is enough to make the shown full-size picture stale.
            if (fullSizeShown && previewImage != nullptr
                && (previewImage->getWidth() != fullSizeWidth || previewImage->getHeight() != fullSizeHeight))
            {
                fullSizeShown = false;
                offsetX = offsetY = 0;
                fitToWindow = true;
                wheelAnchorCount = 0;
            }

            g.setColour (juce::Colour (0xFFD3D3D3));
            g.fillRect (0, 0, getWidth() - 2, getHeight() - 2);

            if (previewImage != nullptr && displayRenderResults)
            {
                const auto area = getContentArea();
                juce::Graphics::ScopedSaveState save (g);
                g.reduceClipRegion (area);

                applyFitAndCentring (previewImage->getWidth(), previewImage->getHeight(), area);
                const auto previous = viewTransform;
                auto t = ViewportGeometry::getViewTransform (area, zoom, { offsetX, offsetY }, state.splitRole);
                if (wheelAnchorCount > 0)
                {
                    const auto o = ViewportGeometry::keepPointUnder (wheelAnchor.toFloat(), previous, area, zoom,
                                                                     { offsetX, offsetY }, state.splitRole);
                    offsetX = o.x;
                    offsetY = o.y;
                    t = ViewportGeometry::getViewTransform (area, zoom, o, state.splitRole);
                    --wheelAnchorCount;
                }
                viewTransform = t;

                if (resamplingChoice == 2)
                    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

                if (backdropImage != nullptr && backdropImage->getWidth() * backdropImage->getHeight() > 1)
                    g.drawImageTransformed (backdropImage->getImage(), t);
                g.drawImageTransformed (previewImage->getImage(), t);

                if (viewerRole == 1)
                    drawRenderAreaFrame (g);
            }
        }
        refreshToolbarStatus();
    }

    void Viewport2D::drawRenderAreaFrame (juce::Graphics& g)
    {
        const auto area = getCurrentRenderArea();
        if (! area)
            return;

        const auto r = area->toFloat();
        juce::Path outline;
        outline.addRectangle (r.getX() + 1, r.getY() + 1, r.getWidth() - 2, r.getHeight() - 2);
        outline.applyTransform (viewTransform);

        g.setColour (juce::Colour (0xFFFFFFFF));
        g.strokePath (outline, juce::PathStrokeType (3.0f));

        juce::Path dashed;
        const float dashes[] { 3.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (juce::Colour (0xFF000000));
        g.fillPath (dashed);

        fireRenderAreaPainted (this);
    }

    void Viewport2D::resized()
    {
        if (state.refitOnResize)
            if (auto* o = owner.load())
                o->refitViewport (this);
    }

    void Viewport2D::mouseEnter (const juce::MouseEvent& e)
    {
        juce::Component::mouseEnter (e);
        firePointerEntered (this);
    }

    void Viewport2D::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        if (e.eventComponent != this)
            return;

        --wheelSnapHold;
        if (wheelSnapHold > 0 || e.originalComponent != this)
            return;

        const auto increment = (double) platform::wheelNotchesY (wheel);
        const auto point = e.getPosition();
        wheelZoom (point, increment);
        fireWheelZoomed (this, point, increment);
    }
}

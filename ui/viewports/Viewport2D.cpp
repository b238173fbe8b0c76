#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/IViewportOwner.h"
#include "ui/viewports/IViewportToolbar.h"
#include "ui/viewports/ViewportGeometry.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "document/RenderArea.h"
#include "foundation/XImage.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "kernels/GeometricKernels.h"
#include "model/filter/GenericFilter.h"
#include "model/pins/OutputPin.h"
#include "platform/WheelSteps.h"
#include "ui/viewports/ObjectMoveAction.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/ObjectVisitors.h"
#include "model/ProjectStateSaver.h"
#include "shell/services/AppEnvironment.h"
#include "shell/services/PluginConnection.h"
#include "foundation/MessageBoxes.h"
#include "shell/ClipboardImages.h"
#include "model/sources/SourceFilter.h"
#include "graph/result/ResultFilter.h"
#include "styledb/IStyleFactoryProvider.h"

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
        if (moveUndoScope != nullptr)
        {
            moveUndoScope->setNoChange();
            moveUndoScope.reset();
        }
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

    void Viewport2D::zoomIn()   { zoomStep (true); }
    void Viewport2D::zoomOut()  { zoomStep (false); }

    void Viewport2D::zoomStep (bool in)
    {
        const auto size = getPreviewImageSize();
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

    void Viewport2D::fitOneToOneIfSmaller()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        const auto area = getContentArea();
        auto& canvas = project->getCanvasSetup();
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
        offsetX = (float) (area.getWidth() - (int) (scale * (float) canvas.getWidth())) * 0.5f;
        offsetY = (float) (area.getHeight() - (int) (scale * (float) canvas.getHeight())) * 0.5f;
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

    void Viewport2D::setSplitRoleAndView (int role, std::optional<ViewState> view)
    {
        state.splitRole = role;
        if (view)
        {
            zoom = view->zoom;
            offsetX = view->offsetX;
            offsetY = view->offsetY;
            fitToWindow = centreRequested = false;
        }
        repaint();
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

    void Viewport2D::abortRequested()
    {
        if (isPluginMode())
            if (auto* host = PluginConnection::getInstance())
                host->withdrawApply();
        if (auto* o = owner.load())
            o->invokeApplicationCommand ("Abort");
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

    bool Viewport2D::checkHostConnected()
    {
        if (auto* host = PluginConnection::getInstance(); host != nullptr && host->isHostConnected())
            return true;
        showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont plug-in",
                        TRANS ("The host is not connected. Please restart the application if you want to use it in standalone mode."));
        return false;
    }

    bool Viewport2D::isPreviewAFinishedResult() const
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr || project->getCanvasSetup().getPreviewScale() != 1.0f)
            return false;
        if (state.renderStatus.load() != ViewportState::previewFinished || hasPendingRenders() || useAreaRender.load()
            || project->getRenderArea().getMode() != RenderArea::none)
            return false;
        const auto size = getPreviewImageSize();
        return size.x == project->getCanvasSetup().getWidth() && size.y == project->getCanvasSetup().getHeight();
    }

    void Viewport2D::sendPreviewToHost (PluginConnection& host)
    {
        if (auto image = copyPreviewImage())
        {
            // The result goes back in the colour space the host's image came in.
            CMM::ICCProfileImpl* profile = nullptr;
            if (auto* active = CurrentDocument::getActiveObject())
                if (auto* source = active->getSourceFilter())
                    profile = source->getInputProfile();
            host.uploadResult (*image, 0, 0, image->getWidth(), image->getHeight(), 1.0, profile);
        }
    }

    void Viewport2D::postHostButtons (bool apply, bool cancel)
    {
        postToMessageThread ([apply, cancel] (Viewport2D& v)
        {
            if (v.state.toolbar != nullptr)
                v.state.toolbar->showHostButtons (&v, apply, cancel, false);
        });
    }

    void Viewport2D::cancelForHost()
    {
        if (! checkHostConnected())
            return;
        clearSelectionMarker();

        if (isRenderRunning())
            if (auto* manager = RenderManager::getInstance())
            {
                manager->abortAll();
                manager->enableRendering();
            }
        AppEnvironment::getInstance()->stopPainting();
        PluginConnection::getInstance()->cancelSession();
        if (state.toolbar != nullptr)
            state.toolbar->showHostButtons (this, false, false, false);
    }

    void Viewport2D::returnToHost (bool forceFinal, bool exitAfterwards, bool reportFailure)
    {
        auto* host = PluginConnection::getInstance();
        host->requestReturnWithApply (1);
        if (state.toolbar != nullptr)
            state.toolbar->showHostButtons (this, false, false, false);
        host->setExitWhenFinalRenderFinished (exitAfterwards);

        // The shortcut hands the preview over as it stands, so it must be a complete result.
        if (! forceFinal && isPreviewAFinishedResult())
        {
            sendPreviewToHost (*host);
            host->sendFinalResultStyle();
            return;
        }

        if (! reportFailure)
            AppEnvironment::getInstance()->stopPainting();
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        const int failed = RenderManager::getInstance()->enqueueFinalRender (variation, this, nullptr, nullptr);
        if (failed == 1 && reportFailure)
        {
            // No result is coming: the session goes back to waiting and the user may try again.
            host->withdrawApply();
            if (state.toolbar != nullptr)
                state.toolbar->showHostButtons (this, true, true, false);
        }
    }

    void Viewport2D::renderForHost (bool forceFinal)
    {
        if (! checkHostConnected())
            return;
        clearSelectionMarker();
        AppEnvironment::getInstance()->stopPainting();
        returnToHost (forceFinal, false, true);
    }

    void Viewport2D::restartRenderForHost (bool forceFinal)
    {
        if (! checkHostConnected())
            return;
        clearSelectionMarker();
        if (auto* manager = RenderManager::getInstance())
        {
            manager->abortAll();
            manager->enableRendering();
        }
        returnToHost (forceFinal, true, false);
    }

    void Viewport2D::changePreviewScale()
    {
        auto* project = CurrentDocument::getProject();
        if (! mainViewer || project == nullptr)
            return;

        auto& canvas = project->getCanvasSetup();
        const auto oldScale = canvas.getPreviewScale();
        const bool forced = state.toolbar != nullptr && state.toolbar->isPreviewScaleForcedOneToOne (this);
        {
            ProjectStateSaver saver ("Change Preview Scale");
            if (forced)
            {
                canvas.setPreviewScale (1.0f);
                CanvasSetup::setPreviewScaleForced1to1 (true);
            }
            else
            {
                CanvasSetup::setPreviewScaleForced1to1 (false);
                const auto area = getContentArea();
                canvas.applyPreviewScale (area.getWidth(), area.getHeight());
            }

            if (auto* variation = project->getCurrentVariation())
            {
                SetImageSourceDirtyVisitor dirty (oldScale, canvas.getPreviewScale());
                variation->visitObjects (dirty, false);
            }
        }
        refreshToolbarStatus();
        AppSettings::set ("previewscaleforcedto1_1", forced);
        AppEnvironment::getInstance()->refreshPreview();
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

        if (isShuttingDown())
            return;
        postToMessageThread ([plugin = isPluginMode()] (Viewport2D& v)
        {
            v.fireRenderingStarted (&v);
            if (plugin)
                v.fireActiveChanged (&v, false);
        });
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

        // Render threads never wait for the message thread: it may itself be waiting for this
        // render. So the marker and the host buttons change in posted calls.
        postToMessageThread ([] (Viewport2D& v) { v.updateSelectionMarker(); });

        if (mainViewer && isPluginMode() && ! finishHostSession (cancelled))
        {
            countBack();
            return;
        }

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

    bool Viewport2D::finishHostSession (bool cancelled)
    {
        auto* host = PluginConnection::getInstance();
        if (host == nullptr)
            return true;

        const auto session = host->getState();
        if (session == PluginSessionState::previewPending)
        {
            host->reportPreviewReady();
            postHostButtons (true, true);
            return true;
        }
        if (session != PluginSessionState::applyRequested)
            return true;

        const bool finalRender = isFinalRenderRunning();
        if (! finalRender)
            return false;   // a preview finishing while the result is on its way changes nothing

        auto* execution = RenderExecutionThread::getInstanceWithoutCreating();
        if (cancelled || (execution != nullptr && execution->isJobCancelled()))
        {
            host->cancelSession();
        }
        else if (host->getState() == PluginSessionState::applyRequested)
        {
            sendPreviewToHost (*host);
            juce::Thread::sleep (30);   // the bridge sends the tiles before the style
            host->sendFinalResultStyle();
            postHostButtons (false, false);
        }
        return true;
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
                drawSelectionMarker (g);
            }
        }
        refreshToolbarStatus();
        paintedSinceMove = true;
    }

    void Viewport2D::strokeDashedFrame (juce::Graphics& g, juce::Rectangle<float> r, const juce::AffineTransform& t)
    {
        juce::Path outline;
        outline.addRectangle (r.getX() + 1, r.getY() + 1, r.getWidth() - 2, r.getHeight() - 2);
        outline.applyTransform (t);

        g.setColour (juce::Colour (0xFFFFFFFF));
        g.strokePath (outline, juce::PathStrokeType (3.0f));

        juce::Path dashed;
        const float dashes[] { 3.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (juce::Colour (0xFF000000));
        g.fillPath (dashed);
    }

    void Viewport2D::drawRenderAreaFrame (juce::Graphics& g)
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        if (auto area = project->getRenderArea().getScaledRectangle (project->getCanvasSetup(), false))
            strokeDashedFrame (g, area->toFloat(), viewTransform);
    }

    void Viewport2D::drawSelectionMarker (juce::Graphics& g)
    {
        if (selectionMarker && (markerMoved || markerInGroup))
            strokeDashedFrame (g, *selectionMarker, viewTransform);
    }

    std::optional<juce::Rectangle<float>> Viewport2D::getMarkerFor (Object* object)
    {
        if (object == nullptr || ! object->isVisible() || object->getGraphManager() == nullptr
            || object->getSourceFilter() == nullptr || object->getResultFilter() == nullptr)
            return std::nullopt;

        juce::Rectangle<float> marker (object->getX(), -object->getY(), 0, 0);
        if (auto* pin = object->getResultFilter()->getOutputPin (0))
            if (auto area = pin->getOutputArea())
                marker.setSize ((float) area->getWidth(), (float) area->getHeight());
        return marker;
    }

    void Viewport2D::setSelectedObject (Object* object, bool inGroup)
    {
        selectedObject = object;
        if (object == nullptr)
        {
            if (selectionMarker)
            {
                selectionMarker.reset();
                repaint();
            }
            return;
        }

        if (auto marker = getMarkerFor (object))
        {
            selectionMarker = marker;
            markerInGroup = inGroup;
            markerMoved = false;
            repaint();
        }
        objectStart = { object->getX(), object->getY() };
        CurrentDocument::setActiveObject (object);
    }

    void Viewport2D::updateSelectionMarker()
    {
        auto* active = CurrentDocument::getActiveObject();
        if (! selectionMarker || active == nullptr)
            return;

        if (auto marker = getMarkerFor (active))
        {
            selectionMarker = marker;
        }
        else
        {
            selectedObject = nullptr;
            selectionMarker.reset();
        }
        repaint();
    }

    void Viewport2D::clearSelectionMarker()
    {
        selectedObject = nullptr;
        if (selectionMarker)
        {
            selectionMarker.reset();
            repaint();
        }
    }

    //==============================================================================
    void Viewport2D::setInteractionMode (int mode)
    {
        interactionMode = mode;
        if (mode == 1)
            setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
        else if (mode == 2 || panMode)
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        else
            setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
    }

    juce::Point<float> Viewport2D::getCanvasPointAt (juce::Point<float> position) const
    {
        auto p = position;
        p.applyTransform (viewTransform.inverted());
        const auto size = getPreviewImageSize();
        p = { juce::jlimit (0.0f, (float) size.x, p.x), juce::jlimit (0.0f, (float) size.y, p.y) };

        auto* project = CurrentDocument::getProject();
        const auto scale = project != nullptr ? project->getCanvasSetup().getPreviewScale() : 1.0f;
        return scale > 0.0f ? p / scale : p;
    }

    void Viewport2D::mouseDown (const juce::MouseEvent& e)
    {
        state.panAtMouseDown = panMode;
        if (e.eventComponent != this)
            return;
        if (e.mods.isPopupMenu())
        {
            showContextMenu();
            return;
        }
        if (isFinalRenderRunning())
            return;

        pressPending = true;
        dragStartOffset = { offsetX, offsetY };
        dragStartZoom = zoom;

        auto* project = CurrentDocument::getProject();
        if (project != nullptr)
        {
            auto& area = project->getRenderArea();
            if (area.getMode() == RenderArea::armed)
            {
                area.setMode (RenderArea::drawing, 0, 0);
                area.cornerLT = area.cornerRB = getCanvasPointAt (e.position);
                return;
            }
            if (area.getMode() == RenderArea::drawing)
                return;
        }

        // The step opens before anything moves, so its snapshot holds the object where it was.
        // (It opens after the render-area test: drawing an area has a step of its own.)
        if (! panMode)
        {
            if (moveUndoScope != nullptr)
                moveUndoScope->setNoChange();
            moveUndoScope = std::make_unique<ProjectStateSaver> ("Move Object", false);   // the preview keeps rendering during the drag
        }

        if (e.originalComponent == this && panMode)
        {
            wheelAnchorCount = 0;
            setInteractionMode (2);
            return;
        }

        if (! panMode && state.objectPicking && project != nullptr && project->getCurrentVariation() != nullptr)
        {
            auto* variation = project->getCurrentVariation();
            auto* found = findObjectAt (e.position);
            if (found != nullptr && allowObjectMove)
            {
                bool topLevel = false;
                for (int i = 0; i < variation->getNumObjects() && ! topLevel; ++i)
                    topLevel = variation->getObject (i) == found;
                setSelectedObject (found, ! topLevel);
                wheelAnchorCount = 0;
                setInteractionMode (1);
                return;
            }
            pressPending = false;
            clearSelectionMarker();
        }
        setInteractionMode (0);
    }

    void Viewport2D::mouseDrag (const juce::MouseEvent& e)
    {
        if (e.eventComponent != this || ! e.mods.isLeftButtonDown() || isFinalRenderRunning())
            return;

        const auto distance = e.getOffsetFromDragStart().toFloat();
        if (interactionMode == 2 && panMode)
        {
            offsetX = dragStartOffset.x + distance.x / zoom;
            offsetY = dragStartOffset.y + distance.y / zoom;
            fitToWindow = false;
            repaint();
            fireOffsetChanged (this, (int) offsetX, (int) offsetY, fitToWindow);
            return;
        }

        if (interactionMode == 1 && selectedObject != nullptr)
        {
            if (! paintedSinceMove)
                return;
            pressPending = false;
            const juce::Point<float> target { objectStart.x + distance.x / zoom, objectStart.y - distance.y / zoom };
            if (target != juce::Point<float> (selectedObject->getX(), selectedObject->getY()))
            {
                selectedObject->setPosX (target.x);
                selectedObject->setPosY (target.y);
                selectedObject->invalidateSource();
                paintedSinceMove = false;
                if (selectionMarker)
                {
                    markerMoved = true;
                    selectionMarker->setPosition (target.x, -target.y);
                }
            }
            repaint();
            if (auto* o = owner.load())
                o->renderNewPreview();
            return;
        }

        auto* project = CurrentDocument::getProject();
        if (interactionMode == 0 && project != nullptr && project->getRenderArea().getMode() == RenderArea::drawing)
        {
            project->getRenderArea().cornerRB = getCanvasPointAt (e.position);
            repaint();
        }
    }

    void Viewport2D::mouseUp (const juce::MouseEvent& e)
    {
        if (e.eventComponent != this)
            return;

        const auto distance = e.getOffsetFromDragStart();
        const bool aClick = std::abs (distance.x) < 1 && std::abs (distance.y) < 1;
        if (aClick && moveUndoScope != nullptr)
        {
            moveUndoScope->setNoChange();   // a click records no step
            moveUndoScope.reset();
        }

        if (e.mods.isLeftButtonDown() || e.mouseWasDraggedSinceMouseDown() || ! e.mods.isPopupMenu())
        {
            if (isFinalRenderRunning())
            {
                if (moveUndoScope != nullptr)
                    moveUndoScope->setNoChange();
                moveUndoScope.reset();
                state.panAtMouseDown = false;
                return;
            }

            if (interactionMode != 0)
            {
                const auto mode = interactionMode;
                setInteractionMode (0);
                markerMoved = false;
                if (state.panAtMouseDown && moveUndoScope != nullptr)
                    moveUndoScope->setNoChange();
                else if (mode == 1 && selectedObject != nullptr && ! aClick)
                {
                    // The drag moved the object live. Where undo keeps snapshots the open scope
                    // records the move; where it keeps actions this one joins the scope's step.
                    const juce::Point<float> end { selectedObject->getX(), selectedObject->getY() };
                    if (end != objectStart)
                        ProjectStateSaver::perform (new ObjectMoveAction (selectedObject.get(), objectStart, end));
                    else if (moveUndoScope != nullptr)
                        moveUndoScope->setNoChange();
                    fireObjectMoved (this, selectedObject.get());
                }
                if (mode == 1)
                    clearSelectionMarker();
                repaint();
            }
            else if (auto* project = CurrentDocument::getProject();
                     project != nullptr && project->getRenderArea().getMode() == RenderArea::drawing)
            {
                auto& area = project->getRenderArea();
                const auto size = (area.cornerRB - area.cornerLT);
                setMouseCursor (juce::MouseCursor::NormalCursor);

                // A click without a drag makes no area: nothing to render or crop to.
                if (std::abs (size.x) < 1.0f || std::abs (size.y) < 1.0f)
                {
                    area.setMode (RenderArea::none, 0, 0);
                    repaint();
                }
                else
                {
                    area.setMode (RenderArea::none, 0, 0);
                    ProjectStateSaver saver ("Draw render area");
                    area.setMode (RenderArea::drawing, 0, 0);
                    const auto image = getPreviewImageSize();
                    area.setMode (RenderArea::set, image.x, image.y);
                    useAreaRender = true;
                    fireRenderAreaPainted (this);
                    repaint();
                }
            }
        }
        moveUndoScope.reset();   // closes the step unless it was marked unchanged
        state.panAtMouseDown = false;
    }

    void Viewport2D::showContextMenu()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr || project->getRenderArea().getMode() != RenderArea::set)
            return;   // without an area the menu offers nothing

        juce::PopupMenu menu;
        menu.addItem (1, TRANS ("Crop canvas to render rect"));
        menu.addItem (2, TRANS ("Copy"));
        menu.showMenuAsync ({}, [safe = selfReference] (int item)
        {
            if (auto* v = safe.get())
                v->contextMenuItemChosen (item);
        });
    }

    void Viewport2D::contextMenuItemChosen (int item)
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr || project->getRenderArea().getMode() != RenderArea::set)
            return;
        if (item == 1)
            cropCanvasToRenderRectangle();
        else if (item == 2)
            if (auto image = copyPreviewImage())
                copyImageToClipboard (image.get());
    }

    void Viewport2D::areaRenderCommand()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        auto& area = project->getRenderArea();
        if (area.getMode() == RenderArea::none)
        {
            area.setMode (RenderArea::armed, 0, 0);
            setMouseCursor (juce::MouseCursor::CrosshairCursor);
            useAreaRender = false;
        }
        else if (area.getMode() == RenderArea::set)
        {
            ProjectStateSaver saver ("Remove render area");
            area.setMode (RenderArea::none, 0, 0);
            repaint();
            fireRenderAreaChanged (this);
        }
    }

    void Viewport2D::clearRenderAreaAndFit()
    {
        if (auto* project = CurrentDocument::getProject())
            project->getRenderArea().setMode (RenderArea::none, 0, 0);
        fitToWindow = true;
        repaint();
    }

    void Viewport2D::cropCanvasToRenderRectangle()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        auto& area = project->getRenderArea();
        const auto rectangle = area.getRectangle();
        if (! rectangle || rectangle->getWidth() < 1 || rectangle->getHeight() < 1)
            return;   // a canvas needs at least one pixel each way

        area.setMode (RenderArea::none, 0, 0);
        refreshToolbarButtons();
        fitToWindow = true;

        ProjectStateSaver saver ("Crop Canvas Size to Render Rectangle");
        auto& canvas = project->getCanvasSetup();
        const auto s = canvas.getPreviewScale();
        if (auto* variation = project->getCurrentVariation())
        {
            juce::Array<Object2D*> objects;
            variation->gatherObjects2D (objects, ObjectKind::everything);
            for (auto* object : objects)
            {
                object->setPosX (object->getX() - (float) rectangle->getX() * s);
                object->setPosY (object->getY() + (float) rectangle->getY() * s);
                object->invalidateSource();
            }
        }
        canvas.setSize (rectangle->getWidth(), rectangle->getHeight());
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
        if (e.eventComponent == &tooltip
            || (e.eventComponent == this && tooltip.isVisible() && tooltip.getBounds().contains (e.getPosition())))
        {
            // Over the tooltip the wheel keeps zooming: no snap hold.
            const auto increment = (double) platform::wheelNotchesY (wheel);
            const auto point = e.getEventRelativeTo (this).getPosition();
            wheelZoom (point, increment);
            fireWheelZoomed (this, point, increment);
            return;
        }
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

    //==============================================================================
    Object* Viewport2D::findObjectAt (juce::Point<float> position) const
    {
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return nullptr;
        position.applyTransform (viewTransform.inverted());
        return variation->findObjectAt ((int) position.x, (int) position.y);
    }

    bool Viewport2D::isInterestedInFileDrag (const juce::StringArray&)
    {
        return ! isPluginMode();
    }

    void Viewport2D::filesDropped (const juce::StringArray& files, int x, int y)
    {
        if (mainViewer && ! isPluginMode())
            notifyFilesDropped (files, { x, y });
    }

    bool Viewport2D::isInterestedInDragSource (const SourceDetails& details)
    {
        const auto kind = details.description.toString();
        return mainViewer && (kind == "Style from StyleDB" || kind == "Preset from StyleDB");
    }

    void Viewport2D::itemDropped (const SourceDetails& details)
    {
        if (! isInterestedInDragSource (details))
            return;
        auto* provider = dynamic_cast<IStyleFactoryProvider*> (details.sourceComponent.get());
        auto* o = owner.load();
        if (provider == nullptr || o == nullptr)
            return;
        if (auto* object = findObjectAt (details.localPosition.toFloat()))
            o->applyDroppedStyle (object, provider);
    }
}

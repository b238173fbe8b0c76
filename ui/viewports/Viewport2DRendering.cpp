/*
 * Connects the pane to the renderer. Pin selection stores a preview target and startPreviewRender
 * queues it with this pane as the receiver; the render callbacks then count the render, fill
 * previewImage tile by tile and record status and duration. The images and the preview target are
 * shared between threads and guarded by lock. Work on components and most listener calls are
 * posted to the message thread. A pane other than the main viewer takes results only for its own
 * target, while the main viewer takes them all.
 */
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/IViewportOwner.h"
#include "ui/viewports/IViewportToolbar.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "kernels/GeometricKernels.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/ObjectVisitors.h"
#include "model/ProjectStateSaver.h"
#include "shell/services/PluginConnection.h"
#include "model/PreviewRendering.h"

namespace quill
{
    //==============================================================================
    Pin* Viewport2D::getPreviewTarget() const
    {
        // The lock covers only the read of the pointer. The caller gets a plain pointer that does
        // not keep the pin alive.
        const juce::ScopedLock sl (lock);
        return state.previewTarget.get();
    }

    void Viewport2D::pinSelected (GraphEditor*, OutputPin* pin)
    {
        if (mainViewer || pin == nullptr)
            return;

        {
            const juce::ScopedLock sl (lock);
            auto* current = state.previewTarget.get();

            // While busy, an unlocked pane accepts only the pin it already shows.
            if (! lockPreview && busy && current != pin)
                return;

            // A locked preview keeps its target as long as that pin's filter is still in a graph.
            // With A locked and B clicked, A stays and is rendered again below; if A's filter has
            // left the graph, B takes over.
            if (! lockPreview || current == nullptr)
                state.previewTarget = pin;
            else if (auto* filter = current->getOwner(); filter == nullptr || filter->getGraphManager() == nullptr)
                state.previewTarget = pin;
        }

        // Zero matches no real image size, so if a full-size picture is shown, the next paint goes
        // back to fitting.
        fullSizeWidth = fullSizeHeight = 0;
        startPreviewRender();
    }

    void Viewport2D::showPreviewTarget (OutputPin* pin, bool renderNow)
    {
        if (mainViewer || pin == nullptr)
            return;

        {
            // Unlike pinSelected, this replaces the target even when the preview is locked or
            // busy. With renderNow false the target is only stored for a later render.
            const juce::ScopedLock sl (lock);
            state.previewTarget = pin;
        }

        fullSizeWidth = fullSizeHeight = 0;
        if (renderNow)
            startPreviewRender();
    }

    void Viewport2D::filterRemoving (GraphEditor*, GenericFilter* filter)
    {
        // startPreviewRender looks for a removed filter only while the preview is locked, so the
        // target has to be dropped here for the unlocked case.
        const juce::ScopedLock sl (lock);
        if (state.previewTarget != nullptr && state.previewTarget->getOwner() == filter)
            state.previewTarget = nullptr;
    }

    void Viewport2D::abortRequested()
    {
        if (isPluginMode())
            if (auto* host = PluginConnection::getInstance())
                host->withdrawApply();
        // The atomic pointer is loaded once, so the test and the call use the same owner. The
        // command is sent in plug-in mode too, after the apply has been withdrawn.
        if (auto* o = owner.load())
            o->invokeApplicationCommand ("Abort");
    }

    void Viewport2D::startPreviewRender()
    {
        // A counted reference keeps the pin alive after the lock is released, even if another
        // thread clears the target before the render is queued.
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

        // The cast gives null both for an empty target and for a pin that is not an output, and
        // then nothing is queued.
        auto* pin = dynamic_cast<OutputPin*> (target.get());
        if (pin == nullptr)
            return;

        // The variation argument limits the render to the area; the content component decides
        // which variation is current, so the pane's preview renders the pin over its whole area.
        RenderManager::getInstance()->enqueueRender (pin, this, nullptr, getCurrentRenderRectangle(), nullptr, 0);
    }

    void Viewport2D::changePreviewScale()
    {
        auto* project = CurrentDocument::getProject();
        if (! mainViewer || project == nullptr)
            return;

        auto& canvas = project->getCanvasSetup();
        // Read before the canvas changes, because the visitor below needs the old scale as well as
        // the new one.
        const auto oldScale = canvas.getPreviewScale();
        const bool forced = state.toolbar != nullptr && state.toolbar->isPreviewScaleForcedOneToOne (this);
        {
            // The saver lives only in this block, so it spans the scale change and the marking of
            // the objects and ends before the toolbar and preview are refreshed.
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
        // Comes last, so the new preview sees the new scale and the objects already marked dirty.
        if (auto* previews = PreviewRendering::get())
            previews->refreshPreview();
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
        // A finish counts only after a start that was accepted, and a second finish in a row is
        // ignored because the flag is cleared below.
        if (! reactToFinalRender || ! finalRenderRunning)
            return;
        fullSizeShown = true;
        finalRenderRunning = false;
        // This is the size that paint compares with the current image to notice that the full-size
        // picture is out of date.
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
        // A pane without a target treats no render as foreign. With target A it rejects callbacks
        // for B.
        if (mainViewer)
            return false;
        const juce::ScopedLock sl (lock);
        return state.previewTarget != nullptr && state.previewTarget.get() != static_cast<Pin*> (targetPin);
    }


    void Viewport2D::postRepaintOfContent()
    {
        // The content area is worked out when the posted call runs, so it fits the pane's size at
        // that moment.
        postToMessageThread ([] (Viewport2D& v) { v.repaint (v.getContentArea()); });
    }

    void Viewport2D::renderStarted (int width, int height, int, OutputPin* targetPin)
    {
        // Counted before the foreign-target test, because renderFinished counts back foreign
        // renders as well. Moving it below the test would unbalance the two.
        ++state.pendingRenders;
        state.renderStatus = isFinalRenderRunning() ? ViewportState::finalStarted
                                                                                   : ViewportState::previewStarted;
        if (isForeignTarget (targetPin))
            return;

        {
            const juce::ScopedLock sl (lock);
            // An image of the right size is kept, so the earlier picture stays visible until tiles
            // cover it: a second 800 x 600 render reuses it, an 800 x 400 one does not. With area
            // rendering on, roles other than 1 start from a new image each time.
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
            // The image is tested under the lock, since another thread may replace it. Clearing
            // and copying share one locked section, so a paint cannot show the cleared gap.
            const juce::ScopedLock sl (lock);
            if (previewImage == nullptr || tileImage == nullptr || tileRect.isEmpty())
                return;

            // Only the part inside the render area is cleared: outside it the earlier picture stays.
            auto cleared = tileRect.getIntersection (previewImage->getBounds());
            if (auto area = getCurrentRenderArea())
                cleared = cleared.getIntersection (*area);

            // The intersections keep the writes inside the image: a tile spanning x 768 to 896 in
            // an 800 pixel wide image clears columns 768 to 799 only.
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
            // A toolbar still at 0.0 marks the first report of a render, so this test has to come
            // before setProgress.
            if (toolbar->getProgress (this) == 0.0 && ! isShuttingDown())
                postToMessageThread ([] (Viewport2D& v)
                {
                    // Tested again because the toolbar may be gone by the time the posted call
                    // runs.
                    if (v.state.toolbar != nullptr)
                        v.state.toolbar->showRenderProgress (&v);
                });
            toolbar->setProgress (this, progress);
        }
        // Called directly on the reporting thread, not posted, so listeners must not touch
        // components here.
        fireRenderProgress (this, progress);
    }

    void Viewport2D::renderReset()
    {
        {
            const juce::ScopedLock sl (lock);
            // The image is replaced under the lock because a paint may be using the old one.
            previewImage = createWarningImage (320, 320);
            backdropImage.reset();
        }
        state.renderDone = false;
        state.renderStatus = ViewportState::reset;
    }

    void Viewport2D::renderFinished (bool cancelled, OutputPin* targetPin)
    {
        // Cancellation takes precedence, so a cancelled final render is reported as cancelled and
        // not as finished. The status is set even for a foreign target.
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

        // In milliseconds: a start at 1000 and an end at 3500 give 2500. Foreign renders have
        // returned by now, so they leave the pane's last duration alone.
        state.lastRenderDuration = juce::Time::currentTimeMillis() - state.renderStartTime.load();
        state.renderDone = true;

        // Render threads never wait for the message thread: it may itself be waiting for this
        // render. So the marker and the host buttons change in posted calls.
        postToMessageThread ([] (Viewport2D& v) { v.updateSelectionMarker(); });

        // When finishHostSession returns false, the toolbar and listeners are not told of the end,
        // but the render is still counted back.
        if (mainViewer && isPluginMode() && ! finishHostSession (cancelled))
        {
            countBack();
            return;
        }

        // The flag is captured by value because this call runs after renderFinished may have
        // returned.
        postToMessageThread ([cancelled] (Viewport2D& v)
        {
            if (v.state.toolbar != nullptr)
                v.state.toolbar->showRenderFinished (&v);
            v.fireRenderingFinished (&v, cancelled);
            if (isPluginMode() && ! isShuttingDown())
                v.fireActiveChanged (&v, true);
        });
        // Counted back last, so the end notices are already posted when the count drops.
        countBack();
    }

    int Viewport2D::getRenderMode()
    {
        // Without an owner the plain refresh mode is used.
        auto* o = owner.load();
        // The simple layout shows the result drawn over the source.
        return (o != nullptr && o->isSimpleLayout()) ? (RenderMode::refreshDisplay | RenderMode::resultOverSource)
                                                     : RenderMode::refreshDisplay;
    }
}

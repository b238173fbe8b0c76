/*
 * Hands the viewport's picture back to the plug-in host and keeps the host buttons in step with
 * the session. The two render commands meet in returnToHost, which either uploads the preview at
 * once or queues a final render. In the second case finishHostSession completes the exchange when
 * it is called for the final render, and it chooses its branch by the session state held in
 * PluginConnection. The pixels are uploaded before the final style on both routes.
 */
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/IViewportToolbar.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "shell/services/PluginConnection.h"
#include "foundation/MessageBoxes.h"
#include "model/sources/SourceFilter.h"
#include "shell/services/Editors.h"

namespace quill
{
    bool Viewport2D::checkHostConnected()
    {
        if (auto* host = PluginConnection::getInstance(); host != nullptr && host->isHostConnected())
            return true;
        showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont plug-in",
                        TRANS ("The host is not connected. Please restart the application if you want to use it in standalone mode."));
        return false;
    }

    // True only if the picture on screen equals what a final render would deliver in size and
    // extent: unscaled, finished, nothing pending and no render area in any mode. The size test
    // catches a preview image left from another canvas size: with an 800 x 600 canvas, a 400 x 300
    // image is refused.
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

    // Uploads the whole preview image; without one, nothing is uploaded. The profile stays null
    // when there is no active object or it has no source filter.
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

    // Goes through the message thread, so finishHostSession can call it from another thread. The
    // toolbar is tested when the posted call runs, as it may have gone by then.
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
                // Aborting is paired with enabling here and in restartRenderForHost, where a new
                // final render is queued directly afterwards.
                manager->abortAll();
                manager->enableRendering();
            }
        if (auto* editors = Editors::get())
            editors->stopPainting();
        PluginConnection::getInstance()->cancelSession();
        if (state.toolbar != nullptr)
            state.toolbar->showHostButtons (this, false, false, false);
    }

    // The host pointer is used untested, so callers must pass checkHostConnected first. forceFinal
    // skips the preview shortcut. With reportFailure false, painting is stopped here on the way to
    // a final render, because restartRenderForHost does not stop it itself, while renderForHost
    // already has.
    void Viewport2D::returnToHost (bool forceFinal, bool exitAfterwards, bool reportFailure)
    {
        auto* host = PluginConnection::getInstance();
        // Requested before any render is queued, because finishHostSession sends a result only
        // while the session is in applyRequested.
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
            if (auto* editors = Editors::get())
                editors->stopPainting();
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
        if (auto* editors = Editors::get())
            editors->stopPainting();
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

    // Returns false in a single case: a result was requested, but the render that ended is not the
    // final one. The session is then left untouched for the final render to complete. A missing
    // host or a session waiting for nothing gives true.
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

        // Asking without creating keeps this check from starting an execution thread just to learn
        // whether its job was cancelled.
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
}

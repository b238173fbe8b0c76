/*
 * Carries the output renders of one variation to the shared render manager and execution thread.
 * prepareOutputRender comes first, as it sets the conditions for the next render; enqueuePreview
 * or enqueueFinal then queues the request and enables rendering. The callbacks pointer identifies
 * a request afterwards, in isPending and forget. The singletons are looked up on each call and
 * tested for null: without them a query answers false and a request is not queued.
 */
#include "app/savedialog/OutputRenderService.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "document/Variation.h"
#include "document/Object2D.h"
#include "document/CanvasResizer.h"
#include "document/CanvasSetup.h"
#include "document/ObjectVisitors.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    RenderQueueOutputService::RenderQueueOutputService (Variation* v) : variation (v) {}

    juce::Point<int> RenderQueueOutputService::getPreviewSize()
    {
        auto* canvas = variation != nullptr ? variation->getCanvasSetup() : nullptr;
        if (canvas == nullptr)
            return {};
        // The casts drop any fraction, so a scaled width of 350.7 would give 350.
        return { (int) canvas->getScaledWidth(), (int) canvas->getScaledHeight() };
    }

    juce::Point<int> RenderQueueOutputService::getFullSize()
    {
        // Width and height are read from CanvasSetup itself, hence the cast; a missing canvas or
        // one of another type gives 0 by 0.
        auto* canvas = variation != nullptr ? dynamic_cast<CanvasSetup*> (variation->getCanvasSetup()) : nullptr;
        return canvas != nullptr ? juce::Point<int> (canvas->getWidth(), canvas->getHeight()) : juce::Point<int>();
    }

    bool RenderQueueOutputService::isRenderRunning()
    {
        auto* thread = RenderExecutionThread::getInstance();
        return thread != nullptr && thread->isRenderRunning();
    }

    bool RenderQueueOutputService::isFinalRender()
    {
        auto* thread = RenderExecutionThread::getInstance();
        return thread != nullptr && thread->isFinalRender();
    }

    void RenderQueueOutputService::stopAllRendering()
    {
        if (auto* manager = RenderManager::getInstance())
            manager->abortAll();
    }

    // True may be a false alarm, since another requester's current render also gives it; a caller
    // that waits on this can wait longer than its own request needs.
    bool RenderQueueOutputService::isPending (IRenderCallbacks* callbacks)
    {
        auto* manager = RenderManager::getInstance();
        if (manager == nullptr)
            return false;

        for (auto& r : manager->getQueuedRequests())
            if (r.callbacks == callbacks)
                return true;

        // Whose request is current is not told; while one is, ours may be the one running.
        return manager->hasCurrentItem() || isRenderRunning();
    }

    void RenderQueueOutputService::prepareOutputRender (bool preview)
    {
        if (auto* thread = RenderExecutionThread::getInstance())
            thread->setExcludeGuides (true);

        RenderManager::exchangeSuspendCount (0);

        // Only a preview marks the image sources dirty, with the canvas's preview scale for both
        // axes; a final render leaves them as they are.
        if (preview && variation != nullptr)
            if (auto* canvas = variation->getCanvasSetup())
            {
                const float scale = canvas->getPreviewScale();
                SetImageSourceDirtyVisitor visitor (scale, scale);
                variation->visitObjects (visitor, false);
            }
    }

    void RenderQueueOutputService::enqueuePreview (IRenderCallbacks* callbacks)
    {
        if (auto* manager = RenderManager::getInstance())
        {
            manager->enqueueVariation (variation, callbacks, nullptr, {}, SceneRenderMode::allObjects, 2);
            manager->enableRendering();
        }
    }

    void RenderQueueOutputService::enqueueFinal (IRenderCallbacks* callbacks)
    {
        if (auto* manager = RenderManager::getInstance())
        {
            // A result other than 0 means the request was refused, so the callbacks are told here,
            // by a direct call on the caller's thread.
            if (manager->enqueueFinalRender (variation, callbacks, nullptr, nullptr) != 0 && callbacks != nullptr)
                callbacks->renderQueued();   // it will never run: the wait ends

            manager->enableRendering();
        }
    }

    void RenderQueueOutputService::forget (IRenderCallbacks* callbacks)
    {
        // Looks for an existing manager only, so that dropping requests, perhaps during shutdown,
        // does not create one. The loop ends at the first call that finds nothing to cancel, and
        // after 100 calls at the latest.
        if (auto* manager = RenderManager::getInstanceWithoutCreating())
            for (int i = 0; i < 100 && manager->cancelRequestsFor (callbacks); ++i)
            {}   // one request a call
    }

    void RenderQueueOutputService::useInputSize (Object* object, juce::Point<int> inputSize)
    {
        auto* object2D = dynamic_cast<Object2D*> (object);
        auto* source = object != nullptr ? object->getSourceFilter() : nullptr;
        auto* manager = RenderManager::getInstance();

        // All conditions are checked before the queue is blocked or anything is changed, so an
        // unsuitable object or an empty size leaves everything as it was.
        if (object2D == nullptr || source == nullptr || manager == nullptr || variation == nullptr
             || inputSize.x < 1 || inputSize.y < 1)
            return;

        // Unblocks the queue on every way out of the method. Being declared before the resizer, it
        // is destroyed after it, so no queued render starts on a half-changed size.
        struct Block
        {
            RenderManager& m;
            explicit Block (RenderManager& rm) : m (rm) { m.blockQueue(); }
            ~Block() { m.unblockQueue(); }
        } block (*manager);

        double w = 0, h = 0, resolution = 0;
        int unit = 0;
        bool resample = true;
        // Reads the whole size spec first, because set takes all five values: resolution, unit and
        // resample go back unchanged, and only width and height are replaced.
        source->getSizeSpec().get (w, h, resolution, unit, resample);
        source->getSizeSpec().set (inputSize.x, inputSize.y, resolution, unit, resample);
        object->invalidateSource();

        // Must follow the new source size, since the canvas is fitted to the object's image.
        CanvasResizer resizer (object2D, variation, false);
        resizer.setCanvasToObjectSize (true, false);
    }
}

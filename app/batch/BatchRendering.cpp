/*
 * Carries one final render from request to clean-up for the batch workers. The caller owns the
 * target returned by enqueueFinalRender while the render manager refers to it by plain pointer, so
 * a queued target must be handed to release and not simply deleted. In between, waitForRender
 * polls the target together with the manager's queue and running state, which also lets it notice
 * a render that will never come.
 */
#include "app/batch/BatchRendering.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "core/MessageThreadCall.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/CanvasSetup.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderTargetContext.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        /** The render area the batch was started with. */
        struct FixedRectProvider : IRenderRectProvider
        {
            explicit FixedRectProvider (juce::Rectangle<int> r) : area (r) {}
            // Fills the rectangle passed in and returns that same reference; the stored area stays
            // unchanged and is not clipped to the canvas here.
            juce::Rectangle<int>& getRenderRect (juce::Rectangle<int>& rect) override  { rect = area; return rect; }
            juce::Rectangle<int> area;
        };
    }

    Variation* BatchRendering::getCurrentVariation()
    {
        auto* project = CurrentDocument::getProject();
        return project != nullptr ? project->getCurrentVariation() : nullptr;
    }

    std::unique_ptr<RenderIntoImageTarget> BatchRendering::enqueueFinalRender (Variation& variation, IProgressChangeListener* listener,
                                                                            std::optional<juce::Rectangle<int>> area)
    {
        // The cast yields null for a missing canvas setup as well as for one of another type, and
        // both end in the null return below.
        auto* canvas = dynamic_cast<CanvasSetup*> (variation.getCanvasSetup());
        auto* manager = RenderManager::getInstance();
        if (canvas == nullptr || manager == nullptr || canvas->getWidth() < 1 || canvas->getHeight() < 1)
            return nullptr;

        auto image = std::make_unique<XImage> (canvas->getWidth(), canvas->getHeight(), true);
        // The listener hears of the batch's end from the batch thread, not of each file's.
        RenderIntoImageTarget::Options options;
        // The listener is captured as a plain pointer and must outlive the render.
        if (listener != nullptr)
            options.onProgress = [listener] (double progress) { listener->fileProgressChanged (progress); };
        auto target = std::make_unique<RenderIntoImageTarget> (std::move (image), std::move (options));

        // Destroyed when this function returns, so it can serve the manager only during the call
        // below. Without an area the manager gets null.
        std::unique_ptr<FixedRectProvider> provider;
        if (area.has_value())
            provider = std::make_unique<FixedRectProvider> (*area);

        if (manager->enqueueFinalRender (&variation, target.get(), provider.get(), nullptr) != 0)
        {
            // The target is freed on return, so requests that still name it are removed first. The
            // count bounds the loop should the manager keep answering true.
            for (int i = 0; i < 100 && manager->cancelRequestsFor (target.get()); ++i) {}
            return nullptr;
        }

        return target;
    }

    // Leans towards true: another target's running render counts as well. It is false that carries
    // the weight, since release deletes the target on it.
    bool BatchRendering::isPending (RenderIntoImageTarget& target)
    {
        auto* manager = RenderManager::getInstanceWithoutCreating();
        if (manager == nullptr)
            return false;

        for (auto& r : manager->getQueuedRequests())
            if (r.callbacks == &target)
                return true;

        // Whose request is current is not told; while one is, ours may be the one running.
        return manager->hasCurrentItem() || isRenderRunning();
    }

    bool BatchRendering::isRenderingAborted()
    {
        auto* manager = RenderManager::getInstanceWithoutCreating();
        // Rendering that is off while a suspension is counted is only paused, so it does not count
        // as aborted and waiting goes on.
        return manager != nullptr && ! manager->isRenderingEnabled() && RenderSuspendGuard::getSuspendCount() == 0;
    }

    BatchRendering::WaitResult BatchRendering::waitForRender (RenderIntoImageTarget& target, const std::function<bool()>& stop)
    {
        for (int idlePolls = 0;;)
        {
            // Checked before stop, so a render that has already ended is reported as such even
            // when the worker is being told to exit.
            if (target.isFinished())
                return target.wasCancelled() ? WaitResult::cancelled : WaitResult::finished;

            if (stop())
                return WaitResult::interrupted;

            // A request queued behind an aborted render would wait for ever.
            idlePolls = isPending (target) && ! isRenderingAborted() ? 0 : idlePolls + 1;
            // One busy poll sets the count back to 0, so a brief gap is not taken for a loss;
            // three idle polls span about 200 ms. The target is asked again because its render may
            // have ended after the check at the top of the loop.
            if (idlePolls >= 3)
                return target.isFinished() ? (target.wasCancelled() ? WaitResult::cancelled : WaitResult::finished)
                                           : WaitResult::lost;

            juce::Thread::sleep (100);
        }
    }

    void BatchRendering::release (juce::Thread* caller, std::unique_ptr<RenderIntoImageTarget> target, bool stopRendering)
    {
        if (target == nullptr)
            return;

        auto* raw = target.get();
        callOnMessageThread (caller, [raw, stopRendering]
        {
            if (stopRendering)
            {
                // The guard is destroyed at the closing brace, before the requests are cancelled
                // below.
                RenderSuspendGuard stopNow (true, true);
            }

            if (auto* manager = RenderManager::getInstanceWithoutCreating())
                for (int i = 0; i < 100 && manager->cancelRequestsFor (raw); ++i) {}
        });

        // 500 rounds of 10 ms make the 5 s limit; a finished target skips the wait.
        for (int i = 0; i < 500 && ! raw->isFinished() && isPending (*raw); ++i)
            juce::Thread::sleep (10);

        // Asked again because the loop may have ended by its count alone. If nothing can reach the
        // target now, the unique_ptr deletes it.
        if (! raw->isFinished() && isPending (*raw))
        {
            writeToLog ("Batch processing: a render target is kept, a render may still reach it");
            target.release();   // deliberately kept alive: a render still running may write to it
        }
    }
}

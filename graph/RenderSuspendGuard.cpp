#include "graph/RenderSuspendGuard.h"
#include "graph/RenderManager.h"
#include "graph/RenderPipelineServices.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<int> suspendCount { 0 };
    }

    int RenderSuspendGuard::getSuspendCount() noexcept                 { return suspendCount.load(); }
    namespace
    {
        // A suspension makes the pipeline's cancel question answer "cancelled".
        int raisedIfSuspended (int count) noexcept
        {
            if (count > 0)
                getRenderPipelineCancelHint().raise();
            return count;
        }
    }

    int RenderSuspendGuard::exchangeSuspendCount (int value) noexcept
    {
        const int before = suspendCount.exchange (value);
        raisedIfSuspended (value);
        return before;
    }

    int RenderSuspendGuard::addToSuspendCount (int delta) noexcept     { return raisedIfSuspended (suspendCount.fetch_add (delta) + delta); }

    RenderSuspendGuard::RenderSuspendGuard (bool clearQueue, bool reenableRendering)
        : reenable (reenableRendering)
    {
        const int before = suspendCount.fetch_add (1);
        getRenderPipelineCancelHint().raise();
        auto* manager = RenderManager::getInstance();

        if (manager == nullptr)
            return;

        if (clearQueue)
        {
            if (! manager->isStopping())
            {
                manager->stopRendering();
                manager->clearQueue();
            }
        }
        else if (before == 0)
        {
            manager->stopRendering();
        }
    }

    RenderSuspendGuard::~RenderSuspendGuard()
    {
        release();
    }

    int RenderSuspendGuard::release()
    {
        if (std::exchange (released, true))
            return suspendCount.load();

        int now = suspendCount.load();

        while (now > 0 && ! suspendCount.compare_exchange_weak (now, now - 1))
        {
        }

        now = suspendCount.load();

        if (now == 0)
        {
            if (reenable)
                if (auto* manager = RenderManager::getInstance())
                    manager->enableRendering();

            if (auto* handler = RenderingResumedHandler::get(); handler != nullptr && *handler)
                (*handler)();
        }

        return now;
    }

    RenderBlockGuard::RenderBlockGuard()
    {
        if (auto* manager = RenderManager::getInstance())
            manager->blockQueue();
    }

    RenderBlockGuard::~RenderBlockGuard()
    {
        if (auto* manager = RenderManager::getInstance())
            manager->unblockQueue();
    }
}

/*
 * Answers other parts' questions about rendering by passing them to the render execution thread,
 * the tile order generator and the per-thread registries. Most answers first test whether the
 * execution thread exists and fall back to a neutral or default one if it doesn't. The object
 * holds no render state itself; its Scoped members tie its installation to its lifetime.
 */
#include "graph/RenderPipelineServices.h"
#include "graph/CalculatingThread.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderTargetContext.h"
#include "graph/RenderTargetRegistry.h"

namespace quill
{
    namespace
    {
        bool pipelineExists() noexcept
        {
            return RenderExecutionThread::getInstanceWithoutCreating() != nullptr;
        }
    }

    // The handler looks the thread up on each call instead of keeping a pointer, so it does
    // nothing while no thread exists and follows one that is created later.
    RenderPipelineServices::RenderPipelineServices()
        : cacheCancelRequest (std::function<void()> ([]
          {
              if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating())
                  thread->requestCancel();
          }))
    {
    }

    RenderPipelineServices::~RenderPipelineServices() = default;

    // Pins that split their own work (vector fields) follow the job's tiles.
    int RenderPipelineServices::getTileWidth()
    {
        return pipelineExists() ? RenderOrderGenerator::getInstance()->getTileWidth()
                                : IRenderTileOrder::getDefault().getTileWidth();
    }

    int RenderPipelineServices::getTileHeight()
    {
        return pipelineExists() ? RenderOrderGenerator::getInstance()->getTileHeight()
                                : IRenderTileOrder::getDefault().getTileHeight();
    }

    std::vector<juce::Rectangle<int>> RenderPipelineServices::createRenderOrder (int width, int height)
    {
        if (! pipelineExists())
            return IRenderTileOrder::getDefault().createRenderOrder (width, height);

        // The list is local to this call, so nobody takes tiles from it and getTiles returns the
        // complete order.
        RenderTileList tiles;
        RenderOrderGenerator::getInstance()->createRenderOrder (width, height, tiles);
        return tiles.getTiles();
    }

    // The function-local static is built on the first call and outlives any RenderPipelineServices
    // object, so a pointer from getCancelHint stays valid after that object is gone.
    RenderCancelHint& getRenderPipelineCancelHint() noexcept
    {
        static RenderCancelHint hint;
        return hint;
    }

    RenderCancelHint* RenderPipelineServices::getCancelHint()
    {
        return &getRenderPipelineCancelHint();
    }

    bool RenderPipelineServices::isRenderCancelled()
    {
        // The quill:: prefix is needed: without it the name would find this member and call itself
        // without end. The same holds for isFinalRenderRunning and renderPinSynchronously below.
        return pipelineExists() && quill::isRenderCancelled();
    }

    int RenderPipelineServices::getCurrentThreadRenderMode()
    {
        return CalculatingThread::getCurrentThreadRenderMode();
    }

    IRenderTargetContext* RenderPipelineServices::getTargetContextForCurrentThread()
    {
        return pipelineExists() ? ThreadRenderTargetRegistry::getInstance()->getForCurrentThread() : nullptr;
    }

    bool RenderPipelineServices::isFinalRenderRunning()
    {
        return quill::isFinalRenderRunning();
    }

    bool RenderPipelineServices::hasCurrentProject()
    {
        return pipelineExists() && RenderCanvasInfo::get() != nullptr;
    }

    void RenderPipelineServices::renderPinSynchronously (OutputPin& pin)
    {
        // With no pipeline the pin computes its output area on the calling thread; if it reports
        // no area, nothing is computed.
        if (pipelineExists())
            quill::renderPinSynchronously (&pin, nullptr);
        else if (auto whole = pin.getOutputArea())
            pin.getResult (whole);
    }

    // This is the answer that makes RenderOrderGenerator choose the final tile size. The pointer
    // is fetched once, so the null test and the call use the same one.
    bool RenderPipelineServices::isFinalRender()
    {
        auto* thread = RenderExecutionThread::getInstanceWithoutCreating();
        return thread != nullptr && thread->isFinalRender();
    }
}

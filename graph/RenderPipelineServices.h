#pragma once

#include "foundation/RenderContext.h"
#include "graph/RenderOrderGenerator.h"
#include "imagecache/ImageCacheManager.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "model/pins/VectorFieldOutputPin.h"

namespace quill
{
    /** What the model, the foundation, the tile order and the image cache ask of the render
        pipeline, answered by it: the cancel state and the calling thread's render mode, the render
        environment of filters and pins, the final-render question of the tile order, the tile order
        of pins that split their own work, and the cache's request to stop the running render.

        It installs itself into those slots for its lifetime (installEngineServices makes one).
        Its answers follow the render execution thread: while that thread does not exist (before
        first use, after deleteInstance) they are the answers of no pipeline at all, so nothing is
        cancelled, the render mode is 0, there is no target context and no project, a pin renders
        itself on the calling thread and the tiles are the default ones.
    */
    class RenderPipelineServices : public IRenderPipelineState,
                                   public IFilterRenderEnvironment,
                                   public RenderOrderGenerator::IFinalRenderQuery,
                                   public IRenderTileOrder
    {
    public:
        RenderPipelineServices();
        ~RenderPipelineServices() override;

        // IRenderTileOrder
        int getTileWidth() override;
        int getTileHeight() override;
        std::vector<juce::Rectangle<int>> createRenderOrder (int width, int height) override;

        // IRenderPipelineState
        bool isRenderCancelled() override;
        int getCurrentThreadRenderMode() override;
        RenderCancelHint* getCancelHint() override;

        // IFilterRenderEnvironment
        IRenderTargetContext* getTargetContextForCurrentThread() override;
        bool isFinalRenderRunning() override;
        bool hasCurrentProject() override;
        void renderPinSynchronously (OutputPin& pin) override;

        // RenderOrderGenerator::IFinalRenderQuery
        bool isFinalRender() override;

    private:
        RenderPipelineState::Scoped pipelineState { *this };
        FilterRenderEnvironment::Scoped renderEnvironment { *this };
        RenderOrderGenerator::FinalRenderQuery::Scoped finalRenderQuery { *this };
        RenderTileOrder::Scoped tileOrder { *this };
        ImageCacheManager::RenderCancelHandler::Scoped cacheCancelRequest;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderPipelineServices)
    };

    /** The hint of the pipeline's cancel question (RenderPipelineServices::isRenderCancelled).
        Whatever may make it answer "cancelled" raises it afterwards: the execution thread's
        creation, start and cancel requests, the manager's stop, a suspension. */
    RenderCancelHint& getRenderPipelineCancelHint() noexcept;
}

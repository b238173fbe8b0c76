#pragma once

#include "graph/RenderPipelineServices.h"
#include "graph/result/ResultFilterInstaller.h"
#include "kernels/StrokeKernelsInstaller.h"
#include "psd/PSDPictureReader.h"

namespace quill
{
    /** Everything the engine's own libraries provide to each other through service slots
        (ServiceSlot), installed by one call so that none can be forgotten. The program's start-up
        and every test program that links the graph make one and keep it until they end.

        Installed in this order, and removed in the reverse order when the object is destroyed:
        1. the kernels' stroke kernels, to the foundation's stroke drawing (StrokeKernels);
        2. the render pipeline, to the foundation, the model and the image cache
           (RenderPipelineServices: RenderPipelineState, FilterRenderEnvironment,
           RenderOrderGenerator::FinalRenderQuery, RenderTileOrder,
           ImageCacheManager::RenderCancelHandler); its answers follow the render execution
           thread, which is still made on first use;
        3. the filter catalogue's type GUIDs, to the model's filter descriptors
           (GenericFilter::TypeGuidLookup);
        4. the result filter, as the one every new graph starts with
           (GraphManager::InstalledResultFilterFactory);
        5. the PSD file model's reader of merged pictures, to the image files (PsdPictureReader).

        Not here: the image cache installs itself as the memory service of pixel blocks
        (CacheMemoryService) for as long as it exists, since it is made on first use; what lies
        above the engine (the document, colour management, the shell) installs its own services.

        Made and destroyed while no render runs: at start-up, before any thread that calls these
        services, and at shut-down, after the render threads have stopped.
    */
    class EngineServices
    {
    public:
        EngineServices();
        ~EngineServices();

    private:
        std::unique_ptr<StrokeKernels::Installed::Scoped> strokeKernels;
        RenderPipelineServices renderPipeline;
        GenericFilter::TypeGuidLookup::Scoped typeGuidLookup;
        std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> resultFilter;
        PSDPictureReader psdPictures;
        PsdPictureReader::Scoped psdPictureInstallation { psdPictures };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineServices)
    };

    /** Installs the engine's services (see EngineServices); they stay installed until the
        returned object is destroyed. */
    [[nodiscard]] std::unique_ptr<EngineServices> installEngineServices();
}

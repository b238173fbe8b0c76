#include "graph/RenderScene.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<IRenderDocument*> installedDocument { nullptr };
    }

    void RenderDocument::set (IRenderDocument* document) noexcept  { installedDocument.store (document); }
    IRenderDocument* RenderDocument::get() noexcept                { return installedDocument.load(); }

    IRenderVariation* RenderDocument::getCurrentVariation()
    {
        auto* document = get();
        return document != nullptr ? document->getCurrentVariation() : nullptr;
    }
}

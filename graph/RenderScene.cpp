#include "graph/RenderScene.h"

namespace quill
{
    IRenderVariation* RenderDocument::getCurrentVariation()
    {
        auto* document = get();
        return document != nullptr ? document->getCurrentVariation() : nullptr;
    }
}

#pragma once

#include "graph/RenderExecutionThread.h"

namespace quill::CMM
{
    /** The render pipeline's display conversion over the colour manager: each delivered tile goes
        through the current display transform, held for the length of the tile, and is left as it
        is while colour management is off. Installed into RenderExecutionThread::DisplayTransform
        by the application. */
    class DisplayTileTransform : public IRenderDisplayTransform
    {
    public:
        void convertTile (XImage& tile, RenderContext* context) override;
    };
}

/*
 * Runs the whole area of a tile through the colour manager's current display transform, skipping
 * tiles when that is null.
 */
#include "colourmanagement/DisplayTileTransform.h"
#include "foundation/cmm/ColorManager.h"
#include "foundation/XImage.h"

namespace quill::CMM
{
    void DisplayTileTransform::convertTile (XImage& tile, RenderContext* context)
    {
        if (auto transform = ColorManager::getInstance()->getDisplayTransform())
            transform->convertImage (tile, tile.getBounds(), context, false);
    }
}

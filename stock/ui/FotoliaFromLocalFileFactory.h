#pragma once

#include "ui/graphicselector/GraphicSelectorImageFactory.h"

namespace quill::fotolia
{
    /** Thumbnails of the local data source: the thumbnail side-car of a downloaded image, or the
        image itself scaled to fit 110 x 110; the side-car fills the item's title, creator,
        keywords and licences. Runs on the selector's image thread. */
    class FotoliaFromLocalFileFactory : public GraphicSelectorImageFactory
    {
    public:
        std::unique_ptr<XImage> createImage (const ImageRequest& request, int width, int height) override;

        /** The placeholder shown for an image whose file is gone. */
        static std::unique_ptr<XImage> getMissingImage (int width, int height);
    };
}

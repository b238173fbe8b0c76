#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** How the painted filter keeps its painted image: in its own image-cache item, made at the
        image's size (renewed when the size changed), with the whole image copied in at (0, 0).
        The painting editor's filter calls it; the cache's exception for missing memory passes
        through. */
    void storeImageInCache (int cacheItemId, const XImage& image);
}

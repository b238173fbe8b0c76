#pragma once

// Image objects over given pictures, for the document's tests and benchmarks (which link the
// document library themselves).

#include "document/Object2D.h"
#include "graph/sources/BaseImageSourceFilter.h"

namespace quill::test
{
    /** A new image object holding the picture embedded, its result computable, at (x, y). */
    inline Object2D::Ptr makeImageObject (std::unique_ptr<XImage> picture, float x = 0, float y = 0, const juce::String& name = {})
    {
        Object2D::Ptr o (new Object2D());
        o->declarePropertiesNow();
        o->getImageSource()->setSourceImage (std::move (picture), true);
        o->invalidateSource();
        o->rebuildLayers();
        o->setPosX (x);
        o->setPosY (y);
        if (name.isNotEmpty())
            o->setName (name);
        return o;
    }
}

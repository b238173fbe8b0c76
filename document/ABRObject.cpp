/*
 * Builds an image object around an ABR source and loads a picture by passing the path to that
 * source. The constructor sets up the source; create() and clone() declare the properties
 * afterwards, on the finished object.
 */
#include "document/ABRObject.h"
#include "graph/sources/ABRSourceFilter.h"

namespace quill
{
    ABRObject::ABRObject (IRenderTargetContext* context)
        : Object2D (false, context)
    {
        setCategory (129);
        createSource (sourceTypeIndex, "ABR Object");
    }

    ABRObject::Ptr ABRObject::create()
    {
        Ptr o (new ABRObject());
        o->declarePropertiesNow();
        return o;
    }

    Object::Ptr ABRObject::clone()
    {
        Object::Ptr copy (new ABRObject (getGraphManager()->getRenderTargetContext()));
        copy->declarePropertiesNow();
        return copy;
    }

    std::unique_ptr<XImage> ABRObject::loadImageFile (const juce::String& path)
    {
        auto* source = dynamic_cast<ABRSourceFilter*> (getSourceFilter());
        std::unique_ptr<XImage> image;

        // A missing source, one of another type and a nonzero code all end in null.
        if (source == nullptr || source->loadImage (path, image, false, false) != 0)
            return nullptr;

        return image;
    }
}

/*
 * Builds canvas objects whose graph starts from an SVG source, and turns a drawing file into a
 * picture through that source.
 */
#include "document/SVGObject.h"
#include "graph/sources/SVGSourceFilter.h"

namespace quill
{
    SVGObject::SVGObject (IRenderTargetContext* context)
        : Object2D (false, context)
    {
        setCategory (33);
        createSource (SVGSourceFilter::typeIndex, "SVG Object");
    }

    SVGObject::Ptr SVGObject::create()
    {
        Ptr o (new SVGObject());
        o->declarePropertiesNow();
        return o;
    }

    Object::Ptr SVGObject::clone()
    {
        // The clone shares this object's render context; no property values are carried over here.
        Object::Ptr copy (new SVGObject (getGraphManager()->getRenderTargetContext()));
        copy->declarePropertiesNow();
        return copy;
    }

    std::unique_ptr<XImage> SVGObject::loadImageFile (const juce::String& path)
    {
        auto* source = dynamic_cast<SVGSourceFilter*> (getSourceFilter());
        std::unique_ptr<XImage> image;

        // Order matters: the drawing is read first, then image is made, then drawn into. The first
        // failure skips the rest.
        if (source == nullptr || ! source->loadDrawing (path, false)
             || source->loadImage (path, image, false, false) != 0 || image == nullptr
             || source->drawSourceImage (*image) != 0)
            return nullptr;

        return image;
    }
}

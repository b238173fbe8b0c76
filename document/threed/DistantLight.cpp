/*
 * Extends the point light with a direction, in memory and in XML. The PointLight part is saved and
 * loaded first, and a non-zero code from it ends the call before direction is touched.
 */
#include "document/threed/DistantLight.h"
#include "document/threed/ThreeDAttributes.h"

namespace quill
{
    DistantLight::DistantLight (Scene* owningScene, const juce::String& meshFileName)
        : PointLight (owningScene, meshFileName)
    {
        type |= distantLightBit;
    }

    int DistantLight::saveToXml (juce::XmlElement& e)
    {
        if (auto code = PointLight::saveToXml (e); code != 0)
            return code;

        ThreeDAttributes::writeVector (e, "direction", direction);
        return 0;
    }

    int DistantLight::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = PointLight::loadFromXml (e); code != 0)
            return code;

        ThreeDAttributes::readVector (e, "direction", direction);
        return 0;
    }
}

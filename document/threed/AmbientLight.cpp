/*
 * Adds the ambient bit, by which LightObject routes an edited colour into ambient.
 */
#include "document/threed/AmbientLight.h"
#include "document/threed/ThreeDAttributes.h"

namespace quill
{
    AmbientLight::AmbientLight (Scene* owningScene, const juce::String& meshFileName)
        : LightObject (owningScene, meshFileName)
    {
        type |= ambientLightBit;
    }
}

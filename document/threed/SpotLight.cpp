/*
 * Extends the point light with a direction, a cone angle and a soft edge. Each override here calls
 * PointLight first, so the inherited properties end at index 3 and the two added here follow as 4
 * and 5. The direction is saved and loaded but gets no property here.
 */
#include "document/threed/SpotLight.h"
#include "document/threed/ThreeDAttributes.h"
#include "model/FilterProperty.h"

namespace quill
{
    SpotLight::SpotLight (Scene* owningScene, const juce::String& meshFileName)
        : PointLight (owningScene, meshFileName)
    {
        // Joins pointLightBit (0x4) instead of replacing it, so a test for that bit alone matches
        // spot lights too.
        type |= spotLightBit;
    }

    void SpotLight::declareProperties()
    {
        PointLight::declareProperties();
        // The order of these two lines fixes the indexes that propertyChanged tests; swapped, each
        // edit would reach the other field.
        addProperty (makeFloatProperty ("Cone angle", cutoff, 180.0f));
        addProperty (makeFloatProperty ("Soft edge", spotExponent, 20.0f));
    }

    void SpotLight::propertyChanged (int index, PropertyChangeContext* context)
    {
        PointLight::propertyChanged (index, context);

        if (index == 4)
            cutoff = floatValueOf (4, cutoff);
        else if (index == 5)
            spotExponent = floatValueOf (5, spotExponent);
    }

    int SpotLight::saveToXml (juce::XmlElement& e)
    {
        if (auto code = PointLight::saveToXml (e); code != 0)
            return code;

        ThreeDAttributes::writeVector (e, "direction", direction);
        ThreeDAttributes::writeFloat (e, "cutoff", cutoff);
        ThreeDAttributes::writeFloat (e, "spotExponent", spotExponent);
        return 0;
    }

    int SpotLight::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = PointLight::loadFromXml (e); code != 0)
            return code;

        // A component missing from the element keeps its current value, which in a new light comes
        // from (0, 0, 1).
        ThreeDAttributes::readVector (e, "direction", direction);
        cutoff = ThreeDAttributes::readFloat (e, "cutoff", cutoff);
        spotExponent = ThreeDAttributes::readFloat (e, "spotExponent", spotExponent);
        return 0;
    }
}

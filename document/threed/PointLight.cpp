/*
 * Adds a distance attenuation to the light base and keeps it in step with a property and the saved
 * XML. Each override here calls LightObject first and then handles its one extra value. The
 * property's place in the list is what ties declareProperties to propertyChanged.
 */
#include "document/threed/PointLight.h"
#include "document/threed/ThreeDAttributes.h"
#include "model/FilterProperty.h"

namespace quill
{
    Property* PointLight::makeFloatProperty (const char* name, float value, float maximum)
    {
        return new Property (Property::floatType, new FilterProperty<float> (0.0f, maximum, value, name, {}), true);
    }

    // Callers pass the field's current value as the fallback, so the field stays unchanged when
    // the index has no property or one that is not a float.
    float PointLight::floatValueOf (int index, float fallback) const
    {
        auto* p = getProperty (index);
        auto* value = p != nullptr ? p->asFloatProperty() : nullptr;
        return value != nullptr ? value->getValue() : fallback;
    }

    PointLight::PointLight (Scene* owningScene, const juce::String& meshFileName)
        : LightObject (owningScene, meshFileName)
    {
        type |= pointLightBit;
    }

    void PointLight::declareProperties()
    {
        LightObject::declareProperties();
        // Must land at index 3, where propertyChanged looks for it, so the base has to declare
        // exactly three properties before it.
        addProperty (makeFloatProperty ("Attenuation", quadraticAttenuation, 1.0f));
    }

    void PointLight::propertyChanged (int index, PropertyChangeContext* context)
    {
        LightObject::propertyChanged (index, context);

        if (index == 3)
            quadraticAttenuation = floatValueOf (3, quadraticAttenuation);
    }

    int PointLight::saveToXml (juce::XmlElement& e)
    {
        if (auto code = LightObject::saveToXml (e); code != 0)
            return code;

        ThreeDAttributes::writeFloat (e, "quadraticAttenuation", quadraticAttenuation);
        return 0;
    }

    int PointLight::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = LightObject::loadFromXml (e); code != 0)
            return code;

        quadraticAttenuation = ThreeDAttributes::readFloat (e, "quadraticAttenuation", quadraticAttenuation);
        return 0;
    }
}

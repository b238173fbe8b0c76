#include "document/threed/LightObject.h"
#include "document/threed/ThreeDAttributes.h"
#include "foundation/XmlHelpers.h"
#include "model/FilterProperty.h"
#include "model/PropertyText.h"

namespace quill
{
    namespace
    {
        void writeVector (juce::XmlElement& e, const char* base, const Vector4D& v)
        {
            const float values[4] = { v.x, v.y, v.z, v.w };
            ThreeDAttributes::writeFloats (e, base, values, 4);
        }

        void readVector (const juce::XmlElement& e, const char* base, Vector4D& v)
        {
            float values[4] = { v.x, v.y, v.z, v.w };
            ThreeDAttributes::readFloats (e, base, values, 4);
            v.set (values[0], values[1], values[2], values[3]);
        }

        void writeVector (juce::XmlElement& e, const char* base, const Vector3D& v)
        {
            const float values[3] = { v.x, v.y, v.z };
            ThreeDAttributes::writeFloats (e, base, values, 3);
        }

        void readVector (const juce::XmlElement& e, const char* base, Vector3D& v)
        {
            float values[3] = { v.x, v.y, v.z };
            ThreeDAttributes::readFloats (e, base, values, 3);
            v.set (values[0], values[1], values[2]);
        }

        Property* makeFloatProperty (const char* name, float value, float maximum)
        {
            return new Property (Property::floatType, new FilterProperty<float> (0.0f, maximum, value, name, {}), true);
        }

        float floatValueOf (Property* p, float fallback)
        {
            auto* value = p != nullptr ? p->asFloatProperty() : nullptr;
            return value != nullptr ? value->getValue() : fallback;
        }
    }

    //==============================================================================
    LightObject::LightObject (Scene* owningScene, const juce::String&)
        : MeshObject (owningScene)
    {
        drawPriority = 1100;
    }

    LightObject::~LightObject() = default;

    void LightObject::declareProperties()
    {
        MeshObject::declareProperties();

        if (auto* smoothing = getProperty (0))
            smoothing->setListed (false);

        addProperty (new Property (Property::boolType, new FilterProperty<bool> (false, true, true, "Switched on", {}), true));
        addProperty (new Property (Property::colourType,
                                   new FilterProperty<juce::Colour> (juce::Colour (0xFF000000u), juce::Colour (0xFFFFFFFFu),
                                                                     juce::Colour (0xFFFFFFFFu), "Light color", {}),
                                   true));
    }

    void LightObject::propertyChanged (int index, PropertyChangeContext*)
    {
        auto* p = getProperty (index);

        if (p == nullptr)
            return;

        if (index == 1)
        {
            if (auto* value = p->asBoolProperty())
                switchedOn = value->getValue();
        }
        else if (index == 2)
        {
            auto* value = p->asColourProperty();
            if (value == nullptr)
                return;

            const auto c = value->getValue();
            const float alpha = c.getAlpha() / 255.0f;
            const Vector4D colour (c.getRed() / 255.0f * alpha, c.getGreen() / 255.0f * alpha, c.getBlue() / 255.0f * alpha, 1.0f);

            // An ambient light keeps the ambient term; every other light the diffuse one. (An
            // ambient light's type also carries the mesh bit, so the bit decides, not equality.)
            if ((type & ambientLightBit) != 0)
                ambient = colour;
            else
                diffuse = colour;
        }
    }

    int LightObject::saveToXml (juce::XmlElement& e)
    {
        if (auto code = Object3D::saveToXml (e); code != 0)
            return code;

        ThreeDAttributes::writeFloats (e, "basePosition", basePosition.m, 16);
        e.setAttribute ("lightId", lightId);
        e.setAttribute ("switchedPropValue", switchedOn ? 1 : 0);
        writeVector (e, "ambient", ambient);
        writeVector (e, "diffuse", diffuse);
        writeVector (e, "specular", specular);
        return 0;
    }

    int LightObject::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = Object3D::loadFromXml (e); code != 0)
            return code;

        ThreeDAttributes::readFloats (e, "basePosition", basePosition.m, 16);
        lightId = ThreeDAttributes::readInt (e, "lightId", lightId);

        if (hasAttributeIgnoringCase (&e, "switchedPropValue"))
            switchedOn = PropertyText::parseBool (getAttributeIgnoringCase (&e, "switchedPropValue"));

        readVector (e, "ambient", ambient);
        readVector (e, "diffuse", diffuse);
        readVector (e, "specular", specular);
        return 0;
    }

    //==============================================================================
    AmbientLight::AmbientLight (Scene* owningScene, const juce::String& meshFileName)
        : LightObject (owningScene, meshFileName)
    {
        type |= ambientLightBit;
    }

    //==============================================================================
    PointLight::PointLight (Scene* owningScene, const juce::String& meshFileName)
        : LightObject (owningScene, meshFileName)
    {
        type |= pointLightBit;
    }

    void PointLight::declareProperties()
    {
        LightObject::declareProperties();
        addProperty (makeFloatProperty ("Attenuation", quadraticAttenuation, 1.0f));
    }

    void PointLight::propertyChanged (int index, PropertyChangeContext* context)
    {
        LightObject::propertyChanged (index, context);

        if (index == 3)
            quadraticAttenuation = floatValueOf (getProperty (3), quadraticAttenuation);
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

    //==============================================================================
    SpotLight::SpotLight (Scene* owningScene, const juce::String& meshFileName)
        : PointLight (owningScene, meshFileName)
    {
        type |= spotLightBit;
    }

    void SpotLight::declareProperties()
    {
        PointLight::declareProperties();
        addProperty (makeFloatProperty ("Cone angle", cutoff, 180.0f));
        addProperty (makeFloatProperty ("Soft edge", spotExponent, 20.0f));
    }

    void SpotLight::propertyChanged (int index, PropertyChangeContext* context)
    {
        PointLight::propertyChanged (index, context);

        if (index == 4)
            cutoff = floatValueOf (getProperty (4), cutoff);
        else if (index == 5)
            spotExponent = floatValueOf (getProperty (5), spotExponent);
    }

    int SpotLight::saveToXml (juce::XmlElement& e)
    {
        if (auto code = PointLight::saveToXml (e); code != 0)
            return code;

        writeVector (e, "direction", direction);
        ThreeDAttributes::writeFloat (e, "cutoff", cutoff);
        ThreeDAttributes::writeFloat (e, "spotExponent", spotExponent);
        return 0;
    }

    int SpotLight::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = PointLight::loadFromXml (e); code != 0)
            return code;

        readVector (e, "direction", direction);
        cutoff = ThreeDAttributes::readFloat (e, "cutoff", cutoff);
        spotExponent = ThreeDAttributes::readFloat (e, "spotExponent", spotExponent);
        return 0;
    }

    //==============================================================================
    DistantLight::DistantLight (Scene* owningScene, const juce::String& meshFileName)
        : PointLight (owningScene, meshFileName)
    {
        type |= distantLightBit;
    }

    int DistantLight::saveToXml (juce::XmlElement& e)
    {
        if (auto code = PointLight::saveToXml (e); code != 0)
            return code;

        writeVector (e, "direction", direction);
        return 0;
    }

    int DistantLight::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = PointLight::loadFromXml (e); code != 0)
            return code;

        readVector (e, "direction", direction);
        return 0;
    }
}

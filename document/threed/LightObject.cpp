/*
 * Connects a light's editable properties to the values it keeps and saves. declareProperties fixes
 * the order of the properties, and propertyChanged relies on that order to turn an index into a
 * field. The XML code stores the resulting fields, not the properties.
 */
#include "document/threed/LightObject.h"
#include "document/threed/ThreeDAttributes.h"
#include "foundation/XmlHelpers.h"
#include "model/FilterProperty.h"
#include "model/PropertyText.h"

namespace quill
{
    LightObject::LightObject (Scene* owningScene, const juce::String&)
        : MeshObject (owningScene)
    {
        drawPriority = 1100;
    }

    LightObject::~LightObject() = default;

    void LightObject::declareProperties()
    {
        MeshObject::declareProperties();

        // Index 0 is inherited from MeshObject. It is hidden rather than removed, so the two
        // properties added below keep the indices 1 and 2 that propertyChanged tests.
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
            // Premultiplying makes a translucent colour a dimmer light: half-transparent red
            // 0x80FF0000 has alpha 128 / 255, about 0.502, and becomes (0.502, 0, 0, 1). The
            // original alpha cannot be recovered from the stored value.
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
        // Calls Object3D directly and so bypasses MeshObject's own saving; loadFromXml does the
        // same, and the two must stay matched.
        if (auto code = Object3D::saveToXml (e); code != 0)
            return code;

        ThreeDAttributes::writeFloats (e, "basePosition", basePosition.m, 16);
        e.setAttribute ("lightId", lightId);
        e.setAttribute ("switchedPropValue", switchedOn ? 1 : 0);
        ThreeDAttributes::writeVector (e, "ambient", ambient);
        ThreeDAttributes::writeVector (e, "diffuse", diffuse);
        ThreeDAttributes::writeVector (e, "specular", specular);
        return 0;
    }

    int LightObject::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = Object3D::loadFromXml (e); code != 0)
            return code;

        ThreeDAttributes::readFloats (e, "basePosition", basePosition.m, 16);
        lightId = ThreeDAttributes::readInt (e, "lightId", lightId);

        // Without the attribute the light keeps its current state, which is on for a new light.
        if (hasAttributeIgnoringCase (&e, "switchedPropValue"))
            switchedOn = PropertyText::parseBool (getAttributeIgnoringCase (&e, "switchedPropValue"));

        ThreeDAttributes::readVector (e, "ambient", ambient);
        ThreeDAttributes::readVector (e, "diffuse", diffuse);
        ThreeDAttributes::readVector (e, "specular", specular);
        return 0;
    }
}

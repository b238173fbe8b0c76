#pragma once

#include "document/threed/LightObject.h"

namespace quill
{
    /** A light at a point, dimmed with distance. Its colour operations (and those of spot and
        distant lights) work on diffuse. Saved as "PointLight": older files saved it as
        "notpersistent", which loads nothing, and the object that holds such an element skips it. */
    class PointLight : public LightObject
    {
    public:
        PointLight (Scene* owningScene, const juce::String& meshFileName = {});

        juce::String getClassName() const override          { return "PointLight"; }

        void setColorComponent (int index, float value) override { diffuse[index] = value; }
        void setColor (const Vector4D& colour) override     { diffuse = colour; }
        float getColorComponent (int index) const override  { return diffuse[index]; }

        /** Adds "Attenuation". */
        void declareProperties() override;
        /** 3: quadraticAttenuation. */
        void propertyChanged (int index, PropertyChangeContext* context) override;

        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        float quadraticAttenuation = 0.25f;

    protected:
        /** A listed float property from 0 to the maximum, without a description. */
        static Property* makeFloatProperty (const char* name, float value, float maximum);
        /** The value of the float property at the index, or the fallback. */
        float floatValueOf (int index, float fallback) const;
    };
}

#pragma once

#include "document/threed/PointLight.h"

namespace quill
{
    /** A cone of light along a direction. */
    class SpotLight : public PointLight
    {
    public:
        SpotLight (Scene* owningScene, const juce::String& meshFileName = {});

        juce::String getClassName() const override          { return "SpotLight"; }
        /** Adds "Cone angle" and "Soft edge". */
        void declareProperties() override;
        /** 4: cutoff, 5: spotExponent. */
        void propertyChanged (int index, PropertyChangeContext* context) override;

        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        Vector3D direction { 0.0f, 0.0f, 1.0f };
        float cutoff = 90.0f;
        float spotExponent = 5.0f;
    };
}

/*
 * Adds a direction to what PointLight provides, and keeps it through saving and loading.
 */
#pragma once

#include "document/threed/PointLight.h"

namespace quill
{
    /** Parallel light along a direction. */
    class DistantLight : public PointLight
    {
    public:
        DistantLight (Scene* owningScene, const juce::String& meshFileName = {});

        juce::String getClassName() const override          { return "DistantLight"; }

        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        /* Starts as a unit vector along negative y; this class does not normalise it. */
        Vector3D direction { 0.0f, -1.0f, 0.0f };
    };
}

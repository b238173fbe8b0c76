/*
 * Points the colour operations that LightObject leaves abstract at the ambient term. The setters
 * store values as given, whereas LightObject's property path multiplies the colour by its alpha
 * first.
 */
#pragma once

#include "document/threed/LightObject.h"

namespace quill
{
    /** The scene's ambient light; its colour operations work on ambient. */
    class AmbientLight : public LightObject
    {
    public:
        AmbientLight (Scene* owningScene, const juce::String& meshFileName = {});

        juce::String getClassName() const override          { return "AmbientLight"; }
        void setColorComponent (int index, float value) override { ambient[index] = value; }
        void setColor (const Vector4D& colour) override     { ambient = colour; }
        float getColorComponent (int index) const override  { return ambient[index]; }
    };
}

#pragma once

#include "document/threed/MeshObject.h"
#include "document/threed/Vector4D.h"

namespace quill
{
    /** What every light of a scene shares: on/off and three colours (r, g, b, a), edited through
        the "Switched on" and "Light color" properties. Lights have no mesh; drawing the scene
        is what uses their values. */
    class LightObject : public MeshObject
    {
    public:
        LightObject (Scene* owningScene, const juce::String& meshFileName = {});
        ~LightObject() override;

        int getObjectTraits() override                      { return 2; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitLight (this); }
        void rebuildLayers() override {}

        /** The colour the class's colour operations work on: ambient or diffuse. */
        virtual void setColorComponent (int index, float value) = 0;
        virtual void setColor (const Vector4D& colour) = 0;
        virtual float getColorComponent (int index) const = 0;

        /** "Normal smoothing" (not listed), "Switched on", "Light color". */
        void declareProperties() override;
        /** 1: switchedOn; 2: the colour, premultiplied by its alpha (alpha 1), into ambient for
            an ambient light, else into diffuse. */
        void propertyChanged (int index, PropertyChangeContext* context) override;

        /** The Object3D attributes, then basePosition, lightId, switchedPropValue and the colours. */
        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        int lightId = 0;
        Vector4D ambient { 0.0f, 0.0f, 0.0f, 1.0f };
        Vector4D diffuse { 0.5f, 0.5f, 0.5f, 1.0f };
        Vector4D specular { 0.0f, 0.0f, 0.0f, 1.0f };
        bool switchedOn = true;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightObject)
    };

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

    /** A light at a point, dimmed with distance; not saved as a class of its own. Its colour
        operations (and those of spot and distant lights) work on diffuse. */
    class PointLight : public LightObject
    {
    public:
        PointLight (Scene* owningScene, const juce::String& meshFileName = {});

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
    };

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

    /** Parallel light along a direction. */
    class DistantLight : public PointLight
    {
    public:
        DistantLight (Scene* owningScene, const juce::String& meshFileName = {});

        juce::String getClassName() const override          { return "DistantLight"; }

        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        Vector3D direction { 0.0f, -1.0f, 0.0f };
    };
}

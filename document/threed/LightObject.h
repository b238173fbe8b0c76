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

}

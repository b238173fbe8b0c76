#pragma once

#include "document/Object.h"
#include "document/threed/Matrix4.h"

namespace quill
{
    /** The base of every object of a 3-D scene: the kind bits, a process-wide id, the placement
        matrices, the smoothing threshold, the state bits and their saved form.

        Reading a 3-D object's element neither loads its content (the mesh) nor rebuilds its
        layers; its children are read as usual, created with the object's scene.
    */
    class Object3D : public Object
    {
    public:
        /** The bits of `type`. */
        enum TypeBits
        {
            meshBit = 0x1, ambientLightBit = 0x2, pointLightBit = 0x4, spotLightBit = 0x8,
            distantLightBit = 0x10, cameraBit = 0x20, shadowBit = 0x80, sceneType = 256
        };

        /** Takes the next id (11, 21, 31, ... in a process); category 4; the scene is the one that
            owns the object's materials and is handed to the children it creates. */
        explicit Object3D (Scene* owningScene);
        ~Object3D() override;

        juce::String getClassName() const override          { return "notpersistent"; }
        int getObjectTraits() override                      { return 0x1000; }
        bool is3DObject() override                          { return true; }
        int getDescriptor (FilterInfo* descriptor) override;

        /** The Object attributes, then the 3-D ones; a non-zero code of the base comes back at once. */
        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        /** Lets the style compute its preview and draws nothing itself: out stays null, 0. */
        int renderSelf (const XImage*& out, const juce::Rectangle<int>* area) override;

        int type = 0;
        int id = 0;
        int drawPriority = 1000;
        Matrix4 position;
        Matrix4 originalPos;
        Vector3D colourOverlay { 1.0f, 1.0f, 1.0f };
        float maxNormalBreak = 1.0f;
        int state = 0x21;
        int fileObjectOrderNr = -1;

    protected:
        int loadContentForward() override                   { return 0; }
        void rebuildLayersForward() override                {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Object3D)
    };
}

#pragma once

#include "document/threed/MeshObject.h"
#include "document/threed/Vector3D.h"

namespace quill
{
    /** A viewpoint of the scene: the eye at `distance` from `lookAt`, in the direction given by
        longitude and latitude (radians). A new camera looks from (0, 0, 5) down an isometric
        placement; loading restores every field without recomputing. */
    class Camera : public MeshObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Camera>;

        /** The mesh file name is not used: a camera has no mesh. */
        explicit Camera (Scene* owningScene, const juce::String& meshFileName = {});
        ~Camera() override;

        juce::String getClassName() const override          { return "Camera"; }
        int getObjectTraits() override                      { return 2; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitCamera (this); }

        /** pos = lookAt + distance x (cos lat sin lon, sin lat, cos lat cos lon). */
        void updatePosition();

        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        Vector3D pos;
        Vector3D lookAt;
        float viewAngle = 45.0f;
        float distance = 5.0f;
        float longitude = 0.0f;
        float latitude = 0.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Camera)
    };
}

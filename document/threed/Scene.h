#pragma once

#include "document/threed/Camera.h"
#include "document/threed/Material.h"
#include "document/threed/Object3D.h"
#include "model/ObjectGroup.h"

namespace quill
{
    /** The 3-D part of a variation: an object whose children are the groups "3D Objects" (meshes)
        and "Cameras and Lights", the owner of the material list that the meshes' material ranges
        index, and the holder of the cameras that play the single, capture, current and 2 x 2
        roles. It is saved as an "object" element of class "Scene"; loading such an element
        replaces its children.

        The camera roles hold counted references, so a role whose camera leaves the tree (a
        reload that does not name it) never dangles.
    */
    class Scene : public Object3D
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Scene>;
        using Group = ObjectGroupOf<Object>;

        /** "3D Scene" with its two groups and the material "default". */
        Scene();
        ~Scene() override;

        juce::String getClassName() const override          { return "Scene"; }
        int getObjectTraits() override                      { return 8; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitScene (this); }
        void rebuildLayers() override {}

        /** The references (global ids; empty without a camera), then the Object3D element. */
        int saveToXml (juce::XmlElement& element) override;
        /** Releases the children, reads the element with this scene as creation context, then
            resolves the group and camera references by global id (null for an unknown id or an
            object of the wrong class; a missing or empty camera attribute keeps the role). */
        int loadFromXml (const juce::XmlElement& element) override;

        //==============================================================================
        int getNumMaterials() const noexcept                { return materials.size(); }
        /** Null outside the list. */
        Material* getMaterial (int index) const noexcept    { return materials[index]; }
        /** Appends the material and answers its index. */
        int addMaterial (std::unique_ptr<Material> material);
        /** The index of the last material of exactly that name, -1 when none. */
        int findLastMaterialNamed (const juce::String& name) const;

        Group* getObjectsGroup() const noexcept             { return objectsGroup.get(); }
        Group* getCamerasAndLightsGroup() const noexcept    { return camerasAndLightsGroup.get(); }

        Camera::Ptr singleCamera, active2x2Camera0, active2x2Camera1, active2x2Camera2, active2x2Camera3,
                    captureCamera, currentCamera;
        int lightNumber = 0;

    private:
        juce::OwnedArray<Material> materials;
        juce::ReferenceCountedObjectPtr<Group> objectsGroup, camerasAndLightsGroup;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Scene)
    };
}

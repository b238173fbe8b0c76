#pragma once

#include "document/threed/MeshObject.h"

namespace quill
{
    class PolygonGroupObject;

    /** The mesh object of a scene's "3D Objects" group: it keeps one PolygonGroupObject child per
        polygon group of its mesh, following the mesh's group events. */
    class StyleableMesh : public MeshObject,
                          private MeshListener
    {
    public:
        explicit StyleableMesh (Scene* owningScene);
        ~StyleableMesh() override;

        juce::String getClassName() const override          { return "StyleableMesh"; }
        int getObjectTraits() override                      { return 0; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitStyleableMesh (this); }

        /** Stops listening to the old mesh, then listens to the new one. */
        void setMeshData (std::unique_ptr<MeshData> newMesh) override;

        /** The first child bound to that group record, or null. */
        PolygonGroupObject* findPolygonGroupObject (const PolygonGroup* group) const;

    private:
        void polygonGroupAdded (MeshData& mesh, PolygonGroup* group) override;
        void polygonGroupReplaced (MeshData& mesh, PolygonGroup* oldGroup, PolygonGroup* newGroup) override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleableMesh)
    };
}

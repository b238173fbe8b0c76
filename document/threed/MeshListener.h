#pragma once

namespace quill
{
    class MeshData;
    struct PolygonGroup;

    /** Told when a mesh gains a polygon group or replaces one (the OBJ reader replaces an empty
        group by the next one). */
    class MeshListener
    {
    public:
        virtual ~MeshListener() = default;

        /** The group was appended; the mesh owns it. */
        virtual void polygonGroupAdded (MeshData& mesh, PolygonGroup* group) = 0;

        /** The group at some index is about to be replaced: old is null when the index was past
            the end. old is deleted right after this call. */
        virtual void polygonGroupReplaced (MeshData& mesh, PolygonGroup* oldGroup, PolygonGroup* newGroup) = 0;
    };
}

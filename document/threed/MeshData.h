#pragma once

#include "document/threed/MeshListener.h"
#include "document/threed/Vector3D.h"
#include "foundation/XImage.h"
#include <memory>
#include <vector>

namespace quill
{
    class Scene;

    /** A named run of triangles, first <= k < end. */
    struct PolygonGroup
    {
        juce::String name;
        int firstTriangle = 0;
        int endTriangle = 0;
    };

    /** A run of triangles drawn with one material of the scene's list. */
    struct MaterialRange
    {
        juce::String name;
        int firstTriangle = 0;
        int endTriangle = 0;
        int materialIndex = 0;
    };

    /** An edge between two vertices (vertexA <= vertexB) and the faces that share it. */
    struct MeshEdge
    {
        int vertexA = 0, vertexB = 0;
        int faceCount = 0;
        int face1 = 0, face2 = 0;
        float normalDot = 1.0f;   ///< dot product of the two faces' normals; 1 while there is one face
        bool sharp = false;       ///< normalDot < 0.8
    };

    /** A texture coordinate as stored: (u, 1 - v) of the file. */
    struct TexCoord
    {
        float u = 0.0f, v = 0.0f;
    };

    /** The triangle mesh of one 3-D object: geometry read from an OBJ file, its polygon groups and
        material ranges, the textures it loaded, and what is derived from the geometry (face and
        corner normals, edges, an interleaved vertex buffer, the bounds).

        Triangle k uses corners 3k .. 3k + 2 of vertexIndices, texCoordIndices and cornerNormals.
        Every stored vertex index lies inside vertices; a texture index is inside texCoords or -1
        (none): the reader checks them, so the derived data never reads outside the arrays.

        The reader fills the arrays directly; everything runs on the message thread.
    */
    class MeshData
    {
    public:
        /** Floats per corner in the vertex buffer: x, y, z, u, v, nx, ny, nz. */
        static constexpr int floatsPerCorner = 8;
        static constexpr int bytesPerTriangle = 3 * floatsPerCorner * (int) sizeof (float);

        MeshData();
        ~MeshData();

        int getNumTriangles() const noexcept                 { return (int) vertexIndices.size() / 3; }
        int getNumVertices() const noexcept                  { return (int) vertices.size(); }

        /** Widens the bounds by the vertex at that index. */
        void extendBounds (int vertexIndex) noexcept;

        /** Face normals and per-corner normals averaged over the faces of each corner's vertex
            whose normal lies within the threshold (a cosine) of the corner's own face. */
        void smoothNormals (float threshold);

        /** Adds the edges of every triangle outside alpha-mapped materials to the sorted list. */
        void calculateEdges();

        /** Writes position, texture coordinate and corner normal of every corner. */
        void buildVertexBuffer();

        //==============================================================================
        int getNumPolygonGroups() const noexcept             { return (int) polygonGroups.size(); }
        /** Null when the index is outside the list. */
        PolygonGroup* getPolygonGroup (int index) const noexcept;
        PolygonGroup* getLastPolygonGroup() const noexcept   { return polygonGroups.empty() ? nullptr : polygonGroups.back().get(); }

        /** Appends the group (now owned), then tells the listeners. */
        void addPolygonGroup (std::unique_ptr<PolygonGroup> group);

        /** Tells the listeners, then stores the group at the index (appended past the end) and
            deletes the old one. */
        void replacePolygonGroup (int index, std::unique_ptr<PolygonGroup> group);

        void addListener (MeshListener* listener);
        /** Removes the first occurrence. */
        void removeListener (MeshListener* listener);

        //==============================================================================
        /** The textures loaded for this mesh, parallel to texturePaths. */
        std::vector<std::shared_ptr<XImage>> textures;
        juce::StringArray texturePaths;

        float minX = 1000000.0f, maxX = -1000000.0f;
        float minY = 1000000.0f, maxY = -1000000.0f;
        float minZ = 1000000.0f, maxZ = -1000000.0f;

        /** The scene whose material list the ranges index; not owned. */
        Scene* scene = nullptr;

        std::vector<Vector3D> vertices;
        std::vector<TexCoord> texCoords;
        std::vector<Vector3D> cornerNormals;
        /** 96 bytes a triangle; sized by the first buildVertexBuffer. */
        std::vector<float> vertexBuffer;
        std::vector<Vector3D> faceNormals;
        std::vector<int> vertexIndices;
        std::vector<int> texCoordIndices;
        /** Sorted by (vertexA, vertexB). */
        std::vector<MeshEdge> edges;
        std::vector<std::unique_ptr<MaterialRange>> materialRanges;

        size_t getVertexBufferSize() const noexcept          { return vertexBuffer.size() * sizeof (float); }

    private:
        juce::Array<MeshListener*> listeners;
        std::vector<std::unique_ptr<PolygonGroup>> polygonGroups;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeshData)
    };
}

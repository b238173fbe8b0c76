/*
 * Checks the data derived from a loaded mesh: face and corner normals, the edge list and the
 * vertex buffer, as well as the messages sent when polygon groups change. Small OBJ texts are read
 * into meshes, then smoothNormals, calculateEdges or buildVertexBuffer is run and its arrays are
 * inspected. Corners are numbered three to a triangle, so corner c belongs to face c / 3. OBJ
 * indices start at 1 while the mesh's start at 0.
 */
#include "tests/document/threed/ThreeDTestSupport.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Turns each message into a line of text so that order and content can be compared at once.
    // The replaced group may be null; otherwise it must still be alive during the call, as its
    // name is read here.
    struct RecordingMeshListener : MeshListener
    {
        void polygonGroupAdded (MeshData&, PolygonGroup* g) override { events.add ("added " + g->name); }
        void polygonGroupReplaced (MeshData&, PolygonGroup* old, PolygonGroup* g) override
        {
            events.add ("replaced " + (old != nullptr ? old->name : juce::String ("null")) + " by " + g->name);
        }
        juce::StringArray events;
    };

    // Looks an edge up by its two vertices in either order, since edges are stored with the
    // smaller index first. The result points into the mesh's own list and is valid only until that
    // list is rebuilt; null means there is no such edge.
    const MeshEdge* findEdge (const MeshData& mesh, int a, int b)
    {
        for (auto& e : mesh.edges)
            if (e.vertexA == std::min (a, b) && e.vertexB == std::max (a, b))
                return &e;
        return nullptr;
    }
}

TEST (MeshData, ACubeStaysFlatAtEveryThresholdAndItsEdgesAreSharp)
{
    auto mesh = readObj (cubeObj());
    ASSERT_EQ (mesh->getNumTriangles(), 12);

    // Neighbouring sides of the cube have normals with a dot product of 0, below even the smallest
    // threshold, so they never blend. The two triangles of one side share a normal, and averaging
    // them changes nothing.
    for (float threshold : { 0.01f, 0.5f, 0.8f, 1.0f })
    {
        mesh->smoothNormals (threshold);
        for (int c = 0; c < 36; ++c)
        {
            const auto& n = mesh->cornerNormals[(size_t) c];
            const auto& f = mesh->faceNormals[(size_t) c / 3];
            EXPECT_NEAR (n.x, f.x, 1e-6f) << threshold << " corner " << c;
            EXPECT_NEAR (n.y, f.y, 1e-6f) << threshold << " corner " << c;
            EXPECT_NEAR (n.z, f.z, 1e-6f) << threshold << " corner " << c;
            EXPECT_NEAR (n.lengthSquared(), 1.0f, 1e-5f);
        }
    }

    mesh->calculateEdges();
    // Twelve triangles have 36 sides, and each edge is shared by two of them: 36 / 2 = 18.
    EXPECT_EQ (mesh->edges.size(), 18u);   // 12 cube edges and one diagonal per face

    for (size_t i = 1; i < mesh->edges.size(); ++i)
    {
        const auto& p = mesh->edges[i - 1];
        const auto& q = mesh->edges[i];
        // The comparison is strict, so it also rules out the same edge being listed twice.
        EXPECT_TRUE (p.vertexA < q.vertexA || (p.vertexA == q.vertexA && p.vertexB < q.vertexB)) << "sorted";
    }

    for (auto& e : mesh->edges)
    {
        EXPECT_EQ (e.faceCount, 2);
        EXPECT_LE (e.vertexA, e.vertexB);
    }

    const auto* cubeEdge = findEdge (*mesh, 0, 1);      // between the bottom and the front face
    ASSERT_NE (cubeEdge, nullptr);
    EXPECT_NEAR (cubeEdge->normalDot, 0.0f, 1e-6f);
    EXPECT_TRUE (cubeEdge->sharp);

    const auto* diagonal = findEdge (*mesh, 0, 2);      // inside the bottom face
    ASSERT_NE (diagonal, nullptr);
    EXPECT_NEAR (diagonal->normalDot, 1.0f, 1e-6f);
    EXPECT_FALSE (diagonal->sharp);
}

TEST (MeshData, SmoothingAveragesOnlyFacesWithinTheThreshold)
{
    // Two triangles folded 60 degrees apart along the edge 1-2 (cosine 0.5).
    auto mesh = readObj ("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0.0\n"
                         "v 1.5 1.5 1.2247449\n"
                         "f 1 2 3\nf 2 5 3\n");
    ASSERT_EQ (mesh->getNumTriangles(), 2);
    // At 1.0 the folded faces do not blend. Their normals have a dot product of 2 / sqrt(7), about
    // 0.76, which lies between this threshold and the 0.3 used next.
    mesh->smoothNormals (1.0f);
    const auto flat = mesh->cornerNormals[1];
    EXPECT_NEAR (Vector3D::dot (flat, mesh->faceNormals[0]), 1.0f, 1e-6f);

    mesh->smoothNormals (0.3f);
    const auto smooth = mesh->cornerNormals[1];   // vertex 2, shared by both
    Vector3D sum;
    // The expected normal is the plain sum of the two unit normals. The second triangle is about
    // 2.6 times as large as the first, so weighting by area would give a different direction.
    Vector3D::add (mesh->faceNormals[0], sum, mesh->faceNormals[1]);
    sum.normalise();
    EXPECT_NEAR (Vector3D::dot (smooth, sum), 1.0f, 1e-5f);
    // The unshared corner keeps its own face's normal.
    EXPECT_NEAR (Vector3D::dot (mesh->cornerNormals[0], mesh->faceNormals[0]), 1.0f, 1e-6f);
}

TEST (MeshData, ADegenerateTriangleAddsNothing)
{
    // Vertices 1, 2 and 4 lie on one line, so the second triangle has no area and no direction to
    // normalise.
    auto mesh = readObj ("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nf 1 2 3\nf 1 2 4\n");
    ASSERT_EQ (mesh->getNumTriangles(), 2);

    for (float threshold : { 0.01f, 1.0f })
    {
        mesh->smoothNormals (threshold);
        // Exact comparison with the zero vector: dividing by a length of zero would give NaN,
        // which equals nothing.
        EXPECT_EQ (mesh->faceNormals[1], Vector3D());
        for (int c = 0; c < 3; ++c)
        {
            // The good triangle shares vertices 1 and 2 with the flat one, yet its normals stay
            // exactly (0, 0, 1).
            EXPECT_EQ (mesh->cornerNormals[(size_t) c], Vector3D (0, 0, 1)) << c;
            EXPECT_EQ (mesh->cornerNormals[(size_t) (3 + c)], Vector3D()) << c;
        }
    }
}

TEST (MeshData, TheVertexBufferHoldsPositionTextureAndNormalOfEveryCorner)
{
    auto mesh = readObj ("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.75\nvt 1 0\nf 1/1 2/2 3/1\n");
    // The normals have to exist before the buffer is built, because they are copied into it.
    mesh->smoothNormals (0.8f);
    mesh->buildVertexBuffer();
    // Three corners of eight floats with four bytes each: 3 * 8 * 4 = 96 bytes.
    ASSERT_EQ (mesh->getVertexBufferSize(), 96u);

    const float* b = mesh->vertexBuffer.data();
    // Each corner is laid out as x, y, z, u, v and the normal, so the second corner starts at
    // float 8.
    const float corner1[8] = { 1, 0, 0,  1, 1,  0, 0, 1 };   // vt (1, 0) is stored as (1, 1)
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (b[8 + i], corner1[i]) << i;
    EXPECT_EQ (b[3], 0.25f);
    // The v coordinate is flipped: 1 - 0.75 = 0.25, which happens to equal the u value beside it.
    EXPECT_EQ (b[4], 0.25f);

    // Without texture coordinates the u, v slots are not written.
    auto plain = readObj ("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    plain->smoothNormals (0.8f);
    plain->buildVertexBuffer();
    ASSERT_EQ (plain->getVertexBufferSize(), 96u);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ (plain->vertexBuffer[(size_t) (8 * c + 3)], 0.0f);
        EXPECT_EQ (plain->vertexBuffer[(size_t) (8 * c + 4)], 0.0f);
        EXPECT_EQ (plain->vertexBuffer[(size_t) (8 * c + 7)], 1.0f);
    }
}

TEST (MeshData, EdgesOfAlphaMappedMaterialsAreNotListed)
{
    Scene scene;
    auto mesh = readObj ("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nusemtl glass\nf 1 2 3\nusemtl wood\nf 2 4 3\n", &scene);
    ASSERT_EQ (mesh->materialRanges.size(), 2u);
    // Set before calculateEdges runs, which then passes over the triangles of this material.
    scene.getMaterial (mesh->materialRanges[0]->materialIndex)->hasAlphaMap = true;

    mesh->smoothNormals (0.8f);
    mesh->calculateEdges();
    ASSERT_EQ (mesh->edges.size(), 3u);   // the second triangle's only
    for (auto& e : mesh->edges)
    {
        EXPECT_EQ (e.face1, 1);
        // The edge between OBJ vertices 2 and 3 belongs to both triangles, but the alpha-mapped
        // one is not counted.
        EXPECT_EQ (e.faceCount, 1);
    }
}

TEST (MeshData, PolygonGroupsTellTheListenersInOrder)
{
    MeshData mesh;
    RecordingMeshListener first, second;
    mesh.addListener (&first);
    mesh.addListener (&second);

    mesh.addPolygonGroup (std::make_unique<PolygonGroup> (PolygonGroup { "a", 0, 0 }));
    mesh.replacePolygonGroup (0, std::make_unique<PolygonGroup> (PolygonGroup { "b", 0, 0 }));
    // Index 5 is past the end of a list with one group, so the new group is appended at index 1
    // and the listeners get null as the old one.
    mesh.replacePolygonGroup (5, std::make_unique<PolygonGroup> (PolygonGroup { "c", 0, 0 }));
    // Leaves the second listener without the last message, while the first still receives it.
    mesh.removeListener (&second);
    mesh.addPolygonGroup (std::make_unique<PolygonGroup> (PolygonGroup { "d", 0, 0 }));

    EXPECT_EQ (first.events, juce::StringArray ({ "added a", "replaced a by b", "replaced null by c", "added d" }));
    EXPECT_EQ (second.events, juce::StringArray ({ "added a", "replaced a by b", "replaced null by c" }));
    ASSERT_EQ (mesh.getNumPolygonGroups(), 3);
    EXPECT_EQ (mesh.getPolygonGroup (0)->name, "b");
    EXPECT_EQ (mesh.getPolygonGroup (1)->name, "c");
    // An index past the end gives null.
    EXPECT_EQ (mesh.getPolygonGroup (3), nullptr);
    EXPECT_EQ (mesh.getLastPolygonGroup()->name, "d");
}

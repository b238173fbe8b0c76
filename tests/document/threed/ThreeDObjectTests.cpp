/*
 * Follows 3-D objects from construction to loaded content: ids, saved attributes, placing, normals
 * and child objects. Reading an XML element restores the attributes, the file path and the
 * children, but no mesh. loadContent then reads the OBJ file, works out the matrices, hands the
 * mesh to the source filter of the graph and adds a child object for each polygon group. Graphs,
 * handles and children can outlive what they point at, so several tests check that such links turn
 * null.
 */
#include "tests/document/threed/ThreeDTestSupport.h"
#include "document/threed/PolygonGroupObject.h"
#include "document/threed/ShadowObject.h"
#include "document/ObjectFactories.h"
#include "model/FilterInfo.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Expects 16 attributes, base0 to base15. In a 4 by 4 matrix the diagonal is at 0, 5, 10 and
    // 15, the multiples of 5. The text itself is compared, so "1.0" or a missing attribute fails.
    bool isIdentity (const juce::XmlElement& e, const juce::String& base)
    {
        for (int i = 0; i < 16; ++i)
            if (e.getStringAttribute (base + juce::String (i)) != (i % 5 == 0 ? "1" : "0"))
                return false;
        return true;
    }

    std::vector<juce::String> childNames (const Object& o)
    {
        std::vector<juce::String> names;
        for (int i = 0; i < o.getNumChildren(); ++i)
            names.push_back (o.getChild (i)->getName());
        return names;
    }
}

TEST (Object3D, IdsStepByTen)
{
    // One counter serves all the classes, so the order of these declarations matters: a mesh,
    // another mesh and a camera get consecutive steps of 10.
    StyleableMesh a (nullptr), b (nullptr);
    Camera c (nullptr);
    EXPECT_EQ (b.id, a.id + 10);
    EXPECT_EQ (c.id, b.id + 10);

    // In a process of its own (as CTest runs each test) the first object has 11.
    if (a.id != 11)
        GTEST_SKIP() << "other 3-D objects were made before in this process";
    EXPECT_EQ (b.id, 21);
    EXPECT_EQ (c.id, 31);
}

TEST (Object3D, ANewStyleableMeshSavesItsDefaults)
{
    juce::ReferenceCountedObjectPtr<StyleableMesh> mesh (new StyleableMesh (nullptr));
    mesh->declarePropertiesNow();
    juce::XmlElement e ("object");
    ASSERT_EQ (mesh->saveToXml (e), 0);

    EXPECT_EQ (e.getStringAttribute ("classname"), "StyleableMesh");
    EXPECT_EQ (e.getStringAttribute ("category"), "4");
    // Nine digits are enough to bring back exactly the same float, which 0.8 is only close to.
    EXPECT_EQ (e.getStringAttribute ("maxNormalBreak"), "0.800000012");
    EXPECT_EQ (e.getStringAttribute ("type"), "1");
    EXPECT_EQ (e.getStringAttribute ("state"), "33");
    EXPECT_EQ (e.getStringAttribute ("drawPriority"), "1000");
    EXPECT_EQ (e.getStringAttribute ("fileObjectOrderNr"), "-1");
    for (auto base : { "Position", "originalPos", "basePosition" })
        EXPECT_TRUE (isIdentity (e, base)) << base;
    EXPECT_EQ (e.getStringAttribute ("colourOverlay2"), "1");

    // An element without "fileObjectOrderNr" loads -1 whatever the object had.
    e.removeAttribute ("fileObjectOrderNr");
    e.setAttribute ("state", 7);
    juce::ReferenceCountedObjectPtr<StyleableMesh> loaded (new StyleableMesh (nullptr));
    loaded->declarePropertiesNow();
    // Set to something other than -1, so the check shows that loading resets the number and does
    // not just leave it alone.
    loaded->fileObjectOrderNr = 12;
    ASSERT_EQ (loaded->loadFromXml (e), 0);
    EXPECT_EQ (loaded->fileObjectOrderNr, -1);
    EXPECT_EQ (loaded->state, 7);
}

TEST (Object3D, ClassFacts)
{
    Scene scene;
    StyleableMesh mesh (&scene);
    ShadowObject shadow (&scene);
    PolygonGroupObject group (&scene);
    Camera camera (&scene);

    const struct { Object3D* o; const char* className; int type; int state; int traits; } cases[] =
    {
        { &mesh,   "StyleableMesh",      0x1,  0x21, 0 },
        { &shadow, "ShadowObject",       0x81, 0x01, 0x1000 },
        { &group,  "PolygonGroupObject", 0,    0x21, 0x1000 },
        { &camera, "Camera",             0x21, 0x21, 2 },
        { &scene,  "Scene",              256,  0x21, 8 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.o->getClassName(), c.className);
        EXPECT_EQ (c.o->type, c.type) << c.className;
        EXPECT_EQ (c.o->state, c.state) << c.className;
        EXPECT_EQ (c.o->getObjectTraits(), c.traits) << c.className;
        EXPECT_EQ (c.o->getCategory(), 4) << c.className;
        EXPECT_TRUE (c.o->is3DObject());
        // A new one for each object, so that a description cannot be left over from the round
        // before.
        FilterInfo info;
        c.o->getDescriptor (&info);
        EXPECT_EQ (info.description, "3D object");
    }

    EXPECT_EQ (mesh.getScene(), &scene);
    EXPECT_EQ (mesh.maxNormalBreak, 0.8f);
    EXPECT_EQ (group.maxNormalBreak, 1.0f);
}

TEST (MeshObject, LoadingContentReadsThePlacesAndHandsTheMeshToTheSource)
{
    ScratchFolder scratch;
    const auto file = scratch.write ("box.obj", "v 0 0 0\nv 4 0 0\nv 4 2 0\nv 0 2 1\nf 1 2 3\nf 1 3 4\n");
    auto mesh = makeMeshFor (file);

    ASSERT_EQ (mesh->loadContent(), 0);
    ASSERT_NE (mesh->getMeshData(), nullptr);
    EXPECT_EQ (mesh->getName(), file.getFullPathName());
    EXPECT_EQ (mesh->getMeshData()->getNumTriangles(), 2);
    // Two triangles with three corners of eight floats, four bytes each: 2 * 3 * 8 * 4 = 192.
    EXPECT_EQ (mesh->getMeshData()->getVertexBufferSize(), 192u);
    EXPECT_FALSE (mesh->getMeshData()->edges.empty());

    // Scaled by 2.6666667 / 4 and centred, then lifted by 1.3333334.
    EXPECT_NEAR (mesh->basePosition.m[0], 0.6666667f, 1e-6f);
    EXPECT_NEAR (mesh->basePosition.m[5], 0.6666667f, 1e-6f);
    EXPECT_NEAR (mesh->basePosition.m[10], 0.6666667f, 1e-6f);
    // The box spans 4, 2 and 1, so its centre is (2, 1, 0.5). Times the scale and negated, that
    // gives the three offsets, which sit in the last column of each row. The lift in position is
    // half of 2.6666667.
    EXPECT_NEAR (mesh->basePosition.m[3], -1.3333334f, 1e-6f);
    EXPECT_NEAR (mesh->basePosition.m[7], -0.6666667f, 1e-6f);
    EXPECT_NEAR (mesh->basePosition.m[11], -0.33333334f, 1e-6f);
    EXPECT_NEAR (mesh->position.m[7], 1.3333334f, 1e-6f);
    EXPECT_EQ (mesh->originalPos, mesh->position);

    auto* source = dynamic_cast<ThreeDSourceFilter*> (mesh->getGraphManager()->getSourceFilter());
    ASSERT_NE (source, nullptr);
    auto* handle = dynamic_cast<MeshObject::Handle*> (source->getMeshObject());
    ASSERT_NE (handle, nullptr);
    EXPECT_EQ (handle->getMeshObject(), mesh.get());
    EXPECT_GE (mesh->getNumLayers(), 1);

    // A graph that outlives its object no longer leads back to it.
    GraphManager::Ptr graph (mesh->getGraphManager());
    // Both counted pointers are taken before the mesh is let go. They keep the source filter and
    // the handle alive, so the raw pointers can still be used below.
    IMeshPayload::Ptr keep (handle);
    mesh = nullptr;
    EXPECT_EQ (source->getMeshObject(), nullptr);
    EXPECT_EQ (handle->getMeshObject(), nullptr);
}

TEST (MeshObject, WithoutAFileThereIsNoContent)
{
    StyleableMesh none (nullptr);
    EXPECT_EQ (none.loadContent(), 1);

    ScratchFolder scratch;
    auto gone = makeMeshFor (scratch.write ("gone.obj", "v 0 0 0\n"));
    // Deleted after the object has taken the path, so loading meets a path that leads nowhere. It
    // returns 1, and no half-built mesh is left behind.
    scratch.folder.getChildFile ("gone.obj").deleteFile();
    EXPECT_EQ (gone->loadContent(), 1);
    EXPECT_EQ (gone->getMeshData(), nullptr);
}

TEST (MeshObject, FitIntoBoxIgnoresFlatAxes)
{
    // The box is 4 long on each axis, and the axis that needs the smallest scale decides: the
    // square allows 2 in x and 4 in y. An axis without extent is left out, as it would mean
    // dividing by zero. The line gives 4 / 8, and a point, with no extent at all, keeps 1.
    const struct { const char* name; const char* obj; float scale; } cases[] =
    {
        { "a flat square",  "v 0 0 0\nv 2 0 0\nv 2 1 0\n", 2.0f },   // x decides: 4 / 2
        { "a line",         "v 0 5 0\nv 0 5 8\n",           0.5f },
        { "a single point", "v 3 3 3\n",                     1.0f },
    };

    for (const auto& c : cases)
    {
        StyleableMesh object (nullptr);
        object.setMeshData (readObj (c.obj));
        object.fitIntoBox ({ -2, -2, -2 }, { 2, 2, 2 });

        for (float element : object.basePosition.m)
            EXPECT_TRUE (std::isfinite (element)) << c.name;
        EXPECT_FLOAT_EQ (object.basePosition.m[0], c.scale) << c.name;
    }

    StyleableMesh empty (nullptr);
    empty.fitIntoBox ({ -2, -2, -2 }, { 2, 2, 2 });
    EXPECT_EQ (empty.basePosition, Matrix4());
}

TEST (MeshObject, NormalSmoothingSmoothsAgain)
{
    ScratchFolder scratch;
    // The two triangles share an edge, and their normals have a dot product of 2 / sqrt (7), about
    // 0.76. That is below the limit of 0.8, so the edge starts sharp, and above 0.3, so lowering
    // the limit smooths it.
    auto mesh = makeMeshFor (scratch.write ("fold.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1.5 1.5 1.2247449\nf 1 2 3\nf 2 4 3\n"));
    ASSERT_EQ (mesh->loadContent(), 0);
    auto* data = mesh->getMeshData();
    // Copied before the change, because smoothing rewrites the same mesh data in place. Corner 1
    // lies on the shared edge; at eight floats a corner, 8 + 7 is the last float of that corner.
    const auto sharp = data->cornerNormals[1];
    const float before = data->vertexBuffer[8 + 7];

    auto* smoothing = mesh->getProperty (0);
    ASSERT_NE (smoothing, nullptr);
    EXPECT_EQ (smoothing->asFloatProperty()->getValue(), 0.8f);
    smoothing->asFloatProperty()->setValue (0.3f);
    mesh->propertyChanged (0, nullptr);

    EXPECT_EQ (mesh->maxNormalBreak, 0.3f);
    EXPECT_LT (Vector3D::dot (sharp, data->cornerNormals[1]), 0.99f);
    EXPECT_NE (data->vertexBuffer[8 + 7], before);

    // Without a mesh nothing changes.
    juce::ReferenceCountedObjectPtr<StyleableMesh> empty (new StyleableMesh (nullptr));
    empty->declarePropertiesNow();
    empty->getProperty (0)->asFloatProperty()->setValue (0.3f);
    empty->propertyChanged (0, nullptr);
    // The property now says 0.3, but the field keeps 0.8: without mesh data the value is not taken
    // over.
    EXPECT_EQ (empty->maxNormalBreak, 0.8f);
}

TEST (StyleableMesh, HasOneChildPerNonEmptyPolygonGroup)
{
    ScratchFolder scratch;
    const juce::String quad = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";

    // In the first case "Default" and "empty" have no faces and get no child.
    const struct { const char* name; juce::String obj; std::vector<juce::String> children; } cases[] =
    {
        { "groups first",        quad + "g lid\nf 1 2 3\ng empty\ng base\nf 2 4 3\n", { "lid", "base" } },
        { "faces first",         quad + "f 1 2 3\ng rest\nf 2 4 3\n",                { "Default", "rest" } },
        { "no groups",           quad + "f 1 2 3\n",                                 { "Default" } },
    };

    for (const auto& c : cases)
    {
        auto mesh = makeMeshFor (scratch.write ("groups.obj", c.obj));
        ASSERT_EQ (mesh->loadContent(), 0) << c.name;
        EXPECT_EQ (childNames (*mesh), c.children) << c.name;

        for (int i = 0; i < mesh->getNumChildren(); ++i)
        {
            auto* child = dynamic_cast<PolygonGroupObject*> (mesh->getChild (i));
            ASSERT_NE (child, nullptr);
            EXPECT_EQ (child->getParent(), mesh.get());
            // Child i belongs to group i, as the mesh holds no empty groups in these cases.
            EXPECT_EQ (child->getGroup(), mesh->getMeshData()->getPolygonGroup (i)) << c.name;
            EXPECT_EQ (mesh->findPolygonGroupObject (child->getGroup()), child);
        }

        // Reading again: the old children no longer point at the deleted groups.
        ASSERT_EQ (mesh->loadContent(), 0);
        // The first places are still held by the children of the first load. Their groups were
        // deleted with the old mesh data, so they must give null and not a stale pointer.
        for (int i = 0; i < (int) c.children.size(); ++i)
            EXPECT_EQ (dynamic_cast<PolygonGroupObject*> (mesh->getChild (i))->getGroup(), nullptr) << c.name;
    }
}

TEST (StyleableMesh, ReadingAnElementLeavesTheMeshUnloaded)
{
    registerObjectFactories();
    ScratchFolder scratch;
    auto mesh = makeMeshFor (scratch.write ("cube.obj", cubeObj()));
    ASSERT_EQ (mesh->loadContent(), 0);
    mesh->fileObjectOrderNr = 3;

    juce::XmlElement e ("object");
    ASSERT_EQ (mesh->saveToXml (e), 0);

    juce::ReferenceCountedObjectPtr<StyleableMesh> loaded (new StyleableMesh (nullptr));
    loaded->declarePropertiesNow();
    ASSERT_EQ (loaded->loadFromXml (e), 0);
    EXPECT_EQ (loaded->getMeshData(), nullptr);
    EXPECT_EQ (loaded->getNumLayers(), 0);
    EXPECT_EQ (loaded->fileObjectOrderNr, 3);
    EXPECT_EQ (loaded->basePosition, mesh->basePosition);
    EXPECT_EQ (loaded->position, mesh->position);
    EXPECT_EQ (loaded->getFilePath(), mesh->getFilePath());
    // This child comes from the element and not from a mesh, which is why the object factories are
    // registered above.
    ASSERT_EQ (loaded->getNumChildren(), 1);
    EXPECT_EQ (loaded->getChild (0)->getClassName(), "PolygonGroupObject");
    EXPECT_EQ (loaded->getChild (0)->getName(), "Default");
}

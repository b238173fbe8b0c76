/*
 * Feeds small OBJ and MTL texts to the reader and compares the mesh that results: triangles,
 * vertices, bounds, polygon groups, material ranges and the scene's materials. Texts in memory go
 * through readObj, or through parseObjStream where a test brings its own listener or raw bytes;
 * loadObjFile reads from a path. Indices in the text count from 1 and those in the mesh from 0,
 * and a triangle range excludes its end. Materials sit in the scene, where several meshes can use
 * them, while groups and ranges sit in one mesh.
 */
#include "tests/document/threed/ThreeDTestSupport.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"
#include "shell/dialogs/PromptForFileName.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using Corners = std::vector<std::pair<int, int>>;

    // Turns each callback into a line of text, in the order of arrival, so that a test can compare
    // the whole sequence at once. The names are copied while the callback runs, so a group that is
    // replaced later does not matter to the record.
    struct GroupEvents : MeshListener
    {
        void polygonGroupAdded (MeshData&, PolygonGroup* g) override { events.add ("added " + g->name); }
        void polygonGroupReplaced (MeshData&, PolygonGroup* old, PolygonGroup* g) override
        {
            // A null old group is written as "null", so an unexpected one shows up in the
            // comparison and does not crash the test.
            events.add ("replaced " + (old != nullptr ? old->name : juce::String ("null")) + " by " + g->name);
        }
        juce::StringArray events;
    };

    // Writes a square picture of one colour as a PNG and returns the same file for use in an
    // expression.
    juce::File writePicture (const juce::File& file, juce::Colour colour, int size = 16)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        // The temporary Graphics ends with this statement, so the drawing is complete before the
        // image is encoded.
        juce::Graphics (image).fillAll (colour);
        // A FileOutputStream appends to a file that exists, so an old picture has to go first or
        // its bytes would stay in front.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }
}

// Each expected corner is a pair of vertex index and texture index, with -1 for no texture
// coordinate. "4/2/9" becomes { 3, 1 }: both indices drop by one and the normal piece is ignored,
// even where no normal 9 exists. In "2/-1/1" the -1 means the last of the three coordinates, index
// 2.
TEST (ObjReader, FacesBecomeTrianglesWithTheirIndices)
{
    // Four vertices in spite of the name, so vertex 4 is valid and 9 is not.
    const juce::String three = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    const juce::String coords = "vt 0 0\nvt 1 0\nvt 0 1\n";

    // An n-sided face is cut into a fan around its first corner, and the range check works on each
    // triangle of the fan: "f 1 2 3 9" keeps (1, 2, 3) and drops (1, 3, 9). A bare "f 1 2 3" has
    // texture index 0 only where texture coordinates were read; without them it is -1. An empty
    // list stands for no triangles.
    const struct { const char* name; juce::String text; std::vector<Corners> triangles; } cases[] =
    {
        { "a quad is a fan",            three + "f 1 2 3 4\n",        { { { 0, -1 }, { 1, -1 }, { 2, -1 } }, { { 0, -1 }, { 2, -1 }, { 3, -1 } } } },
        { "negative indices count back", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", { { { 0, -1 }, { 1, -1 }, { 2, -1 } } } },
        { "an empty texture piece",     three + coords + "f 1//7 2//8 3//9\n", { { { 0, -1 }, { 1, -1 }, { 2, -1 } } } },
        { "no slash is texture 0",      three + coords + "f 1 2 3\n",  { { { 0, 0 }, { 1, 0 }, { 2, 0 } } } },
        { "texture and normal pieces",  three + coords + "f 1/3/1 2/-1/1 4/2/9\n", { { { 0, 2 }, { 1, 2 }, { 3, 1 } } } },
        { "a texture index too large",  three + coords + "f 1/4 2/1 3/0\n", { { { 0, -1 }, { 1, 0 }, { 2, -1 } } } },
        // Vertex indices outside the vertices read so far drop the triangles that use them.
        { "vertex 0",                   three + "f 0 1 2\nf 1 2 3\n",  { { { 0, -1 }, { 1, -1 }, { 2, -1 } } } },
        { "a vertex beyond the count",  three + "f 1 2 3 9\nf 1 2 -9\n", { { { 0, -1 }, { 1, -1 }, { 2, -1 } } } },
        { "a vertex given later",       "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n", {} },
        { "fewer than three corners",   three + "f 1 2\nf\nf 3\n",     {} },
        { "blanks between corners",     three + "f 1   2\t3\n",        { { { 0, -1 }, { 1, -1 }, { 2, -1 } } } },
        // Keywords are whole words.
        { "not a face",                 three + "fo 1 2 3\nf1 2 3 4\n", {} },
        { "indented lines are skipped", three + " f 1 2 3\n",          {} },
    };

    for (const auto& c : cases)
    {
        auto mesh = readObj (c.text);
        // The count has to match before the loop, which uses the mesh's count to index the
        // expected list.
        ASSERT_EQ (mesh->getNumTriangles(), (int) c.triangles.size()) << c.name;
        for (int k = 0; k < mesh->getNumTriangles(); ++k)
            EXPECT_EQ (cornersOf (*mesh, k), c.triangles[(size_t) k]) << c.name << " triangle " << k;
    }
}

TEST (ObjReader, VerticesAndTextureCoordinates)
{
    // With three spaces the 2 lands in z, behind the empty y, and the 3 is left over as a fourth
    // token. Numbers are read as far as they make sense: "4x" is 4 and "-1e1" is -10. The "line
    // ends" case mixes all three kinds of line end with an empty line and a last line that has
    // none.
    const struct { const char* name; const char* text; std::vector<Vector3D> vertices; int texCoords; } cases[] =
    {
        { "three numbers",            "v 1 2 3\n",       { { 1, 2, 3 } }, 0 },
        { "a missing token is 0",     "v 1.5\n",         { { 1.5f, 0, 0 } }, 0 },
        // One pass turns three spaces into two, which leave an empty token: y is 0.
        { "three spaces",             "v 1   2 3\n",     { { 1, 0, 2 } }, 0 },
        { "two spaces are one",       "v 1  2 3\n",      { { 1, 2, 3 } }, 0 },
        { "trailing blanks",          "v 1 2 3 \t \n",   { { 1, 2, 3 } }, 0 },
        { "leading text of a number", "v 4x +2 -1e1\n",  { { 4, 2, -10 } }, 0 },
        { "vp is no vertex",          "vp 1 2 3\nvn 0 0 1\nvx 1\n", {}, 0 },
        { "line ends",                "v 1 0 0\r\nv 2 0 0\rv 3 0 0\n\r\nv 4 0 0", { { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 } }, 0 },
        { "texture coordinates",      "vt 0.25 0.75\nvt 1\n", {}, 2 },
    };

    for (const auto& c : cases)
    {
        auto mesh = readObj (c.text);
        EXPECT_EQ (mesh->vertices, c.vertices) << c.name;
        EXPECT_EQ ((int) mesh->texCoords.size(), c.texCoords) << c.name;
    }

    // The second texture coordinate is stored flipped, as 1 - v: 0.75 becomes 0.25, while u keeps
    // its value. The extremes of the two vertices are spread over both, so the bounds have to be
    // taken for each axis separately.
    auto mesh = readObj ("vt 0.25 0.75\nv -1 5 2\nv 3 -2 0\n");
    EXPECT_EQ (mesh->texCoords[0].u, 0.25f);
    EXPECT_EQ (mesh->texCoords[0].v, 0.25f);
    EXPECT_EQ (mesh->minX, -1.0f);  EXPECT_EQ (mesh->maxX, 3.0f);
    EXPECT_EQ (mesh->minY, -2.0f);  EXPECT_EQ (mesh->maxY, 5.0f);
    EXPECT_EQ (mesh->minZ, 0.0f);   EXPECT_EQ (mesh->maxZ, 2.0f);
    EXPECT_EQ (mesh->vertices.capacity(), mesh->vertices.size()) << "trimmed";
}

TEST (ObjReader, GroupsAndMaterialRanges)
{
    const juce::String quad = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";

    {
        // A "g" before any face replaces the empty "Default" group.
        MeshData mesh;
        GroupEvents listener;
        mesh.addListener (&listener);
        // Four "g" lines and "Default" leave two groups: "first" takes the place of the empty
        // "Default", and "third" that of the empty "second". Only a group that has a face by the
        // time the next "g" comes is kept.
        const auto text = quad + "g first\nf 1 2 3\ng second\ng third\nf 2 4 3\nf 1 2 4\n";
        // The stream reads the string's own bytes without a copy, so the text must live as long as
        // the stream.
        juce::MemoryInputStream in (text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
        parseObjStream (mesh, in, {});

        EXPECT_EQ (listener.events, juce::StringArray ({ "added Default", "replaced Default by first", "added second",
                                                         "replaced second by third" }));
        ASSERT_EQ (mesh.getNumPolygonGroups(), 2);
        EXPECT_EQ (mesh.getPolygonGroup (0)->name, "first");
        EXPECT_EQ (mesh.getPolygonGroup (0)->endTriangle, 1);
        EXPECT_EQ (mesh.getPolygonGroup (1)->name, "third");
        EXPECT_EQ (mesh.getPolygonGroup (1)->firstTriangle, 1);
        // The end is exclusive: "third" covers triangles 1 and 2 of the three.
        EXPECT_EQ (mesh.getPolygonGroup (1)->endTriangle, 3);
        // Groups do not split material ranges. Without any "usemtl" a single range runs over all
        // triangles, across both groups.
        EXPECT_EQ (mesh.materialRanges.size(), 1u);
        EXPECT_EQ (mesh.materialRanges[0]->name, "Default Material");
        EXPECT_EQ (mesh.materialRanges[0]->endTriangle, 3);
    }

    {
        // Faces before the first "g" keep the "Default" group; "gx" is not a group line.
        auto mesh = readObj (quad + "f 1 2 3\ngx nothing\ng named\nf 2 4 3\n");
        ASSERT_EQ (mesh->getNumPolygonGroups(), 2);
        EXPECT_EQ (mesh->getPolygonGroup (0)->name, "Default");
        EXPECT_EQ (mesh->getPolygonGroup (0)->endTriangle, 1);
        EXPECT_EQ (mesh->getPolygonGroup (1)->name, "named");
    }

    {
        // Two usemtl lines in a row leave one range; a name seen before binds to the same material.
        Scene scene;
        // The ranges come out as red [0, 1), blue [1, 2) and red [2, 3). The later red gets a
        // range of its own, since ranges follow the order of the triangles, but shares the
        // material index of the first. No library is named here, so "usemtl" itself adds the
        // unknown names to the scene.
        auto mesh = readObj (quad + "usemtl red\nusemtl red\nf 1 2 3\nusemtl blue\nf 2 4 3\nusemtl red\nf 1 2 4\n", &scene);
        ASSERT_EQ (mesh->materialRanges.size(), 3u);
        EXPECT_EQ (mesh->materialRanges[0]->name, "red");
        EXPECT_EQ (mesh->materialRanges[0]->firstTriangle, 0);
        EXPECT_EQ (mesh->materialRanges[0]->endTriangle, 1);
        EXPECT_EQ (mesh->materialRanges[2]->materialIndex, mesh->materialRanges[0]->materialIndex);
        EXPECT_EQ (mesh->materialRanges[2]->endTriangle, 3);
        EXPECT_EQ (scene.getNumMaterials(), 3);   // "default", then the two new ones
        EXPECT_EQ (scene.getMaterial (mesh->materialRanges[1]->materialIndex)->name, "blue");
    }
}

TEST (ObjReader, MaterialLibrariesGiveTheScenesMaterials)
{
    ScratchFolder scratch;
    writePicture (scratch.folder.getChildFile ("wood.png"), juce::Colours::orange, 32);
    writePicture (scratch.folder.getChildFile ("mask.png"), juce::Colour::greyLevel (0.5f));
    // Unlike lines of an OBJ text, an indented line counts here, and blanks after a file name are
    // cut off: "wood" gets its texture from such a line.
    scratch.write ("things.mtl",
                   "Kd 1 1 1\n"               // before any material: nothing to change
                   "newmtl bright\nKd 1.5 0.5 -1\nNs 10\n"
                   "newmtl wood\n  map_Kd wood.png  \n"
                   "newmtl veneer\nmap_Kd ./wood.png\n"
                   "newmtl cutout\nKd 0 0 1\nmap_d mask.png\n"
                   "newmtl missing\nmap_Kd ./nowhere.png\n");
    const auto obj = scratch.write ("things.obj", "mtllib things.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\n");

    // A texture that cannot be found is asked for (through the shell's prompt, as start-up
    // installs it); the scripted answer is cancel.
    ScriptedDialogService dialogs;
    // Declared after the scripted service and so destroyed before it; the installation never
    // outlasts the object it refers to.
    ScopedDialogService dialogInstallation { dialogs };
    ScopedFileNamePrompt promptInstallation;

    Scene scene;
    juce::ReferenceCountedObjectPtr<StyleableMesh> object (new StyleableMesh (&scene));
    ASSERT_EQ (loadObjFile (obj.getFullPathName(), *object), 0);
    auto* mesh = object->getMeshData();
    ASSERT_NE (mesh, nullptr);
    // The scene's own "default" plus five "newmtl" entries, which take the indices 1 to 5 in the
    // order of the library.
    ASSERT_EQ (scene.getNumMaterials(), 6);
    EXPECT_FALSE (dialogs.getCalls().empty());

    auto* bright = scene.getMaterial (1);
    EXPECT_EQ (bright->name, "bright");
    EXPECT_EQ (bright->kind, Material::plainColour);
    // Channels clamp: 1.5 is full red, not the low 8 bits of 382.
    EXPECT_EQ (bright->diffuse, juce::Colour ((juce::uint8) 255, (juce::uint8) 127, (juce::uint8) 0));

    auto* wood = scene.getMaterial (2);
    auto* veneer = scene.getMaterial (3);
    EXPECT_EQ (wood->kind, Material::textured);
    EXPECT_TRUE (wood->hasTexture);
    ASSERT_NE (wood->texture, nullptr);
    // The picture on disk is 32 by 32, so the size shows that loading scales a texture.
    EXPECT_EQ (wood->texture->getWidth(), 256);
    EXPECT_EQ (wood->texture->getHeight(), 256);
    // The file is loaded once per mesh, found by name or by path.
    EXPECT_EQ (veneer->texture, wood->texture);
    // Neither the picture made for "cutout" nor the file that was not found adds an entry.
    EXPECT_EQ (mesh->textures.size(), 2u);   // wood and mask
    EXPECT_EQ (mesh->texturePaths.size(), 2);

    // "map_d" without "map_Kd": the diffuse colour with the mask's red channel as alpha.
    auto* cutout = scene.getMaterial (4);
    EXPECT_TRUE (cutout->hasAlphaMap);
    EXPECT_TRUE (cutout->hasTexture);
    ASSERT_NE (cutout->texture, nullptr);
    // The point lies outside the 16 by 16 pixels of the mask file, so the combined picture has to
    // be made at the enlarged size.
    const auto pixel = cutout->texture->getPixelAt (100, 100);
    EXPECT_NEAR (pixel.getAlpha(), 128, 1);
    EXPECT_EQ (pixel.getRed(), 0);
    EXPECT_NEAR (pixel.getBlue(), 255, 2);

    // Cancelling the prompt leaves an ordinary coloured material, and the load as a whole still
    // returns 0.
    auto* missing = scene.getMaterial (5);
    EXPECT_EQ (missing->kind, Material::plainColour);
    EXPECT_FALSE (missing->hasTexture);
    EXPECT_EQ (missing->texture, nullptr);

    EXPECT_EQ (scene.getMaterial (mesh->materialRanges[0]->materialIndex), wood);

    // The same file read into a second mesh appends its materials again; usemtl takes the later.
    juce::ReferenceCountedObjectPtr<StyleableMesh> second (new StyleableMesh (&scene));
    ASSERT_EQ (loadObjFile (obj.getFullPathName(), *second), 0);
    EXPECT_EQ (scene.getNumMaterials(), 11);
    // The second read adds five materials behind the six present, so "bright" becomes 6 and "wood"
    // 7. The name now exists at 2 and at 7, and the later one wins.
    EXPECT_EQ (second->getMeshData()->materialRanges[0]->materialIndex, 7);
}

TEST (ObjReader, AMissingMaterialLibraryIsSkippedAndTheRestIsRead)
{
    ScratchFolder scratch;
    LogCapture log;
    const auto obj = scratch.write ("lost.obj", "v 0 0 0\nv 1 0 0\nmtllib gone.mtl\nv 0 1 0\ng part\nf 1 2 3\n");
    // The file is passed along with its text so that the library name has a place to be looked up.
    // The third vertex, the group and the face all follow the "mtllib" line, so they show that
    // reading went on.
    auto mesh = readObj (obj.loadFileAsString(), nullptr, obj);

    EXPECT_TRUE (log.contains ("gone.mtl"));
    EXPECT_EQ (mesh->getNumTriangles(), 1);
    ASSERT_EQ (mesh->getNumPolygonGroups(), 1);
    EXPECT_EQ (mesh->getPolygonGroup (0)->name, "part");
    EXPECT_EQ (mesh->getPolygonGroup (0)->endTriangle, 1);
    EXPECT_EQ (mesh->materialRanges[0]->endTriangle, 1);
}

// Colour comes from the first image and alpha from the red channel of the second. The mask's red
// of 64 must turn up as alpha only, which is why the result's red is checked to be 0.
TEST (ObjReader, CombiningATextureWithAnAlphaMapNeedsEqualSizes)
{
    XImage texture (4, 4, true), mask (4, 4, true), small (2, 2, true);
    fillImage (texture, juce::Colours::lime, nullptr);
    fillImage (mask, juce::Colour ((juce::uint8) 64, 0, 0), nullptr);

    auto combined = combineTextureWithAlpha (texture, mask);
    EXPECT_EQ (combined->getPixelAt (1, 2).getAlpha(), 64);
    EXPECT_EQ (combined->getPixelAt (1, 2).getGreen(), 255);
    EXPECT_EQ (combined->getPixelAt (1, 2).getRed(), 0);

    // Unequal sizes do not give null: the result has the size of the texture and is transparent.
    auto transparent = combineTextureWithAlpha (texture, small);
    EXPECT_EQ (transparent->getWidth(), 4);
    EXPECT_EQ (transparent->getPixelAt (0, 0).getAlpha(), 0);
}

TEST (ObjReader, AnUnreadableFileGivesTheDefaultGroupAndRangeOnly)
{
    ScratchFolder scratch;
    juce::ReferenceCountedObjectPtr<StyleableMesh> object (new StyleableMesh (nullptr));
    // The return value is 0 here too, so it does not tell whether anything was read; callers have
    // to look at the mesh.
    EXPECT_EQ (loadObjFile (scratch.folder.getChildFile ("none.obj").getFullPathName(), *object), 0);
    ASSERT_NE (object->getMeshData(), nullptr);
    EXPECT_EQ (object->getMeshData()->getNumTriangles(), 0);
    EXPECT_EQ (object->getMeshData()->getNumPolygonGroups(), 1);
    EXPECT_EQ (object->getMeshData()->materialRanges.size(), 1u);

    EXPECT_EQ (loadObjFile ("relative/path.obj", *object), 0);
    EXPECT_EQ (object->getMeshData()->getNumTriangles(), 0);
}

TEST (ObjReader, NamesThatAreNotUtf8AreReadByteByByte)
{
    // A lead byte without its continuation bytes, at the end of a line and before a zero byte.
    const char bytes[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\ng \xed\nf 1 2 3\ng a\xc3\0rest\nusemtl \xe2\x82\nf 1 2 3\nmtllib \xed\0\0.mtl\n";
    Scene scene;
    MeshData mesh;
    // Set by hand because parseObjStream is called directly; the "usemtl" line below puts its
    // material into this scene.
    mesh.scene = &scene;
    // The array contains zero bytes, so its length comes from sizeof, less the terminator; a
    // length found by searching for a zero would stop at the second group.
    juce::MemoryInputStream in (bytes, sizeof (bytes) - 1, false);
    parseObjStream (mesh, in, juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bytes.obj"));

    EXPECT_EQ (mesh.getNumTriangles(), 2);
    ASSERT_EQ (mesh.getNumPolygonGroups(), 2);   // the zero byte ends the line: "rest" is a line of its own
    EXPECT_EQ (mesh.getPolygonGroup (0)->name, juce::String::charToString ((juce::juce_wchar) 0xed));
    EXPECT_EQ (mesh.getPolygonGroup (1)->name, "a" + juce::String::charToString ((juce::juce_wchar) 0xc3));
    ASSERT_EQ (mesh.materialRanges.size(), 2u);
    // Two bytes of an unfinished sequence become two characters, one for each byte.
    EXPECT_EQ (scene.getMaterial (mesh.materialRanges[1]->materialIndex)->name.length(), 2);
}

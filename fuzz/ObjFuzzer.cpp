// OBJ files with their MTL library: the input up to a line "#MTL" is the OBJ file, the rest its
// library "fuzz.mtl" beside it. The mesh is read into a styleable mesh of a scene, then its
// normals, edges and vertex buffer are derived and it is fitted into the unit box, as loading a
// mesh object does. A texture that is not found is asked for and the prompt is cancelled.
#include "fuzz/FuzzSupport.h"
#include "document/threed/ObjReader.h"
#include "document/threed/Scene.h"
#include "document/threed/StyleableMesh.h"
#include "fuzz/SilentDialogs.h"

namespace
{
    juce::File folder;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    static quill::fuzz::SilentDialogs dialogs;
    static quill::ScopedDialogService installation { dialogs };

    // A folder of its own: the reader searches the OBJ file's folder and those below it.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("quillmont-fuzz-" + juce::String ((int) getpid()) + "-obj");
    folder.createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view input (reinterpret_cast<const char*> (data), size);
    const auto split = input.find ("\n#MTL\n");
    const auto obj = input.substr (0, split);
    const auto mtl = split == std::string_view::npos ? std::string_view() : input.substr (split + 6);

    const auto objFile = folder.getChildFile ("fuzz.obj");
    objFile.replaceWithData (obj.data(), obj.size());
    folder.getChildFile ("fuzz.mtl").replaceWithData (mtl.data(), mtl.size());

    quill::Scene::Ptr scene (new quill::Scene());
    juce::ReferenceCountedObjectPtr<quill::StyleableMesh> mesh (new quill::StyleableMesh (scene.get()));
    quill::loadObjFile (objFile.getFullPathName(), *mesh);

    if (auto* m = mesh->getMeshData())
    {
        m->smoothNormals (0.8f);
        m->calculateEdges();
        m->buildVertexBuffer();
        mesh->fitIntoBox ({ -1, -1, -1 }, { 1, 1, 1 });
    }

    return 0;
}

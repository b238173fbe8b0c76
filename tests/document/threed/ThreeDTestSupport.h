#pragma once

// What the 3-D tests share: OBJ and MTL fixtures written into a scratch folder, meshes read from
// text, and styleable meshes whose style names a mesh file.

#include "document/threed/MeshObject.h"
#include "document/threed/ObjReader.h"
#include "document/threed/Scene.h"
#include "document/threed/StyleableMesh.h"
#include "filters/generators/GeneratorFilters.h"
#include "filters/generators/ThreeDSourceFilter.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace quill::test
{
    /** A folder of this test's own, removed afterwards. */
    struct ScratchFolder
    {
        ScratchFolder()
        {
            // The process id keeps test programs running side by side apart: a name that was
            // free when one looked could be taken, and deleted, by another.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("quill-threed-" + juce::String ((int) getpid()), {}, false);
            folder.createDirectory();
        }

        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File write (const juce::String& name, const juce::String& text) const
        {
            auto file = folder.getChildFile (name);
            file.replaceWithText (text, false, false, "\n");
            return file;
        }

        juce::File folder;
    };

    /** The mesh that the OBJ text gives (materials go into the scene when one is given). */
    inline std::unique_ptr<MeshData> readObj (const juce::String& text, Scene* scene = nullptr,
                                              const juce::File& objFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("none.obj"))
    {
        auto mesh = std::make_unique<MeshData>();
        mesh->scene = scene;
        juce::MemoryInputStream in (text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
        parseObjStream (*mesh, in, objFile);
        return mesh;
    }

    /** The corners of triangle k as (vertex, texture) pairs. */
    inline std::vector<std::pair<int, int>> cornersOf (const MeshData& mesh, int k)
    {
        std::vector<std::pair<int, int>> out;
        for (int c = 0; c < 3; ++c)
            out.emplace_back (mesh.vertexIndices[(size_t) (3 * k + c)], mesh.texCoordIndices[(size_t) (3 * k + c)]);
        return out;
    }

    /** A closed unit cube of 8 vertices and 6 quads (12 triangles). */
    inline juce::String cubeObj()
    {
        return "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
               "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
    }

    /** A styleable mesh of the scene whose style's source names the file; properties declared. */
    inline juce::ReferenceCountedObjectPtr<StyleableMesh> makeMeshFor (const juce::File& objFile, Scene* scene = nullptr)
    {
        registerGeneratorFilterClasses();
        juce::ReferenceCountedObjectPtr<StyleableMesh> mesh (new StyleableMesh (scene));
        mesh->declarePropertiesNow();

        GenericFilter::Ptr source (new ThreeDSourceFilter ("3D Source Filter", {}));
        auto* graph = mesh->getGraphManager();
        graph->addFilter (source.get(), "3D Source Filter");
        graph->connectSourceToResult (0);
        EXPECT_EQ (static_cast<ThreeDSourceFilter*> (source.get())->setSourceFile (objFile.getFullPathName(), {}, {}, 0, nullptr), 0);
        return mesh;
    }
}

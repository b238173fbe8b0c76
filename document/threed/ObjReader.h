#pragma once

#include "document/threed/MeshData.h"

namespace quill
{
    class MeshObject;
    class Material;

    /** Reads a Wavefront OBJ file into a new mesh of the object (with its MTL libraries, whose
        materials go into the object's scene, and their textures). Always 0: an unreadable file
        leaves a mesh with the "Default" group and range and no triangles.

        Only "v", "vt", "f", "g", "usemtl" and "mtllib" are read; keywords are whole words, so
        "vp" or "fo" lines are skipped like every other statement. Face corners are checked: a
        vertex index outside the vertices read so far drops the triangles that use it, a texture
        index outside the texture coordinates means none (-1). A missing material library is
        logged and skipped. */
    int loadObjFile (const juce::String& path, MeshObject& meshObject);

    /** The OBJ line reader; objFile locates the material libraries. */
    void parseObjStream (MeshData& mesh, juce::InputStream& stream, const juce::File& objFile);

    /** The MTL line reader: "newmtl", "Kd", "map_Kd" and "map_d"; each finished material is
        appended to the mesh's scene. Textures are looked up beside objFile and by the file
        finder. */
    void parseMtlStream (MeshData& mesh, juce::InputStream& stream, const juce::File& objFile);

    /** A new image of the texture's size: the texture's colours with the alpha map's red channel
        as alpha; transparent when the sizes differ. */
    std::unique_ptr<XImage> combineTextureWithAlpha (const XImage& texture, const XImage& alphaMap);
}

/*
 * Reads OBJ geometry and MTL materials into a MeshData. loadObjFile gives the object a new mesh
 * first and then fills it in place, so whatever was read survives a failure. LineReader cuts the
 * stream into lines, and parseObj picks a handler by keyword. Faces are appended as triangles,
 * while groups and material ranges merely record triangle counts, each closed by the next
 * statement or by the end of the file. A material library is parsed in the middle of the OBJ file,
 * which puts its materials in the scene before later usemtl lines look them up by name.
 */
#include "document/threed/ObjReader.h"
#include "document/threed/MeshObject.h"
#include "document/threed/Scene.h"
#include "foundation/FileFinder.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ScopedPerformanceTimer.h"
#include "core/Log.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace quill
{
    namespace
    {
        // Starting capacity, not a limit: the arrays grow past it, and parseObj gives unused room
        // back at the end.
        constexpr size_t initialRoom = 10000;
        // One size for colour and alpha maps alike, because combineTextureWithAlpha merges only
        // images of equal size.
        constexpr int textureSize = 256;

        /** What one read keeps besides the mesh. */
        struct ReadContext
        {
            juce::File objFile;
            // Passed to the finder by address and shared by the whole read, so what the finder
            // stores there also holds for later textures.
            bool dontAskForTextures = false;
        };

        bool isSpace (char c) noexcept     { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        /** Whether the line starts with the keyword as a whole word. */
        bool startsWithWord (std::string_view line, std::string_view word) noexcept
        {
            // The character after the word decides: "vt 0 1" does not match "v", because a 't'
            // follows instead of white space.
            return line.size() >= word.size() && line.compare (0, word.size(), word) == 0
                && (line.size() == word.size() || isSpace (line[word.size()]));
        }

        /** Tokens split at each white-space character (two in a row give an empty token); with
            quotes, a quoted run stays in one token. */
        void splitTokens (std::string_view line, std::vector<std::string_view>& out, bool keepQuotes)
        {
            // The tokens are views into line and die with its buffer. There is at least one token,
            // even for an empty line; "f 1  2" gives "f", "1", "" and "2".
            out.clear();
            size_t start = 0;
            bool quoted = false;

            for (size_t i = 0; i < line.size(); ++i)
            {
                const char c = line[i];
                if (keepQuotes && c == '"')
                    quoted = ! quoted;
                else if (! quoted && isSpace (c))
                {
                    out.push_back (line.substr (start, i - start));
                    start = i + 1;
                }
            }

            out.push_back (line.substr (start));
        }

        /** The leading number of the text (after blanks and a sign), 0 when there is none. */
        float parseFloat (std::string_view text) noexcept
        {
            // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped
            // over here; a minus sign it reads itself.
            size_t i = 0;
            while (i < text.size() && isSpace (text[i]))
                ++i;
            if (i < text.size() && text[i] == '+')
                ++i;

            float value = 0.0f;
            // Text after the number is ignored, so "1.5abc" gives 1.5, and the decimal separator
            // is a point in any locale. A number out of float range gives 0, but the words "inf"
            // and "nan" are accepted.
            const auto result = std::from_chars (text.data() + i, text.data() + text.size(), value);
            return result.ec == std::errc() ? value : 0.0f;
        }

        /** The leading integer, saturated to the int range; 0 when there is none. */
        juce::int64 parseInt (std::string_view text) noexcept
        {
            size_t i = 0;
            while (i < text.size() && isSpace (text[i]))
                ++i;
            bool negative = false;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                negative = text[i++] == '-';

            juce::int64 value = 0;
            // Capping at each digit keeps a long run of digits from overflowing. The cap is
            // 2147483648, one above the largest int, so that -2147483648 can still be reached; a
            // positive value is brought down to 2147483647 by the final limit.
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
                value = std::min<juce::int64> (value * 10 + (text[i] - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);

            value = negative ? -value : value;
            return juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
        }

        /** The bytes as text: UTF-8 when they are valid UTF-8, else one character per byte, so
            that a broken sequence never makes the conversion read past the end. */
        juce::String textOf (std::string_view bytes)
        {
            // Text ends at the first zero byte; without one, find returns npos and substr keeps
            // the whole view.
            bytes = bytes.substr (0, bytes.find ('\0'));

            if (juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
                return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

            // The byte 0xE9, for instance, becomes the character U+00E9.
            juce::String text;
            for (const unsigned char byte : bytes)
                text += (juce::juce_wchar) byte;
            return text;
        }

        juce::String textAfterFirst (std::string_view line, char separator)
        {
            // Only the first separator counts, so "g left arm" gives "left arm". The result is not
            // trimmed, and it is empty when the separator does not occur.
            const auto pos = line.find (separator);
            return pos == std::string_view::npos ? juce::String() : textOf (line.substr (pos + 1));
        }

        /** Lines as the class library's line reader splits them (at a line feed, a carriage
            return with or without a line feed, or a zero byte), kept as bytes. The stream is read
            in blocks: a call per byte would cost more than the parsing. */
        class LineReader
        {
        public:
            explicit LineReader (juce::InputStream& source) : stream (source) {}

            /** The next line; false when the stream is exhausted. */
            bool next (std::string& out)
            {
                out.clear();

                // A blank line returns true with an empty string, so callers must use the return
                // value, not the text, to detect the end.
                if (! fill())
                    return false;

                // A line may span several blocks; each pass appends the part found in the current
                // block until a line end or the end of the stream.
                for (;;)
                {
                    const char* start = block.data() + position;
                    const char* stop = block.data() + size;
                    const char* p = start;

                    while (p < stop && *p != '\n' && *p != '\r' && *p != 0)
                        ++p;

                    out.append (start, (size_t) (p - start));
                    position = (size_t) (p - block.data());

                    if (p < stop)
                    {
                        // Copied before fill is called below, because fill may overwrite the block
                        // that p points into.
                        const char end = *p;
                        ++position;

                        // A carriage return can be the last byte of a block with its line feed in
                        // the next one. Refilling before the look-ahead keeps that pair from
                        // counting as two line ends.
                        if (end == '\r' && fill() && block[position] == '\n')
                            ++position;

                        return true;
                    }

                    if (! fill())
                        return true;   // the last line has no line end
                }
            }

        private:
            /** True when unread bytes are waiting. */
            bool fill()
            {
                // The block is reloaded only when fully consumed, so no unread byte is lost.
                if (position < size)
                    return true;

                const int got = stream.read (block.data(), (int) block.size());
                position = 0;
                // A negative read result, like zero, is taken as the end of the stream.
                size = got > 0 ? (size_t) got : 0;
                return size > 0;
            }

            // Held by reference, so the stream must outlive the reader.
            juce::InputStream& stream;
            std::vector<char> block = std::vector<char> (65536);
            size_t position = 0, size = 0;
        };

        /** An index of the file (1-based, or negative from the end) as a 0-based one; -1 when it
            lies outside 0 .. count - 1. */
        int resolveIndex (juce::int64 fileIndex, size_t count) noexcept
        {
            // With 8 entries read so far, 1 gives 0, -1 gives 7, and both 0 and 9 give -1.
            // Negative indices count back from the entries known at this point of the file, not
            // from its final total.
            const juce::int64 i = fileIndex < 0 ? fileIndex + (juce::int64) count : fileIndex - 1;
            return i >= 0 && i < (juce::int64) count ? (int) i : -1;
        }

        //==============================================================================
        void readObjVertex (MeshData& mesh, const std::vector<std::string_view>& tokens)
        {
            // Missing coordinates read as 0, so "v 1 2" becomes (1, 2, 0); further numbers after
            // the third are ignored.
            auto token = [&] (size_t i) { return i < tokens.size() ? parseFloat (tokens[i]) : 0.0f; };
            mesh.vertices.push_back ({ token (1), token (2), token (3) });
            // Takes the index of the vertex just stored, so it has to follow the push_back.
            mesh.extendBounds ((int) mesh.vertices.size() - 1);
        }

        void readObjTexCoord (MeshData& mesh, const std::vector<std::string_view>& tokens)
        {
            auto token = [&] (size_t i) { return i < tokens.size() ? parseFloat (tokens[i]) : 0.0f; };
            // The vertical coordinate is flipped: 0.25 in the file is stored as 0.75.
            mesh.texCoords.push_back ({ token (1), 1.0f - token (2) });
        }

        void readObjFace (MeshData& mesh, const std::vector<std::string_view>& tokens, std::vector<std::pair<int, int>>& corners)
        {
            // The vector belongs to the caller and is reused from face to face, which saves an
            // allocation for each.
            corners.clear();

            for (size_t t = 1; t < tokens.size(); ++t)
            {
                const auto token = tokens[t];
                if (token.empty())
                    continue;   // a run of blanks, not a corner

                const auto slash = token.find ('/');
                // For "3/4/5" the vertex is 3 and the texture coordinate 4; the normal index is
                // ignored. Without a slash, substr with npos keeps the whole token.
                const int vertex = resolveIndex (parseInt (token.substr (0, slash)), mesh.vertices.size());
                int texture = -1;

                // A corner without a slash uses the first texture coordinate if there is one. A
                // corner such as "3//5" has an empty middle part, which parses as 0 and resolves
                // to -1.
                if (slash == std::string_view::npos)
                    texture = mesh.texCoords.empty() ? -1 : 0;
                else
                {
                    auto rest = token.substr (slash + 1);
                    rest = rest.substr (0, rest.find ('/'));
                    texture = resolveIndex (parseInt (rest), mesh.texCoords.size());
                }

                corners.emplace_back (vertex, texture);
            }

            // A polygon becomes the fan (0, 1, 2), (0, 2, 3), ...; a triangle that names a vertex
            // the file has not given is dropped, and so is a face of fewer than three corners.
            for (size_t i = 1; i + 1 < corners.size(); ++i)
            {
                const std::pair<int, int> triangle[3] = { corners[0], corners[i], corners[i + 1] };

                // Tested per triangle, so a quad whose fourth corner is bad keeps its first
                // triangle, whereas a bad first corner loses them all. A texture index of -1 does
                // not drop anything.
                if (triangle[0].first < 0 || triangle[1].first < 0 || triangle[2].first < 0)
                    continue;

                for (const auto& corner : triangle)
                {
                    // Both arrays grow together, so the same position in each describes the same
                    // corner, and three positions make one triangle.
                    mesh.vertexIndices.push_back (corner.first);
                    mesh.texCoordIndices.push_back (corner.second);
                }
            }
        }

        void readObjGroup (MeshData& mesh, std::string_view line)
        {
            const int count = mesh.getNumTriangles();
            bool lastWasEmpty = false;

            if (auto* last = mesh.getLastPolygonGroup())
            {
                // The end is exclusive: after 12 triangles the old group ends at 12 and the new
                // one starts at 12. A group that starts and ends at the same count holds nothing
                // and is replaced below, as happens to "Default" when a group line comes before
                // any face.
                last->endTriangle = count;
                lastWasEmpty = last->endTriangle == last->firstTriangle;
            }

            auto group = std::make_unique<PolygonGroup>();
            group->name = textAfterFirst (line, ' ');
            // Its end is filled in later, by the next group line or at the end of parseObj.
            group->firstTriangle = count;

            if (lastWasEmpty)
                mesh.replacePolygonGroup (mesh.getNumPolygonGroups() - 1, std::move (group));
            else
                mesh.addPolygonGroup (std::move (group));
        }

        void readObjUseMaterial (MeshData& mesh, std::string_view line)
        {
            const int count = mesh.getNumTriangles();
            bool lastWasEmpty = false;

            if (! mesh.materialRanges.empty())
            {
                // Works as for groups, but independently of them: a material range may cross group
                // borders and the reverse.
                auto& last = *mesh.materialRanges.back();
                last.endTriangle = count;
                lastWasEmpty = last.endTriangle == last.firstTriangle;
            }

            auto range = std::make_unique<MaterialRange>();
            range->name = textAfterFirst (line, ' ');
            range->firstTriangle = count;

            if (mesh.scene != nullptr)
            {
                // The last material of that name wins when several share it. The lookup happens
                // now, so the library has to be read before the statement that uses it.
                range->materialIndex = mesh.scene->findLastMaterialNamed (range->name);

                // An unknown name gets a new material that carries just the name, so the range
                // refers to an entry of the scene even when the library was not found.
                if (range->materialIndex < 0)
                    range->materialIndex = mesh.scene->addMaterial (std::make_unique<Material> (range->name));
            }

            if (lastWasEmpty)
                mesh.materialRanges.back() = std::move (range);
            else
                mesh.materialRanges.push_back (std::move (range));
        }

        //==============================================================================
        /** The texture file of a material statement, loaded once per mesh at 256 x 256. */
        bool loadMeshTexture (MeshData& mesh, ReadContext& context, const juce::String& fileName,
                              std::shared_ptr<XImage>& out)
        {
            // Writes to out only on success, so after a failure the material keeps the texture it
            // had.
            const auto name = fileName.trim();
            juce::File file;

            // A name with a path is tried directly first, relative to the OBJ file's folder unless
            // it is absolute. If no such file exists, the finder below still gets its chance with
            // the name as written.
            if (name.containsAnyOf ("/\\"))
            {
                const auto path = name.replaceCharacter ('\\', '/');
                const auto candidate = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                                        : context.objFile.getParentDirectory().getChildFile (path);
                if (candidate.existsAsFile())
                    file = candidate;
            }

            if (file == juce::File())
            {
                if (name.isEmpty())
                    return false;

                auto* finder = FileFinder::getInstance();
                if (finder == nullptr)
                    return false;

                const auto found = finder->findFile (name, &context.dontAskForTextures, "Texture file: " + name);
                juce::Thread::yield();

                if (! found.isFoundOnDisk())
                    return false;

                file = found.getFile();
            }

            if (! file.existsAsFile())
                return false;

            const auto fullPath = file.getFullPathName();

            // texturePaths and textures are parallel lists: an index in one is valid in the other.
            // A hit shares the image among materials, so such an image must not be altered in
            // place.
            if (const int index = mesh.texturePaths.indexOf (fullPath); index >= 0 && index < (int) mesh.textures.size())
            {
                out = mesh.textures[(size_t) index];
                return true;
            }

            auto loaded = FreeImageLoader::load (fullPath);
            if (loaded == nullptr)
                return false;

            // Width and height are forced to 256 whatever the proportions, so a 512 x 128 picture
            // is squeezed one way and stretched the other.
            std::shared_ptr<XImage> scaled (loaded->createCopy (textureSize, textureSize, juce::Graphics::mediumResamplingQuality, nullptr));
            if (scaled == nullptr)
                return false;

            // Recorded only after loading and scaling have worked; a file that failed is tried
            // again when the next material names it. Both lists must be extended together.
            mesh.texturePaths.add (fullPath);
            mesh.textures.push_back (scaled);
            out = std::move (scaled);
            return true;
        }

        void finishMaterial (MeshData& mesh, std::unique_ptr<Material> material)
        {
            // Merging waits until the material is complete, so the order of Kd, map_Kd and map_d
            // in the library does not matter.
            if (material->alphaMap != nullptr)
            {
                if (material->texture != nullptr)
                {
                    // Puts a new image in the material instead of changing the loaded one, which
                    // other materials may share through the cache.
                    material->texture = combineTextureWithAlpha (*material->texture, *material->alphaMap);
                }
                else
                {
                    // With an alpha map alone, the diffuse colour is painted over an image of the
                    // map's size, giving the transparency something to act on.
                    XImage plain (material->alphaMap->getWidth(), material->alphaMap->getHeight(), false);
                    fillImage (plain, material->diffuse, nullptr);
                    material->texture = combineTextureWithAlpha (plain, *material->alphaMap);
                    material->hasTexture = true;
                }
            }

            // Ownership passes to the scene; without a scene the material is discarded on return.
            if (mesh.scene != nullptr)
                mesh.scene->addMaterial (std::move (material));
        }

        /** Keeps only what the reader keeps of a line: no trailing blanks, and each pair of
            spaces turned into one in a single left-to-right pass (three become two). */
        void cleanObjLine (const std::string& raw, std::string& out)
        {
            std::string_view line (raw);
            while (! line.empty() && isSpace (line.back()))
                line.remove_suffix (1);

            out.clear();
            for (size_t i = 0; i < line.size(); ++i)
            {
                out.push_back (line[i]);
                if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')
                    ++i;
            }
        }

        // Declared ahead because parseObj calls it for a library, while its body follows
        // combineTextureWithAlpha.
        void parseMtl (MeshData& mesh, juce::InputStream& stream, ReadContext& context);

        void parseObj (MeshData& mesh, juce::InputStream& stream, ReadContext& context)
        {
            // Faces that come before any group or material statement need a range to belong to, so
            // one of each exists from the start.
            mesh.addPolygonGroup (std::make_unique<PolygonGroup> (PolygonGroup { "Default", 0, 0 }));
            mesh.materialRanges.push_back (std::make_unique<MaterialRange> (MaterialRange { "Default Material", 0, 0, 0 }));

            mesh.vertices.reserve (initialRoom);
            mesh.texCoords.reserve (initialRoom);
            mesh.vertexIndices.reserve (3 * initialRoom);
            mesh.texCoordIndices.reserve (3 * initialRoom);

            // Kept outside the loop to reuse their memory. The tokens point into line, so they are
            // valid only until the next line is cleaned.
            std::string raw, line;
            std::vector<std::string_view> tokens;
            std::vector<std::pair<int, int>> corners;

            LineReader lines (stream);

            while (lines.next (raw))
            {
                cleanObjLine (raw, line);
                const std::string_view view (line);

                if (view.empty())
                    continue;

                // The first character sorts out unwanted lines cheaply; the whole-word test then
                // decides.
                switch (view[0])
                {
                    case 'v':
                        if (startsWithWord (view, "v"))        { splitTokens (view, tokens, false); readObjVertex (mesh, tokens); }
                        else if (startsWithWord (view, "vt"))  { splitTokens (view, tokens, false); readObjTexCoord (mesh, tokens); }
                        break;   // "vn": normals are computed; "vp" and the rest: not read
                    case 'f':
                        if (startsWithWord (view, "f"))        { splitTokens (view, tokens, true); readObjFace (mesh, tokens, corners); }
                        break;
                    case 'g':
                        if (startsWithWord (view, "g"))
                            readObjGroup (mesh, view);
                        break;
                    case 'u':
                        if (startsWithWord (view, "usemtl"))
                            readObjUseMaterial (mesh, view);
                        break;
                    case 'm':
                        if (startsWithWord (view, "mtllib"))
                        {
                            // A tab is tried first so that a tab-separated name may contain
                            // spaces; if that yields nothing, the text after the first space is
                            // used.
                            auto name = textAfterFirst (view, '\t');
                            if (name.isEmpty())
                                name = textAfterFirst (view, ' ');

                            const auto library = context.objFile.getSiblingFile (name.trim());

                            if (name.trim().isEmpty() || ! library.existsAsFile())
                            {
                                // The rest of the file is still geometry worth having.
                                writeToLog ("OBJ reader: material library \"" + name.trim() + "\" of "
                                            + context.objFile.getFullPathName() + " not found; skipped");
                                break;
                            }

                            if (auto input = library.createInputStream())
                            {
                                // The buffered stream is told to own its source, hence the
                                // release; a second owner would delete it twice.
                                juce::BufferedInputStream buffered (input.release(), 10000, true);
                                parseMtl (mesh, buffered, context);
                            }
                        }
                        break;
                    default:
                        break;
                }
            }

            mesh.vertices.shrink_to_fit();
            mesh.texCoords.shrink_to_fit();
            mesh.vertexIndices.shrink_to_fit();
            mesh.texCoordIndices.shrink_to_fit();

            // No statement follows the last group and the last material range, so they are closed
            // here with the final triangle count.
            const int count = mesh.getNumTriangles();
            if (auto* last = mesh.getLastPolygonGroup())
                last->endTriangle = count;
            if (! mesh.materialRanges.empty())
                mesh.materialRanges.back()->endTriangle = count;
        }
    }

    //==============================================================================
    std::unique_ptr<XImage> combineTextureWithAlpha (const XImage& texture, const XImage& alphaMap)
    {
        // The result is a separate image, so neither input changes. For unequal sizes it is
        // returned before any pixel is copied.
        auto out = std::make_unique<XImage> (texture.getWidth(), texture.getHeight(), true);

        if (texture.getWidth() != alphaMap.getWidth() || texture.getHeight() != alphaMap.getHeight())
            return out;

        for (int y = 0; y < texture.getHeight(); ++y)
            for (int x = 0; x < texture.getWidth(); ++x)
            {
                // The map's red channel serves as opacity, so a grey of 128 gives about half. It
                // replaces the alpha the texture had instead of multiplying it.
                const auto alpha = alphaMap.getPixelAt (x, y).getRed();
                const auto colour = texture.getPixelAt (x, y).withAlpha (alpha);
                // getPixelARGB yields the premultiplied form of the colour, so the colour channels
                // are already scaled by the alpha.
                out->setPixelWord (x, y, colour.getPixelARGB().getNativeARGB());
            }

        return out;
    }

    namespace
    {
        void parseMtl (MeshData& mesh, juce::InputStream& stream, ReadContext& context)
        {
            // The material under construction: the statements below change it until the next
            // newmtl or the end of the file hands it to finishMaterial.
            std::unique_ptr<Material> current;
            std::vector<std::string_view> tokens;
            std::string raw;

            LineReader lines (stream);

            while (lines.next (raw))
            {
                std::string_view line (raw);
                // Blanks are removed in front as well, since statements below newmtl are often
                // indented.
                while (! line.empty() && isSpace (line.front()))
                    line.remove_prefix (1);
                while (! line.empty() && isSpace (line.back()))
                    line.remove_suffix (1);

                if (startsWithWord (line, "newmtl"))
                {
                    if (current != nullptr)
                        finishMaterial (mesh, std::move (current));

                    current = std::make_unique<Material> (textAfterFirst (line, ' '));
                    current->kind = Material::plainColour;
                    continue;
                }

                if (current == nullptr)
                    continue;   // nothing to change before the first material

                if (startsWithWord (line, "Kd"))
                {
                    splitTokens (line, tokens, false);
                    juce::uint8 rgb[3] {};

                    for (size_t i = 0; i < 3; ++i)
                    {
                        // Clamped: a value above 1 is full intensity, not its low 8 bits.
                        const float product = (i + 1 < tokens.size() ? parseFloat (tokens[i + 1]) : 0.0f) * 255.0f;
                        // Fractions are cut off, so 0.5 gives 127.5 and then 127, and 1.5 gives
                        // 255. NaN is caught first because clamping would not remove it and
                        // converting it to an integer is undefined.
                        rgb[i] = (juce::uint8) (std::isnan (product) ? 0.0f : juce::jlimit (0.0f, 255.0f, std::trunc (product)));
                    }

                    current->diffuse = juce::Colour (rgb[0], rgb[1], rgb[2]);
                }
                else if (startsWithWord (line, "map_Kd"))
                {
                    const auto name = textAfterFirst (line, ' ');
                    if (loadMeshTexture (mesh, context, name, current->texture)
                        || loadMeshTexture (mesh, context, name, current->texture))
                    {
                        current->kind = Material::textured;
                        current->hasTexture = true;
                    }
                }
                else if (startsWithWord (line, "map_d"))
                {
                    // The map is only stored here; finishMaterial works it into the texture.
                    if (loadMeshTexture (mesh, context, textAfterFirst (line, ' '), current->alphaMap))
                    {
                        current->kind = Material::textured;
                        current->hasAlphaMap = true;
                    }
                }
            }

            // The last material has no newmtl after it to finish it.
            if (current != nullptr)
                finishMaterial (mesh, std::move (current));
        }
    }

    void parseMtlStream (MeshData& mesh, juce::InputStream& stream, const juce::File& objFile)
    {
        // A fresh context for each call, so the flag about asking for textures starts out false.
        // The file is used to locate textures and need not be where the stream comes from.
        ReadContext context { objFile };
        parseMtl (mesh, stream, context);
    }

    void parseObjStream (MeshData& mesh, juce::InputStream& stream, const juce::File& objFile)
    {
        ReadContext context { objFile };
        parseObj (mesh, stream, context);
    }

    int loadObjFile (const juce::String& path, MeshObject& meshObject)
    {
        // A relative path becomes an empty File, which skips both the finder and the opening of a
        // stream below.
        const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());

        // Done before parsing, because loadMeshTexture consults the same finder.
        if (auto* finder = FileFinder::getInstance(); finder != nullptr && file != juce::File())
            finder->addUserPath (file, true);

        const ScopedPerformanceTimer timer ("OBJ file reading");

        auto mesh = std::make_unique<MeshData>();
        // The object takes ownership two lines below; this pointer stays usable as long as the
        // object keeps that mesh.
        auto* data = mesh.get();
        // Set before parsing, since usemtl and finished materials go to the scene through it.
        data->scene = meshObject.getScene();
        meshObject.setMeshData (std::move (mesh));

        try
        {
            std::unique_ptr<juce::InputStream> input;

            if (file != juce::File())
                input = file.createInputStream();

            if (input != nullptr)
            {
                juce::BufferedInputStream buffered (input.release(), 1000000, true);
                parseObjStream (*data, buffered, file);
            }
            else
            {
                // An empty stream still passes through parseObj, so the mesh gets its default
                // group and material range even without a file.
                juce::MemoryInputStream nothing (nullptr, 0, false);
                parseObjStream (*data, nothing, file);
            }
        }
        catch (...)
        {
            // An unreadable file gives what was read so far.
        }

        // Success is reported in every case; callers have to look at the mesh to see whether
        // anything was read.
        return 0;
    }
}

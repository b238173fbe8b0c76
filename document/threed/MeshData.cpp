/*
 * Derives drawing data from a mesh's indexed triangles and manages its polygon groups. Normals
 * come first: calculateEdges compares the face normals and buildVertexBuffer copies the corner
 * normals that smoothNormals produces. The derived arrays stay on the object between calls, so
 * each step either resets, extends or overwrites what it finds. Changes to polygon groups are
 * announced to the listeners.
 */
#include "document/threed/MeshData.h"
#include "document/threed/Scene.h"
#include "foundation/ScopedPerformanceTimer.h"
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace quill
{
    MeshData::MeshData() = default;
    MeshData::~MeshData() = default;

    void MeshData::extendBounds (int i) noexcept
    {
        if (i < 0 || i >= (int) vertices.size())
            return;

        const auto& v = vertices[(size_t) i];
        // The bounds start inverted, with minimum above maximum, so the first vertex of an
        // ordinary mesh sets both ends.
        minX = std::min (minX, v.x);  maxX = std::max (maxX, v.x);
        minY = std::min (minY, v.y);  maxY = std::max (maxY, v.y);
        minZ = std::min (minZ, v.z);  maxZ = std::max (maxZ, v.z);
    }

    //==============================================================================
    void MeshData::smoothNormals (float threshold)
    {
        const size_t triangles = vertexIndices.size() / 3;
        const size_t corners = 3 * triangles;

        if (faceNormals.size() != triangles)
            faceNormals.assign (triangles, {});
        if (cornerNormals.size() != corners)
            cornerNormals.assign (corners, {});

        // The sums below add to what is there, so results of an earlier call with the same corner
        // count must be cleared.
        std::fill (cornerNormals.begin(), cornerNormals.end(), Vector3D());

        for (size_t k = 0; k < triangles; ++k)
        {
            const auto& v0 = vertices[(size_t) vertexIndices[3 * k]];
            const auto& v1 = vertices[(size_t) vertexIndices[3 * k + 1]];
            const auto& v2 = vertices[(size_t) vertexIndices[3 * k + 2]];
            Vector3D a, b, n;
            Vector3D::subtract (v1, a, v0);
            Vector3D::subtract (v2, b, v0);
            Vector3D::cross (n, a, b);

            // A triangle with almost no area keeps its tiny raw cross product, since dividing by a
            // length near zero would give a meaningless direction.
            if (n.lengthSquared() > 1e-16f)
                n.normalise();

            faceNormals[k] = n;
        }

        // Per vertex, the triangles of its corners in triangle and corner order (a triangle that
        // uses a vertex twice is listed twice): counted first, then filled, in one flat array.
        const size_t numVertices = vertices.size();
        std::vector<int> start (numVertices + 1, 0);

        // Counting one slot ahead lets the running sum turn counts into offsets. Triangles (0, 1,
        // 2) and (2, 1, 3) use vertices 0 to 3 once, twice, twice and once, so start becomes 0, 1,
        // 3, 5, 6 and vertex 1 owns slots 1 and 2.
        for (size_t c = 0; c < corners; ++c)
            ++start[(size_t) vertexIndices[c] + 1];
        for (size_t i = 0; i < numVertices; ++i)
            start[i + 1] += start[i];

        // A separate write cursor for each vertex; advancing start itself would destroy the ranges
        // read below.
        std::vector<int> fill (start.begin(), start.end() - 1);
        std::vector<int> faceOf ((size_t) corners);

        for (size_t c = 0; c < corners; ++c)
            faceOf[(size_t) fill[(size_t) vertexIndices[c]]++] = (int) (c / 3);

        // The small allowance keeps a face within its own average at threshold 1, where rounding
        // can put the dot product of a unit normal with itself just below 1.
        const double limit = (double) threshold - 0.0001;

        for (size_t c = 0; c < corners; ++c)
        {
            const auto& own = faceNormals[c / 3];
            const size_t vertex = (size_t) vertexIndices[c];
            auto& sum = cornerNormals[c];

            for (int j = start[vertex]; j < start[vertex + 1]; ++j)
            {
                const auto& m = faceNormals[(size_t) faceOf[(size_t) j]];
                // Normals are summed unweighted, so a large triangle counts no more than a small
                // one. Corners of one vertex can end up with different normals, which preserves a
                // crease between faces beyond the threshold.
                if ((double) Vector3D::dot (m, own) > limit)
                    sum.add (m);
            }
        }

        for (auto& n : cornerNormals)
            if (n.lengthSquared() > 1e-16f)
                n.normalise();
    }

    //==============================================================================
    void MeshData::calculateEdges()
    {
        const ScopedPerformanceTimer timer ("Calculating edges");

        const int triangles = getNumTriangles();
        // A missing face normal reads as the zero vector, whose dot product is 0, so shared edges
        // would all be marked sharp if the normals had not been calculated.
        auto normalOf = [this] (int k) { return k < (int) faceNormals.size() ? faceNormals[(size_t) k] : Vector3D(); };
        // Packs both indices into one key. The casts to 32 unsigned bits keep the lower index from
        // spilling into the upper half.
        auto keyOf = [] (int a, int b) { return ((juce::uint64) (juce::uint32) a << 32) | (juce::uint32) b; };

        // A hash index over the list while the edges are gathered, then one sort: sorted insertion
        // would move the list for every new edge.
        std::unordered_map<juce::uint64, size_t> index;
        index.reserve (edges.size() + (size_t) triangles * 2);

        for (size_t i = 0; i < edges.size(); ++i)
            index.emplace (keyOf (edges[i].vertexA, edges[i].vertexB), i);

        for (const auto& range : materialRanges)
        {
            // Without a scene the materials cannot be looked up, and no range is skipped.
            if (scene != nullptr)
                if (auto* material = scene->getMaterial (range->materialIndex); material != nullptr && material->hasAlphaMap)
                    continue;

            const int first = std::max (0, range->firstTriangle);
            const int end = std::min (triangles, range->endTriangle);

            for (int j = first; j < end; ++j)
                for (int e = 0; e < 3; ++e)
                {
                    const int p = vertexIndices[(size_t) (3 * j + e)];
                    const int q = vertexIndices[(size_t) (3 * j + (e + 1) % 3)];
                    // Neighbouring triangles usually run along a shared edge in opposite
                    // directions; ordering the ends gives both the same key.
                    const int a = std::min (p, q), b = std::max (p, q);
                    const auto [it, inserted] = index.try_emplace (keyOf (a, b), edges.size());

                    if (inserted)
                    {
                        edges.push_back ({ a, b, 1, j, 0, 1.0f, false });
                        continue;
                    }

                    auto& edge = edges[it->second];
                    // A third face replaces face2, so normalDot and sharp describe the first and
                    // the latest face while faceCount keeps counting. On a cube, an edge between
                    // two sides has dot 0 and is sharp, while the diagonal within a side has dot 1
                    // and is not.
                    edge.face2 = j;
                    edge.normalDot = Vector3D::dot (normalOf (edge.face1), normalOf (edge.face2));
                    edge.sharp = (double) edge.normalDot < 0.8;
                    edge.faceCount += 1;
                }
        }

        // Sorting moves the edges, so the positions held in index are valid only up to here.
        std::sort (edges.begin(), edges.end(), [] (const MeshEdge& x, const MeshEdge& y)
        {
            return x.vertexA != y.vertexA ? x.vertexA < y.vertexA : x.vertexB < y.vertexB;
        });
    }

    //==============================================================================
    void MeshData::buildVertexBuffer()
    {
        const size_t triangles = vertexIndices.size() / 3;

        // Slots that are not written (no texture coordinates, no normals) stay zero.
        if (vertexBuffer.empty())
            vertexBuffer.assign (triangles * 3 * floatsPerCorner, 0.0f);

        // The buffer is sized only while empty, so a later call is limited to the corners that fit
        // the existing one. Twelve triangles take 288 floats, or 1152 bytes.
        const size_t corners = std::min (3 * triangles, vertexBuffer.size() / floatsPerCorner);
        const bool hasTexCoords = ! texCoords.empty();
        const bool hasNormals = cornerNormals.size() >= corners;

        for (size_t c = 0; c < corners; ++c)
        {
            // Corner 4 starts at float 32, with its texture coordinate at 35 and its normal at 37.
            float* out = vertexBuffer.data() + floatsPerCorner * c;
            const auto& v = vertices[(size_t) vertexIndices[c]];
            out[0] = v.x;  out[1] = v.y;  out[2] = v.z;

            if (hasTexCoords)
            {
                // With texture coordinates present, texCoordIndices needs an entry for every
                // corner; -1 marks a corner without one and leaves its two floats unchanged.
                const int t = texCoordIndices[c];
                if (t >= 0 && t < (int) texCoords.size())
                {
                    out[3] = texCoords[(size_t) t].u;
                    out[4] = texCoords[(size_t) t].v;
                }
            }

            if (hasNormals)
            {
                const auto& n = cornerNormals[c];
                out[5] = n.x;  out[6] = n.y;  out[7] = n.z;
            }
        }
    }

    //==============================================================================
    PolygonGroup* MeshData::getPolygonGroup (int i) const noexcept
    {
        return i >= 0 && i < (int) polygonGroups.size() ? polygonGroups[(size_t) i].get() : nullptr;
    }

    void MeshData::addPolygonGroup (std::unique_ptr<PolygonGroup> group)
    {
        // Taken before the move, which leaves group empty; the listeners receive a pointer the
        // mesh still owns.
        auto* g = group.get();
        polygonGroups.push_back (std::move (group));

        for (auto* l : listeners)
            l->polygonGroupAdded (*this, g);
    }

    void MeshData::replacePolygonGroup (int i, std::unique_ptr<PolygonGroup> group)
    {
        auto* old = getPolygonGroup (i);

        // Listeners run before the swap, while the old group still exists, so they can move
        // references from one to the other. The old pointer is null when the new group will be
        // appended.
        for (auto* l : listeners)
            l->polygonGroupReplaced (*this, old, group.get());

        if (old == nullptr)
            polygonGroups.push_back (std::move (group));
        else if (old != group.get())
            polygonGroups[(size_t) i] = std::move (group);
    }

    // Duplicates are kept: a listener added twice is called twice and must be removed twice.
    void MeshData::addListener (MeshListener* listener)      { listeners.add (listener); }
    void MeshData::removeListener (MeshListener* listener)   { listeners.removeFirstMatchingValue (listener); }
}

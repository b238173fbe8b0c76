// The 3-D mesh pipeline on a mesh of about a million triangles: a rippled 1000 x 500 grid of quads
// with texture coordinates (1001 x 501 vertices), written once as an OBJ file by this program to
// /tmp/quill-bench-1m.obj.
// - "ObjRead": the OBJ reader over the file (1 MB buffer), groups and ranges included.
// - "SmoothNormals": face and corner normals at the default threshold 0.8.
// - "CalculateEdges": the edge list from scratch (hash index, one sort); the grid sizes show that
//   it grows with the triangle count, not with its square.
// - "BuildVertexBuffer": the 96-byte-a-triangle interleaved buffer.

#include "document/threed/MeshData.h"
#include "document/threed/ObjReader.h"
#include <benchmark/benchmark.h>
#include <cmath>

using namespace quill;

namespace
{
    juce::File gridFile (int columns, int rows)
    {
        const auto file = juce::File ("/tmp").getChildFile ("quill-bench-" + juce::String (columns) + "x" + juce::String (rows) + ".obj");

        if (file.existsAsFile())
            return file;

        juce::MemoryOutputStream out;
        out << "# rippled grid of " << columns << " x " << rows << " quads\ng grid\n";

        for (int y = 0; y <= rows; ++y)
            for (int x = 0; x <= columns; ++x)
                out << "v " << x * 0.01 << " " << y * 0.01 << " " << 0.05 * std::sin (x * 0.1) * std::cos (y * 0.07) << "\n";

        for (int y = 0; y <= rows; ++y)
            for (int x = 0; x <= columns; ++x)
                out << "vt " << (double) x / columns << " " << (double) y / rows << "\n";

        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
            {
                const int a = y * (columns + 1) + x + 1, b = a + 1, c = b + columns + 1, d = a + columns + 1;
                out << "f " << a << "/" << a << " " << b << "/" << b << " " << c << "/" << c << " " << d << "/" << d << "\n";
            }

        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    std::unique_ptr<MeshData> readGrid (int columns, int rows)
    {
        const auto file = gridFile (columns, rows);
        auto mesh = std::make_unique<MeshData>();
        auto input = file.createInputStream();
        juce::BufferedInputStream buffered (input.release(), 1000000, true);
        parseObjStream (*mesh, buffered, file);
        return mesh;
    }

    MeshData& millionTriangles()
    {
        static auto mesh = []
        {
            auto m = readGrid (1000, 500);
            m->smoothNormals (0.8f);
            return m;
        }();
        return *mesh;
    }
}

static void BM_ObjRead (benchmark::State& state)
{
    gridFile (1000, 500);

    for (auto _ : state)
    {
        auto mesh = readGrid (1000, 500);
        if (mesh->getNumTriangles() != 1000000)
            state.SkipWithError ("wrong triangle count");
        benchmark::DoNotOptimize (mesh.get());
    }

    state.counters["triangles"] = 1000000;
}
BENCHMARK (BM_ObjRead)->Unit (benchmark::kMillisecond);

static void BM_SmoothNormals (benchmark::State& state)
{
    auto& mesh = millionTriangles();

    for (auto _ : state)
        mesh.smoothNormals (0.8f);
}
BENCHMARK (BM_SmoothNormals)->Unit (benchmark::kMillisecond);

static void BM_CalculateEdges (benchmark::State& state)
{
    const int columns = (int) state.range (0);
    auto mesh = columns == 1000 ? nullptr : readGrid (columns, columns / 2);
    auto& data = mesh != nullptr ? *mesh : millionTriangles();
    data.smoothNormals (0.8f);

    for (auto _ : state)
    {
        state.PauseTiming();
        data.edges.clear();
        state.ResumeTiming();
        data.calculateEdges();
    }

    state.counters["triangles"] = data.getNumTriangles();
    state.counters["edges"] = (double) data.edges.size();
}
BENCHMARK (BM_CalculateEdges)->Arg (250)->Arg (500)->Arg (1000)->ArgName ("columns")->Unit (benchmark::kMillisecond);

static void BM_BuildVertexBuffer (benchmark::State& state)
{
    auto& mesh = millionTriangles();

    for (auto _ : state)
        mesh.buildVertexBuffer();

    state.counters["bytes"] = (double) mesh.getVertexBufferSize();
}
BENCHMARK (BM_BuildVertexBuffer)->Unit (benchmark::kMillisecond);

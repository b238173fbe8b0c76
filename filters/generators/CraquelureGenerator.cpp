/*
 * Draws a network of cracks in four stages: makeSeeds scatters points, VoronoiGenerator finds the
 * borders between their cells, makeCracks roughens each border into a polyline, and draw scales
 * the polylines and strokes them. One random table, started from "Seed value", serves the seeds
 * first and the cracks after them. The order of its calls is therefore part of the picture: an
 * added, dropped or moved draw changes the result for the same settings. All geometry before draw
 * is in unscaled picture coordinates.
 */
#include "filters/generators/CraquelureGenerator.h"
#include "kernels/GeneratorKernels.h"
#include "kernels/VoronoiGenerator.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/Strokes.h"
#include "foundation/Stroke.h"
#include <cmath>

namespace quill
{
    CraquelureGenerator::CraquelureGenerator (const juce::String& name, const juce::String& description)
        : BuiltInImageGenerator (name, description)
    {
        initialize();
    }

    void CraquelureGenerator::declareProperties()
    {
        declareImageSize();
        // The position in this list is the mode number makeSeeds tests: 0 for partitioning, 1 for
        // the grid.
        distribution = declareEnum ("Distribution mode", { "Space partitioning", "Grid randomizing" });
        density = declareInt ("Density", 10, 1, 20);
        noiseLevel = declareInt ("Noise level", 3, 0, 16);
        noiseStrength = declareInt ("Max. noise strength", 20, 0, 100);
        strokeWidth = declareDouble ("Stroke width", 1.0, 0.1, 5.0, {}, true);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    // The density factor is divided in whole numbers: density 10 gives 100 / 16 = 6, and noise
    // level 3 makes the total factor 18.
    float CraquelureGenerator::getRenderCost (const Area& area)
    {
        const int d = density.value(), n = noiseLevel.value();
        return GenericFilter::getRenderCost (area) * (float) ((d * d) / 16) * (float) n;
    }

    // The number of seeds grows with the square of both the density and the shorter side. Density
    // 10 and a shorter side of 900 give 506.25, cut to 506, plus 4: 510 seeds when partitioning,
    // or a grid of 22 x 22 = 484, since the root of 510 is cut to 22.
    CraquelureGenerator::Seeds CraquelureGenerator::makeSeeds (int w, int h, PseudoRandomTable& table) const
    {
        Seeds seeds;
        const int d = density.value();
        const float o = (float) (d * d) / 160000.0f;
        const float m = (float) juce::jmin (w, h);

        const int mode = distribution.selected();
        if (mode == 0)
        {
            // The added 4 keeps a few seeds in even the smallest picture.
            const int n = (int) ((m * o) * m) + 4;
            struct Box { int x, y, w, h; };
            std::vector<Box> boxes { { 0, 0, w, h } };
            seeds.xs.resize ((size_t) n);
            seeds.ys.resize ((size_t) n);
            for (int j = n - 1; j >= 0; --j)
            {
                size_t pick = 0;
                // The largest box is split next, which spreads the seeds evenly; on a tie the
                // earlier box wins. The areas are compared in 64 bits because the product of two
                // large sides could overflow an int.
                for (size_t k = 1; k < boxes.size(); ++k)
                    if ((juce::int64) boxes[k].w * boxes[k].h > (juce::int64) boxes[pick].w * boxes[pick].h)
                        pick = k;
                const auto b = boxes[pick];
                boxes.erase (boxes.begin() + (std::ptrdiff_t) pick);
                const float x = table.nextFloat() * (float) b.w + (float) b.x;
                const float y = table.nextFloat() * (float) b.h + (float) b.y;
                seeds.xs[(size_t) j] = x;
                seeds.ys[(size_t) j] = y;
                // The cut falls on whole pixels, so the four parts cover the box without gap or
                // overlap: a box 100 wide at 0 with x = 37.6 splits into widths 37 and 63.
                const int px = (int) x, py = (int) y, right = b.x + b.w, bottom = b.y + b.h;
                boxes.push_back ({ b.x, b.y, px - b.x, py - b.y });
                boxes.push_back ({ px, b.y, right - px, py - b.y });
                boxes.push_back ({ b.x, py, px - b.x, bottom - py });
                boxes.push_back ({ px, py, right - px, bottom - py });
            }
        }
        else if (mode == 1)
        {
            const int u = (int) std::sqrt ((float) ((int) ((m * m) * o) + 4));
            const float cw = (float) w / (float) u, ch = (float) h / (float) u;
            seeds.xs.resize ((size_t) (u * u));
            seeds.ys.resize ((size_t) (u * u));
            for (int c = 0; c < u; ++c)
            {
                // Drawn once per column, so all its seeds share this sideways shift. With cells 40
                // wide it lies between -10 and 10, and the seed's own part adds 0 to 19.5, which
                // puts column 2 between 70 and 109.5.
                const float z = table.nextFloat() * cw / 2.0f - cw / 4.0f;
                for (int r = 0; r < u; ++r)
                {
                    const float e = table.nextFloat() * ch / 2.0f - ch / 4.0f;
                    const float i = table.nextFloat(), k = table.nextFloat();
                    seeds.xs[(size_t) (c * u + r)] = i * cw / 2.0f - i * 0.5f + (float) c * cw + z;
                    seeds.ys[(size_t) (c * u + r)] = k * cw / 2.0f - k * 0.5f + (float) r * ch + e;
                }
            }
        }
        return seeds;
    }

    // The limit comes first, so the shift below stays within an int. Level 10 on a crack 100 long
    // falls to 6, as 64 points fit and 128 do not; a crack shorter than 2 gets level 0.
    int CraquelureGenerator::levelsForLength (int level, float length)
    {
        // 2^levels points must fit on the crack a pixel apart: a file's level 16 would otherwise
        // give 65538 points to every crack.
        int levels = juce::jlimit (0, 16, level);
        while (levels > 0 && (float) (1 << levels) > length)
            --levels;
        return levels;
    }

    std::vector<std::vector<juce::Point<float>>> CraquelureGenerator::makeCracks (int w, int h, RenderContext* context) const
    {
        std::vector<std::vector<juce::Point<float>>> cracks;
        PseudoRandomTable table (seedValue.value(), 1.0);
        const auto seeds = makeSeeds (w, h, table);
        // Both modes yield at least four seeds, so this is reached when the selection is neither
        // of them.
        if (seeds.xs.empty())
            return cracks;

        VoronoiGenerator voronoi;
        voronoi.generate (seeds.xs.data(), seeds.ys.data(), (int) seeds.xs.size(), 0.0f, (float) w, 0.0f, (float) h, 0.0f);

        const float strength = (float) noiseStrength.value() / 100.0f;
        const int level = noiseLevel.value();
        for (auto& e : voronoi.getEdges())
        {
            const juce::Line<float> line (e.x1, e.y1, e.x2, e.y2);
            std::vector<juce::Point<float>> points;
            // A stopped crack discards those already made, so a partial network is not returned.
            if (! crackPolyline (line, points, levelsForLength (level, line.getLength()), strength, table, context))
                return {};
            cracks.push_back (std::move (points));
        }
        return cracks;
    }

    void CraquelureGenerator::draw (XImage& image, int w, int h, double f, double width, bool simplify, RenderContext* context) const
    {
        auto cracks = makeCracks (w, h, context);
        // A cancelled makeCracks returns an empty list, which looks the same as a picture without
        // cracks, so the context is asked directly.
        if (RenderContext::isCancelled (context))
            return;

        Strokes strokes;
        strokes.setReferenceSize (image.getWidth(), image.getHeight());
        for (auto& crack : cracks)
        {
            auto stroke = std::make_unique<Stroke>();
            // Points are scaled here and nowhere earlier: at f = 0.5 the point (300, 200) is drawn
            // at (150, 100).
            for (auto p = crack.rbegin(); p != crack.rend(); ++p)
                stroke->addPoint (StrokePoint ((float) (f * p->x), (float) (f * p->y)));
            strokes.addStroke (std::move (stroke));
        }
        strokes.setWidths ((float) width, (float) width, (float) width);
        strokes.setDrawType (6);
        if (simplify)
            strokes.simplify (3);

        juce::Graphics g (image.getImage());
        drawStrokes (strokes, g, context);
    }

    int CraquelureGenerator::process (RenderContext* context)
    {
        const double width = strokeWidth.scaled();
        // The lower bound keeps the divisions below from dividing by zero.
        const double f = juce::jmax (1.0e-3, RenderContext::getScale (context));
        return processWholePicture (context, [&] (XImage& image, RenderContext* c)
        {
            // Dividing by the scale recovers the full size: an image 400 wide at f = 0.5 is
            // computed as 800 wide.
            draw (image, (int) (image.getWidth() / f), (int) (image.getHeight() / f), f, width, true, c);
            return 0;
        });
    }

    // Each of the ten passes draws on a fresh image at scale 1, with the unscaled stroke width and
    // without simplifying, so the whole polylines are drawn. The test image lends just its size.
    int CraquelureGenerator::runKernelOnTestImage (XImage& test)
    {
        const double width = strokeWidth.value();
        for (int i = 0; i < 10; ++i)
        {
            XImage image (test.getWidth(), test.getHeight(), true);
            draw (image, test.getWidth(), test.getHeight(), 1.0, width, false, nullptr);
        }
        return 10;
    }
}

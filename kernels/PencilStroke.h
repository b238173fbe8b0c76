#pragma once

#include "kernels/KernelConventions.h"
#include <vector>

namespace quill
{
    /** One pencil line: the quadratic curve from a through a control point to b, stroked at a
        fixed thickness with mitered joints and butt ends, filled in a solid colour.

        The outline has the points, in the same float arithmetic and order, that the class
        library's PathStrokeType::createStrokedPath gives for this one case (one open curve,
        flattened at its measuring tolerance), and the fill covers every pixel as its edge table
        and solid fill do. What it saves is the rest of their work for each of the drawing's
        millions of short strokes: the paths' markers and bounds, the flattening iterators' and
        the edge table's allocations, the table's sorting of a handful of edges by a general sort
        and its second pass over the rows. One stroke keeps its storage for the next, so a thread
        draws with one of its own. */
    class PencilStroke
    {
    public:
        explicit PencilStroke (float thickness);

        /** Makes the outline of the curve from a through control to b. */
        void makeOutline (juce::Point<float> a, juce::Point<float> control, juce::Point<float> b);

        /** The outline's points in order: those of the class library's stroked path, one
            closed polygon whose last point is its first. */
        const std::vector<juce::Point<float>>& getOutline() const noexcept   { return points; }

        /** The outline's bounds as the class library's path keeps them. */
        juce::Rectangle<float> getOutlineBounds() const noexcept;

        /** Blends the colour over the outline, moved by `offset`, within `clip` (inside the
            pixels). */
        void fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> clip, juce::Point<int> offset, juce::PixelARGB colour);

        /** Walks the filled rows of the last fill's table as the class library's edge tables do,
            each row's levels summed first (see sumRow): the renderer's fill calls it. */
        template <class Callback>
        void iterate (Callback& callback) noexcept;

    private:
        struct Section
        {
            float x1, y1, x2, y2;      // the flattened line
            float lx1, ly1, lx2, ly2;  // its left-hand side
            float rx1, ry1, rx2, ry2;  // its right-hand side
        };

        struct Piece
        {
            bool curve;
            float cx, cy, ex, ey;      // a curve's control point and end, or a line's end
        };

        struct Edge
        {
            int x, level;
        };

        void flatten (juce::Point<float> a, juce::Point<float> control, juce::Point<float> b);
        void addPoint (float x, float y);
        void addEdgeAndJoint (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
        void addEdges (juce::Point<float> from, juce::Point<float> to);
        void widenTable();
        static void sumRow (int* line) noexcept;

        const float width, maxMiterExtensionSquared;
        std::vector<Section> sections;
        std::vector<Piece> pieces;
        std::vector<juce::Point<float>> points, moved;
        float xMin = 0, xMax = 0, yMin = 0, yMax = 0;

        // The edge table of the last fill: the clip's rows of `stride` ints, each its count of edges
        // and up to maxEdges (x, level) pairs; only rows firstRow to endRow hold any.
        juce::Rectangle<int> bounds;
        std::vector<int> table;
        int maxEdges = 16, stride = 33, firstRow = 0, endRow = 0;
    };

    template <class Callback>
    void PencilStroke::iterate (Callback& callback) noexcept
    {
        constexpr int scale = 256;
        int* lineStart = table.data() + (size_t) firstRow * (size_t) stride;

        for (int y = firstRow; y < endRow; ++y)
        {
            sumRow (lineStart);
            const int* line = lineStart;
            lineStart += stride;
            int numPoints = line[0];

            if (--numPoints > 0)
            {
                int x = *++line;
                int levelAccumulator = 0;

                callback.setEdgeTableYPos (bounds.getY() + y);

                while (--numPoints >= 0)
                {
                    const int level = *++line;
                    const int endX = *++line;
                    const int endOfRun = endX / scale;

                    if (endOfRun == x / scale)
                    {
                        // a part of one pixel: kept for the next segment
                        levelAccumulator += (endX - x) * level;
                    }
                    else
                    {
                        // the first pixel of this segment, with what the parts before it left
                        levelAccumulator += (0x100 - (x & 0xff)) * level;
                        levelAccumulator /= scale;
                        x /= scale;

                        if (levelAccumulator > 0)
                        {
                            if (levelAccumulator >= 255)
                                callback.handleEdgeTablePixelFull (x);
                            else
                                callback.handleEdgeTablePixel (x, levelAccumulator);
                        }

                        if (level > 0)
                        {
                            const int numPix = endOfRun - ++x;

                            if (numPix > 0)
                                callback.handleEdgeTableLine (x, numPix, level);
                        }

                        levelAccumulator = (endX & 0xff) * level;
                    }

                    x = endX;
                }

                levelAccumulator /= scale;

                if (levelAccumulator > 0)
                {
                    x /= scale;

                    if (levelAccumulator >= 255)
                        callback.handleEdgeTablePixelFull (x);
                    else
                        callback.handleEdgeTablePixel (x, levelAccumulator);
                }
            }
        }
    }
}

#pragma once

#include "base/QuillJuce.h"
#include <vector>

namespace quill
{
    /** The edges of the Voronoi diagram of a set of sites, clipped to a rectangle: every segment
        of points equally far from two sites and farther from all others. Sites closer to each
        other than the minimum distance share no edge; equal sites count once.

        Each site's cell is the rectangle cut by the bisectors with its neighbours, nearest first,
        found ring by ring in a grid over the sites until no farther site can cut the cell any more;
        so the work grows with the number of sites times their typical neighbour count. Every edge
        is listed once, in the order of its lower site index.
    */
    class VoronoiGenerator
    {
    public:
        struct Edge
        {
            float x1, y1, x2, y2;
            int siteA, siteB;   ///< the two sites it separates, siteA < siteB
        };

        VoronoiGenerator() = default;

        /** Computes the edges of `count` sites inside (minX, minY)-(maxX, maxY) (each pair put in
            order); false when there is nothing to compute (no sites or an empty rectangle). */
        bool generate (const float* xs, const float* ys, int count, float minX, float maxX, float minY, float maxY,
                       float minimumDistance);

        const std::vector<Edge>& getEdges() const noexcept   { return edges; }

    private:
        std::vector<Edge> edges;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoronoiGenerator)
    };
}

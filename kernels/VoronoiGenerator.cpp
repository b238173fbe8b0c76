#include "kernels/VoronoiGenerator.h"
#include <algorithm>
#include <cmath>

namespace quill
{
    namespace
    {
        struct Vertex
        {
            double x, y;
            int neighbour;   ///< the site whose bisector the edge from this vertex to the next lies on, -1 for the border
        };

        /** Keeps the part of the convex polygon closer to site (sx, sy) than to (nx, ny). */
        void clipByBisector (std::vector<Vertex>& polygon, std::vector<Vertex>& scratch,
                             double sx, double sy, double nx, double ny, int neighbour)
        {
            // Inside: (p - m) . (n - s) <= 0, m the midpoint.
            const double ax = nx - sx, ay = ny - sy;
            const double c = (nx * nx + ny * ny - sx * sx - sy * sy) * 0.5;
            auto side = [&] (const Vertex& v) { return v.x * ax + v.y * ay - c; };

            scratch.clear();
            const size_t n = polygon.size();
            for (size_t i = 0; i < n; ++i)
            {
                const auto& p = polygon[i];
                const auto& q = polygon[(i + 1) % n];
                const double dp = side (p), dq = side (q);
                if (dp <= 0.0)
                    scratch.push_back (p);
                if ((dp <= 0.0) != (dq <= 0.0))
                {
                    const double t = dp / (dp - dq);
                    // Leaving the half-plane: the new vertex starts the edge along the bisector;
                    // entering it: the new vertex continues p's edge.
                    scratch.push_back ({ p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), dp <= 0.0 ? neighbour : p.neighbour });
                }
            }
            polygon.swap (scratch);
        }
    }

    bool VoronoiGenerator::generate (const float* xs, const float* ys, int count, float minX, float maxX, float minY, float maxY,
                                     float minimumDistance)
    {
        edges.clear();
        if (minX > maxX) std::swap (minX, maxX);
        if (minY > maxY) std::swap (minY, maxY);
        if (count <= 0 || xs == nullptr || ys == nullptr || maxX <= minX || maxY <= minY)
            return false;

        // Equal sites count once: the first of them stands for all.
        std::vector<int> order ((size_t) count);
        for (int i = 0; i < count; ++i)
            order[(size_t) i] = i;
        std::sort (order.begin(), order.end(), [&] (int a, int b)
                   { return ys[a] != ys[b] ? ys[a] < ys[b] : (xs[a] != xs[b] ? xs[a] < xs[b] : a < b); });
        std::vector<bool> duplicate ((size_t) count, false);
        for (size_t k = 1; k < order.size(); ++k)
            if (xs[order[k]] == xs[order[k - 1]] && ys[order[k]] == ys[order[k - 1]])
                duplicate[(size_t) order[k]] = true;

        // A grid of about one site per cell over the sites' bounds.
        float loX = xs[0], hiX = xs[0], loY = ys[0], hiY = ys[0];
        for (int i = 1; i < count; ++i)
        {
            loX = std::min (loX, xs[i]); hiX = std::max (hiX, xs[i]);
            loY = std::min (loY, ys[i]); hiY = std::max (hiY, ys[i]);
        }
        const double spanX = std::max (1e-6, (double) hiX - loX), spanY = std::max (1e-6, (double) hiY - loY);
        const double cell = std::max (std::sqrt (spanX * spanY / count), std::max (spanX, spanY) / 4096.0);
        const int columns = std::max (1, (int) std::ceil (spanX / cell) + 1), rows = std::max (1, (int) std::ceil (spanY / cell) + 1);
        std::vector<std::vector<int>> grid ((size_t) columns * (size_t) rows);
        auto cellOf = [&] (int i, int& cx, int& cy)
        {
            cx = std::clamp ((int) ((xs[i] - loX) / cell), 0, columns - 1);
            cy = std::clamp ((int) ((ys[i] - loY) / cell), 0, rows - 1);
        };
        for (int i = 0; i < count; ++i)
            if (! duplicate[(size_t) i])
            {
                int cx, cy;
                cellOf (i, cx, cy);
                grid[(size_t) cy * (size_t) columns + (size_t) cx].push_back (i);
            }

        const double minimum2 = (double) minimumDistance * minimumDistance;
        std::vector<Vertex> polygon, scratch;
        std::vector<std::pair<double, int>> ring;

        for (int i = 0; i < count; ++i)
        {
            if (duplicate[(size_t) i])
                continue;
            const double sx = xs[i], sy = ys[i];
            polygon = { { minX, minY, -1 }, { maxX, minY, -1 }, { maxX, maxY, -1 }, { minX, maxY, -1 } };

            int cx, cy;
            cellOf (i, cx, cy);
            for (int r = 0;; ++r)
            {
                // Every site not yet seen lies at least (r - 1) cells away.
                double reach2 = 0.0;
                for (auto& v : polygon)
                    reach2 = std::max (reach2, (v.x - sx) * (v.x - sx) + (v.y - sy) * (v.y - sy));
                const double unseen = (r - 1) * cell;
                if (polygon.empty() || (r > 0 && unseen > 0.0 && unseen * unseen > 4.0 * reach2))
                    break;
                // Past every border of the grid: all sites have been seen.
                if (cx - r < 0 && cy - r < 0 && cx + r >= columns && cy + r >= rows)
                    break;

                ring.clear();
                auto gather = [&] (int x, int y)
                {
                    if (x < 0 || y < 0 || x >= columns || y >= rows)
                        return;
                    for (int j : grid[(size_t) y * (size_t) columns + (size_t) x])
                        if (j != i)
                            ring.push_back ({ (xs[j] - sx) * (xs[j] - sx) + (ys[j] - sy) * (ys[j] - sy), j });
                };
                if (r == 0)
                    gather (cx, cy);
                else
                {
                    // The ring's top and bottom rows, then its side columns, clipped to the grid.
                    for (int x = std::max (0, cx - r); x <= std::min (columns - 1, cx + r); ++x)
                    {
                        gather (x, cy - r);
                        gather (x, cy + r);
                    }
                    for (int y = std::max (0, cy - r + 1); y <= std::min (rows - 1, cy + r - 1); ++y)
                    {
                        gather (cx - r, y);
                        gather (cx + r, y);
                    }
                }
                std::sort (ring.begin(), ring.end());
                for (auto [d2, j] : ring)
                    clipByBisector (polygon, scratch, sx, sy, xs[j], ys[j], j);
            }

            // The edges on bisectors, each listed by its lower site.
            const size_t n = polygon.size();
            for (size_t k = 0; k < n; ++k)
            {
                const auto& p = polygon[k];
                const auto& q = polygon[(k + 1) % n];
                const int j = p.neighbour;
                if (j <= i)
                    continue;
                const double dx = xs[j] - sx, dy = ys[j] - sy;
                if (dx * dx + dy * dy < minimum2)
                    continue;
                if (std::abs (p.x - q.x) + std::abs (p.y - q.y) < 1e-9)
                    continue;
                edges.push_back ({ (float) p.x, (float) p.y, (float) q.x, (float) q.y, i, j });
            }
        }
        return true;
    }
}

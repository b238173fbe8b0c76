/*
 * Two jobs meet here: bending an image along a polyline, and growing polylines over a vector
 * field. For the first, paintCurvedStroke widens the points into a two-column grid, warpImageGrid
 * walks its quads, and drawWarpedQuad splits each into four triangles whose pixels are mapped back
 * into the source by barycentric weights. One WarpMask is shared by all quads of a grid, so a
 * pixel where triangles overlap is blended once. For the second, traceDirectedCurves grows a line
 * from each seed with traceFieldLine, then filters, smooths, thins and colours it, in that order.
 * Cancelling leaves whatever was already drawn or appended in place.
 */
#include "kernels/CurvedStrokeKernels.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Components run from 0 to 255 and are not premultiplied. They are held as doubles so that
        // a mix is truncated once, at its end.
        struct Channels { double a, r, g, b; };

        Channels channelsOf (juce::Colour c) noexcept
        {
            return { (double) c.getAlpha(), (double) c.getRed(), (double) c.getGreen(), (double) c.getBlue() };
        }

        /** The bilinear sample of the un-premultiplied source, each component truncated. */
        Channels sampleAt (const XImage& source, double sx, double sy) noexcept
        {
            // The corners start as transparent black and stay so for a place outside the source,
            // or for NaN, which fails the comparisons. The upper limits are strict because the
            // sample also reads the pixels at x0 + 1 and y0 + 1; a place on the last column or row
            // therefore counts as outside.
            Channels c0 {}, c1 {}, c2 {}, c3 {};
            if (sx >= 0.0 && sx < source.getWidth() - 1 && sy >= 0.0 && sy < source.getHeight() - 1)
            {
                const int x0 = (int) sx, y0 = (int) sy;
                c0 = channelsOf (source.getPixelAt (x0, y0));
                c1 = channelsOf (source.getPixelAt (x0 + 1, y0));
                c2 = channelsOf (source.getPixelAt (x0, y0 + 1));
                c3 = channelsOf (source.getPixelAt (x0 + 1, y0 + 1));
            }
            const double fx = sx - std::floor (sx), fy = sy - std::floor (sy);
            auto mix = [fx, fy] (double v0, double v1, double v2, double v3)
            {
                // The order is top-left, top-right, bottom-left, bottom-right. With fx 0.25, fy
                // 0.5 and the values 0, 100, 200, 40, the lower pair gives 160 and the upper 25,
                // so the result is 92.5, stored as 92.
                return std::trunc ((v3 * fx + v2 * (1.0 - fx)) * fy + (v0 * (1.0 - fx) + v1 * fx) * (1.0 - fy));
            };
            return { mix (c0.a, c1.a, c2.a, c3.a), mix (c0.r, c1.r, c2.r, c3.r),
                     mix (c0.g, c1.g, c2.g, c3.g), mix (c0.b, c1.b, c2.b, c3.b) };
        }

        /** Source-over in un-premultiplied terms; the stored word. */
        uint32_t over (const Channels& s, juce::Colour d) noexcept
        {
            // The colours are weighted by the source's share k of the combined alpha A, and only
            // the finished word is premultiplied. Source alpha 128 over an opaque pixel gives k =
            // 0.502, so red 200 over red 100 becomes 150. Where both are transparent, A is 0 and
            // the early return avoids dividing by it.
            const double sa = s.a / 255.0, da = d.getAlpha() / 255.0;
            const double A = sa + da - sa * da;
            if (A <= 0.0)
                return 0;
            const double k = sa / A;
            auto mix = [k] (double sc, double dc) { return (uint32_t) juce::jlimit (0.0, 255.0, std::trunc (sc * k + dc * (1.0 - k))); };
            const uint32_t a = (uint32_t) juce::jlimit (0.0, 255.0, std::trunc (A * 255.0));
            return premultiplyARGB ((a << 24) | (mix (s.r, d.getRed()) << 16) | (mix (s.g, d.getGreen()) << 8) | mix (s.b, d.getBlue()));
        }

        // Even-odd test: counts the edges crossed by a ray running from p towards larger x. An odd
        // count means inside, whichever way round the corners go.
        bool insideQuad (const WarpQuad& q, juce::Point<double> p) noexcept
        {
            // The edges P0-P3, P1-P0, P2-P1, P3-P2.
            const int from[4] = { 0, 1, 2, 3 }, to[4] = { 3, 0, 1, 2 };
            int crossings = 0;
            for (int e = 0; e < 4; ++e)
            {
                const double xa = q[(size_t) from[e]].x, ya = q[(size_t) from[e]].y;
                const double xb = q[(size_t) to[e]].x, yb = q[(size_t) to[e]].y;
                // The half-open ranges count a corner shared by two edges once where the outline
                // passes through it. A horizontal edge matches neither range, so the division
                // below never sees yb equal to ya.
                if ((ya <= p.y && p.y < yb) || (yb <= p.y && p.y < ya))
                    if (p.x < xa + (p.y - ya) * (xb - xa) / (yb - ya))
                        ++crossings;
            }
            return (crossings & 1) != 0;
        }
    }

    //==============================================================================
    bool triangleBarycentric (const WarpTriangle& t, juce::Point<double> p, double& u, double& v)
    {
        const double x0 = t[0].x, y0 = t[0].y, x1 = t[1].x, y1 = t[1].y, x2 = t[2].x, y2 = t[2].y;
        // D is twice the signed area. Its sign follows the winding, but the numerators below
        // change sign with it, so both windings give the same weights.
        const double D = y1 * x0 + y2 * x1 + x2 * y0 - x1 * y0 - x2 * y1 - y2 * x0;
        if (std::abs (D) < 1e-9 || ! std::isfinite (D))
        {
            u = v = 0.0;
            return false;
        }
        const double x = p.x, y = p.y;
        // Each numerator is D with one corner replaced by p: the first for u, the second for v.
        // For corners (0,0), (10,0), (0,10) and p (2,3), D is 100, u is 50 / 100 = 0.5 and v is 20
        // / 100 = 0.2, which leaves 0.3 for the third corner.
        u = (y1 * x + y2 * x1 + x2 * y - x1 * y - x2 * y1 - y2 * x) / D;
        v = (x0 * y + y2 * x + x2 * y0 - y0 * x - x2 * y - y2 * x0) / D;
        return true;
    }

    juce::Point<float> quadCentre (const WarpQuad& q)
    {
        const juce::Point<double> a ((q[0].x + (double) q[2].x) * 0.5, (q[0].y + (double) q[2].y) * 0.5);
        const juce::Point<double> b ((q[1].x + (double) q[3].x) * 0.5, (q[1].y + (double) q[3].y) * 0.5);
        // In a quad with a dent, one diagonal's midpoint falls outside, and triangles fanned from
        // there would cover ground beyond the quad. For (0,0), (10,0), (2,2), (0,10) the midpoints
        // are (1,1) and (5,5); only the first is inside, so it is returned.
        if (! insideQuad (q, a))
            return b.toFloat();
        if (! insideQuad (q, b))
            return a.toFloat();
        auto squared = [] (juce::Point<float> p, juce::Point<float> r) { const double dx = p.x - (double) r.x, dy = p.y - (double) r.y; return dx * dx + dy * dy; };
        return squared (q[1], q[3]) < squared (q[0], q[2]) ? b.toFloat() : a.toFloat();
    }

    int drawWarpedQuad (const XImage& source, const WarpQuad& sq, const WarpQuad& dq, XImage& destination, WarpMask& mask,
                        juce::Point<int> origin)
    {
        // Each centre is chosen from its own quad's shape, so the two may lie on different
        // diagonals. The outer corners still pair by index.
        const auto cs = quadCentre (sq), cd = quadCentre (dq);
        // Adding the origin brings the destination's bounds into the warp's coordinates, in which
        // the mask and the quads are given. WarpMask::at does no range check, so the loops below
        // rely on this rectangle.
        const auto clip = mask.bounds.getIntersection (destination.getBounds() + origin);

        for (int t = 0; t < 4; ++t)
        {
            const WarpTriangle S { cs, sq[(size_t) t], sq[(size_t) ((t + 1) % 4)] };
            const WarpTriangle T { cd, dq[(size_t) t], dq[(size_t) ((t + 1) % 4)] };
            double u, v;
            // Only the return value matters here; the area test depends on T alone, so any point
            // would do.
            if (! triangleBarycentric (T, T[0].toDouble(), u, v))
                continue;   // no area: nothing to draw, and its weights would divide by zero

            float minX = T[0].x, maxX = T[0].x, minY = T[0].y, maxY = T[0].y;
            for (auto& p : T)
            {
                minX = juce::jmin (minX, p.x); maxX = juce::jmax (maxX, p.x);
                minY = juce::jmin (minY, p.y); maxY = juce::jmax (maxY, p.y);
            }
            // The last row is left out, so triangles stacked one above the other do not claim the
            // same row.
            const int row0 = juce::jmax (clip.getY(), (int) minY), row1 = juce::jmin (clip.getBottom(), (int) maxY);
            const int col0 = juce::jmax (clip.getX(), (int) minX), col1 = juce::jmin (clip.getRight(), (int) maxX);
            if (row0 >= row1 || col0 >= col1)
                continue;

            // For each row, the leftmost and rightmost edge crossing; INT_MIN marks one not found
            // yet.
            std::vector<int> start ((size_t) (row1 - row0), INT_MIN), end ((size_t) (row1 - row0), INT_MIN);
            for (int j = 0; j < 3; ++j)
            {
                const auto a = T[(size_t) j], b = T[(size_t) ((j + 1) % 3)];
                // An edge whose ends truncate to the same row covers no rows. This keeps
                // horizontal edges, and with them a zero divisor, out of the loop below.
                const int y0 = juce::jmax (row0, (int) juce::jmin (a.y, b.y)), y1 = juce::jmin (row1, (int) juce::jmax (a.y, b.y));
                for (int y = y0; y < y1; ++y)
                {
                    const int x = (int) (a.x + ((double) y - a.y) * ((double) b.x - a.x) / ((double) b.y - a.y));
                    auto& st = start[(size_t) (y - row0)];
                    auto& en = end[(size_t) (y - row0)];
                    // The edges come in corner order, not left to right, so a smaller second
                    // crossing pushes the first one to the end. For (0,0), (10,0), (0,10), row 4
                    // meets x = 6 first and x = 0 second, which gives the span 0 to 6.
                    if (st == INT_MIN)
                        st = x;
                    else if (x < st)
                    {
                        en = st;
                        st = x;
                    }
                    else
                        en = x;
                }
            }

            for (int y = row0; y < row1; ++y)
            {
                // A row can begin slightly above the edge's own start, and on a flat edge the
                // extrapolated crossing may then land far outside the triangle. Clamping to the
                // triangle's box holds it in.
                const int st = start[(size_t) (y - row0)] == INT_MIN ? col0 : juce::jmax (col0, start[(size_t) (y - row0)]);
                const int en = end[(size_t) (y - row0)] == INT_MIN ? col1 : juce::jmin (col1 - 1, end[(size_t) (y - row0)]);
                // Both ends are included, so triangles side by side overlap along their common
                // edge. The mask stops the second one from blending a translucent pixel twice.
                for (int x = st; x <= en; ++x)
                {
                    auto& drawn = mask.at (x, y);
                    if (drawn != 0)
                        continue;
                    // The weights are taken in the destination triangle and applied to the source
                    // one, so every covered pixel gets a value and stretching leaves no holes. The
                    // result needs no check, as T passed the area test above.
                    triangleBarycentric (T, { (double) x, (double) y }, u, v);
                    const double sx = u * S[0].x + v * S[1].x + (1.0 - u - v) * S[2].x;
                    const double sy = u * S[0].y + v * S[1].y + (1.0 - u - v) * S[2].y;
                    const uint32_t word = over (sampleAt (source, sx, sy), destination.getPixelAt (x - origin.x, y - origin.y));
                    destination.setPixelWord (x - origin.x, y - origin.y, word);
                    // A pixel that is still fully transparent stays unmarked, so a later triangle
                    // can fill it. The alpha tested is that of the blended word, not of the
                    // sample.
                    if ((word >> 24) != 0)
                        drawn = 1;
                }
            }
        }
        return 0;
    }

    int warpImageGrid (const XImage& source, int columns, int rows, const std::vector<juce::Point<float>>& sp,
                       const std::vector<juce::Point<float>>& dp, XImage& destination, RenderContext* context,
                       juce::Point<int> origin)
    {
        // Negative counts are raised to 0 before the cast, which would otherwise turn them into
        // huge sizes. Past the next check n is at least 4, so dp[0] exists.
        const size_t n = (size_t) juce::jmax (0, columns) * (size_t) juce::jmax (0, rows);
        if (columns < 2 || rows < 2 || sp.size() < n || dp.size() < n)
            return 0;

        // The mask covers the destination grid's bounding box: what a warp can reach.
        float minX = dp[0].x, maxX = dp[0].x, minY = dp[0].y, maxY = dp[0].y;
        for (size_t i = 0; i < n; ++i)
        {
            // One non-finite destination point abandons the whole grid before anything is drawn;
            // the bounds and the integer casts further on need finite numbers.
            if (! std::isfinite (dp[i].x) || ! std::isfinite (dp[i].y))
                return 0;
            minX = juce::jmin (minX, dp[i].x); maxX = juce::jmax (maxX, dp[i].x);
            minY = juce::jmin (minY, dp[i].y); maxY = juce::jmax (maxY, dp[i].y);
        }
        WarpMask mask;
        // floor + 1 keeps the pixel that holds the largest coordinate: x from 2.7 to 9.3 gives the
        // columns 2 to 9. Cutting to the destination keeps the mask small when only part of the
        // grid lies on it.
        const auto box = juce::Rectangle<float>::leftTopRightBottom (std::floor (minX), std::floor (minY), std::floor (maxX) + 1.0f, std::floor (maxY) + 1.0f)
                             .getIntersection ((destination.getBounds() + origin).toFloat());
        mask.bounds = box.toNearestInt();
        if (mask.bounds.isEmpty())
            return 0;
        mask.drawn.assign ((size_t) mask.bounds.getWidth() * (size_t) mask.bounds.getHeight(), 0);

        auto at = [columns] (const std::vector<juce::Point<float>>& p, int r, int c) { return p[(size_t) (r * columns + c)]; };
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c)
            {
                // Cancelling returns 0 just as completion does, so a caller that must tell them
                // apart has to ask the context.
                if (RenderContext::isCancelled (context))
                    return 0;
                // The corners must go round the outline, because drawWarpedQuad takes neighbouring
                // entries as edges. Listing the lower row left to right would cross the quad over
                // itself.
                const WarpQuad s { at (sp, r, c), at (sp, r, c + 1), at (sp, r + 1, c + 1), at (sp, r + 1, c) };
                const WarpQuad d { at (dp, r, c), at (dp, r, c + 1), at (dp, r + 1, c + 1), at (dp, r + 1, c) };
                drawWarpedQuad (source, s, d, destination, mask, origin);
            }
        return 0;
    }

    int paintCurvedStroke (const XImage& stamp, XImage& canvas, const Stroke& stroke, float width, RenderContext* context)
    {
        // Without a context area the origin is (0, 0), and the stroke's points are then plain
        // canvas coordinates.
        const auto origin = RenderContext::getArea (context).value_or (juce::Rectangle<int>()).getPosition();
        const auto& points = stroke.getPoints();
        const int n = (int) points.size();
        if (n < 2 || RenderContext::isCancelled (context))
            return 0;

        const float half = width * 0.5f;
        std::vector<juce::Point<float>> P ((size_t) n);
        for (int i = 0; i < n; ++i)
            P[(size_t) i] = { points[(size_t) i].x, points[(size_t) i].y };
        // Valid for i from 0 to n - 2, which is why the last point below uses segment n - 2.
        auto seg = [&P] (int i) { return juce::Line<float> (P[(size_t) i], P[(size_t) i + 1]); };

        std::vector<juce::Point<float>> destination, source;
        destination.reserve ((size_t) n * 2);
        source.reserve ((size_t) n * 2);
        for (int i = 0; i < n; ++i)
        {
            // The negative side comes first and must match the source points below, where x = 0
            // precedes the stamp's width; otherwise the stamp would be mirrored across the stroke.
            for (float e : { -half, half })
            {
                if (i == 0)
                    destination.push_back (seg (0).getPointAlongLine (0.0f, e));
                else if (i == n - 1)
                    destination.push_back (seg (n - 2).getPointAlongLine (seg (n - 2).getLength(), e));
                else
                {
                    // At an inner point the offsets of both adjoining segments are averaged, so
                    // neighbouring bands share their corners and leave no gap. For (0,0), (10,0),
                    // (10,10) and width 4, the middle point gets (11,-1) from (12,0) and (10,-2),
                    // and (9,1) on the other side.
                    const auto a = seg (i).getPointAlongLine (0.0f, e);
                    const auto b = seg (i - 1).getPointAlongLine (seg (i - 1).getLength(), e);
                    destination.push_back ((a + b) * 0.5f);
                }
            }
            // The stamp is divided by point index, not by length: every segment gets an equal
            // band, however long it is. Five points and a height of 100 give 0, 25, 50, 75 and
            // 100.
            const double y = (double) i * stamp.getHeight() / (double) (n - 1);
            source.push_back ({ 0.0f, (float) y });
            source.push_back ({ (float) stamp.getWidth(), (float) y });
        }
        // The geometry stays in global coordinates, so every tile rasterises a stroke alike.
        return warpImageGrid (stamp, 2, n, source, destination, canvas, context, origin);
    }

    //==============================================================================
    void traceFieldLine (const VectorField2D& field, Stroke& stroke, int x, int y, float liberty, float remaining,
                         juce::Colour colour, bool colourFromImage, const ImageInterface* image, int stepLength)
    {
        // Iterative: a long line must not deepen the stack one frame per step.
        for (;;)
        {
            // Read before the new point is added, since afterwards the last point would be the
            // current one. A stroke that already holds points continues from its last one.
            const bool hasPrevious = stroke.getNumPoints() > 0;
            const auto previous = hasPrevious ? stroke.getPoints().back() : StrokePoint();
            StrokePoint point ((float) x, (float) y);
            point.colour = colourFromImage && image != nullptr ? image->getPixelAt (x, y) : colour;
            stroke.addPoint (point);

            // The starting place is not checked against the field, so the caller has to pass one
            // inside it; later places are checked before they are used.
            auto d = field.getVector (x, y);
            const float length = std::sqrt (d.x * d.x + d.y * d.y);
            if (length > 0.0f && std::isfinite (length))
                d = { d.x / length, d.y / length };
            else
                d = { 1.0f, -1.0f };

            int nx, ny;
            if (hasPrevious)
            {
                // The previous step enters in whole pixels, not as a unit vector, so a long step
                // weighs more. With liberty 0.1, step length 7, a previous step of (7, 0) and
                // direction (0, 1), the move is (4.9, 6.3), cut to (4, 6).
                nx = x + (int) (((1.0f - liberty) * d.x + ((float) x - previous.x) * liberty) * (float) stepLength);
                ny = y + (int) (((1.0f - liberty) * d.y + ((float) y - previous.y) * liberty) * (float) stepLength);
            }
            else
            {
                nx = x + (int) ((float) stepLength * d.x);
                ny = y + (int) ((float) stepLength * d.y);
            }
            if (nx < 0 || ny < 0 || nx >= field.getWidth() || ny >= field.getHeight())
                return;

            // A step truncated to nothing would repeat the same place for ever, so it ends the
            // line. The length must stay above 0: 70 with steps of 7 allows nine steps, hence ten
            // points, and the tenth step is refused.
            const float s = std::sqrt ((float) ((nx - x) * (nx - x) + (ny - y) * (ny - y)));
            if (! (remaining - s > 0.0f) || s == 0.0f)
                return;
            remaining -= s;
            x = nx;
            y = ny;
        }
    }

    void smoothStrokePoints (Stroke& stroke, float radius)
    {
        auto& points = stroke.getPoints();
        const int n = (int) points.size();
        // Written as a negation so that a NaN radius is turned away too.
        if (n < 3 || ! (radius > 0.0f))
            return;
        std::vector<double> along ((size_t) n, 0.0);
        for (int i = 1; i < n; ++i)
            along[(size_t) i] = along[(size_t) i - 1] + std::hypot ((double) points[(size_t) i].x - points[(size_t) i - 1].x,
                                                                    (double) points[(size_t) i].y - points[(size_t) i - 1].y);
        // The means go to a separate list, because each window must read its neighbours' original
        // positions and not ones already moved.
        std::vector<juce::Point<double>> smoothed ((size_t) n);
        for (int i = 1; i < n - 1; ++i)
        {
            // As far on both sides: near an end the window shrinks, so points do not drift along.
            const double reach = std::min ({ (double) radius, along[(size_t) i], along[(size_t) n - 1] - along[(size_t) i] });
            // The point itself is counted first, so count is never 0. With points 7 apart, five of
            // them and radius 10, the second point's reach shrinks to 7 and takes one neighbour on
            // each side; the middle one keeps 10 and also takes one on each side.
            double sx = points[(size_t) i].x, sy = points[(size_t) i].y;
            int count = 1;
            for (int j = i - 1; j >= 0 && along[(size_t) i] - along[(size_t) j] <= reach; --j, ++count)
            {
                sx += points[(size_t) j].x;
                sy += points[(size_t) j].y;
            }
            for (int j = i + 1; j < n && along[(size_t) j] - along[(size_t) i] <= reach; ++j, ++count)
            {
                sx += points[(size_t) j].x;
                sy += points[(size_t) j].y;
            }
            smoothed[(size_t) i] = { sx / count, sy / count };
        }
        for (int i = 1; i < n - 1; ++i)
        {
            points[(size_t) i].x = (float) smoothed[(size_t) i].x;
            points[(size_t) i].y = (float) smoothed[(size_t) i].y;
        }
    }

    void colourStampAlongStroke (std::unique_ptr<XImage>& out, const XImage& tip, const Stroke& stroke)
    {
        // This frees the old image before the tip is read, so the tip must not be the image that
        // `out` holds.
        out.reset();
        const auto& points = stroke.getPoints();
        const int n = (int) points.size(), w = tip.getWidth(), h = tip.getHeight();
        if (n == 0 || w <= 0 || h <= 0)
            return;
        out = std::make_unique<XImage> (w, h, true);
        // Holds the finished word for every tip value of one colour. It is rebuilt only when the
        // row's colour differs from the last, which saves work along evenly coloured strokes.
        uint32_t table[256] = {};
        juce::Colour tabled (0u);
        bool made = false;
        for (int y = 0; y < h; ++y)
        {
            // Row y lies where paintCurvedStroke puts it: between points i and i + 1.
            const double place = n > 1 ? ((double) y + 0.5) * (n - 1) / (double) h : 0.0;
            // Stopping at n - 2 keeps point i + 1 in range. With 3 points and 4 rows the places
            // are 0.25, 0.75, 1.25 and 1.75, so the third row mixes points 1 and 2 at 0.25.
            const int i = juce::jlimit (0, juce::jmax (0, n - 2), (int) place);
            const auto& a = points[(size_t) i];
            const auto colour = n > 1 ? a.colour.interpolatedWith (points[(size_t) i + 1].colour, (float) juce::jlimit (0.0, 1.0, place - i))
                                      : a.colour;
            if (! made || colour != tabled)
            {
                // The shift divides by 256, so an opaque colour under a tip value of 255 gets
                // alpha 254.
                const uint32_t ca = colour.getAlpha();
                for (uint32_t v = 0; v < 256; ++v)
                    table[v] = packPremultiplied ((ca * v) >> 8, colour.getRed(), colour.getGreen(), colour.getBlue());
                tabled = colour;
                made = true;
            }
            const auto* from = tip.getLine (y);
            auto* to = out->getLine (y);
            // Only bits 16 to 23 of the tip's word, its red, set the coverage; its alpha and other
            // components are ignored.
            for (int x = 0; x < w; ++x)
                to[x] = table[(from[x] >> 16) & 0xff];
        }
    }

    void traceDirectedCurves (const VectorField2D& field, Strokes& strokes, const DirectedCurveSettings& s,
                              const ImageInterface* image, RenderContext* context)
    {
        // A spacing below 1 would divide by zero in the loops.
        const int stepX = juce::jmax (1, s.stepX), stepY = juce::jmax (1, s.stepY);
        // The whole-number division keeps every seed inside the field, as traceFieldLine needs. A
        // width of 100 with a spacing of 30 gives the columns 0, 30 and 60.
        for (int i = 0; i < field.getWidth() / stepX; ++i)
            for (int j = 0; j < field.getHeight() / stepY; ++j)
            {
                if (RenderContext::isCancelled (context))
                    return;
                auto stroke = std::make_unique<Stroke>();
                traceFieldLine (field, *stroke, i * stepX, j * stepY, s.liberty, s.maxLength, s.colour,
                                s.colourFromImage, image, s.stepLength);
                // Length is judged on the raw trace, before smoothing can shorten it.
                if (stroke->getNumPoints() <= 1 || stroke->getLength3D() < s.minLength)
                    continue;
                if (s.smoothingRadius > 0.0f)
                    smoothStrokePoints (*stroke, s.smoothingRadius);

                // Thinning follows smoothing, which needs the closely spaced points to average
                // over.
                stroke->simplify (5);
                if (s.fitBezier)
                    stroke->fitBezier (s.bezierTolerance);

                juce::Colour c = s.colour;
                if (s.colourFromImage)
                {
                    // The mean covers the points the stroke holds after thinning and fitting, not
                    // all those traced. Without an image, traceFieldLine has given the points the
                    // single colour, so the mean starts from that.
                    juce::int64 sum[4] = {};
                    for (auto& p : stroke->getPoints())
                    {
                        sum[0] += p.colour.getAlpha(); sum[1] += p.colour.getRed();
                        sum[2] += p.colour.getGreen(); sum[3] += p.colour.getBlue();
                    }
                    const auto n = (juce::int64) juce::jmax (1, stroke->getNumPoints());
                    // The sums hold alpha first, while this constructor takes it last. The
                    // divisions truncate, so 10 and 11 average to 10.
                    c = juce::Colour ((juce::uint8) (sum[1] / n), (juce::uint8) (sum[2] / n), (juce::uint8) (sum[3] / n), (juce::uint8) (sum[0] / n));
                }
                stroke->setColours (c, c, c);
                strokes.addStroke (std::move (stroke));
                // Reached only by strokes that were kept, so rejected seeds add nothing to the
                // progress.
                RenderContext::reportProgress (context, 1);
            }
    }
}

#include "kernels/PencilStroke.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace quill
{
    namespace
    {
        /** Where two lines (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) cross, and whether within the
            first: the class library's joint arithmetic, so that the miters land where its stroked
            paths put them. distanceBeyondLine1EndSquared is negative before the first line's end. */
        bool lineIntersection (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                               float& intersectionX, float& intersectionY, float& distanceBeyondLine1EndSquared) noexcept
        {
            if (x2 != x3 || y2 != y3)
            {
                const float dx1 = x2 - x1;
                const float dy1 = y2 - y1;
                const float dx2 = x4 - x3;
                const float dy2 = y4 - y3;
                const float divisor = dx1 * dy2 - dx2 * dy1;

                if (divisor == 0.0f)
                {
                    if (! ((dx1 == 0.0f && dy1 == 0.0f) || (dx2 == 0.0f && dy2 == 0.0f)))
                    {
                        if (dy1 == 0.0f && dy2 != 0.0f)
                        {
                            const float along = (y1 - y3) / dy2;
                            intersectionX = x3 + along * dx2;
                            intersectionY = y1;

                            distanceBeyondLine1EndSquared = intersectionX - x2;
                            distanceBeyondLine1EndSquared *= distanceBeyondLine1EndSquared;
                            if ((x2 > x1) == (intersectionX < x2))
                                distanceBeyondLine1EndSquared = -distanceBeyondLine1EndSquared;

                            return along >= 0 && along <= 1.0f;
                        }

                        if (dy2 == 0.0f && dy1 != 0.0f)
                        {
                            const float along = (y3 - y1) / dy1;
                            intersectionX = x1 + along * dx1;
                            intersectionY = y3;

                            distanceBeyondLine1EndSquared = (along - 1.0f) * dx1;
                            distanceBeyondLine1EndSquared *= distanceBeyondLine1EndSquared;
                            if (along < 1.0f)
                                distanceBeyondLine1EndSquared = -distanceBeyondLine1EndSquared;

                            return along >= 0 && along <= 1.0f;
                        }

                        if (dx1 == 0.0f && dx2 != 0.0f)
                        {
                            const float along = (x1 - x3) / dx2;
                            intersectionX = x1;
                            intersectionY = y3 + along * dy2;

                            distanceBeyondLine1EndSquared = intersectionY - y2;
                            distanceBeyondLine1EndSquared *= distanceBeyondLine1EndSquared;
                            if ((y2 > y1) == (intersectionY < y2))
                                distanceBeyondLine1EndSquared = -distanceBeyondLine1EndSquared;

                            return along >= 0 && along <= 1.0f;
                        }

                        if (dx2 == 0.0f && dx1 != 0.0f)
                        {
                            const float along = (x3 - x1) / dx1;
                            intersectionX = x3;
                            intersectionY = y1 + along * dy1;

                            distanceBeyondLine1EndSquared = (along - 1.0f) * dy1;
                            distanceBeyondLine1EndSquared *= distanceBeyondLine1EndSquared;
                            if (along < 1.0f)
                                distanceBeyondLine1EndSquared = -distanceBeyondLine1EndSquared;

                            return along >= 0 && along <= 1.0f;
                        }
                    }

                    intersectionX = 0.5f * (x2 + x3);
                    intersectionY = 0.5f * (y2 + y3);

                    distanceBeyondLine1EndSquared = 0.0f;
                    return false;
                }

                const float along1 = ((y1 - y3) * dx2 - (x1 - x3) * dy2) / divisor;

                intersectionX = x1 + along1 * dx1;
                intersectionY = y1 + along1 * dy1;

                if (along1 >= 0 && along1 <= 1.0f)
                {
                    const float along2 = ((y1 - y3) * dx1 - (x1 - x3) * dy1) / divisor;

                    if (along2 >= 0 && along2 <= 1.0f)
                    {
                        distanceBeyondLine1EndSquared = 0.0f;
                        return true;
                    }
                }

                distanceBeyondLine1EndSquared = along1 - 1.0f;
                distanceBeyondLine1EndSquared *= distanceBeyondLine1EndSquared;
                distanceBeyondLine1EndSquared *= (dx1 * dx1 + dy1 * dy1);

                if (along1 < 1.0f)
                    distanceBeyondLine1EndSquared = -distanceBeyondLine1EndSquared;

                return false;
            }

            intersectionX = x2;
            intersectionY = y2;

            distanceBeyondLine1EndSquared = 0.0f;
            return true;
        }

        /** The difference of two ints as the machine's wrapping subtraction gives it: the edge
            rows of a wild coordinate's rounding must come out as the class library's do, not be
            left to what an overflow may do. */
        inline int wrappingMinus (int a, int b) noexcept
        {
            return (int) ((unsigned int) a - (unsigned int) b);
        }

        /** A non-negative slope truncated to an int as the machine's conversion does it, the
            int's least value for one too large for it or not a number (a nearly level line of a
            wild stroke), without leaving that to the language, which does not define it. */
        inline int truncated (double v) noexcept
        {
            return v < 2147483648.0 ? (int) v : std::numeric_limits<int>::min();
        }
    }

    PencilStroke::PencilStroke (float thickness)
        : width (0.5f * thickness), maxMiterExtensionSquared (9.0f * thickness * thickness)
    {
        sections.reserve (64);
        pieces.reserve (64);
        points.reserve (256);
        table.resize ((size_t) stride * 64);
    }

    juce::Rectangle<float> PencilStroke::getOutlineBounds() const noexcept
    {
        return { xMin, yMin, xMax - xMin, yMax - yMin };
    }

    void PencilStroke::addPoint (float x, float y)
    {
        if (points.empty())
        {
            xMin = xMax = x;
            yMin = yMax = y;
        }
        else
        {
            // as the path's bounds grow (a coordinate that is not a number leaves them)
            if (x < xMin)      xMin = x;
            else if (x > xMax) xMax = x;

            if (y < yMin)      yMin = y;
            else if (y > yMax) yMax = y;
        }
        points.emplace_back (x, y);
    }

    /** The curve flattened into sections, each with its sides: the class library's flattening
        (halves until within the measuring tolerance or no longer divisible, each curve giving two
        lines when it stops) and its stroker's sections, a line shorter than its least length
        merged into the next. */
    void PencilStroke::flatten (juce::Point<float> a, juce::Point<float> control, juce::Point<float> b)
    {
        const float tolerance = 0.6f;   // the class library's tolerance for measuring, at its stroker's accuracy 1
        const float toleranceSquared = tolerance * tolerance;
        const float minSegmentLength = 0.0001f;

        sections.clear();
        pieces.clear();
        pieces.push_back ({ true, control.x, control.y, b.x, b.y });

        float x1 = a.x, y1 = a.y;   // where the next piece starts
        Section l {};
        bool first = true;

        while (! pieces.empty())
        {
            const Piece piece = pieces.back();
            pieces.pop_back();

            if (piece.curve)
            {
                const float x2 = piece.cx, y2 = piece.cy, x3 = piece.ex, y3 = piece.ey;
                const float m1x = (x1 + x2) * 0.5f;
                const float m1y = (y1 + y2) * 0.5f;
                const float m2x = (x2 + x3) * 0.5f;
                const float m2y = (y2 + y3) * 0.5f;
                const float m3x = (m1x + m2x) * 0.5f;
                const float m3y = (m1y + m2y) * 0.5f;

                const float errorX = m3x - x2;
                const float errorY = m3y - y2;

                const bool outsideTolerance = errorX * errorX + errorY * errorY > toleranceSquared;
                const bool canBeSubdivided = (m3x != m1x && m3x != m2x)
                                          || (m3y != m1y && m3y != m2y);

                if (outsideTolerance && canBeSubdivided)
                {
                    pieces.push_back ({ true, m2x, m2y, x3, y3 });
                    pieces.push_back ({ true, m1x, m1y, m3x, m3y });
                }
                else
                {
                    pieces.push_back ({ false, 0.0f, 0.0f, x3, y3 });
                    pieces.push_back ({ false, 0.0f, 0.0f, m3x, m3y });
                }
                continue;
            }

            // a line from (x1, y1) to the piece's end
            const bool last = pieces.empty();
            if (first)
            {
                l.x1 = x1;
                l.y1 = y1;
                first = false;
            }
            l.x2 = piece.ex;
            l.y2 = piece.ey;
            x1 = piece.ex;
            y1 = piece.ey;

            float dx = l.x2 - l.x1;
            float dy = l.y2 - l.y1;
            const float hypotSquared = dx * dx + dy * dy;

            if (hypotSquared > minSegmentLength || last)
            {
                const float len = std::sqrt (hypotSquared);

                if (len == 0.0f)
                {
                    l.rx1 = l.rx2 = l.lx1 = l.lx2 = l.x1;
                    l.ry1 = l.ry2 = l.ly1 = l.ly2 = l.y1;
                }
                else
                {
                    const float offset = width / len;
                    dx *= offset;
                    dy *= offset;

                    l.rx2 = l.x1 - dy;
                    l.ry2 = l.y1 + dx;
                    l.lx1 = l.x1 + dy;
                    l.ly1 = l.y1 - dx;

                    l.lx2 = l.x2 + dy;
                    l.ly2 = l.y2 - dx;
                    l.rx1 = l.x2 - dy;
                    l.ry1 = l.y2 + dx;
                }

                sections.push_back (l);
                l.x1 = l.x2;
                l.y1 = l.y2;
            }
        }
    }

    /** The mitered joint from the side (x1, y1)-(x2, y2) to the next (x3, y3)-(x4, y4): where they
        cross, or where they would within the miter's limit, else both ends. */
    void PencilStroke::addEdgeAndJoint (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
    {
        if ((x3 == x4 && y3 == y4) || (x1 == x2 && y1 == y2))
        {
            addPoint (x2, y2);
            addPoint (x3, y3);
            return;
        }

        float jx, jy, distanceBeyondLine1EndSquared;
        if (lineIntersection (x1, y1, x2, y2, x3, y3, x4, y4, jx, jy, distanceBeyondLine1EndSquared)
            || (distanceBeyondLine1EndSquared < maxMiterExtensionSquared && distanceBeyondLine1EndSquared > 0.0f))
        {
            addPoint (jx, jy);
        }
        else
        {
            // the joint would stick out too far: a blunt one
            addPoint (x2, y2);
            addPoint (x3, y3);
        }
    }

    void PencilStroke::makeOutline (juce::Point<float> a, juce::Point<float> control, juce::Point<float> b)
    {
        flatten (a, control, b);
        points.clear();

        // Down the left side from the butt end at the start, back up the right side.
        const auto& firstLine = sections.front();
        float lastX1 = firstLine.lx1, lastY1 = firstLine.ly1, lastX2 = firstLine.lx2, lastY2 = firstLine.ly2;
        addPoint (firstLine.rx2, firstLine.ry2);
        addPoint (lastX1, lastY1);

        const int count = (int) sections.size();
        for (int i = 1; i < count; ++i)
        {
            const auto& l = sections[(size_t) i];
            addEdgeAndJoint (lastX1, lastY1, lastX2, lastY2, l.lx1, l.ly1, l.lx2, l.ly2);
            lastX1 = l.lx1;
            lastY1 = l.ly1;
            lastX2 = l.lx2;
            lastY2 = l.ly2;
        }

        const auto& lastLine = sections.back();
        addPoint (lastX2, lastY2);
        addPoint (lastLine.rx1, lastLine.ry1);

        lastX1 = lastLine.rx1;
        lastY1 = lastLine.ry1;
        lastX2 = lastLine.rx2;
        lastY2 = lastLine.ry2;

        for (int i = count - 1; --i >= 0;)
        {
            const auto& l = sections[(size_t) i];
            addEdgeAndJoint (lastX1, lastY1, lastX2, lastY2, l.rx1, l.ry1, l.rx2, l.ry2);
            lastX1 = l.rx1;
            lastY1 = l.ry1;
            lastX2 = l.rx2;
            lastY2 = l.ry2;
        }

        addPoint (lastX2, lastY2);
    }

    /** Twice the room in every row, the rows' edges moved along. */
    void PencilStroke::widenTable()
    {
        const int newMaxEdges = maxEdges * 2, newStride = newMaxEdges * 2 + 1;
        std::vector<int> wider ((size_t) newStride * (size_t) bounds.getHeight());
        for (int y = firstRow; y < endRow; ++y)
        {
            const int* from = table.data() + (size_t) y * (size_t) stride;
            std::copy_n (from, from[0] * 2 + 1, wider.data() + (size_t) y * (size_t) newStride);
        }
        table.swap (wider);
        maxEdges = newMaxEdges;
        stride = newStride;
    }

    /** A line of the outline into the table: the class library's edge table's rounding of its
        ends to 1/256 of a row, its steps down the rows and its x along them. */
    void PencilStroke::addEdges (juce::Point<float> from, juce::Point<float> to)
    {
        constexpr int scale = 256;
        const int leftLimit = scale * bounds.getX();
        const int topLimit = scale * bounds.getY();
        const int rightLimit = scale * bounds.getRight();
        const int heightLimit = scale * bounds.getHeight();

        int y1 = juce::roundToInt (from.y * 256.0f);
        int y2 = juce::roundToInt (to.y * 256.0f);

        if (y1 == y2)
            return;

        y1 = wrappingMinus (y1, topLimit);
        y2 = wrappingMinus (y2, topLimit);

        const int startY = y1;
        int direction = -1;

        if (y1 > y2)
        {
            std::swap (y1, y2);
            direction = 1;
        }

        if (y1 < 0)
            y1 = 0;

        if (y2 > heightLimit)
            y2 = heightLimit;

        if (y1 >= y2)
            return;

        const double startX = 256.0f * from.x;
        const double multiplier = (to.x - from.x) / (to.y - from.y);
        const int stepSize = juce::jlimit (1, 256, 256 / (1 + truncated (std::abs (multiplier))));

        do
        {
            const int step = juce::jmin (stepSize, y2 - y1, 256 - (y1 & 255));
            int x = juce::roundToInt (startX + multiplier * ((y1 + (step >> 1)) - startY));

            if (x < leftLimit)
                x = leftLimit;
            else if (x >= rightLimit)
                x = rightLimit - 1;

            auto* line = table.data() + (size_t) (y1 / scale) * (size_t) stride;
            if (line[0] >= maxEdges)
            {
                widenTable();
                line = table.data() + (size_t) (y1 / scale) * (size_t) stride;
            }
            const int numPoints = line[0]++;
            line[numPoints * 2 + 1] = x;
            line[numPoints * 2 + 2] = direction * step;
            y1 += step;
        }
        while (y1 < y2);
    }

    /** Each row's edges in order of x, those at one x made one, their windings summed into
        levels (any winding covers whole), the last level nought: the edge table's own sanitising
        of a row, whose sort of a row's few edges is here a plain insertion. */
    void PencilStroke::sumRow (int* lineStart) noexcept
    {
        constexpr int scale = 256;
        const int num = lineStart[0];
        if (num <= 0)
            return;

        auto* items = reinterpret_cast<Edge*> (lineStart + 1);
        if (num == 2)
        {
            // most rows: one edge in and one out
            if (items[1].x < items[0].x)
                std::swap (items[0], items[1]);
            if (items[0].x == items[1].x)
            {
                lineStart[0] = 1;
                items[0].level = 0;
                return;
            }
            const int corrected = std::abs (items[0].level);
            items[0].level = corrected / scale ? 255 : corrected;
            items[1].level = 0;
            return;
        }

        // Three or four edges are put in order by fixed exchanges, which the machine makes
        // without jumps (an insertion's jumps went wrong about half the time).
        const auto order = [items] (int i, int j)
        {
            const Edge a = items[i], b = items[j];
            const bool swap = b.x < a.x;
            items[i] = swap ? b : a;
            items[j] = swap ? a : b;
        };
        if (num == 3)
        {
            order (0, 1); order (1, 2); order (0, 1);
        }
        else if (num == 4)
        {
            order (0, 1); order (2, 3); order (0, 2); order (1, 3); order (1, 2);
        }
        else for (int i = 1; i < num; ++i)
        {
            const Edge e = items[i];
            int j = i;
            for (; j > 0 && e.x < items[j - 1].x; --j)
                items[j] = items[j - 1];
            items[j] = e;
        }

        const Edge* src = items;
        const Edge* const itemsEnd = items + num;
        Edge* dest = items;
        int correctedNum = num;
        int level = 0;

        while (src < itemsEnd)
        {
            level += src->level;
            const int x = src->x;
            ++src;

            while (src < itemsEnd && src->x == x)
            {
                level += src->level;
                ++src;
                --correctedNum;
            }

            int corrected = std::abs (level);
            if (corrected / scale)
                corrected = 255;

            dest->x = x;
            dest->level = corrected;
            ++dest;
        }

        lineStart[0] = correctedNum;
        (dest - 1)->level = 0;
    }

    void PencilStroke::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> clip, juce::Point<int> offset, juce::PixelARGB colour)
    {
        if (clip.isEmpty() || points.empty())
            return;

        bounds = clip;
        const auto height = (size_t) clip.getHeight();
        if (table.size() < height * (size_t) stride)
            table.resize (height * (size_t) stride);

        // The outline is moved as the class library's transform moves a point, a coordinate
        // that is not a number spoiling the other as it does there.
        const auto move = juce::AffineTransform::translation ((float) offset.x, (float) offset.y);
        // Only the rows between the outline's highest and lowest rounded ends can get edges.
        constexpr int scale = 256;
        int top = clip.getHeight(), bottom = 0;
        moved.resize (points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            auto p = points[i];
            move.transformPoint (p.x, p.y);
            moved[i] = p;

            const int y = wrappingMinus (juce::roundToInt (p.y * 256.0f), scale * clip.getY());
            const int row = juce::jlimit (0, clip.getHeight(), y < 0 ? 0 : y / scale);
            top = juce::jmin (top, row);
            bottom = juce::jmax (bottom, juce::jmin (clip.getHeight(), row + 1));
        }
        if (top >= bottom)
            return;
        firstRow = top;
        endRow = bottom;
        for (int y = firstRow; y < endRow; ++y)
            table[(size_t) y * (size_t) stride] = 0;

        // The pixels the fill will blend are asked for while the edges are found: a stroke's rows
        // are far apart in a large canvas, and waiting for each row's pixels to come from memory
        // was a good part of the fill's time.
        {
            const float x = moved.front().x;
            const int left = std::isfinite (x) ? juce::jlimit (clip.getX(), clip.getRight() - 1, (int) juce::jlimit (-1.0e6f, 1.0e6f, x)) : clip.getX();
            for (int y = firstRow; y < endRow; ++y)
                __builtin_prefetch (pixels.getPixelPointer (left, clip.getY() + y), 1);
        }

        // The outline ends on the point it starts from (the start's right-hand side), so its
        // closing line has no height and no edges.
        for (size_t i = 1; i < moved.size(); ++i)
            addEdges (moved[i - 1], moved[i]);

        juce::RenderingHelpers::EdgeTableFillers::renderSolidFill (*this, pixels, colour, false, (juce::PixelARGB*) nullptr);
    }
}

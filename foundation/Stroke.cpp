/*
 * Shapes a brush stroke held as a list of points and paints it as a ribbon, as stamps or as a
 * plain line. setColours, setWidths and makeBristles write to the stroke and also keep their
 * arguments, so that fitBezier, which replaces the points, can apply them again. Bristles are
 * strokes of their own, derived from the points as they stand, so they must be made anew after the
 * points change. draw finds the area that the target covers and hands its corner down as origin;
 * the drawing methods subtract it from the picture coordinates of the points.
 */
#include "foundation/Stroke.h"
#include "foundation/BezierFit.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/RenderContext.h"
#include "foundation/StrokeKernels.h"
#include "foundation/XImage.h"
#include <cmath>
#include <cstring>
#include <map>

namespace quill
{
    namespace
    {
        /** The point at distance t along the line from (x1, y1) to (x2, y2) and p to its left;
            a line of length 0 gives its start. */
        juce::Point<float> pointAlong (float x1, float y1, float x2, float y2, float t, float p) noexcept
        {
            const float dx = x2 - x1, dy = y2 - y1;
            const float l = std::sqrt (dx * dx + dy * dy);
            // Two equal points have no direction, and dividing by their distance would give NaN;
            // the shift p is dropped as well. From (0, 0) to (10, 0), t = 3 and p = 2 give (3, 2).
            if (l == 0.0f)
                return { x1, y1 };
            return { x1 + (dx * t - dy * p) / l, y1 + (dy * t + dx * p) / l };
        }

        juce::Point<float> leftOf (const StrokePoint& a, const StrokePoint& b, float p, juce::Point<int> origin) noexcept
        {
            return pointAlong (a.x, a.y, b.x, b.y, 0.0f, p) - origin.toFloat();
        }

        /** The seed of a spray tip from its stroke's first point, in the table's range whatever
            the coordinates (their product easily leaves 32 bits or turns negative). */
        int spraySeed (const std::vector<StrokePoint>& points) noexcept
        {
            constexpr long long size = PseudoRandomTable::tableSize;
            // Without points the clock picks the seed, so the result would vary between runs;
            // drawStamps returns earlier for such a stroke.
            if (points.empty())
                return (int) (juce::Time::currentTimeMillis() % size);

            const double product = (double) (points[0].x * points[0].y);
            // 9.0e18 lies just under 2^63, so the conversion below stays in range. NaN and
            // infinity take seed 0 too.
            if (! std::isfinite (product) || std::abs (product) > 9.0e18)
                return 0;
            const long long v = (long long) product;
            // The remainder of a negative number can be negative, so size is added and the
            // remainder taken again: v = -1 gives size - 1.
            return (int) (((v % size) + size) % size);
        }

        /** A stable hash of a stroke's points (their coordinates' bits, FNV-1a): the bristles of
            one stroke come out the same in every render and on both sides of a tile border. */
        juce::int64 bristleSeed (const std::vector<StrokePoint>& points, int count, float width) noexcept
        {
            uint64_t h = 1469598103934665603ull;
            // Bytes are taken by shifting, low end first, so the byte order of the machine has no
            // influence. Only x, y, count and width are mixed in: a stroke with new colours or new
            // point widths keeps its random numbers.
            auto mix = [&h] (uint32_t v) { for (int i = 0; i < 4; ++i) { h ^= (v >> (8 * i)) & 0xff; h *= 1099511628211ull; } };
            auto bits = [] (float f) { uint32_t u; std::memcpy (&u, &f, sizeof u); return u; };
            for (auto& p : points)
            {
                mix (bits (p.x));
                mix (bits (p.y));
            }
            mix ((uint32_t) count);
            mix (bits (width));
            return (juce::int64) (h & 0x7fffffffffffffffull);
        }

        /** The range of stamp indices k (at distances k x step along a segment of length len from
            (ax, ay) in direction (ux, uy)) whose stamps can touch the bounds grown by a margin;
            false when none can. */
        bool clipStampRange (float ax, float ay, float ux, float uy, float len, float step,
                             juce::Rectangle<float> bounds, long long& first, long long& last) noexcept
        {
            // lo and hi bound the part of the segment that is still in reach, as distances from
            // its start. Each axis can only narrow it, and the segment is out as soon as lo passes
            // hi.
            double lo = 0.0, hi = len;

            auto clipAxis = [&] (double a, double u, double minV, double maxV)
            {
                // Without movement on this axis the start alone decides. A segment of length 0
                // takes this way on both axes and leaves lo = hi = 0, which is the single stamp k
                // = 0.
                if (u == 0.0)
                    return a >= minV && a <= maxV;
                // A segment running towards smaller coordinates meets the upper limit first, so
                // the two distances are put in order.
                double t0 = (minV - a) / u, t1 = (maxV - a) / u;
                if (t0 > t1)
                    std::swap (t0, t1);
                lo = std::max (lo, t0);
                hi = std::min (hi, t1);
                return lo <= hi;
            };

            if (! clipAxis (ax, ux, bounds.getX(), bounds.getRight()) || ! clipAxis (ay, uy, bounds.getY(), bounds.getBottom()))
                return false;

            // Rounded inwards: with step 4, lo = 5 and hi = 17 give k = 2 to 4, at 8, 12 and 16.
            // With lo = 5 and hi = 7 no stamp fits, first = 2 exceeds last = 1, and the result is
            // false.
            first = (long long) std::ceil (lo / step);
            last = (long long) std::floor (hi / step);
            // Stay on the stamps the unclipped walk places (k x step <= len).
            while (last >= first && (float) last * step > len)
                --last;
            return last >= first;
        }
    }

    //==============================================================================
    Stroke::Stroke() = default;
    Stroke::~Stroke() = default;

    void Stroke::addPoint (const StrokePoint& point)
    {
        points.push_back (point);
    }

    void Stroke::insertPoint (int index, const StrokePoint& point)
    {
        // An index outside the list, negative ones included, appends. The new point keeps the
        // colour and width it brings; values set earlier are not spread again.
        if (index < 0 || index >= (int) points.size())
            points.push_back (point);
        else
            points.insert (points.begin() + index, point);
    }

    //==============================================================================
    void Stroke::setColours (juce::Colour start, juce::Colour middle, juce::Colour end)
    {
        // Kept even when there are no points yet, so that applyStoredAttributes can spread them
        // later.
        colours[0] = start;
        colours[1] = middle;
        colours[2] = end;
        coloursSet = true;

        const int n = (int) points.size();
        if (n == 0)
            return;

        const int h = n / 2;
        // Each half runs from its first colour towards its second without reaching it. With 5
        // points h is 2, and points 0 to 3 take start, half way to middle, middle, and half way to
        // end.
        for (int i = 0; i < h; ++i)
        {
            const float d = (float) i / (float) h;
            points[(size_t) i].colour = start.overlaidWith (middle.withMultipliedAlpha (d));
            points[(size_t) (i + h)].colour = middle.overlaidWith (end.withMultipliedAlpha (d));
        }
        points[(size_t) h].colour = middle;
        // The loop stops short of the end colour, and with an odd count it never touches the last
        // point. A single point ends up with the end colour.
        points[(size_t) n - 1].colour = end;
    }

    void Stroke::setWidths (float a, float b, float c)
    {
        // drawStamps sizes its tip from the largest of these three, not from the widths of the
        // points.
        widths = { a, b, c };
        widthsSet = true;

        const int n = (int) points.size();
        if (n == 0)
            return;

        const int h = n / 2;
        // Filled from both ends inwards. Widths 2, 6 and 4 give 2, 4, 6, 5, 4 on five points; on
        // four they give 2, 4, 6, 4, because the line after the loop replaces the 5 on point 2
        // with b.
        for (int i = 0; i < h; ++i)
        {
            const float t = (float) i / (float) h;
            points[(size_t) i].width = (1.0f - t) * a + t * b;
            points[(size_t) (n - 1 - i)].width = (1.0f - t) * c + t * b;
        }
        points[(size_t) h].width = b;
    }

    void Stroke::makeBristles (int count, float width)
    {
        bristleCount = count;
        bristleWidth = width;
        bristles.clear();
        bristlesSet = true;

        const int n = (int) points.size();
        // The bristles stay empty here, so drawRibbon and intersectsRect work on the stroke's own
        // points.
        if (n < 2 || count <= 0)
            return;

        juce::Random random (bristleSeed (points, count, width));
        const float spread = (float) count * width;
        const float firstWidth = points[0].width;

        auto colourFor = [spread] (const StrokePoint& source)
        {
            // Where the stroke is narrower than all its bristles side by side, they fade. Ten
            // bristles of width 2 make a spread of 20, so a point of width 5 keeps a quarter of
            // its alpha.
            const float ratio = source.width / spread;
            return source.colour.withMultipliedAlpha (ratio < 1.0f ? juce::jmax (0.0f, ratio) : 1.0f);
        };

        for (int b = 0; b < count; ++b)
        {
            // Drawn once per bristle and reused at its points: d is a share of the local width,
            // from -0.5 to just under 0.5, and t a shift along the segment of up to the first
            // width either way. A draw of 0.75 gives d = 0.25, which is 2 at a width of 8.
            // Swapping the two draws would change the look of existing strokes.
            const float d = (2.0f * random.nextFloat() - 1.0f) * 0.5f;
            const float t = (2.0f * random.nextFloat() - 1.0f) * firstWidth;

            auto bristle = std::make_unique<Stroke>();
            bristle->points.reserve ((size_t) n);

            for (int j = 0; j < n - 1; ++j)
            {
                const auto& p = points[(size_t) j];
                const auto& q = points[(size_t) j + 1];
                const auto pos = pointAlong (p.x, p.y, q.x, q.y, t, d * p.width);
                bristle->points.push_back ({ pos.x, pos.y, 0.0f, colourFor (p), width });
            }

            // The last point is found from the end, back along the final segment.
            const auto& p = points[(size_t) n - 1];
            const auto& q = points[(size_t) n - 2];
            const auto pos = pointAlong (p.x, p.y, q.x, q.y, t, d * p.width);
            bristle->points.push_back ({ pos.x, pos.y, 0.0f, colourFor (p), width });

            bristles.push_back (std::move (bristle));
        }
    }

    void Stroke::simplify (int distance)
    {
        if (points.size() < 3)
            return;

        const float d2 = (float) distance * (float) distance;
        size_t i = 1;
        // i moves on just when its point is kept; after an erase the next point slides into i and
        // is measured against the same kept neighbour. With distance 5 and x at 0, 3, 6 and 8, the
        // 3 goes and the 6 stays; the 8 also stays, though only 2 away, because the last point is
        // not erased.
        while (i < points.size())
        {
            const float dx = points[i].x - points[i - 1].x;
            const float dy = points[i].y - points[i - 1].y;

            if (dx * dx + dy * dy >= d2)
                ++i;
            else if (i == points.size() - 1)
                break;
            else
                points.erase (points.begin() + (std::ptrdiff_t) i);
        }
    }

    void Stroke::applyStoredAttributes()
    {
        // Colours and widths go first because makeBristles reads both from the points. The flags
        // leave out what was never set, so default values do not overwrite the points.
        if (coloursSet)
            setColours (colours[0], colours[1], colours[2]);
        if (widthsSet)
            setWidths (widths[0], widths[1], widths[2]);
        if (bristlesSet)
            makeBristles (bristleCount, bristleWidth);
    }

    void Stroke::fitBezier (double tolerance)
    {
        smoothingTolerance = tolerance;

        // A further fit starts from the points as they were before the last one, so trying another
        // tolerance does not smooth an already smoothed line. Changes made to points in between
        // are dropped.
        if (smoothed)
            points = originals;

        path.clear();
        std::vector<juce::Point<float>> xy;
        xy.reserve (points.size());
        for (auto& p : points)
            xy.push_back ({ p.x, p.y });
        fitBezierPath (path, xy.data(), (int) xy.size(), tolerance);

        // Saved before points is replaced below, and also when the fit yields no curve.
        originals = points;
        smoothed = true;

        // Fewer than two points, or a fit left without any curve: the polyline stays.
        if (path.isEmpty())
        {
            applyStoredAttributes();
            return;
        }

        points.clear();
        // Limits the result to 1001 points: 1000 segment starts and the final end. The walk
        // continues past the limit to find that end, so a longer curve finishes with one straight
        // piece.
        constexpr size_t maxSegmentStarts = 1000;
        juce::PathFlatteningIterator it (path, {}, 9.0f);
        bool any = false;
        float endX = 0, endY = 0;
        while (it.next())
        {
            if (points.size() < maxSegmentStarts)
                points.push_back ({ it.x1, it.y1 });
            endX = it.x2;
            endY = it.y2;
            any = true;
        }
        if (any)
            points.push_back ({ endX, endY });

        // The new points carry just x and y. Colours, widths and bristles come back from the
        // stored values, while z and anything set on single points remain in originals alone.
        applyStoredAttributes();
    }

    //==============================================================================
    float Stroke::getLength3D() const noexcept
    {
        // Stays 0 for fewer than two points.
        float total = 0.0f;
        for (size_t i = 1; i < points.size(); ++i)
        {
            const float dx = points[i].x - points[i - 1].x;
            const float dy = points[i].y - points[i - 1].y;
            const float dz = points[i].z - points[i - 1].z;
            total += std::sqrt (dx * dx + dy * dy + dz * dz);
        }
        return total;
    }

    // Tests the centre lines of the stroke or, if it has bristles, of those instead. Width is not
    // counted, so a caller interested in the painted area must grow the rectangle first. A single
    // point has no segment and gives false.
    bool Stroke::intersectsRect (const juce::Rectangle<int>* rect) const
    {
        if (rect == nullptr)
            return false;

        if (! bristles.empty())
        {
            for (auto& b : bristles)
                if (b->intersectsRect (rect))
                    return true;
            return false;
        }

        const float left = (float) rect->getX(), right = (float) rect->getRight();
        const float top = (float) rect->getY(), bottom = (float) rect->getBottom();

        auto inside = [rect] (const StrokePoint& p)
        {
            // Converting a float beyond the range of int is undefined, hence the limit just under
            // 2^31.
            if (! std::isfinite (p.x) || ! std::isfinite (p.y) || std::abs (p.x) > 2.0e9f || std::abs (p.y) > 2.0e9f)
                return false;
            const int px = (int) p.x, py = (int) p.y;
            return px >= rect->getX() && px < rect->getRight() && py >= rect->getY() && py < rect->getBottom();
        };

        const juce::Line<float> edges[4] = { { left, top, right, top }, { right, top, right, bottom },
                                             { left, bottom, right, bottom }, { left, top, left, bottom } };

        for (size_t i = 1; i < points.size(); ++i)
        {
            const auto& a = points[i - 1];
            const auto& b = points[i];

            // Both ends beyond the same side rule out a crossing. Ends beyond different sides do
            // not: (-5, 5) to (15, 5) passes through a square from 0 to 10 and is left to the edge
            // test.
            if ((a.x < left && b.x < left) || (a.x > right && b.x > right)
                || (a.y < top && b.y < top) || (a.y > bottom && b.y > bottom))
                continue;

            // A segment lying wholly inside crosses no edge, so its ends must be tested as well.
            if (inside (a) || inside (b))
                return true;

            const juce::Line<float> segment (a.x, a.y, b.x, b.y);
            for (auto& edge : edges)
                if (segment.intersects (edge))
                    return true;
        }
        return false;
    }

    std::unique_ptr<Stroke> Stroke::createCopy (RenderContext* context) const
    {
        auto copy = std::make_unique<Stroke>();
        // The settings are copied first and in full; the lists that follow look for cancellation
        // before every tenth element. A cancelled call returns the part copied so far, not null,
        // so the caller must check the context before relying on the copy.
        copy->smoothed = smoothed;
        copy->coloursSet = coloursSet;
        copy->widthsSet = widthsSet;
        copy->bristlesSet = bristlesSet;
        copy->path = path;
        copy->colours = colours;
        copy->widths = widths;
        copy->bristleCount = bristleCount;
        copy->bristleWidth = bristleWidth;
        copy->unusedA = unusedA;
        copy->unusedB = unusedB;
        copy->alphaVariance = alphaVariance;
        copy->drawType = drawType;
        copy->stepFactor = stepFactor;
        copy->minStep = minStep;
        copy->dashCount = dashCount;
        copy->dashLengths = dashLengths;
        copy->endCapStyle = endCapStyle;
        copy->smoothingTolerance = smoothingTolerance;
        copy->lastValue = lastValue;

        copy->originals.reserve (originals.size());
        for (size_t i = 0; i < originals.size(); ++i)
        {
            if (i % 10 == 0 && RenderContext::isCancelled (context))
                return copy;
            copy->originals.push_back (originals[i]);
        }

        copy->points.reserve (points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (i % 10 == 0 && RenderContext::isCancelled (context))
                return copy;
            copy->points.push_back (points[i]);
        }

        for (size_t i = 0; i < bristles.size(); ++i)
        {
            if (i % 10 == 0 && RenderContext::isCancelled (context))
                return copy;
            // Each bristle is owned by one stroke, so it is copied deeply. The nested call can
            // stop early too and leave this bristle short of points.
            copy->bristles.push_back (bristles[i]->createCopy (context));
        }
        return copy;
    }

    //==============================================================================
    void Stroke::draw (XImage& target, RenderContext* context) const
    {
        // Pixel (0, 0) of the target stands for the corner of this area. If the sizes differ, the
        // target is left untouched.
        const auto area = RenderContext::getArea (context).value_or (target.getBounds());
        if (area.getWidth() != target.getWidth() || area.getHeight() != target.getHeight())
            return;

        juce::Graphics g (target.getImage());
        drawInto (g, target, area.getPosition());
    }

    void Stroke::drawInto (juce::Graphics& g, XImage& target, juce::Point<int> origin) const
    {
        // The target is passed on for its bounds, which drawStamps uses to skip stamps out of
        // reach. An unlisted type paints nothing.
        switch (drawType)
        {
            case ribbon:        drawRibbon (g, origin); break;
            case sprayStamps:   drawStamps (g, target, origin, true); break;
            case softStamps:    drawStamps (g, target, origin, false); break;
            case polyline:      drawPolyline (g, origin); break;
            default:            break;
        }
    }

    void Stroke::drawRibbon (juce::Graphics& g, juce::Point<int> origin) const
    {
        const int n = (int) points.size();
        // makeBristles gives each bristle as many points as its stroke, so a stroke that passes
        // this check has bristles that pass it too.
        if (n < 3)
            return;

        if (! bristles.empty())
        {
            // The bristles replace the body: the stroke's own outline and gradient are not
            // painted.
            for (auto& b : bristles)
                b->drawRibbon (g, origin);
            return;
        }

        juce::Path outline;
        outline.startNewSubPath (getRibbonCorner (0, true, origin));
        for (int i = 1; i <= n - 1; ++i)
            outline.lineTo (getRibbonCorner (i, true, origin));
        for (int i = n - 1; i >= 1; --i)
            outline.lineTo (getRibbonCorner (i, false, origin));
        outline.lineTo (getRibbonCorner (0, true, origin));
        outline.lineTo (getRibbonCorner (0, false, origin));
        outline.closeSubPath();

        g.setGradientFill (getRibbonGradient (origin));
        g.fillPath (outline);
    }

    juce::Point<float> Stroke::getRibbonCorner (int index, bool left, juce::Point<int> origin) const
    {
        const auto& p = points[(size_t) index];
        // Point 0 has no predecessor and takes its direction from point 1, so at least two points
        // are needed, which drawRibbon ensures. Where the two points coincide, both corners fall
        // on the point and the ribbon has no width there.
        const auto& other = points[(size_t) (index == 0 ? 1 : index - 1)];
        const float half = p.width / 2.0f;
        return leftOf (p, other, left ? half : -half, origin);
    }

    juce::ColourGradient Stroke::getRibbonGradient (juce::Point<int> origin) const
    {
        const int n = (int) points.size();
        const auto o = origin.toFloat();
        const auto& first = points.front();
        const auto& last = points.back();
        juce::ColourGradient gradient (first.colour, first.x - o.x, first.y - o.y,
                                       last.colour, last.x - o.x, last.y - o.y, false);
        // The gradient runs straight from the first point to the last, whatever bends lie between.
        // Its stops follow the index, not the distance: with 4 points, points 1 and 2 sit at 0.25
        // and 0.5.
        for (int i = 1; i <= n - 2; ++i)
            gradient.addColour ((double) i / (double) n, points[(size_t) i].colour);
        return gradient;
    }

    void Stroke::drawPolyline (juce::Graphics& g, juce::Point<int> origin) const
    {
        const int n = (int) points.size();
        if (n == 0)
            return;

        const auto o = origin.toFloat();
        juce::Path line;
        line.startNewSubPath (points[0].x - o.x, points[0].y - o.y);
        // The whole line gets one width, the mean of its points (2, 4 and 6 give 4), and one
        // colour, that of the middle point.
        float widthSum = points[0].width;
        for (int i = 1; i < n; ++i)
        {
            line.lineTo (points[(size_t) i].x - o.x, points[(size_t) i].y - o.y);
            widthSum += points[(size_t) i].width;
        }

        // JUCE has three cap styles, 0 to 2; a stored value outside them is pulled to the nearest
        // before the cast.
        const auto cap = (juce::PathStrokeType::EndCapStyle) juce::jlimit (0, 2, endCapStyle);
        g.setColour (points[(size_t) n / 2].colour);
        g.strokePath (line, juce::PathStrokeType (widthSum / (float) n, juce::PathStrokeType::mitered, cap));
    }

    std::unique_ptr<XImage> Stroke::makeSprayTip (int side) const
    {
        auto tip = std::make_unique<XImage> (side, side, false);
        fillImage (*tip, juce::Colours::black, nullptr);

        juce::Graphics g (tip->getImage());
        PseudoRandomTable table (spraySeed (points), 1.0);
        const float e = (float) side / 2.0f;

        // At least one dot is made, even with a bristle count of 0. Each dot takes three numbers
        // in a fixed order, so reordering the draws changes the pattern for the same seed.
        for (int i = 0, count = juce::jmax (bristleCount, 1); i < count; ++i)
        {
            const float r = table.nextFloat();
            const float angle = table.nextFloat() * 6.28f;
            // The square root spreads the dots evenly over the disc; without it they would crowd
            // at the centre. A draw of 0.25 lands half way out.
            const float radius = std::sqrt (table.nextFloat()) * e;
            // A variance of 0 keeps the dots opaque; 0.5 with r = 0.4 gives an alpha of 0.8. The
            // limits catch a variance large enough to push the alpha below 0.
            g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 1.0f - r * alphaVariance)));
            g.fillEllipse (e + radius * std::cos (angle), e + radius * std::sin (angle), bristleWidth, bristleWidth);
        }
        return tip;
    }

    std::unique_ptr<XImage> Stroke::makeSoftTip (int side)
    {
        auto tip = std::make_unique<XImage> (side, side, false);
        fillImage (*tip, juce::Colours::black, nullptr);

        juce::Graphics g (tip->getImage());
        g.setColour (juce::Colours::white.withAlpha (0.01f));
        const float centre = (float) side / 2.0f;
        for (int n = 100; n >= 1; --n)
        {
            const float d = (float) n * centre / 100.0f;
            g.fillEllipse (centre, centre, d, d);
        }
        return tip;
    }

    void Stroke::drawStamps (juce::Graphics& g, XImage& target, juce::Point<int> origin, bool spray) const
    {
        const int n = (int) points.size();
        if (n < 2)
            return;

        const float largestWidth = juce::jmax (widths[0], widths[1], widths[2]);
        // The negated comparison refuses NaN as well as widths below 1.
        if (! (largestWidth >= 1.0f) || largestWidth > (float) largestStampSide)
            return;

        // The soft tip depends on its size alone: each drawing thread keeps the small ones it
        // made (at most 64 of up to 256 x 256 pixels).
        thread_local std::map<int, std::unique_ptr<XImage>> softTips;
        std::unique_ptr<XImage> ownTip;
        const XImage* tip = nullptr;
        // The tip is made once at the largest width, cut to whole pixels (12.9 gives 12), and
        // resampled below for each size in use.
        const int tipSide = (int) largestWidth;
        // A spray tip depends on the stroke's first point and settings, and a large tip takes much
        // memory, so neither enters the cache; ownTip keeps it for this call.
        if (spray || tipSide > 256)
        {
            ownTip = spray ? makeSprayTip (tipSide) : makeSoftTip (tipSide);
            tip = ownTip.get();
        }
        else
        {
            // Emptied before the lookup, so that tip cannot point at an entry that has just been
            // removed. A size already present needs no room and leaves the cache alone.
            if (softTips.size() >= 64 && softTips.count (tipSide) == 0)
                softTips.clear();
            auto& cached = softTips[tipSide];
            if (cached == nullptr)
                cached = makeSoftTip (tipSide);
            tip = cached.get();
        }
        const auto o = origin.toFloat();

        // One resampled tip serves every stamp of its size, one coloured stamp every stamp of
        // the same size and colour.
        std::unique_ptr<XImage> resized, stamp;
        int resizedSide = -1;
        juce::Colour stampColour;

        for (int i = 0; i < n - 1; ++i)
        {
            const auto& a = points[(size_t) i];
            const auto& b = points[(size_t) i + 1];
            // Width and colour of the start point hold for the whole segment, without blending
            // towards b. Those of the stroke's last point are therefore not used here.
            const float w = a.width;

            // With minStep 1, width 20 and stepFactor 0.1 the step is 2; for spray with a bristle
            // width of 4 it drops to 1, before the lower limit below applies.
            float step = juce::jmax (minStep, w * stepFactor);
            if (spray)
                step = juce::jmin (step, bristleWidth * 0.25f);
            // A bristle width of 0 would place stamps at the same spot for ever.
            if (! (step >= smallestStampStep))
                step = smallestStampStep;

            if (! (w >= 1.0f) || w > (float) largestStampSide)
                continue;
            const int side = (int) w;

            const float dx = b.x - a.x, dy = b.y - a.y;
            const float len = std::sqrt (dx * dx + dy * dy);
            if (! std::isfinite (len) || ! std::isfinite (a.x) || ! std::isfinite (a.y))
                continue;
            // Coinciding points have no direction; the zeros make clipStampRange allow one stamp,
            // at a itself.
            const float ux = len > 0.0f ? dx / len : 0.0f;
            const float uy = len > 0.0f ? dy / len : 0.0f;

            // Only stamps that can touch the target are walked; the others would draw nothing.
            const float margin = w / 2.0f + 2.0f;
            // The points are in picture coordinates, so the target's bounds are moved there by the
            // origin. The margin is half a stamp plus 2 pixels to allow for rounding.
            const auto bounds = target.getBounds().toFloat().expanded (margin).translated (o.x, o.y);
            long long firstK = 0, lastK = -1;
            if (! clipStampRange (a.x, a.y, ux, uy, len, step, bounds, firstK, lastK))
                continue;

            // The stamp is coloured from the resized tip, so it must go when the size changes;
            // otherwise a segment of the same colour would be painted with the old size.
            if (side != resizedSide || resized == nullptr)
            {
                resized = tip->createCopy (side, side, juce::Graphics::mediumResamplingQuality, nullptr);
                resizedSide = side;
                stamp.reset();
            }
            if (resized == nullptr)
                continue;
            if (stamp == nullptr || a.colour != stampColour)
            {
                stamp = StrokeKernels::createColouredMask (a.colour, *resized);
                stampColour = a.colour;
            }
            if (stamp == nullptr)
                continue;

            const auto stampImage = stamp->getImage();
            // k counts from the start of the segment, not from the first stamp in reach, so
            // neighbouring tiles put the same stamps at the same places.
            for (long long k = firstK; k <= lastK; ++k)
            {
                // In double, so that stamps far along long segments still land on their pixels.
                const double d = (double) ((float) k * step);
                // d comes from the same float product that clipStampRange compares with len, so
                // both agree on which stamp is the last.
                const double f = len > 0.0f ? d / (double) len : 0.0;
                const double px = (double) a.x + (double) dx * f - (double) o.x;
                const double py = (double) a.y + (double) dy * f - (double) o.y;
                // Floored, not truncated: a stamp just left of or above a tile lands where it
                // lands in the whole picture.
                g.drawImageAt (stampImage, (int) std::floor (px - w / 2.0f), (int) std::floor (py - w / 2.0f));
            }
        }
    }
}

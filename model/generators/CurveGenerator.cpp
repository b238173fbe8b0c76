/*
 * Maps a shape on [0, 1] from a domain interval onto a range interval, and samples the result into
 * a byte table or a preview picture. Both samplers go through getValue, which calls the virtual
 * computeShape of the derived class. Evaluation also leaves a segment number behind, and
 * drawPreview reads it after each sample to decide where one filled polygon ends and the next
 * begins. The small setters only store values, so a caller that uses them has to redraw the
 * preview afterwards.
 */
#include "model/generators/CurveGenerator.h"
#include "foundation/RenderContext.h"
#include <cmath>

namespace quill
{
    // Only allocates the picture: drawing here would need computeShape, which is pure virtual
    // until the derived part is constructed.
    CurveGenerator::CurveGenerator()
        : curveColour (juce::Colour (0xffffa500).withMultipliedSaturation (0.7f)
                                                 .overlaidWith (juce::Colour (0xff000000).withAlpha (0.1f))),
          gridColour (0xffd3d3d3),
          previewImage (std::make_unique<XImage> (320, 320, true))
    {
    }

    CurveGenerator::~CurveGenerator() = default;

    //==============================================================================
    double CurveGenerator::getValue (double x)
    {
        // Both intervals are sorted first, so giving the ends in reverse order does not flip the
        // curve; only the invert flag does.
        auto xlo = std::min (domainStart, domainEnd), xhi = std::max (domainStart, domainEnd);
        auto ylo = std::min (rangeStart, rangeEnd),   yhi = std::max (rangeStart, rangeEnd);

        if (x < xlo)
        {
            // computeShape is not called out here, so the segment has to be set by hand.
            setSegment (belowDomainSegment);
            return invert ? yhi : ylo;
        }

        if (x > xhi)
        {
            setSegment (aboveDomainSegment);
            return invert ? ylo : yhi;
        }

        // A domain of no width would divide 0 by 0; its single point is taken as the start of the
        // shape.
        auto t = xhi == xlo ? 0.0 : (x - xlo) / (xhi - xlo);
        // With range 0.2 to 0.8 and a shape value of 0.25, the result is 0.35, or 0.65 when
        // inverted.
        auto v = invert ? 1.0 - computeShape (t) : computeShape (t);
        return (yhi - ylo) * v + ylo;
    }

    void CurveGenerator::fillLookupTable (juce::uint8* table)
    {
        if (table == nullptr)
            return;

        for (int i = 0; i < 256; ++i)
        {
            // The factor is 1/255, and the added 0.5 turns the later truncation into rounding: 0.5
            // becomes 128. The negated test below also sends NaN to 0.
            auto v = getValue ((double) i * 0.00392156862745098) * 255.0 + 0.5;

            // A curve may leave [0, 1] (a range beyond it, an overshooting shape): such entries
            // stick at the ends instead of wrapping round as a low byte would.
            if (! (v > 0.0))
                v = 0.0;

            // The upper limit comes before the cast because converting an out-of-range double to a
            // byte is undefined.
            table[i] = (juce::uint8) std::min (255.0, std::trunc (v));
        }
    }

    void CurveGenerator::setParameters (double newDomainStart, double newDomainEnd,
                                        double newRangeStart, double newRangeEnd, bool newInvert)
    {
        // Everything is stored before the redraw, which evaluates the curve with these values.
        setDomain (newDomainStart, newDomainEnd);
        setRangeAndInvert (newRangeStart, newRangeEnd, newInvert);
        drawPreview (nullptr);
    }

    void CurveGenerator::setRangeAndInvert (double newRangeStart, double newRangeEnd, bool newInvert) noexcept
    {
        rangeStart = newRangeStart;
        rangeEnd = newRangeEnd;
        invert = newInvert;
    }

    void CurveGenerator::setDomain (double newDomainStart, double newDomainEnd) noexcept
    {
        domainStart = newDomainStart;
        domainEnd = newDomainEnd;
    }

    //==============================================================================
    double CurveGenerator::bias (double b, double k, double c) noexcept
    {
        if (b == 0.0)
            return 0.0;

        if (b == 1.0)
            return 1.0;

        // At c = 0.5 this yields b itself: b = 0.25 gives k = 2 and 0.5 / 2 = 0.25. With b = 0.5,
        // k is 0 and c comes back unchanged.
        return c / ((1.0 - c) * k + 1.0);
    }

    double CurveGenerator::biasFactor (double b) noexcept
    {
        return b != 0.0 ? 1.0 / b - 2.0 : 0.0;
    }

    //==============================================================================
    void CurveGenerator::drawPreview (RenderContext* context)
    {
        auto view = previewImage->getImage();
        juce::Graphics g (view);
        // Wiped before the first cancellation check, so a cancelled redraw leaves a blank or
        // partial picture, not the previous one.
        g.fillAll (juce::Colour (0xffffffff));

        if (RenderContext::isCancelled (context))
            return;

        const auto S = previewSize;
        // The last pixel row; as the picture is square it also serves as the right edge.
        const auto bottom = (float) (S - 1);

        g.setColour (curveColour);

        // Each segment gets a polygon of its own, so that a jump of the curve is drawn as a
        // vertical edge rather than a slanted one.
        juce::Path polygon;
        bool open = false;
        int currentSegment = 0;
        float lastY = bottom;

        for (int i = 0; i < S; ++i)
        {
            if (i % 10 == 0 && RenderContext::isCancelled (context))
                return;

            // Columns 0 and 319 sample x = 0 and x = 1 exactly. The picture shows this span
            // whatever the domain is.
            auto v = getValue ((double) i / (double) (S - 1));

            if (! std::isfinite (v))
                v = 0.0;

            // Rows count downwards, so 1 lands on row 0 and 0 on row 319.
            auto y = (float) ((double) (S - 1) - (double) (S - 1) * v);
            // Has to be read after getValue, which writes it.
            auto s = getSegment();
            auto x = (float) i;

            if (open && s == currentSegment)
            {
                polygon.lineTo (x, y);
            }
            else
            {
                if (open)
                {
                    // The finished polygon is carried level to the new column, where the next one
                    // starts, so no gap shows between them.
                    polygon.lineTo (x, lastY);
                    polygon.lineTo (x, bottom);
                    polygon.closeSubPath();
                    g.fillPath (polygon);
                    polygon.clear();
                }

                polygon.startNewSubPath (x, bottom);
                polygon.lineTo (x, y);
                open = true;
                currentSegment = s;
            }

            lastY = y;
        }

        if (RenderContext::isCancelled (context))
            return;

        if (open)
        {
            polygon.lineTo (bottom, lastY);
            polygon.lineTo (bottom, bottom);
            polygon.closeSubPath();
            g.fillPath (polygon);
        }

        // The grid's dashes (1 on, 1 off, 1 thick) are gathered into one path per direction and
        // batch and filled at once: drawn one by one, these few thousand squares would cost far
        // more than the curve itself.
        g.setColour (gridColour);
        juce::Path vertical, horizontal;

        for (int k = 1; k <= 9; ++k)
        {
            // Splits the nine lines into batches of 1 to 3, 4 to 7 and 8 to 9, with a chance to
            // cancel between them.
            if (k == 4 || k == 8)
            {
                g.fillPath (vertical);
                g.fillPath (horizontal);
                vertical.clear();
                horizontal.clear();

                if (RenderContext::isCancelled (context))
                    return;
            }

            auto c = (float) ((S * k) / 10);
            addDashes (vertical, juce::Line<float> (c, 0.0f, c, bottom));
            addDashes (horizontal, juce::Line<float> (0.0f, c, bottom, c));
        }

        g.fillPath (vertical);
        g.fillPath (horizontal);
    }

    void CurveGenerator::addDashes (juce::Path& path, juce::Line<float> line)
    {
        // The dashes as the class library's dashed line places them.
        const auto delta = (line.getEnd() - line.getStart()).toDouble();
        // One pixel as a fraction of the line: a length of 319 gives steps of 1/319 and 160
        // dashes. The end of a dash is held at 1 so that rounding cannot carry it past the line.
        const auto step = 1.0 / delta.getDistanceFromOrigin();
        bool on = true;

        for (double alpha = 0.0; alpha < 1.0; on = ! on)
        {
            auto last = alpha;
            alpha += step;

            if (on)
                path.addLineSegment ({ line.getStart() + (delta * last).toFloat(),
                                       line.getStart() + (delta * std::min (1.0, alpha)).toFloat() }, 1.0f);
        }
    }
}

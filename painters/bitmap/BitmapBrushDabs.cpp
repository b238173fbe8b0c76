/*
 * Makes and places one brush dab at a time: a tip picture is tinted and scaled, turned, and
 * blended onto the canvas around a point. The steps share their results through data, so order
 * matters: computeSize sets the scale that colourAndScale uses, colourAndScale fills the tip's
 * dab, rotateDab derives the turned picture from it, and stampDab blends whichever of the two
 * stampImage picks. clickDab shows the whole sequence for a single dab. Jitter draws from the
 * tool's random generator as it goes, so adding or moving a draw changes everything drawn after it
 * for a given seed.
 */
#include "painters/bitmap/BitmapBrushPainters.h"
#include "brushes/engine/MyPaintInterfaces.h"
#include "foundation/BlendModes.h"
#include "kernels/BrushStrokeKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/ColourToneKernels.h"
#include "model/macro/IMacroRecorder.h"
#include "ui/editor/ToolContext.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        const juce::String paintTools ("Paint Tools");
        constexpr float pi = juce::MathConstants<float>::pi;
        // Given to blendImages in place of the chosen blending mode when stampDab erases.
        constexpr int eraseMode = 27;

        juce::Rectangle<float> toFloat (juce::Rectangle<int> r)  { return r.toFloat(); }
    }

    // Finds the smallest box around all pixels whose alpha is not zero, by widening a box that
    // starts inside out. An image without data, or with no such pixel, gives an empty rectangle.
    juce::Rectangle<int> getVisibleBounds (const XImage& image)
    {
        int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
        if (! image.hasData())
            return {};
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto* line = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
                if ((line[x] >> 24) != 0)
                {
                    x0 = juce::jmin (x0, x); x1 = juce::jmax (x1, x);
                    y0 = juce::jmin (y0, y); y1 = juce::jmax (y1, y);
                }
        }
        // x1 and y1 are the last visible column and row, hence the + 1: pixels from x 3 to 7 give
        // a width of 5. x1 is still -1 when no pixel was found.
        return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }

    //==============================================================================
    bool BitmapBrushPainterTool::colourAndScaleTip (Tip& tip, juce::Colour colour, int w, int h)
    {
        if (tip.source == nullptr)
            return false;
        // Tips shrink no further than 4 pixels a side, which also turns zero or negative sizes
        // into usable ones.
        w = juce::jmax (w, 4);
        h = juce::jmax (h, 4);
        // The scaled copy is kept while the size stays the same, as resampling for each dab would
        // be wasted work. A new size also drops the dab, whose dimensions must match the scaled
        // copy.
        if (tip.scaled == nullptr || tip.scaled->getWidth() != w || tip.scaled->getHeight() != h)
        {
            tip.scaled = tip.source->createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);
            tip.dab = nullptr;
            if (tip.scaled == nullptr)
                return false;
        }
        if (tip.dab == nullptr)
            tip.dab = std::make_unique<XImage> (w, h, false);
        // Tinting runs on every call, since the colour can change from dab to dab. It starts from
        // the scaled copy, not from the previous dab, so tints do not pile up.
        colorizeStamp (tip.dab.get(), colour, tip.scaled.get(), 1);
        return true;
    }

    // Prepares the current tip's dab at the size computeSize worked out, or at the tip's plain
    // size when withScale is false. On false the dab is not ready and callers skip the stamp.
    bool BitmapBrushPainterTool::colourAndScale (juce::Colour colour, bool withScale)
    {
        auto* tip = currentTip();
        if (tip == nullptr || tip->source == nullptr)
        {
            writeToLog (toolName.removeCharacters (" ") + "Tool::colorizeAndScaleBrush failed");
            return false;
        }
        const float k = withScale ? data.sizeScale : 1.0f;
        const float w = juce::jmax (k * tip->width, 4.0f), h = juce::jmax (k * tip->height, 4.0f);
        // Has to come before the casts to int, which are undefined for NaN, infinity or values too
        // large for an int. The upper limit also bounds the memory one dab can take.
        if (! std::isfinite (w) || ! std::isfinite (h) || w > 65536.0f || h > 65536.0f)
        {
            writeToLog ("MultiBrushPainterTool::colorizeAndScaleBrush failed due to illegal brush size ["
                        + juce::String (w) + "][" + juce::String (h) + "]");
            return false;
        }
        return colourAndScaleTip (*tip, colour, (int) w, (int) h);
    }

    // Must follow colourAndScale for each dab: stampImage prefers the turned picture, so one left
    // from an earlier dab would be stamped with its old colour and size.
    bool BitmapBrushPainterTool::rotateDab (float angle)
    {
        auto* tip = currentTip();
        if (tip == nullptr || tip->dab == nullptr)
            return false;
        const float turns = angle / (2 * pi);
        // Compares with the nearest whole number of turns, so 0, 2 pi and -2 pi all skip the
        // resampling. For 2 pi, turns is 1 and the difference 0.
        if (std::abs (turns - std::round (turns)) < 1.0e-6f)
            data.rotatedDab = nullptr;   // no turn: the dab itself is stamped
        else
            data.rotatedDab = rotateImage (*tip->dab, angle);
        return true;
    }

    const XImage* BitmapBrushPainterTool::stampImage() const
    {
        if (data.rotatedDab != nullptr)
            return data.rotatedDab.get();
        auto* tip = currentTip();
        return tip != nullptr ? tip->dab.get() : nullptr;
    }

    //==============================================================================
    XImage* BitmapBrushPainterTool::cloningSource()
    {
        // Fetched on first use and then kept. A null result is not remembered, so the next call
        // asks the context again.
        if (data.cloneSource == nullptr && context != nullptr)
            data.cloneSource = context->getCloningSourceData (params.getInt ("cloningsource", 0));
        return data.cloneSource;
    }

    // Reads the nearest pixel, with points outside the picture taking the colour of its edge:
    // (-3.2, 10.6) in a 100 x 100 picture reads pixel (0, 11). Without a usable picture the result
    // is transparent black.
    juce::Colour getClampedSourceColour (const XImage* source, juce::Point<float> p)
    {
        if (source == nullptr || ! source->hasData() || source->getWidth() < 1 || source->getHeight() < 1)
            return juce::Colour ((juce::uint32) 0);
        const int x = juce::jlimit (0, source->getWidth() - 1, juce::roundToInt (p.x));
        const int y = juce::jlimit (0, source->getHeight() - 1, juce::roundToInt (p.y));
        return source->getPixelAt (x, y);
    }

    // Reads the cached picture without fetching it, so callers run cloningSource() first;
    // otherwise the colour may come back transparent.
    juce::Colour BitmapBrushPainterTool::sourceColourAt (juce::Point<float> p) const
    {
        return getClampedSourceColour (data.cloneSource, p);
    }

    juce::Colour BitmapBrushPainterTool::dabColour (juce::Point<float> p)
    {
        const int mode = params.getInt ("cloningMode", 0);
        juce::Colour c ((juce::uint32) 0);
        // Mode 9 paints with the brush colour, mode 10 with the picture's colour under the
        // stroke's start, and mode 11 with the colour under the dab itself. Other modes give
        // transparent black.
        if (mode == 9)
        {
            c = params.getColour ("brushcolor", juce::Colours::black);
            if (data.palette != nullptr)
                c = findNearestPaletteColour (c, data.palette->getColours(), false);
            return c;
        }
        if (mode != 10 && mode != 11)
            return c;

        cloningSource();
        c = sourceColourAt (mode == 10 ? data.startPoint : p);
        // The palette match precedes the saturation and contrast changes, so with either of them
        // set the final colour can differ from every palette entry.
        if (data.palette != nullptr)
            c = findNearestPaletteColour (c, data.palette->getColours(), false);
        adjustColourHueSaturationLightness (c, 0, params.getInt ("saturation", 0), 0, false);
        adjustColourBrightnessContrast (c, 0, params.getInt ("contrast", 0));
        return c;
    }

    // Turns r from 0..1 into a shift of at most a fifth of the hue circle at j = 1, then wraps the
    // result. With hue 0.95, j 1 and r 1 the sum is 1.15, which wraps to 0.15.
    float BitmapBrushPainterTool::jitterHue (float hue, float j, float r) noexcept
    {
        hue += (2.0f * r - 1.0f) * 0.2f * j;
        hue -= std::floor (hue);
        return hue;
    }

    juce::Colour BitmapBrushPainterTool::jitterColour (juce::Colour c)
    {
        const float hj = params.getFloat ("huejitter", 0.0f), sj = params.getFloat ("saturationjitter", 0.0f),
                    vj = params.getFloat ("brightnessjitter", 0.0f);
        // Returns before any random draw, and below each channel draws only if its own jitter is
        // on. Which settings are active therefore affects the rest of the random sequence.
        if (hj <= 0.01f && sj <= 0.01f && vj <= 0.01f)
            return c;
        // The variables hold red, green and blue until the conversion below rewrites them as hue,
        // saturation and value.
        float h = c.getFloatRed(), s = c.getFloatGreen(), v = c.getFloatBlue();
        rgbToHsvFloat (h, s, v);
        if (hj > 0.01f)
            h = jitterHue (h, hj, random());
        if (sj > 0.01f)
            s = juce::jlimit (0.0f, 1.0f, s + (2.0f * random() - 1.0f) * sj);
        if (vj > 0.01f)
            v = juce::jlimit (0.0f, 1.0f, v + (2.0f * random() - 1.0f) * vj);
        const auto rgb = juce::Colour::fromHSV (h, s, v, 1.0f);
        // fromHSV was given full opacity, so the alpha of the incoming colour is put back here.
        return juce::Colour ((juce::uint8) (int) (255.0f * rgb.getFloatRed()), (juce::uint8) (int) (255.0f * rgb.getFloatGreen()),
                             (juce::uint8) (int) (255.0f * rgb.getFloatBlue()), c.getAlpha());
    }

    // Gives the slope of the line from a to b, with the same answer for both ways along it: (10,
    // 10) and (-10, -10) both give 5 pi / 4, (10, -10) and (-10, 10) both give -pi / 4.
    // Near-horizontal lines, and a and b being equal, give 0.
    float BitmapBrushPainterTool::strokeDirection (juce::Point<float> a, juce::Point<float> b) noexcept
    {
        const float dx = b.x - a.x, dy = b.y - a.y;
        if (std::abs (dy) < 0.01f)
            return 0.0f;
        if (std::abs (dx) < 0.01f)
            return pi / 2;
        float d = std::atan (dy / dx);
        if ((dx > 0 && dy > 0) || (dx < 0 && dy < 0))
            d += pi;   // kept as the brushes were drawn with: differs from atan2 by pi on downward strokes
        return d;
    }

    float BitmapBrushPainterTool::typeZeroAngle() const
    {
        return params.getFloat ("baseAngle", 0.0f);
    }

    // Picks the dab's angle before jitter. Type 1 reads data.segment, so the segment must be set
    // before the call; type 2 reads the picture around p.
    float BitmapBrushPainterTool::dabAngle (juce::Point<float> p)
    {
        switch (getAngleType())
        {
            case 0: return brushType == 4 ? data.baseAngle : typeZeroAngle();
            // The quarter turn is taken off the stroke's slope, so a horizontal stroke with a base
            // angle of 0 gives -pi / 2.
            case 1: return params.getFloat ("baseAngle", 0.0f) + strokeDirection (data.segment.getStart(), data.segment.getEnd()) - pi / 2;
            case 2:
            {
                // Looks for the direction in which the picture changes least around p. Thirty
                // lines through p, 6 degrees apart, cover half a circle; each is charged the
                // squared colour difference from p's own colour along its length, and the cheapest
                // wins.
                if (cloningSource() == nullptr)
                    return angleWithoutSource();
                const auto ref = sourceColourAt (p);
                if (ref.getAlpha() == 0)
                    return 0.0f;
                const float L = params.getFloat ("brushSize", 0.0f) + params.getFloat ("baseAngle", 0.0f);
                int best = 0;
                juce::int64 bestCost = std::numeric_limits<juce::int64>::max();
                for (int i = 0; i < 30; ++i)
                {
                    const float a = (float) i * pi / 30.0f;
                    const juce::Point<float> dir (std::cos (a), std::sin (a));
                    const auto from = p - dir * (L * 0.5f);
                    juce::int64 cost = 0;
                    for (int k = 0; (float) k < L; ++k)
                    {
                        const auto q = from + dir * (float) k;
                        const auto c = sourceColourAt (q);
                        // 195075 is 3 x 255 x 255, the largest difference two colours can have, so
                        // a transparent pixel counts as the worst possible match.
                        if (c.getAlpha() == 0)
                            cost += 195075;
                        else
                        {
                            const int dr = c.getRed() - ref.getRed(), dg = c.getGreen() - ref.getGreen(), db = c.getBlue() - ref.getBlue();
                            cost += dr * dr + dg * dg + db * db;
                        }
                    }
                    // Strictly less, so ties keep the earliest direction. In an area of one flat
                    // colour every cost is 0, best stays 0 and the angle is pi / 2.
                    if (cost < bestCost)
                    {
                        bestCost = cost;
                        best = i;
                    }
                }
                return (float) best * pi / 30.0f + pi / 2;
            }
            default: return 0.0f;
        }
    }

    float BitmapBrushPainterTool::jitterAngle (float a)
    {
        const float j = params.getFloat ("anglejitter", 0.0f);
        // The draw spans -pi to pi before j scales it, so j = 1 can give any angle and j = 0.5 up
        // to a quarter turn either way.
        return j > 0.01f ? a + (2 * pi * random() - pi) * j : a;
    }

    // Clamps p to the input range and maps it linearly to the output range. With 0.2..0.8 mapped
    // to 1..3, a pressure of 0.5 gives 0.3 / 0.6 x 2 + 1 = 2, and 0.1 gives 1.
    float BitmapBrushPainterTool::mapPressure (float p, float inMin, float inMax, float outMin, float outMax) noexcept
    {
        // Equal input limits would divide by zero below.
        if (inMax == inMin)
            return outMin;
        p = juce::jlimit (juce::jmin (inMin, inMax), juce::jmax (inMin, inMax), p);
        return (p - inMin) / (inMax - inMin) * (outMax - outMin) + outMin;
    }

    // Stores the dab's size as a factor of sizeBase(). With a base of 40, pressure mapped to 0.5
    // and a jitter of 0.2 at its highest draw, the size is 20 + 4 = 24 and sizeScale 0.6. A base
    // of zero or less gives a factor of 1.
    void BitmapBrushPainterTool::computeSize()
    {
        const float base0 = sizeBase();
        if (base0 <= 0.0f)
        {
            data.sizeScale = 1.0f;
            return;
        }
        float base = base0;
        if ((penFlags() & 1) != 0 && params.getInt ("tabletproperties.pressurehandling", 0) == 1)
            base *= mapPressure (getLastPenValues().pressure, params.getFloat ("tabletproperties.inputmin", 0.0f),
                                 params.getFloat ("tabletproperties.inputmax", 0.0f), params.getFloat ("tabletproperties.sizeoutputmin", 0.0f),
                                 params.getFloat ("tabletproperties.sizeoutputmax", 0.0f));
        float size = base;
        const float j = params.getFloat ("sizejitter", 0.0f);
        if (j > 0.01f)
        {
            size = base + (2.0f * random() - 1.0f) * base * j;
            // A jitter above 1 can push the size below zero; brushes that ask for the limit get at
            // least 1 here.
            if (limitsJitteredSize())
                size = juce::jmax (size, 1.0f);
        }
        data.sizeScale = size / base0;
    }

    // Measures how far the turned and scaled content reaches from the tip's centre along the
    // stroke, which canvasMouseDrag uses to space dabs. A 20 x 20 content filling its tip,
    // unturned, on a rightward stroke meets the right edge at 10.
    float BitmapBrushPainterTool::extentAt (float a) const
    {
        auto* tip = currentTip();
        if (tip == nullptr)
            return 0.0f;
        const auto& c = tip->content;
        const juce::Point<float> corners0[4] = { { c.getX(), c.getY() }, { c.getRight(), c.getY() },
                                                 { c.getRight(), c.getBottom() }, { c.getX(), c.getBottom() } };
        const float ca = std::cos (a), sa = std::sin (a);
        juce::Point<float> corners[4];
        for (int i = 0; i < 4; ++i)
        {
            // Corners are taken relative to the centre of the whole tip, not of its content,
            // because stampDab centres the whole picture on the point.
            const auto r = corners0[i] - juce::Point<float> (tip->width / 2, tip->height / 2);
            corners[i] = juce::Point<float> (r.x * ca - r.y * sa, r.x * sa + r.y * ca) * data.sizeScale;
        }
        const auto dir = data.segment.getEnd() - data.segment.getStart();
        const float len = dir.getDistanceFromOrigin();
        if (len <= 0.0f)
            return tip->width;
        const auto u = dir / len;
        for (int i = 0; i < 4; ++i)
        {
            const auto p = corners[i], q = corners[(i + 1) % 4];
            const auto e = q - p;
            // Close to zero when the edge runs parallel to the stroke; the division below would
            // then blow up, and a neighbouring edge gives the answer.
            const float cross = u.x * e.y - u.y * e.x;
            if (std::abs (cross) < 0.0001f)
                continue;
            // The line through the centre along u meets the edge's line at t along u.
            const float t = (p.x * e.y - p.y * e.x) / cross;
            const auto hit = u * t;
            // An upright or level edge has a box without thickness, which rounding could make the
            // hit miss; the extra 0.01 prevents that.
            const auto box = juce::Rectangle<float>::leftTopRightBottom (juce::jmin (p.x, q.x), juce::jmin (p.y, q.y),
                                                                          juce::jmax (p.x, q.x), juce::jmax (p.y, q.y)).expanded (0.01f);
            if (box.contains (hit) || (hit.x >= box.getX() && hit.x <= box.getRight() && hit.y >= box.getY() && hit.y <= box.getBottom()))
                return std::abs (t);
        }
        return tip->width;
    }

    float BitmapBrushPainterTool::opacity (bool click)
    {
        float o = params.getFloat ("transparency", 0.0f);
        if ((penFlags() & 1) != 0 && params.getInt ("tabletproperties.pressurehandling", 0) == 2)
            o = juce::jlimit (0.01f, 1.0f, o * mapPressure (getLastPenValues().pressure, params.getFloat ("tabletproperties.inputmin", 0.0f),
                                                         params.getFloat ("tabletproperties.inputmax", 0.0f),
                                                         params.getFloat ("tabletproperties.transparencyoutputmin", 0.0f),
                                                         params.getFloat ("tabletproperties.transparencyoutputmax", 0.0f)));
        const float j = params.getFloat ("opacityjitter", 0.0f);
        if (j > 0.01f)
        {
            o += (2.0f * random() - 1.0f) * j;
            // A click may fade out entirely, while dabs along a stroke keep at least 0.01, which
            // stampDab passes on as 1 of 100.
            return click ? juce::jlimit (0.0f, 1.0f, o) : (o > 1.0f ? 1.0f : (o <= 0.01f ? 0.01f : o));
        }
        return juce::jmax (o, 0.01f);
    }

    // Blends the prepared picture centred on p and widens repaint by its box. False means the
    // canvas was not changed, and callers then record nothing.
    bool BitmapBrushPainterTool::stampDab (juce::Point<float> p, float o, juce::Rectangle<float>& repaint)
    {
        const auto* image = stampImage();
        if (image == nullptr || data.canvas == nullptr)
            return false;
        const int w = image->getWidth(), h = image->getHeight();
        const juce::Rectangle<int> dab (juce::roundToInt (p.x - w / 2.0f), juce::roundToInt (p.y - h / 2.0f), w, h);
        const auto clipped = dab.getIntersection (data.canvasBounds);
        if (clipped.isEmpty())
        {
            // Bit 2 of painting notes that the stroke has left the canvas. The next dab that
            // touches the canvas clears it and has the recorder start a new subsegment there.
            painting |= 2;
            return false;
        }
        if ((painting & 2) != 0)
        {
            painting &= ~2;
            if (data.recorder != nullptr)
                data.recorder->recordStartSubsegment (p.x, p.y);
        }
        repaint = repaint.isEmpty() ? toFloat (dab) : repaint.getUnion (toFloat (dab));
        // Clipped, unlike repaint, because finishStroke cuts this box out of the canvas snapshot
        // for undo.
        data.strokeBounds = data.strokeBounds.isEmpty() ? clipped : data.strokeBounds.getUnion (clipped);

        // The scratch image grows in each direction separately and is reused: one of 40 x 10 that
        // needs 20 x 30 becomes 40 x 30.
        if (data.scratch == nullptr || data.scratch->getWidth() < clipped.getWidth() || data.scratch->getHeight() < clipped.getHeight())
            data.scratch = std::make_unique<XImage> (juce::jmax (clipped.getWidth(), data.scratch != nullptr ? data.scratch->getWidth() : 0),
                                                juce::jmax (clipped.getHeight(), data.scratch != nullptr ? data.scratch->getHeight() : 0), false);
        // Takes just the part of the dab that lies on the canvas. A dab starting at x = -5 is
        // copied from its column 5 on.
        copyImageArea (data.scratch.get(), 0, 0, image, clipped.getX() - dab.getX(), clipped.getY() - dab.getY(),
                       clipped.getWidth(), clipped.getHeight(), nullptr);

        const int mode = ((penFlags() & 2) != 0 || params.getBool ("brush.eraser", false)) ? eraseMode
                                                                                          : params.getInt ("brush.blendingmode", 25);
        blendImages (data.canvas, data.scratch.get(), clipped.getX(), clipped.getY(), mode == 0 ? 25 : mode, o * 100.0f, nullptr,
                     clipped.getWidth(), clipped.getHeight());
        // canvasMouseDrag and finishStroke read this count to tell whether the stroke has left a
        // mark yet.
        ++data.dabCount;
        return true;
    }

    // Describes the dab just stamped for the recorder. It must run before recordStrokeSegment,
    // which is handed the address of this shared sample, and before the tip or size changes for
    // the next dab.
    void BitmapBrushPainterTool::fillSample (float a, juce::Colour colour, float o)
    {
        const auto* tip = currentTip();
        const float w = tip != nullptr ? tip->width : 0.0f, h = tip != nullptr ? tip->height : 0.0f;
        data.sample.set (w * data.sizeScale, h * data.sizeScale, o, a, params.getInt ("cloningMode", 0), brushType == 4 ? data.current : -1, 25);
        data.sample.blendingMode = params.getInt ("brush.blendingmode", 25);
        data.sample.setColour (colour);
        data.sample.eraser = (penFlags() & 2) != 0 || params.getBool ("brush.eraser", false);
    }

    void BitmapBrushPainterTool::repaintBox (juce::Rectangle<float> r)
    {
        if (! r.isEmpty() && context != nullptr)
            repaintCanvasArea (r.getX() - 2, r.getY() - 2, r.getRight() + 2, r.getBottom() + 2, nullptr, 0, false);
    }

    // Places a single dab outside the spacing walk, for the start of a stroke or a plain click.
    // The angle passed in counts for type 1 alone, as a single point has no direction of its own.
    void BitmapBrushPainterTool::clickDab (juce::Point<float> p, float angle)
    {
        const int type = getAngleType();
        float a = type == 0 ? (brushType == 4 ? data.baseAngle : params.getFloat ("baseAngle", 0.0f))
                : type == 2 ? (cloningSource() != nullptr ? dabAngle (p) : angleWithoutSource())
                : type == 1 ? angle : 0.0f;
        a = jitterAngle (a);
        chooseTip();
        const auto colour = jitterColour (dabColour (p));
        computeSize();
        if (! colourAndScale (colour, true) || ! rotateDab (a))
            return;
        const float o = opacity (true);
        juce::Rectangle<float> repaint;
        if (stampDab (p, o, repaint))
        {
            fillSample (a, colour, o);
            if (data.recorder != nullptr)
                data.recorder->recordStrokeSegment (0.0f, p.x, p.y, &data.sample);
        }
        // Moves on even when the dab missed the canvas, but not when it could not be prepared,
        // since that returns earlier.
        lastPoint = p;
        repaintBox (repaint);
    }

    // Reads the text as palette XML first, then as a plain list of colours. Null means no palette,
    // and dabColour then leaves its colours unmatched.
    XPalette::Ptr parsePaintPalette (const juce::String& text)
    {
        auto palette = XPalette::createFromXmlText (text);
        if (palette == nullptr)
        {
            const auto colours = XPalette::colourListFromText (text);
            if (colours.size() >= 2)
                palette = XPalette::createFromColours (colours);
        }
        // Checked for both formats: with a single entry, matching would turn every dab into that
        // one colour.
        if (palette != nullptr && palette->hasLessThanTwoColours())
            palette = nullptr;
        return palette;
    }
}

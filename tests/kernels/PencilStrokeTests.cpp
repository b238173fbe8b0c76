/*
 * Holds PencilStroke to bit-exact agreement with JUCE's own stroking: the same outline points, the
 * same bounds and the same pixels. makeCase draws a random stroke, LibraryStroke produces the
 * reference through juce::PathStrokeType and juce::EdgeTable, and the test hands the same case to
 * both and compares after each step. For each stroke makeOutline comes before fill, which paints
 * the stored outline. The two canvases are never reset, so each fill blends over what earlier
 * strokes left.
 */
#include "kernels/PencilStroke.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>

using namespace quill;

namespace
{
    // Compares the bytes rather than using ==, because some cases carry NaN, which is unequal to
    // itself. It is also stricter in one way: 0.0f and -0.0f count as different.
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    bool samePoint (juce::Point<float> a, juce::Point<float> b)
    {
        return sameBits (a.x, b.x) && sameBits (a.y, b.y);
    }

    /** What the drawing did before: the class library's stroke outline, edge table and fill. */
    struct LibraryStroke
    {
        explicit LibraryStroke (float thickness) : type (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt) {}

        void makeOutline (juce::Point<float> a, juce::Point<float> control, juce::Point<float> b)
        {
            juce::Path curve;
            curve.startNewSubPath (a);
            curve.quadraticTo (control, b);
            // The outline is replaced on each call, so one object can serve stroke after stroke.
            type.createStrokedPath (outline, curve, {}, 1.0f);
        }

        void fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> clip, juce::Point<int> offset, juce::PixelARGB colour) const
        {
            // The offset moves the outline only. The clip is already in canvas coordinates and
            // bounds the table, so nothing outside it is painted.
            juce::EdgeTable table (clip, outline, juce::AffineTransform().translated (offset));
            // Passing false blends the colour over the existing pixels instead of replacing them.
            // The null pointer carries no data; its type tells the template which pixel format to
            // write.
            if (! table.isEmpty())
                juce::RenderingHelpers::EdgeTableFillers::renderSolidFill (table, pixels, colour, false, (juce::PixelARGB*) nullptr);
        }

        juce::PathStrokeType type;
        juce::Path outline;
    };

    /** The outline's points and whether the path is one closed polygon of them. */
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path, bool& onePolygon)
    {
        std::vector<juce::Point<float>> points;
        onePolygon = true;
        bool closed = false;
        for (juce::Path::Iterator i (path); i.next();)
        {
            using E = juce::Path::Iterator::PathElementType;
            // An element after the close means the path holds more than one polygon.
            if (closed)
                onePolygon = false;
            // The test for an earlier start must run before this element's own point is appended
            // below, or the first start would already fail it. Curve elements clear the flag too,
            // since their points alone would not describe the shape.
            if (i.elementType == E::startNewSubPath)
                onePolygon = onePolygon && points.empty();
            else if (i.elementType == E::closePath)
                closed = true;
            else if (i.elementType != E::lineTo)
                onePolygon = false;
            if (i.elementType == E::startNewSubPath || i.elementType == E::lineTo)
                points.emplace_back (i.x1, i.y1);
        }
        return points;
    }

    // One input for both renderers. The clip is in canvas pixels, and the offset is added to the
    // outline when it is filled.
    struct StrokeCase
    {
        juce::Point<float> a, control, b;
        juce::Rectangle<int> clip;
        juce::Point<int> offset;
        juce::PixelARGB colour;

        std::string describe() const
        {
            // Nine significant digits are enough to restore a float exactly, so a failing stroke
            // can be rebuilt from the message.
            return juce::String::formatted ("a (%.9g, %.9g) control (%.9g, %.9g) b (%.9g, %.9g) clip %s offset %s",
                                            a.x, a.y, control.x, control.y, b.x, b.y,
                                            clip.toString().toRawUTF8(), offset.toString().toRawUTF8()).toStdString();
        }
    };

    constexpr int canvasSize = 96;

    /** A stroke of the kind `kind`: the drawing's short ones at any sub-pixel place and angle,
        long and nearly level ones (many edges in a row), and the degenerate and wild ones. */
    StrokeCase makeCase (juce::Random& random, int kind)
    {
        const auto inCanvas = [&] { return juce::Point<float> (random.nextFloat() * canvasSize, random.nextFloat() * canvasSize); };
        // Moves p by up to reach in each direction along both axes.
        const auto near = [&] (juce::Point<float> p, float reach)
        {
            return p + juce::Point<float> ((random.nextFloat() * 2.0f - 1.0f) * reach, (random.nextFloat() * 2.0f - 1.0f) * reach);
        };
        const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();

        StrokeCase c;
        c.a = inCanvas();
        const float length = random.nextFloat() * 12.0f;
        const float angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        c.b = c.a + juce::Point<float> (std::sin (angle) * length, std::cos (angle) * length);
        // The control point sits beside the middle of the chord, pushed out at a right angle by at
        // most the stroke's length to either side. Length 10 and a draw of 0.75 put it 5 along and
        // 5 across.
        c.control = juce::Line<float> (c.a, c.b).getPointAlongLine (length * 0.5f, length * (random.nextFloat() * 2.0f - 1.0f));

        // The short stroke built above is the base, and each kind overrides only the parts it
        // needs. Order matters: b and control were derived from a, so kind 10 makes only the start
        // point non-finite.
        switch (kind)
        {
            case 0:  break;                                                         // the drawing's strokes
            case 1:  c.b = c.a + juce::Point<float> ((random.nextFloat() * 2.0f - 1.0f) * 80.0f, random.nextFloat() * 3.0f - 1.5f);
                     c.control = near ((c.a + c.b) * 0.5f, 4.0f);  break;          // long, nearly level
            case 2:  c.b = c.control = c.a;  break;                                 // no length
            case 3:  c.control = (c.a + c.b) * 0.5f;  break;                        // control on the chord
            case 4:  c.control = c.a;  break;                                       // control at an end
            case 5:  c.b = c.a + juce::Point<float> (random.nextFloat() * 0.001f, random.nextFloat() * 0.001f);
                     c.control = near (c.a, 0.01f);  break;                         // shorter than a segment's least length
            case 6:  c.control = near (c.a, 3.0e4f);  c.b = near (c.a, 3.0e6f);  break;   // huge
            case 7:  c.control = near (c.a, 40.0f);  break;                         // sharp bends (miters cut off)
            case 8:  c.b.x = random.nextBool() ? nan : inf;  break;                 // not finite
            case 9:  c.control.y = random.nextBool() ? nan : -inf;  break;
            case 10: c.a.x = c.a.y = random.nextBool() ? nan : inf;  break;
            default: break;
        }

        const int x = random.nextInt (canvasSize), y = random.nextInt (canvasSize);
        // One clip in four is the whole canvas. The others start at (x, y) and are at least one
        // pixel wide and high, yet never pass the edge: x = 95 leaves nextInt (1), which is 0, and
        // so width 1. Fills therefore stay inside the pixel data.
        c.clip = random.nextInt (4) == 0 ? juce::Rectangle<int> (canvasSize, canvasSize)
                                         : juce::Rectangle<int> (x, y, 1 + random.nextInt (canvasSize - x), 1 + random.nextInt (canvasSize - y));
        // Gives whole-pixel shifts from -4 to 4 on each axis.
        c.offset = { random.nextInt (9) - 4, random.nextInt (9) - 4 };
        // All 32 bits are random, so the alpha varies as well and the blending of translucent
        // colours is compared too.
        c.colour = juce::Colour ((juce::uint32) random.nextInt()).getPixelARGB();
        return c;
    }

    juce::Image speckledCanvas (juce::Random& random)
    {
        // The image is created without clearing, so the loop has to set every pixel. The random
        // background lets a difference in blending show wherever it occurs.
        juce::Image image (juce::Image::ARGB, canvasSize, canvasSize, false);
        for (int y = 0; y < canvasSize; ++y)
            for (int x = 0; x < canvasSize; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
        return image;
    }

    // Expects two ARGB images of canvasSize by canvasSize; neither size nor format is checked
    // here.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < canvasSize; ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) canvasSize * 4) != 0)
                return false;
        return true;
    }
}

// Many strokes of every kind, widths from the drawing's thinnest to thick, each drawn both ways
// over one speckled canvas each (one stroke object per width, reused from stroke to stroke as the
// drawing does): the outline's points and bounds and every byte of the canvases agree.
TEST (PencilStroke, GivesTheClassLibrarysOutlineAndPixels)
{
    // The fixed seed makes each run draw the same strokes, so a failing stroke number can be
    // reproduced.
    juce::Random random (20270103);
    auto expected = speckledCanvas (random);
    // A juce::Image shares its pixels when copied by assignment. createCopy gives the second
    // canvas its own, equal at the start.
    auto actual = expected.createCopy();
    const juce::Image::BitmapData expectedPixels (expected, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData actualPixels (actual, juce::Image::BitmapData::readWrite);

    const float widths[] = { 0.2f, 0.35f, 1.0f, 2.5f, 7.0f, 16.0f };
    std::vector<LibraryStroke> library;
    std::vector<PencilStroke> strokes;
    // Both vectors are filled in the order of widths, so one index picks the same thickness in
    // each.
    for (const float w : widths)
    {
        library.emplace_back (w);
        strokes.emplace_back (w);
    }

    // Must match the cases 0 to 10 in makeCase. A kind added there is not drawn until this number
    // grows.
    constexpr int kinds = 11;
    for (int i = 0; i < 12000; ++i)
    {
        // The kinds take turns, so each gets at least 1090 of the 12000 strokes, while the width
        // is drawn at random.
        const int kind = i % kinds;
        const int w = random.nextInt ((int) std::size (widths));
        const auto c = makeCase (random, kind);
        SCOPED_TRACE ("stroke " + std::to_string (i) + " kind " + std::to_string (kind) + " width " + std::to_string (widths[w]) + ": " + c.describe());

        library[(size_t) w].makeOutline (c.a, c.control, c.b);
        strokes[(size_t) w].makeOutline (c.a, c.control, c.b);

        bool onePolygon = false;
        const auto libraryPoints = pointsOf (library[(size_t) w].outline, onePolygon);
        ASSERT_TRUE (onePolygon);
        const auto& points = strokes[(size_t) w].getOutline();
        // Equal counts are asserted first, because the loop indexes both lists by the same p.
        ASSERT_EQ (libraryPoints.size(), points.size());
        for (size_t p = 0; p < points.size(); ++p)
            ASSERT_TRUE (samePoint (libraryPoints[p], points[p])) << "point " << p;
        const auto libraryBounds = library[(size_t) w].outline.getBounds(), bounds = strokes[(size_t) w].getOutlineBounds();
        ASSERT_TRUE (samePoint (libraryBounds.getTopLeft(), bounds.getTopLeft()) && samePoint (libraryBounds.getBottomRight(), bounds.getBottomRight()));

        library[(size_t) w].fill (expectedPixels, c.clip, c.offset, c.colour);
        strokes[(size_t) w].fill (actualPixels, c.clip, c.offset, c.colour);
        // Compared after every stroke, so the first mismatch stops the test at the stroke that
        // caused it, before later ones can paint over it.
        ASSERT_TRUE (samePixels (expected, actual));
    }
}

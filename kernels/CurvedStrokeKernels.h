#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/Stroke.h"
#include "foundation/Strokes.h"
#include "foundation/VectorField2D.h"
#include "foundation/XImage.h"
#include <array>
#include <vector>

namespace quill
{
    /*  Brush stamps bent along strokes, and the curves traced along a field of stroke directions.
        The rules of KernelConventions.h hold.
    */

    using WarpQuad = std::array<juce::Point<float>, 4>;     ///< top-left, top-right, bottom-right, bottom-left
    using WarpTriangle = std::array<juce::Point<float>, 3>;

    /** Stretches the stamp along the stroke: the stroke's polyline (global points; the canvas's
        origin is the context area's top-left corner) widened to the width, and the stamp cut into
        one band per segment, each warped onto its quad. Nothing with fewer than 2 points or when
        cancelled. 0. */
    int paintCurvedStroke (const XImage& stamp, XImage& canvas, const Stroke& stroke, float width, RenderContext* context);

    /** Maps the grid of source quads onto the grid of destination quads (both columns x rows
        points, row by row), each pixel written by the first triangle that covers it with a
        visible colour. The destination points are in the coordinates in which the destination's
        pixel (0, 0) lies at `origin`. The drawn-pixel mask covers only the destination grid's
        bounding box. Cancel check before each quad. 0. */
    int warpImageGrid (const XImage& source, int columns, int rows, const std::vector<juce::Point<float>>& sourcePoints,
                       const std::vector<juce::Point<float>>& destinationPoints, XImage& destination, RenderContext* context,
                       juce::Point<int> origin = {});

    /** The drawn-pixel mask of one warp: one byte per pixel of a rectangle of the destination. */
    struct WarpMask
    {
        juce::Rectangle<int> bounds;    ///< in the warp's (origin-relative) coordinates
        std::vector<uint8_t> drawn;

        uint8_t& at (int x, int y) noexcept     { return drawn[(size_t) ((y - bounds.getY()) * bounds.getWidth() + (x - bounds.getX()))]; }
    };

    /** Draws one quad as four textured triangles about the quads' centres: bilinear samples,
        source-over, pixels outside the mask's rectangle or already drawn are left alone. A
        triangle with (nearly) no area is skipped. 0. */
    int drawWarpedQuad (const XImage& source, const WarpQuad& sourceQuad, const WarpQuad& destinationQuad,
                        XImage& destination, WarpMask& mask, juce::Point<int> origin = {});

    /** The weights u, v of the triangle's first and second corners at the point (the third's is
        1 - u - v); false, with both 0, for a triangle whose doubled area is below 1e-9. */
    bool triangleBarycentric (const WarpTriangle& triangle, juce::Point<double> point, double& u, double& v);

    /** The centre of a quad: the midpoint of its shorter diagonal when both diagonals' midpoints
        lie inside it (the first on a tie), else the one that does (the second when neither). */
    juce::Point<float> quadCentre (const WarpQuad& quad);

    //==============================================================================
    /** The settings of traceDirectedCurves. */
    struct DirectedCurveSettings
    {
        int stepX = 1, stepY = 1;               ///< seed spacing, at least 1
        float liberty = 0.0f;                   ///< how much of the previous step each step keeps
        float minLength = 10.0f, maxLength = 70.0f;
        bool fitBezier = false;
        double bezierTolerance = 5.0;
        juce::Colour colour { 0xFF000000u };
        bool colourFromImage = false;
        int stepLength = 7;
        float smoothingRadius = 0.0f;           ///< 0 leaves the traced points as they are
    };

    /** Moves every point but the first and the last to the mean of the points whose distance
        along the stroke from it is at most the radius (less near the ends, so that the window
        reaches as far on both sides): the whole-pixel steps of a traced field line become a
        smooth curve. Colours and widths stay with their points. */
    void smoothStrokePoints (Stroke& stroke, float radius);

    /** Replaces what `out` holds with the tip coloured row by row along a stroke (the rows run
        along the stroke as paintCurvedStroke bends them): each row takes the stroke's point
        colours interpolated at its place, at alpha colour alpha x tip red / 256, premultiplied.
        Empty for a stroke without points. */
    void colourStampAlongStroke (std::unique_ptr<XImage>& out, const XImage& tip, const Stroke& stroke);

    /** Grows one stroke from every seed (column i x stepX, row j x stepY, columns outer) along
        the field, keeps those at least minLength long with two points or more, smooths them
        over the smoothing radius, thins them
        (closer than 5), fits Bezier segments when asked, colours them (the mean of their points'
        colours from the image, or the single colour) and appends them to `strokes`, reporting
        one unit per stroke. A cancel before a seed ends the run. */
    void traceDirectedCurves (const VectorField2D& field, Strokes& strokes, const DirectedCurveSettings& settings,
                              const ImageInterface* image, RenderContext* context);

    /** Appends the points of one field line to the stroke from (x, y): each step follows the
        normalised field vector (a zero vector steps along (1, -1)), mixed with the previous step
        by the liberty, truncated toward zero; it stops when a point would leave the field, a step
        is 0 or the remaining length is used up. */
    void traceFieldLine (const VectorField2D& field, Stroke& stroke, int x, int y, float liberty, float remainingLength,
                         juce::Colour colour, bool colourFromImage, const ImageInterface* image, int stepLength);
}

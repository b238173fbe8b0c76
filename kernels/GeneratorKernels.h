#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  Generator kernels: they fill an image that a generator filter created with a part of one
        virtual picture (the canvas). The image covers the context's area on that canvas (its
        top-left pixel is the area's top-left corner); without a context or area it is the canvas at
        (0, 0). Every pixel depends only on its canvas position, so areas computed one by one join
        without seams. Degrees become radians as degrees / 360 x 2 x 3.1415.
    */

    /** The shape kinds of renderShape. */
    enum ShapeKind { rectangleShape = 0, ellipseShape = 1, starShape = 2, triangleShape = 3 };

    /** One shape on a canvas of canvasWidth x canvasHeight: half sizes rx, ry around the centre
        (W/2 + px/100 W, H/2 + py/100 H), turned counter-clockwise on screen by `rotation` degrees,
        filled and/or outlined (mitred joints, flat ends), then box-blurred by blurRadius.
        Rectangle: corners rounded by min(rx, ry) x parameter / 100; star: `starPoints` legs whose
        inner vertices lie at parameter % of max(rx, ry), squeezed to the box; triangle: pointing
        up. Draws only into the image (the rest of the canvas is never made). 0; 2 without image. */
    int renderShape (XImage* image, int canvasWidth, int canvasHeight, int shapeKind, float rx, float ry,
                     int rotation, float px, float py, bool fill, juce::Colour fillColour, bool outline,
                     juce::Colour outlineColour, int outlineWidth, int blurRadius, int starPoints,
                     float parameter, RenderContext* context);

    /** renderShape over a background: the image is first filled with the background colour, the
        shape drawn as renderShape draws it, then, unless the context is cancelled, box-blurred
        `blurCount` times by blurRadius and, unless cancelled, with `invert` all four channels
        inverted (alpha included). 0; 2 without image. */
    int renderShapeOnBackground (XImage* image, juce::Colour background, bool invert, int canvasWidth, int canvasHeight,
                                 int shapeKind, float rx, float ry, int rotation, float px, float py, bool fill,
                                 juce::Colour fillColour, bool outline, juce::Colour outlineColour, int outlineWidth,
                                 int blurRadius, int starPoints, float parameter, int blurCount, RenderContext* context);

    /** The outline of renderShape's shape in its own unrotated frame (box top-left at the origin). */
    juce::Path makeShapePath (int shapeKind, float rx, float ry, int starPoints, float parameter);

    /** An elliptic light of half sizes rx, ry whose unrotated box has its top-left corner at
        (left, top) on the canvas, turned counter-clockwise by `rotation` degrees about its centre.
        Plain light colour, or with `spotlight` a gradient along the box's x axis from the colour
        at the left edge to transparent at 2 rx x extent / 100 (transparent beyond). Then box blur.
        0; 2 without image. */
    int lightingEffect (XImage* image, float rx, float ry, float left, float top, int rotation,
                        juce::Colour lightColour, int blurRadius, bool spotlight, float extentPercent,
                        RenderContext* context);

    /** White noise of the seeded 48-bit generator: one value r in [0, 1) per canvas pixel in row
        order over a canvas `canvasWidth` wide (each row of the image jumps the sequence to its
        first pixel); v = int (r x 255), at most 254. Greyscale: opaque grey v; otherwise opaque
        black for v up to 128, white above. Cancel checks every row and every tenth pixel.
        0; 2 without image; 1 without pixel memory. */
    int whiteNoise (XImage* image, bool greyscale, int seed, int canvasWidth, RenderContext* context);

    /** The parameters of perlinNoise. */
    struct NoiseParams
    {
        double persistence = 0.65, frequency = 0.015, amplitude = 1.0;
        int octaves = 8;
    };

    /** Lattice noise at an integer n, in (-1, 1]. */
    double latticeNoise (int n) noexcept;

    /** The lattice noise at (x, y) weighed with its eight neighbours (1/4, 1/8, 1/16). */
    double smoothNoise (int x, int y) noexcept;

    /** Cosine interpolation of the lattice noise between the four integer corners around (x, y). */
    double interpolatedNoise (double x, double y) noexcept;

    /** As interpolatedNoise, of smoothNoise. */
    double interpolatedSmoothNoise (double x, double y) noexcept;

    /** The sum over i = 0 .. octaves of amplitude x persistence^i x interpolatedNoise at (x, y)
        times frequency x 2^i. */
    double perlinNoise (const NoiseParams& params, double x, double y) noexcept;

    /** Grey textures over a canvas of canvasWidth x canvasHeight (the wood and marble patterns use
        its size); every pixel an opaque grey of a value clamped to [0, 1] x 255, truncated.
        Cancel checks every row (marble and textile also every tenth pixel).
        0; 2 without image; 1 without pixel memory. */
    int cloudTexture (XImage* image, double coverage, double density, double scale, int seed, RenderContext* context);
    int woodTexture (XImage* image, int rings, int seed, int canvasWidth, int canvasHeight, RenderContext* context);
    int marbleTexture (XImage* image, double xPeriod, double yPeriod, int seed, int canvasWidth, int canvasHeight,
                       RenderContext* context);
    int textileTexture (XImage* image, int seed, RenderContext* context);

    /** One crack along a segment: 2^levels offsets displaced from 0 by displaceMidpoints (factor
        0.6, amplitude length x amplitudeFactor), then the start point, the 2^levels points at
        equal steps of length / (2^levels + 1) moved by their offsets along the normal (-dy, dx),
        and the end point are appended. Levels are taken within 0..16. False, with nothing
        appended, when the render was cancelled. */
    bool crackPolyline (juce::Line<float> line, std::vector<juce::Point<float>>& points, int levels,
                        float amplitudeFactor, PseudoRandomTable& table, RenderContext* context);
}

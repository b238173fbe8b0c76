/*
 * Draws shapes, a light ellipse, noise textures and crack polylines into an image that may be one
 * tile of a larger canvas. Shapes are built as paths in their own box frame, moved to the canvas,
 * shifted by the tile's origin and then filled, stroked and blurred. Textures go through one fill
 * loop that hands canvas coordinates to a value function, so a pixel gets the same grey in
 * whichever tile it lies. Their patterns come from an integer hash, interpolated between lattice
 * points and summed in layers. Long loops poll the context for cancellation.
 */
#include "kernels/GeneratorKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/ColourToneKernels.h"
#include "foundation/SeededRandom.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // The shortened pi is part of the rendered result: 90 degrees gives 1.57075, and a more
        // exact constant would shift the edges of turned shapes slightly.
        constexpr double degreesToRadians (int degrees) noexcept   { return degrees / 360.0 * 2.0 * 3.1415; }

        /** The image's top-left corner on the canvas. */
        juce::Point<int> canvasOrigin (RenderContext* context)
        {
            // Without an area the image counts as starting at the canvas corner, so image and
            // canvas coordinates are the same.
            if (auto area = RenderContext::getArea (context))
                return area->getPosition();
            return {};
        }

        /** Draws a path given in a frame whose box top-left sits at `boxOrigin` on the canvas,
            turned about the box point (rx, ry). */
        juce::AffineTransform canvasTransform (juce::Point<float> boxOrigin, float rx, float ry, int rotation,
                                               juce::Point<int> imageOrigin)
        {
            // Counter-clockwise on screen (y downwards) is a negative angle.
            return juce::AffineTransform::rotation ((float) -degreesToRadians (rotation), rx, ry)
                       .translated (boxOrigin.x - (float) imageOrigin.x, boxOrigin.y - (float) imageOrigin.y);
        }

        // Values outside 0 to 1 are clamped, so texture formulas may overshoot. The product is
        // truncated, not rounded: 0.5 gives 127.5, then 127, and the word 0xff7f7f7f.
        juce::uint32 opaqueGrey (double v) noexcept
        {
            const auto g = (juce::uint32) (int) (juce::jlimit (0.0, 1.0, v) * 255.0);
            return 0xff000000u | (g << 16) | (g << 8) | g;
        }

        /** Fills every pixel with value (x, y) on the canvas as opaque grey; cancel every row and,
            when asked, every tenth pixel. */
        template <typename Value>
        int fillTexture (XImage* image, RenderContext* context, bool checkEveryTenth, Value&& value)
        {
            if (image == nullptr)
                return KernelResult::nullInput;
            if (! image->hasData())
                return KernelResult::failed;

            const auto origin = canvasOrigin (context);
            for (int y = 0; y < image->getHeight(); ++y)
            {
                // A cancelled run also returns ok and leaves the remaining pixels as they were, so
                // the result code alone does not tell a partial texture from a finished one.
                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;
                auto* row = image->getLine (y);
                for (int x = 0; x < image->getWidth(); ++x)
                {
                    if (checkEveryTenth && x % 10 == 9 && RenderContext::isCancelled (context))
                        return KernelResult::ok;
                    // The canvas position is passed rather than the image position; with x and y
                    // alone, the pattern would restart in each tile.
                    row[x] = opaqueGrey (value (origin.x + x, origin.y + y));
                }
            }
            return KernelResult::ok;
        }

        // Blends from a at t = 0 to b at t = 1 along half a cosine wave. The slope is zero at both
        // ends, so neighbouring lattice cells join without a crease; t = 0.25 takes only about
        // 0.146 of b.
        double cosineMix (double a, double b, double t) noexcept
        {
            const double f = (1.0 - std::cos (t * 3.141592653589793)) * 0.5;
            return a * (1.0 - f) + b * f;
        }

        // Blends the four lattice corners around a point, first along x on the upper and lower
        // edges, then along y. For (2.25, 3.5) the corners are (2, 3), (3, 3), (2, 4) and (3, 4),
        // with weights 0.25 across and 0.5 down.
        template <typename Corner>
        double interpolate (double x, double y, Corner&& corner) noexcept
        {
            const int ix = (int) x, iy = (int) y;
            const double fx = x - ix, fy = y - iy;
            const double top = cosineMix (corner (ix, iy), corner (ix + 1, iy), fx);
            const double bottom = cosineMix (corner (ix, iy + 1), corner (ix + 1, iy + 1), fx);
            return cosineMix (top, bottom, fy);
        }
    }

    //==============================================================================
    juce::Path makeShapePath (int shapeKind, float rx, float ry, int starPoints, float parameter)
    {
        // Each shape is laid out in a box from (0, 0) to (2 rx, 2 ry), the frame canvasTransform
        // expects. An unknown kind leaves the path empty, so nothing is drawn for it.
        juce::Path path;
        switch (shapeKind)
        {
            case rectangleShape:
                // For a rectangle the parameter is the corner radius as a percentage of the
                // shorter half side: rx 40, ry 20 and 50 give a radius of 10.
                if (parameter != 0.0f)
                    path.addRoundedRectangle (0.0f, 0.0f, 2.0f * rx, 2.0f * ry, juce::jmin (rx, ry) * parameter / 100.0f);
                else
                    path.addRectangle (0.0f, 0.0f, 2.0f * rx, 2.0f * ry);
                break;

            case ellipseShape:
                path.addEllipse (0.0f, 0.0f, 2.0f * rx, 2.0f * ry);
                break;

            case starShape:
            {
                // At least one leg keeps the angle step below from dividing by zero.
                const int legs = juce::jmax (1, starPoints);
                // The star is first built round, on the larger radius; here the parameter is the
                // inner radius as a percentage of the outer.
                const float outer = juce::jmax (rx, ry), inner = outer * parameter / 100.0f;
                const float step = 6.2831855f / (float) legs, start = 3.1415927f;
                // Points alternate inner and outer, starting with an inner one straight below the
                // centre. Point number `legs` lies straight above it, so an odd count such as 5
                // has a tip at the top and an even count a notch.
                for (int i = 0; i < 2 * legs; ++i)
                {
                    const float angle = start + (float) i * 0.5f * step;
                    const float r = (i % 2 == 0) ? inner : outer;
                    const juce::Point<float> p (r * std::sin (angle), -r * std::cos (angle));
                    if (i == 0)
                        path.startNewSubPath (p);
                    else
                        path.lineTo (p);
                }
                path.closeSubPath();
                // Shrinks the round star along its shorter axis, then moves its centre to (rx,
                // ry). With rx 40 and ry 20 the y scale is 0.5. The test on ry avoids dividing by
                // zero when both radii are zero.
                const auto squeeze = rx > ry ? juce::AffineTransform::scale (1.0f, ry / rx)
                                             : juce::AffineTransform::scale (ry > 0.0f ? rx / ry : 1.0f, 1.0f);
                path.applyTransform (squeeze.translated (rx, ry));
                break;
            }

            case triangleShape:
                path.addTriangle (0.0f, 2.0f * ry, 2.0f * rx, 2.0f * ry, rx, 0.0f);
                break;

            default:
                break;
        }
        return path;
    }

    namespace
    {
        /** renderShape's drawing without its blur. */
        void drawShape (XImage* image, int canvasWidth, int canvasHeight, int shapeKind, float rx, float ry,
                        int rotation, float px, float py, bool fill, juce::Colour fillColour, bool outline,
                        juce::Colour outlineColour, int outlineWidth, int starPoints, float parameter,
                        RenderContext* context)
        {
            if (rx > 0.0f && ry > 0.0f && (fill || outline))
            {
                // px and py are offsets from the canvas centre in percent of the canvas size: on a
                // canvas 200 wide, px 25 puts the centre at 100 + 50 = 150.
                const juce::Point<float> centre (canvasWidth * 0.5f + px / 100.0f * canvasWidth,
                                                 canvasHeight * 0.5f + py / 100.0f * canvasHeight);
                auto path = makeShapePath (shapeKind, rx, ry, starPoints, parameter);
                path.applyTransform (canvasTransform (centre - juce::Point<float> (rx, ry), rx, ry, rotation, canvasOrigin (context)));

                juce::Graphics g (image->getImage());
                if (fill)
                {
                    g.setColour (fillColour);
                    g.fillPath (path);
                }
                // The outline comes after the fill because the stroke is centred on the path: a
                // width of 10 covers the outer 5 units of the fill.
                if (outline && outlineWidth > 0)
                {
                    g.setColour (outlineColour);
                    g.strokePath (path, juce::PathStrokeType ((float) outlineWidth, juce::PathStrokeType::mitered,
                                                              juce::PathStrokeType::butt));
                }
            }
        }
    }

    // Draws over whatever the image already holds, and the blur then takes in that content
    // together with the shape. The blur runs even when the radii or flags leave nothing to draw,
    // and its result is the one returned.
    int renderShape (XImage* image, int canvasWidth, int canvasHeight, int shapeKind, float rx, float ry,
                     int rotation, float px, float py, bool fill, juce::Colour fillColour, bool outline,
                     juce::Colour outlineColour, int outlineWidth, int blurRadius, int starPoints,
                     float parameter, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        drawShape (image, canvasWidth, canvasHeight, shapeKind, rx, ry, rotation, px, py, fill, fillColour, outline,
                   outlineColour, outlineWidth, starPoints, parameter, context);
        return boxBlur (image, blurRadius, context);
    }

    // The order matters: the background replaces the old content, the shape goes on top, and
    // blurring and inversion then act on both together.
    int renderShapeOnBackground (XImage* image, juce::Colour background, bool invert, int canvasWidth, int canvasHeight,
                                 int shapeKind, float rx, float ry, int rotation, float px, float py, bool fill,
                                 juce::Colour fillColour, bool outline, juce::Colour outlineColour, int outlineWidth,
                                 int blurRadius, int starPoints, float parameter, int blurCount, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        image->getImage().clear (image->getBounds(), background);
        drawShape (image, canvasWidth, canvasHeight, shapeKind, rx, ry, rotation, px, py, fill, fillColour, outline,
                   outlineColour, outlineWidth, starPoints, parameter, context);

        // Each pass blurs the previous pass's output. The first failing pass ends the work with
        // its code; a count of 0 or less skips blurring.
        for (int i = 0; i < blurCount && ! RenderContext::isCancelled (context); ++i)
            if (const int r = boxBlur (image, blurRadius, context); r != 0)
                return r;

        if (invert && ! RenderContext::isCancelled (context))
            return invertColoursAndAlpha (image, context);

        return 0;
    }

    // Fills a turned ellipse whose untransformed box starts at (left, top) on the canvas, fades it
    // along its own x axis for a spotlight, and blurs the result.
    int lightingEffect (XImage* image, float rx, float ry, float left, float top, int rotation,
                        juce::Colour lightColour, int blurRadius, bool spotlight, float extentPercent,
                        RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // The distance over which a spotlight fades to nothing, measured from the left of the
        // light's box: rx 50 at 80 percent gives 80. It is a divisor further down, so a spotlight
        // without a positive extent is not drawn.
        const float extent = 2.0f * rx * extentPercent / 100.0f;
        if (rx > 0.0f && ry > 0.0f && (! spotlight || extent > 0.0f))
        {
            const auto origin = canvasOrigin (context);
            const auto transform = canvasTransform ({ left, top }, rx, ry, rotation, origin);
            juce::Path ellipse;
            ellipse.addEllipse (0.0f, 0.0f, 2.0f * rx, 2.0f * ry);

            {
                // The inner block ends the graphics context before the fade reads and writes the
                // same pixels directly.
                juce::Graphics g (image->getImage());
                g.addTransform (transform);
                g.setColour (lightColour);
                g.fillPath (ellipse);
            }

            // The spotlight's fade along the light's own x axis, from each pixel centre mapped back
            // into the light's frame (the library's gradients lose precision when nearly vertical).
            if (spotlight)
            {
                // From canvas positions, so that every tile computes a pixel alike.
                const auto inverse = canvasTransform ({ left, top }, rx, ry, rotation, {}).inverted();
                for (int y = 0; y < image->getHeight(); ++y)
                {
                    auto* row = reinterpret_cast<juce::uint8*> (image->getLine (y));
                    for (int x = 0; x < image->getWidth(); ++x, row += 4)
                    {
                        // The fade visits every pixel of the image, not just those of the ellipse,
                        // so earlier content with some alpha is dimmed as well.
                        if (row[3] == 0)
                            continue;
                        float lx = (float) (origin.x + x) + 0.5f, ly = (float) (origin.y + y) + 0.5f;
                        inverse.transformPoint (lx, ly);
                        // With an extent of 80, a pixel at lx = 20 keeps 0.75 of its value; at 0
                        // or less it keeps everything, at 80 or more nothing.
                        const float keep = juce::jlimit (0.0f, 1.0f, 1.0f - lx / extent);
                        // All four bytes get the same factor, so colour stays in proportion to
                        // alpha. Adding 0.5 rounds to nearest.
                        for (int c = 0; c < 4; ++c)
                            row[c] = (juce::uint8) (row[c] * keep + 0.5f);
                    }
                }
            }
        }
        return boxBlur (image, blurRadius, context);
    }

    //==============================================================================
    int whiteNoise (XImage* image, bool greyscale, int seed, int canvasWidth, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        if (! image->hasData())
            return KernelResult::failed;

        const auto origin = canvasOrigin (context);
        // The row length of the number sequence. Tiles of one canvas must agree on it, or their
        // noise would not match at the seams.
        const auto width = (juce::uint64) juce::jmax (canvasWidth, origin.x + image->getWidth());

        for (int y = 0; y < image->getHeight(); ++y)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            // The generator restarts for each row and skips to that row's first pixel in canvas
            // order. With width 100 and a tile at (32, 10), its second row skips 11 * 100 + 32 =
            // 1132 numbers.
            SeededRandom random (seed);
            random.skip ((juce::uint64) (origin.y + y) * width + (juce::uint64) origin.x);

            auto* row = image->getLine (y);
            for (int x = 0; x < image->getWidth(); ++x)
            {
                if (x % 10 == 9 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                // Exactly one number is drawn per pixel, in both modes; the skip above counts on
                // that.
                const auto v = (juce::uint32) juce::jmin (254, (int) (random.nextDouble() * 255.0));
                // Without greyscale, 129 to 254 turn white and 0 to 128 black.
                const auto g = greyscale ? v : (v > 128 ? 255u : 0u);
                row[x] = 0xff000000u | (g << 16) | (g << 8) | g;
            }
        }
        return KernelResult::ok;
    }

    // Hashes an integer to a repeatable value from -1 to 1; 0 gives about -0.282.
    double latticeNoise (int n) noexcept
    {
        // Unsigned arithmetic wraps on overflow, where the same products in int would be
        // undefined. Negative inputs are valid too.
        const auto u = (juce::uint32) n;
        const auto mixed = (u * (u * u * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
        return (double) (1.0f - (float) mixed / 1073741824.0f);
    }

    // Averages a lattice point with its eight neighbours. The weights, 1/4 for the centre, 1/8 for
    // each side and 1/16 for each corner, add up to 1, so the range stays that of latticeNoise.
    // The 57 is the row stride, so n - 58 is the upper left neighbour.
    double smoothNoise (int x, int y) noexcept
    {
        const int n = x + 57 * y;
        return latticeNoise (n) / 4.0
             + (latticeNoise (n - 1) + latticeNoise (n + 1) + latticeNoise (n - 57) + latticeNoise (n + 57)) / 8.0
             + (latticeNoise (n - 58) + latticeNoise (n - 56) + latticeNoise (n + 56) + latticeNoise (n + 58)) / 16.0;
    }

    // The stride of 57 must match the one in smoothNoise for both to read the same lattice.
    double interpolatedNoise (double x, double y) noexcept
    {
        return interpolate (x, y, [] (int ix, int iy) { return latticeNoise (ix + 57 * iy); });
    }

    // Softer but dearer than interpolatedNoise: four corners of nine hashes each make 36 hashes
    // per sample.
    double interpolatedSmoothNoise (double x, double y) noexcept
    {
        return interpolate (x, y, [] (int ix, int iy) { return smoothNoise (ix, iy); });
    }

    double perlinNoise (const NoiseParams& params, double x, double y) noexcept
    {
        double sum = 0.0, amplitude = params.amplitude, frequency = params.frequency;
        // The bound is inclusive: octaves = 2 adds three layers, at 1, 2 and 4 times the base
        // frequency, each weaker than the last when persistence is below 1.
        for (int i = 0; i <= params.octaves; ++i)
        {
            sum += amplitude * interpolatedNoise (x * frequency, y * frequency);
            amplitude *= params.persistence;
            frequency *= 2.0;
        }
        return sum;
    }

    int cloudTexture (XImage* image, double coverage, double density, double scale, int seed, RenderContext* context)
    {
        // The constants are rounded to float before widening; plain double literals would give
        // slightly different sums.
        const NoiseParams params { (double) 0.65f, (double) 0.015f, 1.0, 8 };
        // A scale of 0 or less acts as 1, which keeps the divisions below valid.
        const double s = scale > 0.0 ? scale : 1.0;
        return fillTexture (image, context, false, [&] (int x, int y)
        {
            // Coverage sets the contrast and density the base level: noise 0.2 with 0.5 and 0.4
            // gives 0.5, grey 127. The seed only slides the pattern diagonally.
            return perlinNoise (params, (x + seed) / s, (y + seed) / s) * coverage + density;
        });
    }

    int woodTexture (XImage* image, int rings, int seed, int canvasWidth, int canvasHeight, RenderContext* context)
    {
        const double w = juce::jmax (1, canvasWidth), h = juce::jmax (1, canvasHeight);
        return fillTexture (image, context, false, [&] (int x, int y)
        {
            // Offsets are divided by the canvas size, so on a canvas that is not square the rings
            // become ellipses with its proportions.
            const double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
            const double d = std::sqrt (dx * dx + dy * dy);
            // Nine additions of 0.05 n, as the rings were first written: 0.45 n rounds differently.
            const double n = interpolatedSmoothNoise ((x + seed) / 64.0, (y + seed) / 64.0);
            double t = 0.0;
            for (int i = 0; i < 9; ++i)
                t += 0.05 * n;
            // The absolute value makes two bright bands per sine cycle. Leaving the noise aside,
            // the middle of an edge is at d = 0.5, so `rings` is the number of bands from the
            // centre to there.
            return std::abs (std::sin ((d + t) * 2.0 * 3.141592653589793 * rings));
        });
    }

    int marbleTexture (XImage* image, double xPeriod, double yPeriod, int seed, int canvasWidth, int canvasHeight,
                       RenderContext* context)
    {
        const NoiseParams params { 0.65, 1.0 / 32.0, 1.0, 2 };
        const double w = juce::jmax (1, canvasWidth), h = juce::jmax (1, canvasHeight);
        return fillTexture (image, context, true, [&] (int x, int y)
        {
            // Without the noise, xPeriod is the number of bright bands across the width and
            // yPeriod down the height; the noise bends them into veins.
            return std::abs (std::sin (3.141592653589793
                                       * (x * xPeriod / w + y * yPeriod / h + perlinNoise (params, x + seed, y + seed))));
        });
    }

    int textileTexture (XImage* image, int seed, RenderContext* context)
    {
        const NoiseParams params { 0.65, 0.125, 1.0, 3 };
        return fillTexture (image, context, true, [&] (int x, int y)
        {
            const double f = perlinNoise (params, x + seed, y + seed);
            // Two crossed sine waves, each about 6.28 pixels long, displaced by the same noise.
            // The sum of sines lies in -2 to 2, so the result stays within 0 to 1.
            return 0.5 + 0.25 * (std::sin (x + f) + std::sin (y + f));
        });
    }

    //==============================================================================
    bool crackPolyline (juce::Line<float> line, std::vector<juce::Point<float>>& points, int levels,
                        float amplitudeFactor, PseudoRandomTable& table, RenderContext* context)
    {
        // Levels are held to 0 to 16, giving 1 to 65536 inner points; 3 levels give 8.
        const int n = 1 << juce::jlimit (0, 16, levels);
        const float length = line.getLength();
        std::vector<float> offsets ((size_t) n, 0.0f);
        displaceMidpoints (offsets.data(), 0, n - 1, 0.6f, length * amplitudeFactor, table, context);
        // Leaving here keeps `points` untouched, so a false result never adds part of a crack.
        if (RenderContext::isCancelled (context))
            return false;

        const auto start = line.getStart(), end = line.getEnd();
        const auto direction = end - start;
        // The unit vector across the line, along which the offsets push. A line of no length gets
        // a zero vector instead of a division by zero.
        const juce::Point<float> normal = length > 0.0f ? juce::Point<float> (-direction.y, direction.x) / length
                                                        : juce::Point<float>();
        // Dividing by n + 1 spaces the inner points evenly between the ends: length 90 with 8
        // points gives 10, 20, up to 80.
        const float step = length / (float) (n + 1);
        // Points are appended, n + 2 in all, and existing ones are kept. Both ends stay
        // undisplaced, so cracks that share an end point still meet.
        points.push_back (start);
        for (int i = 0; i < n; ++i)
            points.push_back (line.getPointAlongLine (step * (float) (i + 1)) + normal * offsets[(size_t) i]);
        points.push_back (end);
        return true;
    }
}

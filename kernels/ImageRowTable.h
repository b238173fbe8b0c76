#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/Strokes.h"
#include "foundation/VectorField2D.h"
#include <vector>

namespace quill
{
    /** A one-byte-per-pixel map addressed by row, for edge work: in edge maps 0 is a line pixel
        and 255 background. Interior means rows 1 .. height - 2 and columns 1 .. width - 2. The
        operations check for a cancel every few rows and leave the map as it is from there on. */
    class ImageRowTable
    {
    public:
        /** An uninitialised map (contents 0). */
        ImageRowTable (int width, int height);

        /** The channel of an image: 0 grey (the desaturated copy's red byte), 1 red, 2 green,
            3 blue byte of the stored words. */
        static std::unique_ptr<ImageRowTable> build (const XImage& image, int channelKind = 0);

        int getWidth() const noexcept           { return width; }
        int getHeight() const noexcept          { return height; }
        uint8_t* row (int y) noexcept           { return bytes.data() + (size_t) y * (size_t) width; }
        const uint8_t* row (int y) const noexcept { return bytes.data() + (size_t) y * (size_t) width; }
        uint8_t at (int x, int y) const noexcept { return row (y)[x]; }

        /** Every byte becomes 255 - byte. */
        void invert (RenderContext* context);
        /** Interior bytes become 255 at or above the level, else 0. */
        void threshold (int level, RenderContext* context);
        /** threshold at lo + trunc ((hi - lo) x 0.2) of the interior's lowest and highest bytes. */
        void autoThreshold (RenderContext* context);
        /** byte = other x byte >> 8; nothing for another size. */
        void multiply (const ImageRowTable& other, RenderContext* context);

        /** The Sobel edge map: gradient length / 4 (at most 255) of the interior, thresholded
            (automatically or at the level), then inverted so edges are black on white; the outermost
            rows and columns, which have no gradient, end white. */
        void sobelEdges (int level, bool automatic, RenderContext* context);
        /** White pixels with more than 8 - min (strength, 4) black neighbours of 8 become black. */
        void fillGaps (int strength, RenderContext* context);
        /** `passes` times, every pixel next to a black one (of its four neighbours, as the map
            was before the pass) becomes black: the lines grow by one pixel a pass. */
        void thickenDark (int passes, RenderContext* context);

        /** Thins black lines to one pixel (directional passes keeping end points and pixels whose
            8-connectivity number is not 1). */
        void thin (RenderContext* context);
        /** Traces the black pixels into polylines (row by row, forwards then backwards from each
            unvisited one, up to `maximum` points per direction), keeping those of at least
            `minimum` points with their close points dropped (5); the list is emptied first. */
        void extractStrokes (int minimum, int maximum, Strokes& strokes, RenderContext* context);

        /** The longest Sobel gradient of the interior (0 for a flat map). */
        float largestGradient() const noexcept;

        /** largestGradient of build (image) (its grey), worked out in bands of rows side by side
            (kernels/SideBySide.h) without making the map: the same value on any number of threads. */
        static float largestGradientOfGrey (const XImage& image);

        /** The Sobel gradients (gx, gy) of the interior (the border holds zeros), divided by
            `normaliser`, or by the longest of the map when it is 0 or less (nothing when all are
            zero). Null when cancelled. */
        VectorField2D::Ptr gradientField (float normaliser, RenderContext* context) const;

        /** Edge tangent flow: the gradients' lengths as magnitudes g, the unit gradients turned a
            quarter to (-y, x), then `iterations` passes in which each tangent becomes the unit sum
            over the disc of `radius` (offsets by rows, clamped into the map) of the neighbours'
            tangents weighted by (tanh ((g(q) - g(p)) x factor) + 1) / 2 x t(p)·t(q); with `scale`
            each is multiplied by its magnitude. The normaliser as for gradientField. Null when
            cancelled. */
        VectorField2D::Ptr edgeTangentFlow (int iterations, int radius, float factor, bool scale,
                                            RenderContext* context, float normaliser = 0.0f) const;

        /** Each byte as the opaque grey 0xFF000000 + v x 0x010101 into a same-size image. */
        void writeToImage (XImage& image) const;

    private:
        int width, height;
        std::vector<uint8_t> bytes;
    };
}

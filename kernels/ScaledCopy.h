#pragma once

#include "foundation/XImage.h"
#include <memory>

namespace quill
{
    /*  Scaled copies without the class library's generic transformed drawing.

        JUCE draws an image scaled with its medium or high resampling quality as a bilinear
        interpolation whose sample positions come from a fixed-point stepping along each span, and
        whose last column is covered only 254/256 by the edge table. Both depend on one axis
        alone, so the same pixels come from two separable passes over tables of positions
        computed exactly as the drawing computes them; a halving is then an exact 2 x 2 mean and
        a doubling a 3:1 interpolation on each axis.
    */

    /** The pixels `image.createCopy (width, height, quality)` draws with medium or high quality,
        byte for byte, when the drawing's path edges fall where they always do for sizes below
        2^20; null when the copy cannot be made this way or the new image gets no pixel memory
        (the caller then draws it, as before), and for the image's own size, which createCopy copies
        plainly. */
    std::unique_ptr<XImage> makeSeparableScaledCopy (const XImage& image, int width, int height);
}

#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The colour and tone kernels over the image's tones as a whole: the brightness histogram
        equalised, the average colour measured, the average luminosity set by gamma steps. The rules of ColourToneKernels.h hold.
    */

    /** The brightness mapping of equalizeImage from a 256-bin histogram: bins from the lowest to
        the highest used one get trunc (sum), the sum growing by 255 / n per used bin, n being the
        span of used bins (stretch) or their number. Unused bins map to 0. */
    void buildEqualizationTable (const int histogram[256], bool stretch, int table[256]) noexcept;

    /** Equalises the HSB brightness: histogram over the whole image, mapping over the area's
        rectangle (clipped to the image). Every tenth row and pixel; progress of the mapping pass. */
    int equalizeImage (XImage* image, bool stretch, RenderContext* context);

    /** Adds the un-premultiplied red, green and blue of every pixel with alpha above 0 to the sums
        and 1 per such pixel to the count; the image is only read. Every tenth pixel. */
    int accumulateAverageColour (XImage* image, double sums[3], int& count, RenderContext* context);

    /** Moves the image's HSL lightness toward the target (0..255) by compounding gamma steps
        (0.9, 0.89, ... down to 0.1, or 1.1, 1.2, ... up to 10) until it reaches or passes it.
        An image without visible pixels measures as black. */
    int setAverageLuminosity (XImage* image, int targetLuminosity, RenderContext* context);
}

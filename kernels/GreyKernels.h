#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The colour and tone kernels' greys: the class library's desaturate, the weighted grey
        conversions and the grey levels mapped through a gradient. The rules of ColourToneKernels.h hold.
    */

    /** desaturate of one row of stored words. */
    void desaturateLine (uint32_t* line, int count) noexcept;

    /** The class library's desaturate on the whole image: grey = (r + g + b) / 3 of the stored
        bytes for opaque and transparent pixels, of the un-premultiplied level for the others. */
    void desaturate (XImage& image) noexcept;

    /** Grey trunc (0.2125 r + 0.7154 g + 0.0721 b). Every tenth pixel; progress. */
    int grayscaleBT709 (XImage* image, RenderContext* context);

    /** Grey trunc (0.5 r + 0.419 g + 0.081 b). Every tenth pixel; progress. */
    int grayscaleRMY (XImage* image, RenderContext* context);

    /** Grey (77 r + 151 g + 28 b) >> 8. Every tenth pixel; progress. */
    int grayscaleNTSC (XImage* image, RenderContext* context);

    /** Grey from weights (equal when they sum to 0), in single precision, clamped to 0..255.
        Every tenth pixel; progress. */
    int grayscaleCustom (XImage* image, int redWeight, int greenWeight, int blueWeight, RenderContext* context);

    /** Each pixel takes the colour of the gradient's lookup table at its grey level, alpha kept.
        Every tenth pixel; progress. 2 also for a gradient without colours. */
    int mapGreyToGradient (XImage* image, const juce::ColourGradient& gradient, RenderContext* context);
}

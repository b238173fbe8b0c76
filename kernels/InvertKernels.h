#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The colour and tone kernels' inversions: the colours alone, in place or in bands side
        by side, and the colours with the alpha. The rules of ColourToneKernels.h hold.
    */

    /** Each channel becomes 255 - c, alpha kept. Every tenth row and pixel. */
    int invertColours (XImage* image, RenderContext* context);

    /** invertColours in bands of rows side by side: the same bytes over the kernel's extent.
        Bands not started once the context is cancelled stay as they were. */
    int invertColoursInBands (XImage* image, RenderContext* context);

    /** Colours and alpha inverted: alpha 0 becomes opaque white, opaque becomes 0, otherwise each
        channel ((255 - c) x (255 - a) + 127) >> 8 at alpha 255 - a. Every tenth row and pixel. */
    int invertColoursAndAlpha (XImage* image, RenderContext* context);
}

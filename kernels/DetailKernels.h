#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/ImageInterface.h"

namespace quill
{
    /*  Kernels that work on the detail of an image: the high-pass relief and the motion blur. The
        rules of KernelConventions.h hold. The motion blur reads its source through an
        ImageInterface (a SparseImage in the filters), so it may sample anywhere in the source while
        it writes only the destination's kernel extent.
    */

    /** The detail of the image as grey around mid-grey: per un-premultiplied channel
        (original - boxBlur (trunc (radius)) + 127) taken modulo 256, the three summed and divided
        by 3, written with the original's alpha. Cancel check every tenth row and column.
        0; 2 for a null image; 13 for a radius at or below 0 (image unchanged). */
    int highPass (XImage* image, float radius, RenderContext* context);

    /** Smears the source along the direction (cos a, -sin a) of `angleDegrees`: every pixel of
        the destination's kernel extent (at the area's canvas position) starts from the source's
        bilinear colour there and overlays 2 x distance + 1 samples from 1.5 x distance behind to
        0.5 x distance ahead, the sample k steps from the heaviest one weighted 1 / (|k| + 1). The
        streak length of each pixel varies by up to `variationPercent` from a random value of its
        position. With `wrap`, sample positions beyond a border come in from the opposite one
        (once), otherwise the bilinear sample clamps. Cancel check every tenth row, column and
        sample. 0; 2 for a null destination or source. */
    int motionBlur (const ImageInterface* source, XImage* destination, int distance, int angleDegrees,
                    int variationPercent, bool wrap, RenderContext* context);
}

#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The colour and tone kernels' alpha: keys that clear pixels by colour or luminance, the
        alpha multiplied by another image's luminance or a mask's alpha, made opaque, and the
        test whether an image is opaque. The rules of ColourToneKernels.h hold.
    */

    /** Chroma key: d = sqrt (sum of squared channel differences to the key / 196608); a pixel is
        keyed when (d x 100 <= tolerance) differs from invert. Keyed pixels become 0, or with
        returnMask the image becomes an opaque grey mask (keyed: trunc (d x 256), others: their
        alpha). Per row; progress. */
    int applyChromaKey (XImage* image, juce::Colour key, int tolerancePercent, bool invert,
                        bool returnMask, RenderContext* context);

    /** Pixels whose (r + g + b) / 3 lies below the minimum or above the maximum become 0.
        Per row; progress. */
    int applyLuminanceKey (XImage* image, int minimum, int maximum, RenderContext* context);

    /** Alpha multiplied by the red (grey when desaturated first) of the second image rescaled to
        this one's size; mode 1 inverts it. Every tenth pixel. 2 also without a second image;
        1 when the rescaled copy cannot be made. */
    int multiplyAlphaByLuminance (XImage* image, const XImage* second, int mode, bool greyFirst,
                                  RenderContext* context);

    /** Alpha multiplied by the mask's alpha (rescaled when its size differs); mode 1 inverts it.
        Every tenth pixel; progress. 2 also without a mask; 1 when the rescaled copy cannot be made. */
    int multiplyAlphaByMaskAlpha (XImage* image, const XImage* mask, int mode, RenderContext* context);

    /** multiplyAlphaByMaskAlpha in bands of rows side by side (kernels/SideBySide.h; a mask of
        another size rescaled first, as a whole): the same bytes over the kernel's extent, progress
        per row. Bands not started once the context is cancelled stay as they were. */
    int multiplyAlphaByMaskAlphaInBands (XImage* image, const XImage* mask, int mode, RenderContext* context);

    /** multiplyAlphaByMaskAlphaInBands in mode 0 with an opaque mask of the image's size, which it
        does not need: the same bytes. */
    int multiplyAlphaByOpaqueMaskInBands (XImage* image, RenderContext* context);

    /** True when every pixel of the image is opaque (bands of rows side by side). */
    bool isOpaqueInBands (const XImage& image);

    /** Sets the alpha byte of every pixel of the rectangle to 255, leaving the colour bytes as
        they are. No cancel checks. */
    int makeOpaque (XImage* image, PixelRectangle rectangle);
}

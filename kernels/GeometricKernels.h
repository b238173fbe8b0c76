#pragma once

#include "kernels/KernelConventions.h"
#include <memory>

namespace quill
{
    /*  Geometric kernels: scaled copies, mirroring and flipping, quarter turns, shifting, blending
        one image into another, and the checkerboard behind transparent pixels. They move pixels
        without changing colours (the quarter turn and the scaled copies aside, which pass colours
        through the premultiplied rounding or the resampler). The rules of KernelConventions.h hold.

        New images handed back through an out-argument belong to the caller; the out-argument is
        reset first, so it is null whenever the result is not ok.
    */

    /** Aspect modes of resizeKeepingAspect. */
    enum class AspectMode
    {
        asGiven = 0,            ///< width and height as given
        heightFromWidth = 1,    ///< height = trunc (image height x width / image width)
        widthFromHeight = 2     ///< width = trunc (image width x height / image height)
    };

    /** A resampled copy of the image at a size chosen by the aspect mode.
        0; 1 when no copy was made (also for a source or a result size that is empty);
        2 for a null image; 3 when the copy has no pixel memory. */
    int resizeKeepingAspect (const XImage* image, int width, int height, AspectMode mode,
                             std::unique_ptr<XImage>& result, juce::Graphics::ResamplingQuality quality);

    /** A copy whose longer side is `size`, aspect kept (square images give size x size), resampled
        with quality 1; reports 1 progress unit. 0; 1 when no copy was made (also for a size below 1
        or an empty image); 2 for a null image. */
    int createThumbnail (const XImage* image, int size, std::unique_ptr<XImage>& thumbnail, RenderContext* context);

    /** A copy of exactly width x height, resampled with quality 1; reports 1 progress unit.
        0; 1 when no copy was made (also for a size below 1); 2 for a null image. */
    int resizeToSize (const XImage* image, int width, int height, std::unique_ptr<XImage>& result, RenderContext* context);

    /** Mirrors left to right: in the kernel extent, pixel j of row i becomes pixel (width - 1 - j)
        of the original full row. Cancel check per row; progress per row. 0; 2 for a null image. */
    int mirrorHorizontal (XImage* image, RenderContext* context);

    /** Flips top to bottom: in the kernel extent, row i becomes the original row (height - 1 - i).
        Cancel check per row; progress per row. 0; 2 for a null image. */
    int flipVertical (XImage* image, RenderContext* context);

    /** Writes the source turned a quarter clockwise into the destination, which must be
        source height wide and source width high: source (x, y) goes to (height - 1 - y, x), passed
        through un-premultiplying and premultiplying again. A destination of another size is left
        alone. */
    void copyRotatedClockwise (const XImage& source, XImage& destination);

    /** Shifts the holder's image by whole pixels (dx, dy truncated toward zero): a positive dx
        moves the content right, a positive dy moves it up; uncovered pixels become transparent.
        The holder gets a new image of the same size. Cancel check before every tenth row (a cancel
        keeps what was copied). 0; 2 for an empty holder. */
    int offsetImage (std::unique_ptr<XImage>& holder, float dx, float dy, RenderContext* context);

    /** Blends the whole source into the destination at (x, y) with a blend mode and an opacity in
        percent; the blend's own result (8 for an unknown mode); 2 when an image is null. */
    int blendImageInto (XImage* destination, const XImage* source, int x, int y,
                        int blendMode, float opacityPercent, RenderContext* context);

    /** Fills the kernel extent with 8 x 8 squares of 0xFFD3D3D3 and white whose phase follows the
        area's absolute position (the square at column / 8 + row / 8 even is grey). Cancel check
        before each row of squares. 0; 2 for a null image. */
    int drawCheckerboard (XImage* image, RenderContext* context);
}

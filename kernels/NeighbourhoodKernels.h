#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  Neighbourhood kernels: an output pixel depends on the input pixels around it. The rules of
        KernelConventions.h hold; in addition:

        - They work in place. Their region is the kernel extent (the area's size at the image's
          top-left corner, clipped to the image); outside it the image is left alone. Reads reach
          outside the region into the rest of the image (the percentile filter alone reads only
          inside the region), so a tile computed with a margin as wide as the kernel's reach gives
          the same pixels as the whole image. `mosaic` alone works in the area's absolute
          coordinates.
        - Their cost per pixel does not grow with the radius where the text promises it: the box
          blur runs sums, the Gaussian is applied as two one-dimensional passes, the percentile
          filter updates its histograms with the cells that enter and leave its disc.
    */

    /** Box blur of radius r on the stored (premultiplied) bytes: a horizontal pass of windows of
        2r + 1 pixels, then a vertical one, each sum divided by 2r + 1 (truncated). Positions
        beyond the image repeat its edge pixels. A radius of 0 or less leaves the image unchanged.
        Cancel check before every tenth row of each pass. 0; 2 for a null image. */
    int boxBlur (XImage* image, int radius, RenderContext* context);

    /** boxBlur of the whole image (no context: no area, no cancel) with its rows, then blocks of
        its columns, shared out over the side-by-side threads: the bytes of boxBlur on any
        number of threads. A small image goes to boxBlur on the calling thread. 0; 1 without
        memory for the threads' rows (the image then part blurred); 2 for a null image. */
    int boxBlurSideBySide (XImage* image, int radius);

    /** Gaussian blur: the normalised Gaussian of sigma = radius on a square of side
        trunc (2 x radius + 1) cells, centred at cell side / 2, applied to all four stored bytes
        of every pixel of the region; cells beyond the image are left out (not renormalised). Each
        sum is rounded to nearest (halves to even), 255 and above giving 255.
        0; 2 for a null image; 13 for a radius at or below 0 (image unchanged). */
    int gaussianBlur (XImage* image, float radius, RenderContext* context);

    /** 3 x 3 sharpen of the un-premultiplied colour, blended over the image (normal mode) with
        the strength as opacity percent. The four edge neighbours inside the image weigh
        -alpha / 255 each, the centre 1 minus their sum. Cancel check every tenth row and pixel;
        progress of the image width per row. 0; 2 for a null image; 1 when a step fails. */
    int sharpen3x3 (XImage* image, float strengthPercent, RenderContext* context);

    /** Percentile filter over a disc of radius r (a radius of 0 is one pixel; below 0 nothing
        happens): each of alpha and the un-premultiplied red, green and blue becomes the smallest
        level reached by max (percentile x E / 100, 1) of the E disc pixels inside the region.
        Percentile 0 is the minimum, 100 the maximum (values beyond are clamped), 50 the median.
        Cancel check per row and per pixel. 0; 2 for a null image. */
    int percentileFilter (XImage* image, int radius, int percentile, RenderContext* context);

    /** Emboss: the colours are inverted, a copy of the original shifted by depth / 2 right and
        down (left and up for a negative depth) is blended over at 50 %, and the image is
        desaturated. 0; 2 for a null image; 1 when a step fails. */
    int emboss (XImage* image, int depth, RenderContext* context);

    /** Mosaic of square tiles of side n on the grid anchored at the canvas origin (the area's
        absolute position): each tile takes the mean of its pixels inside the area that are not
        fully transparent; the region is cleared to the background colour and each tile drawn as
        a square of side n x (100 - gap) / 100 at its grid position. A tile size below 1 is taken
        as 1, the gap is clamped to 0..100. Cancel check per tile row. 0; 2 for a null image. */
    int mosaic (XImage* image, int tileSize, float gapPercent, juce::Colour background, RenderContext* context);

    /** mosaic from one picture into another, so that a tile of the output reads only the cells
        it shows and writes only its own pixels: `source` holds the canvas rectangle `sourceArea`
        (its top-left pixel is the rectangle's), `target` receives `targetArea`. The cells that
        meet targetArea take the mean of their pixels inside sourceArea; the target is painted as
        mosaic paints its region. With a source over mosaicCellsAround (targetArea) clipped to the
        canvas, a tile gets the pixels of the whole picture's mosaic. 0; 1 when out of memory. */
    int mosaicInto (const XImage& source, juce::Rectangle<int> sourceArea, XImage& target, juce::Rectangle<int> targetArea,
                    int tileSize, float gapPercent, juce::Colour background, RenderContext* context);

    /** The means mosaicInto gives the cells of side tileSize (below 1: 1) that meet `area`, row
        by row and across each row: of each cell's pixels in `source` (which holds the canvas
        rectangle `sourceArea`) that are not fully transparent, transparent for a cell with none.
        Integer sums, so a cell's mean does not depend on which rectangle around it was pulled.
        0 (`means` empty when cancelled or for an empty area); 1 when out of memory. */
    int mosaicMeans (const XImage& source, juce::Rectangle<int> sourceArea, juce::Rectangle<int> area, int tileSize,
                     std::vector<juce::Colour>& means, RenderContext* context);

    /** The painting half of mosaicInto: the target (holding `targetArea`) cleared to the
        background unless `clear` is false, and each cell meeting targetArea drawn with its mean
        from `means` (in mosaicMeans' order over targetArea; a transparent mean draws nothing),
        the squares clipped to the canvas rectangle `clip`. No two cells' squares share a pixel,
        so cells may be drawn in several calls in any order. 0. */
    int mosaicPaint (XImage& target, juce::Rectangle<int> targetArea, juce::Rectangle<int> clip, int tileSize,
                     const juce::Colour* means, float gapPercent, juce::Colour background, bool clear, RenderContext* context);

    /** The union of the mosaic cells of side tileSize (below 1: 1) that meet the area; empty for
        an empty area. */
    juce::Rectangle<int> mosaicCellsAround (juce::Rectangle<int> area, int tileSize) noexcept;
}

#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /** The regions of a picture already mapped to a few colours: every 4-connected patch of one
        colour is a region. A region whose rim (its pixels that touch another region or the image
        border) has fewer than `minimumRim` pixels is dissolved: its pixels take the colour of the
        nearest kept region, so what is left follows the picture's patches and covers it all. */
    struct CutoutRegions
    {
        int width = 0, height = 0;
        std::vector<uint32_t> colours;      ///< the distinct words of the picture, in scan order
        std::vector<uint16_t> index;        ///< per pixel, its colour's position in `colours`
        int regionCount = 0;                ///< patches found
        int keptCount = 0;                  ///< patches kept (at least one)
    };

    /** The regions of `mapped` (see CutoutRegions). Empty (width 0) when cancelled. */
    CutoutRegions findCutoutRegions (const XImage& mapped, int minimumRim, RenderContext* context);

    /** Fills `dst` with the regions scaled by `scale` (output pixels per region pixel), their
        borders rounded by a blur of each colour's share of `smoothing` region pixels (0: the
        patches' own steps) and the borders blended over one output pixel. Every pixel is covered.
        Rows are split between `workers` threads; the bytes do not depend on how many. False when
        cancelled (dst then partly filled). */
    bool fillCutoutRegions (XImage& dst, const CutoutRegions& regions, float smoothing, float scale,
                            int workers, RenderContext* context);
}

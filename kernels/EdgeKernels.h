#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /** The key the majority filter counts colours by: the stored word with the lowest three bits
        of red, green and blue dropped, alpha kept. */
    constexpr uint32_t majorityKey (uint32_t word) noexcept    { return word & 0xfff8f8f8u; }

    /** Majority filter over the kernel extent (the block): each pixel becomes the most frequent
        key of the disc of the radius around it (cells inside the block only), when that key
        occurs at least twice; otherwise it keeps its value. The disc is the cells a white ellipse
        drawn over a (2r + 1)² square covers clearly. The histogram slides along each row with the
        cells that enter and leave the disc; among equal counts the key met first in the disc's
        row order wins, so the choice does not depend on where a tile's rows begin. The radius is at most 20 (larger acts as
        20; 0 or less changes nothing). With `blurEdges` a second pass makes every pixel that has
        a differing neighbour among its eight the mean of the 2 x 2 stored words ending at it
        (coordinates below 0 taken as 0). Cancel check every tenth row and every tenth entering
        or leaving cell; the blur pass every tenth row and pixel. 0; 2 for a null image. */
    int applyMajority (XImage* image, int radius, bool blurEdges, RenderContext* context);
}

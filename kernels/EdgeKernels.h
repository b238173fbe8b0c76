#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/ImageInterface.h"
#include <vector>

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

    /** applyMajority as first written, with a hashed histogram and the disc scanned for every
        pixel's winner: the fast form is held to its bytes. */
    int applyMajorityLiteral (XImage* image, int radius, bool blurEdges, RenderContext* context);

    /** Edge lines of an image, black on white, written back as opaque grey: the desaturated image
        convolved with a difference of Gaussians (sigma and sigma x ratio, side trunc (2 sigma
        ratio + 0.5) + 1) over the whole image, or with the fixed 7 x 7 mask over the context's
        area; sums keep their low 8 bits when negative (-1 reads 255), which is what marks the
        lines; then made opaque, thresholded at 254, gaps filled (2) and inverted. 0; 2 for a
        null image. */
    int detectEdges (XImage* image, float sigma, float ratio, bool fixedKernel, RenderContext* context);

    /** The angle (radians) for a stroke at (x, y): the direction of the most similar of eight
        symmetric pixel pairs (squared RGB distance, the first of equal ones), plus 1.57. */
    float edgeAngleAt (const ImageInterface& image, int x, int y);

    /** edgeAngleAt over `colourAt (x, y)`, the un-premultiplied 0xAARRGGBB word of a pixel. */
    template <typename ColourAt>
    float edgeAngleOf (ColourAt&& colourAt, int x, int y)
    {
        struct Pair { int x1, y1, x2, y2; float angle; };
        static constexpr Pair pairs[] = { { -2, 2, 2, -2, 0.785f }, { 0, 2, 0, -2, 1.57f }, { -1, 2, 1, -2, 1.1775f }, { -2, 1, 2, -1, 0.3925f },
                                          { -2, 0, 2, 0, 0.0f }, { -2, -1, 2, 1, 2.7475f }, { -2, -2, 2, 2, 2.355f }, { -1, -2, 1, 2, 1.9625f } };
        int best = 195075;
        float angle = 0.0f;
        for (const auto& p : pairs)
        {
            const uint32_t a = colourAt (x + p.x1, y + p.y1), b = colourAt (x + p.x2, y + p.y2);
            const int dr = (int) ((a >> 16) & 0xff) - (int) ((b >> 16) & 0xff);
            const int dg = (int) ((a >> 8) & 0xff) - (int) ((b >> 8) & 0xff);
            const int db = (int) (a & 0xff) - (int) (b & 0xff);
            const int d = dr * dr + dg * dg + db * db;
            if (d < best)
            {
                best = d;
                angle = p.angle;
            }
        }
        return angle + 1.57f;
    }
}

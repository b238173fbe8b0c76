#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/XPalette.h"

namespace quill
{
    /*  The watercolour wash and the plasma texture. The rules of KernelConventions.h hold.
    */

    /** The side of generatePlasmaCloud's square: the power of two above the longer side, at most
        1024 (300 gives 512, 512 gives 1024). */
    int plasmaSide (int width, int height) noexcept;

    /** How far paintSimpleWatercolour's stages reach beyond a pixel: the majority radius (one more
        with blurred edges), and with edge darkening the Sobel step, the thickening and the blur
        (1 + radius + radius + 1). A tile computed with this margin equals the whole image. */
    int simpleWatercolourReach (int simplificationRadius, bool blurEdges, bool edgeDarkening, int darkeningRadius) noexcept;

    /** Flat watercolour washes over the kernel extent, in place: an opaque white working copy
        takes the nearest underpaint colour of every pixel (distances on the stored bytes), every
        pixel is mixed half and half with its nearest main colour, the colour regions are
        simplified by applyMajority, the region borders are darkened (Sobel edges at 51, thickened
        by the radius, box-blurred by radius + 1, laid over in SoftLight at the level percent) and
        brightness and saturation are raised. The result is opaque. 0 (also after a cancel, the
        image then unchanged); 2 for a null image or when any of the three palettes is missing or
        has no colours (image unchanged). */
    int paintSimpleWatercolour (XImage* image, const XPalette* mainPalette, const XPalette* underpaintPalette,
                                const XPalette* turbulencePalette, int simplificationRadius, bool edgeDarkening,
                                int darkeningRadius, int darkeningLevel, int extraBrightness, int extraSaturation,
                                bool blurEdges, RenderContext* context);

    /** A new square plasma texture of plasmaSide (width, height): its corners take the palette's
        colours 0, 1, 2, 3 (repeated cyclically; an empty or missing palette gives four colours
        drawn from the seed), the square is subdivided depth first, every edge midpoint the mean of
        its ends and every centre the mean of the diagonal means displaced by roughness percent of
        the seeded table's value at that pixel; then a box blur of radius 1. The same arguments
        always give the same texture. A cancel returns the texture as far as it got. */
    std::unique_ptr<XImage> generatePlasmaCloud (int width, int height, const XPalette* palette, int roughness,
                                                 int seed, RenderContext* context);

    /** Fills the image with a texture stretched over a picture of width x height: the pixel at
        (i, j), whose place in the picture is origin + (i, j), takes sampleBilinear (texture,
        texture width x (origin.x + i) / width, texture height x (origin.y + j) / height), in
        single precision. Cancel check every tenth row. 0; 2 for a null image, an empty texture
        or a picture side below 1. */
    int sampleTextureInto (XImage* image, const XImage& texture, juce::Point<int> origin, int width, int height,
                           RenderContext* context);
}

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

    /** Reads an image that hands out its stored (premultiplied) words, such as a SparseImage, as
        the un-premultiplied colours the kernels expect. */
    class UnpremultipliedReader : public ImageInterface
    {
    public:
        explicit UnpremultipliedReader (const ImageInterface& premultiplied) : image (premultiplied) {}
        juce::Colour getPixelAt (int x, int y) const override
        {
            return juce::Colour (unpremultiplyARGB (image.getPixelAt (x, y).getARGB()));
        }
        juce::Colour getPixelAtClamped (int x, int y) const override
        {
            return juce::Colour (unpremultiplyARGB (image.getPixelAtClamped (x, y).getARGB()));
        }
        int getWidth() const override   { return image.getWidth(); }
        int getHeight() const override  { return image.getHeight(); }

    private:
        const ImageInterface& image;
    };

    /** Moves every pixel of the destination's kernel extent (at the area's canvas position) by a
        seeded noise field, the same offset on both axes: a main noise of amplitude `distortion`
        scaled by the source's longer side and `strength`, plus a detail noise of `roughness`
        octaves. The colour comes from the source at the moved position, bilinear with
        `interpolate`, else the nearest pixel clamped into the source. Distortion and roughness 0
        copy the source. Cancel check per row. 0; 2 for a null destination or source. */
    int distortWithNoise (const ImageInterface* source, XImage* destination, double distortion, int roughness,
                          int seed, float strength, bool interpolate, RenderContext* context);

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

    /*  How motionBlur computes it: with no variation and an opaque source around the area, the
        overlays come to the mean of the samples from 0.5 x distance behind the pixel to 0.5 x
        distance ahead (the heaviest one, opaque, covers all before it), which it takes from the
        plain pixels: streaks under 24 pixels sample by sample, longer ones by running sums along
        the direction at a cost per pixel that does not grow with the distance (the integral
        along the line: within a level of the samples' mean on smooth shading, a few levels on
        hard edges). The per-sample form rounds down at every blend and overlay and weighs with
        8-bit alphas, so it lies up to a dozen levels and more below that mean on long streaks;
        wrapped positions blend the opposite sides where it clamps within the last pixel.
        Otherwise (a varying length, a source that is not opaque) it overlays every sample as
        motionBlurBySamples does. */

    /** motionBlur as the per-sample overlays described above, for every source and setting. */
    int motionBlurBySamples (const ImageInterface* source, XImage* destination, int distance, int angleDegrees,
                             int variationPercent, bool wrap, RenderContext* context);
}

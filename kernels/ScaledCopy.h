#pragma once

#include "foundation/XImage.h"
#include <memory>

namespace quill
{
    /*  Scaled copies without the class library's generic transformed drawing.

        JUCE draws an image scaled with its medium or high resampling quality as a bilinear
        interpolation, and with its low quality as the nearest pixel, at sample positions that
        come from a fixed-point stepping along each span. That depends on one axis alone, so the
        same pixels come from two separable passes over tables of positions computed exactly as
        the drawing computes them; a halving is then an exact 2 x 2 mean and a doubling a 3:1
        interpolation on each axis.

        One difference from the drawing, on purpose: its path edge covers the last column only
        254/256, so an opaque picture would come out with alpha 253 down its right edge. Here
        every pixel is covered fully: the last column is its sample as it stands, the drawn byte
        being (254 * byte) >> 8 of it.
    */

    /** The pixels `image.createCopy (width, height, quality)` draws, byte for byte except for the
        last column, which is covered fully (see above); the other pixels match wherever the
        drawing's path edge falls on the last column's last 1/256, as it does for the sizes
        pictures have. Null for sizes of 2^20 or more, when the new image gets no pixel memory (the
        caller then draws it), and for the image's own size, which createCopy copies plainly. */
    std::unique_ptr<XImage> makeSeparableScaledCopy (const XImage& image, int width, int height,
                                                     juce::Graphics::ResamplingQuality quality = juce::Graphics::mediumResamplingQuality);

    /** Whether makeSeparableScaledCopy from sourceWidth x sourceHeight to width x height is an exact
        halving: every pixel the rounded mean of a 2 x 2 block, which halveRowPair gives row by row
        (so that a picture can be halved as its rows come, without the whole of it). */
    bool scaledCopyHalves (int sourceWidth, int sourceHeight, int width, int height,
                           juce::Graphics::ResamplingQuality quality);

    /** Row y of such a halving, `width` pixels, from source rows 2y (`top`) and 2y + 1. */
    void halveRowPair (const juce::uint32* top, const juce::uint32* bottom, juce::uint32* out, int width) noexcept;
}

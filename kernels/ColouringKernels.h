#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/ImageInterface.h"
#include <memory>
#include <optional>

namespace quill
{
    /*  Small image operations shared by several kernels and tools: tinting an image or a brush
        stamp, the frame mask, the mean colour and contrast of a rectangle, the plasma's jittered
        mean colour, bilinear sampling, drawing through an affine transform and turning a loaded
        image upright. The rules of KernelConventions.h hold; only colorizeImage and drawFrame take
        a context. Colours are un-premultiplied class-library colours.
    */

    /** Tints every pixel of the image (cancel check every tenth row and pixel; a cancel leaves it
        partly tinted). Mode 1: the colour at alpha colour alpha x source red >> 8 (the source's
        un-premultiplied red is the coverage). Otherwise each channel c mixes with the colour's k as
        (c x k + (255 - c) x 256) >> 8 (white takes the colour, black turns white) at the colour's
        alpha. */
    void colorizeImage (XImage* image, juce::Colour colour, int mode, RenderContext* context);

    /** Tints a brush stamp into the destination from a source at least as large (a smaller one
        tints only the overlap). Mode 1: the colour at alpha (colour alpha x stored source red) >> 8.
        Otherwise an HSL tint: the colour's hue and saturation with lightness (grey + L) / 2, grey
        being the mean of the source's stored bytes, at alpha colour alpha x source alpha >> 8. */
    void colorizeStamp (XImage* destination, juce::Colour colour, const XImage* source, int mode);

    /** The frame mask: the region (area or whole image) white, then a black rectangle (rounded
        with the corner size when asked) inset by the frame width from the canvas edges, placed
        by the area's canvas position. Without a canvas size the image's size is the canvas.
        Reports the area's pixel count. 0; 2 without an image. */
    int drawFrame (XImage* image, std::optional<juce::Point<int>> canvasSize, int frameWidth, bool rounded,
                   int cornerSize, RenderContext* context);

    /** Mean colour and grey contrast of the pixels in x0..x1, y0..y1 (bounds included), read as
        un-premultiplied colours (transparent outside the image). The running largest and smallest
        grey start at 0 and 255 and are zeroed by any pixel that is not fully opaque. An empty
        rectangle gives transparent black and contrast 0. */
    void regionMeanAndContrast (const ImageInterface& image, int x0, int y0, int x1, int y1,
                                juce::Colour& meanColour, int& contrast);

    /** The plasma subdivision's midpoint colour: opaque white with `white`, otherwise the
        channel means, each non-zero one of red, green and blue jittered by
        (v x r - v / 2) x roughness / 100 with the random value r in [0, 1), kept in 0..255; opaque. */
    juce::Colour plasmaMidColour (juce::Colour a, juce::Colour b, float roughnessPercent, bool white, float random) noexcept;

    /** Bilinear sample of un-premultiplied colours at (x, y); columns and rows are clamped into the
        image, so beyond the last column the edge repeats. Transparent black for an empty image. */
    juce::Colour sampleBilinear (const ImageInterface& image, double x, double y);

    /** The image drawn through the transform into a new image the size of the transformed
        bounds, shifted so that they start at (0, 0). Null for the identity transform: the image
        itself is then the result (the caller keeps owning it either way). Quarter turns with
        whole-pixel placement move pixels exactly. */
    std::unique_ptr<XImage> transformImage (const XImage& image, const juce::AffineTransform& transform);

    /** A new image of the image rotated by the angle (radians, clockwise on screen) about the
        origin, the size of the rotated bounds. */
    std::unique_ptr<XImage> rotateImage (const XImage& image, float angleRadians);

    /** Turns an image upright for an Exif orientation value (2 mirror, 3 half turn, 4 flip,
        5 mirror then three quarter turns, 6 quarter turn, 7 mirror then quarter turn,
        8 three quarter turns; others nothing). Rotations replace the holder's image. 0, or the
        mirror or flip kernel's result; 2 for an empty holder with an orientation that acts. */
    int applyExifOrientation (std::unique_ptr<XImage>& image, int orientation);
}

#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/XImage.h"
#include <memory>
#include <vector>

namespace quill
{
    /*  Stamps: a brush tip is grey artwork whose red channel is the paint's coverage; a stamp is a
        tip coloured with one colour, drawn source-over through a transform, bilinearly in global
        coordinates, so that a stamp comes out the same in every tile that shows it. The rules of
        BrushStrokeKernels.h hold.
    */

    /** The brush tips a painting stamps from: loaded once, then only read, so that every tile of
        a render (and a tile still running after a reload) stamps from the same images. */
    using BrushTips = std::vector<std::unique_ptr<XImage>>;
    using SharedBrushTips = std::shared_ptr<const BrushTips>;

    /** Replaces what `out` holds with a new stamp of the source's size coloured by the colour
        (colorizeStamp): mode 1 gives the colour at alpha colour alpha x source red / 256,
        premultiplied; other modes an HSL tint. A null source leaves `out` empty. */
    void createColoredMask (std::unique_ptr<XImage>& out, juce::Colour colour, const XImage* source, int mode);

    /** Draws the stamp (premultiplied) source-over through a transform from stamp to global
        coordinates, the image's pixel (0, 0) lying at `origin`: every pixel is the bilinear
        sample at its centre mapped back, worked out in global coordinates, so a stamp comes out
        the same in every tile that shows it. */
    void drawStampTransformed (XImage& image, const XImage& stamp, const juce::AffineTransform& toGlobal, juce::Point<int> origin);

    /** The same, drawing only the pixels inside `clip` (image coordinates); each of them comes
        out as without the clip. */
    void drawStampTransformed (XImage& image, const XImage& stamp, const juce::AffineTransform& toGlobal, juce::Point<int> origin,
                               juce::Rectangle<int> clip);

    /** A brush tip's coverage (its red channel) with a transparent pixel around it: made once,
        stamped in any colour, mirrored or flipped, without a coloured copy per stamp. */
    class CoverageStamp
    {
    public:
        explicit CoverageStamp (const XImage& tip);

        /** The tip's size. */
        int getWidth() const noexcept                { return width; }
        int getHeight() const noexcept               { return height; }

        /** (width + 2) x (height + 2) coverage values, row by row, the tip's pixel (0, 0) at (1, 1),
            each the byte offset of its entry in StampColours::texels (the coverage x 16), so that a
            texel is read without a shift. */
        const uint16_t* getPaddedSlots() const noexcept { return slots.data(); }

    private:
        int width, height;
        std::vector<uint16_t> slots;
    };

    /** The premultiplied word of every coverage byte for one colour at an opacity: the words
        createColoredMask (mode 1) and then multiplyImageAlpha by the opacity give. */
    struct StampColours
    {
        StampColours (juce::Colour colour, float opacity) noexcept;
        uint32_t words[256];
        /** The same words in the drawer's own form. */
        alignas (16) unsigned char texels[256][16];
    };

    /** Draws the coverage in the colours exactly as drawStampTransformed draws the coloured
        stamp (mirrorHorizontal-ed and flipVertical-ed first, as asked), inside `clip`. */
    void drawCoverageStampTransformed (XImage& image, const CoverageStamp& stamp, const StampColours& colours, bool mirrored,
                                       bool flipped, const juce::AffineTransform& toGlobal, juce::Point<int> origin,
                                       juce::Rectangle<int> clip);

    /** Multiplies every stored channel (the alpha and the premultiplied colour) by the factor,
        clamped to 0..1. */
    void multiplyImageAlpha (XImage& image, float factor);

    /** The pixels of an image (its bounds given, its pixel (0, 0) at `origin`) that a stamp of
        sw x sh drawn through the transform can touch. */
    juce::Rectangle<int> stampBoundsIn (juce::Rectangle<int> imageBounds, int sw, int sh, const juce::AffineTransform& toGlobal,
                                        juce::Point<int> origin);

    /** drawCoverageStampTransformed at the single pixels (xs[i], ys[i]), i < n, given the
        transform's inverse (from global to stamp coordinates): each pixel is tested against the
        stamp and comes out as drawing over a part that holds it draws it. For a painter whose
        pixels lie scattered on rows of their own (the inverse worked out once for them all); xs
        and ys hold three more values past n (read, never drawn). */
    void drawCoverageStampAtPixels (XImage& image, const CoverageStamp& stamp, const StampColours& colours, bool mirrored,
                                    bool flipped, const juce::AffineTransform& toStamp, juce::Point<int> origin,
                                    const int32_t* xs, const int32_t* ys, int n);
}

#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/XImage.h"
#include <memory>
#include <vector>

namespace quill
{
    /*  The colours a brush stroke takes: the mean of the pass's block below it, aligned to the
        canvas so that every tile sees the same samples, and snapped to a palette's nearest. The
        rules of BrushStrokeKernels.h hold.
    */

    /** The colour of the array nearest to the colour: squared RGB distance, or with useLuminosity
        3 x (difference of HSL lightness bytes) squared; the first of equal ones, and only one
        nearer than 195075 wins; transparent black for an empty array. */
    juce::Colour findNearestPaletteColour (juce::Colour colour, const juce::Array<juce::Colour>& colours, bool useLuminosity);

    /** The colour sample of a brush pass at factor k, aligned to the canvas: the pixel (i, j)
        is the mean (of the premultiplied bytes) of the k x k block of the image at global
        (i x k, j x k), so every tile sees the same samples whatever its origin. `origin` is the
        global position of the image's pixel (0, 0). The image is read as samples are asked
        for, so it must outlive the sample. */
    class AlignedPassSample : public ImageInterface
    {
    public:
        AlignedPassSample (const XImage& image, juce::Point<int> origin, int factor);

        /** The sample covering the image position (x, y), transparent beyond the image. */
        juce::Colour sampleAt (int x, int y) const;

        /** The sample grid index of an image position. */
        juce::Point<int> cellOf (int x, int y) const noexcept;

        juce::Colour getPixelAt (int x, int y) const override;
        juce::Colour getPixelAtClamped (int x, int y) const override;
        int getWidth() const override                                { return width; }
        int getHeight() const override                               { return height; }

    private:
        /** Works out the mean of block (i, j) the first time it is asked for: the strokes read
            only the blocks at their cells and around them. */
        void average (int i, int j) const noexcept;

        int k, width = 1, height = 1;
        juce::Point<int> first;     // the global block index of the sample grid's (0, 0)
        juce::Point<int> origin;
        const XImage& source;
        std::unique_ptr<XImage> samples;            // none at factor 1: the image is read
        mutable std::vector<uint8_t> ready;
    };
}

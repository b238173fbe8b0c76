#pragma once

#include "kernels/patches/PatchSearch.h"

namespace quill
{
    class ImageInterface;

    /** The working object of smart tiling: the source as an RGB buffer with its search pyramid,
        and the feathering weights of the current overlap, with which chosen patches are pasted
        into an RGB output buffer.

        Blending computes, per channel, trunc (existing x wExisting + new x wNew + 0.5) in single
        precision. Along one direction the new patch weighs ramp[i] at the i-th row or column
        counted from the placed neighbour and the pixel already there ramp[o - 1 - i]; a corner
        with neighbours on both of its sides reads the corner table from its outer corner.
    */
    class TextureQuilter
    {
    public:
        TextureQuilter() = default;
        ~TextureQuilter();

        /** Reads the image (un-premultiplied, alpha dropped) into the source buffer and builds the
            pyramid with max (1, levels) levels over it. */
        void init (const ImageInterface& image, int levels);

        /** Destroys the pyramid and frees the source buffer. */
        void release();

        /** Edge ramp[k] = (k + 1) x (1 / (o + 1)) and the o x o corner table, whose cell (r, c)
            is d1 / (d1 + d2) for d1 = sqrt ((r + 1)^2 + (c + 1)^2), d2 = sqrt ((o - r)^2 + (o - c)^2),
            with cell (o - 1 - r, o - 1 - c) holding exactly 1 minus cell (r, c). */
        void buildBlendRamps (int overlap);

        /** Frees the ramps. */
        void releaseBlendRamps();

        /** Pastes a source patch into the output: masked regions 0 to 7 are feathered into what is
            there, the others and the centre copied. Source regions step by the source row length,
            output regions by the output row length. */
        void pastePatch (int mask, int overlap, int inner, const PatchRegions& source, const PatchRegions& output) const;

        /** Copies rows x width RGB pixels from source to output. */
        void copyBlock (int width, int rows, const uint8_t* source, uint8_t* output) const noexcept;

        /** Feathers rows x width source pixels into the output; h is +1 for a neighbour on the
            left, -1 on the right, 0 for none; v is +1 above, -1 below, 0 for none. With neither,
            the block is copied. */
        void blendBlock (int width, int rows, const uint8_t* source, uint8_t* output, int h, int v) const noexcept;

        void setOutputRowLength (int bytes) noexcept        { outputRowLength = bytes; }
        int getOutputRowLength() const noexcept             { return outputRowLength; }
        int getSourceRowLength() const noexcept             { return sourceRowLength; }
        int getSourceWidth() const noexcept                 { return sourceWidth; }
        int getSourceHeight() const noexcept                { return sourceHeight; }
        const std::vector<uint8_t>& getSourcePixels() const noexcept { return sourcePixels; }
        PatchPyramid& getRoot() noexcept                    { return root; }
        const std::vector<float>& getEdgeRamp() const noexcept   { return edgeRamp; }
        const std::vector<float>& getCornerTable() const noexcept { return cornerTable; }

    private:
        PatchPyramid root;
        std::vector<uint8_t> sourcePixels;
        int sourceWidth = 0, sourceHeight = 0;
        int sourceRowLength = 0;
        int outputRowLength = 0;
        int rampOverlap = 0;
        std::vector<float> edgeRamp;
        std::vector<float> cornerTable;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextureQuilter)
    };
}

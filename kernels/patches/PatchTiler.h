#pragma once

#include "kernels/patches/TextureQuilter.h"
#include "foundation/XImage.h"

namespace quill
{
    class RenderContext;

    /** Grows an image of at least a requested size out of square patches of a source (the tile
        filter's "Smart" tiling): a grid of cells that overlap by a fixed margin is filled in a
        spiral from the centre cell, each patch chosen so that its overlap with the patches already
        placed matches (coarse-to-fine over the source pyramid, with a tolerance that lets it pick
        at random among good matches), and the overlaps are feathered.

        Build it from a source once, run createTiledImage as often as needed, then release it.
        All random choices of a run come from the pyramid root's generator, so a non-zero seed
        repeats the same image for the same source and settings. A run touches only this tiler
        and its own buffers: use one tiler per thread.
    */
    class PatchTiler
    {
    public:
        PatchTiler() = default;

        /** Reads the source and builds the search pyramid (the tile filter passes 4 levels). */
        void buildFromImage (const ImageInterface& image, int levels);

        /** Frees the pyramid and the source buffer. */
        void release();

        /** The tiled image, C x S + O by R x S + O pixels for the rounded patch size P and overlap
            O (S = P - O, C and R the fewest cells that reach width and height), owned by the
            caller; null when the source is not larger than the rounded patch in both directions,
            when the patch rounds to nothing, or when the output would be larger than 65535 pixels
            on a side. A cancelled run returns its image as far as it got (cells never placed are
            black, pixels never transferred transparent).
            @param tolerance       the share of the overlap's energy a mismatch may reach and
                                   still count as good (0 takes the best candidate every time)
            @param candidateCount  how many coarse candidates are checked at full resolution
                                   (at least 1)
            @param seed            non-zero: the run is repeatable; 0 keeps the generator's state */
        std::unique_ptr<XImage> createTiledImage (int width, int height, int patchSize, int overlap,
                                                  float tolerance, int candidateCount, int seed,
                                                  RenderContext* context);

        /** The largest output side a run makes. */
        static constexpr int maxOutputSide = 65535;

        /** The grid of the last run and the cells in the order they were placed (the first is
            the start cell), with the neighbour mask each was placed with (0 for the first). */
        struct Placement { int column, row, mask; };
        const std::vector<Placement>& getLastPlacements() const noexcept { return placements; }
        int getLastColumns() const noexcept  { return lastColumns; }
        int getLastRows() const noexcept     { return lastRows; }

        TextureQuilter& getQuilter() noexcept { return quilter; }

    private:
        TextureQuilter quilter;
        std::vector<Placement> placements;
        int lastColumns = 0, lastRows = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchTiler)
    };
}

#pragma once

#include "base/QuillJuce.h"
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quill
{
    /*  The search for matching patches behind the tile filter's smart tiling.

        Pixel buffers here are plain RGB: 3 bytes a pixel (red, green, blue, un-premultiplied),
        rows top to bottom, with the row length in bytes given beside each buffer.

        A square patch of size P with overlap o is cut into nine regions, numbered so that region
        k is bit k of a neighbour mask (the centre has no bit):

            0 top-left (o x o)     1 top (I x o)        2 top-right (o x o)
            3 left (o x I)                              4 right (o x I)
            5 bottom-left (o x o)  6 bottom (I x o)     7 bottom-right (o x o)
            8 centre (I x I)                                    with I = P - 2o

        A placed neighbour sets the bits of the regions that overlap it: left 0x29, right 0x94,
        above 0x07, below 0xE0.
    */
    namespace PatchMask
    {
        enum : int
        {
            left  = 0x29,
            right = 0x94,
            above = 0x07,
            below = 0xE0
        };
    }

    /** The nine region starts of one patch inside one RGB buffer, in region order; null for the
        regions that have no pixels (1, 3, 4, 6 and 8 when P - 2o <= 0). */
    struct PatchRegions
    {
        std::array<uint8_t*, 9> region {};

        uint8_t* operator[] (int k) const noexcept { return region[(size_t) k]; }

        /** The regions of the patch (P, o) whose top-left pixel is (x, y) in a buffer of the given
            size. The right and bottom strips start at x + P - o and y + P - o, or at column / row 0
            when that is not inside the buffer. */
        static PatchRegions locate (uint8_t* buffer, int bufferWidth, int bufferHeight,
                                    int patchSize, int overlap, int x, int y) noexcept;
    };

    /** Every position of a patch (P, o) in one RGB buffer: (width - P + 1) x (height - P + 1)
        positions, indexed y x (width - P + 1) + x. Invalid when width - P or height - P is not
        positive. Regions are located on demand rather than stored per position. */
    class PatchGrid
    {
    public:
        PatchGrid() = default;

        /** Builds the grid over a buffer of width x height pixels with row length 3 x width. */
        void build (uint8_t* buffer, int width, int height, int patchSize, int overlap) noexcept;

        bool isValid() const noexcept               { return valid; }
        int getPatchSize() const noexcept           { return patchSize; }
        int getOverlap() const noexcept             { return overlap; }
        int getInnerSize() const noexcept           { return inner; }
        int getMaxX() const noexcept                { return maxX; }
        int getMaxY() const noexcept                { return maxY; }
        int getPositionCount() const noexcept       { return valid ? (maxX + 1) * (maxY + 1) : 0; }
        int getRegionWidth (int k) const noexcept   { return regionWidth[(size_t) k]; }
        int getRegionHeight (int k) const noexcept  { return regionHeight[(size_t) k]; }
        int getRowLength() const noexcept           { return 3 * bufferWidth; }

        /** The regions of the position (x, y), 0 <= x <= maxX, 0 <= y <= maxY. */
        PatchRegions regionsAt (int x, int y) const noexcept
        {
            return PatchRegions::locate (buffer, bufferWidth, bufferHeight, patchSize, overlap, x, y);
        }

    private:
        uint8_t* buffer = nullptr;
        int bufferWidth = 0, bufferHeight = 0;
        bool valid = false;
        int patchSize = 0, overlap = 0, inner = 0, maxX = -1, maxY = -1;
        std::array<int, 9> regionWidth {}, regionHeight {};
    };

    /** The sum over the masked regions 0 to 7 (present in B) of the squared red, green and blue
        differences between A and B, each buffer stepped by its own row length; region sizes come
        from the grid. The centre never counts. 64 bits wide, so large patches cannot overflow. */
    uint64_t overlapError (const PatchGrid& grid, int mask, const PatchRegions& a, int rowLengthA,
                           const PatchRegions& b, int rowLengthB) noexcept;

    /** One position of the search and its overlap error. */
    struct PatchCandidate
    {
        int x = 0, y = 0;
        uint64_t error = 0;

        bool operator== (const PatchCandidate&) const noexcept = default;
    };

    /** The best few positions of a search, kept from the largest error to the smallest, equal
        errors by ascending x and then y; when full, a better candidate pushes out the worst. */
    class PatchCandidateList
    {
    public:
        explicit PatchCandidateList (int capacity);

        /** Inserts before the first entry whose error is smaller, or equal with an (x, y) not
            smaller. A full list drops its first (worst) entry to make room; a candidate that would
            stand before it is not taken. */
        void offer (int x, int y, uint64_t error);

        int getCapacity() const noexcept    { return capacity; }
        int size() const noexcept           { return (int) entries.size(); }
        bool isFull() const noexcept        { return size() >= capacity; }
        const PatchCandidate& operator[] (int i) const noexcept { return entries[(size_t) i]; }
        const std::vector<PatchCandidate>& getEntries() const noexcept { return entries; }

    private:
        int capacity;
        std::vector<PatchCandidate> entries;
    };

    /** One node of the search pyramid over a source: the root holds the source at full size; each
        further level holds four half-size copies of its parent, one per sampling phase, so that
        the leaves together reach every full-resolution offset. Only the root and the leaves have
        a grid. The root's random generator makes every random choice of a run. */
    class PatchPyramid
    {
    public:
        PatchPyramid() = default;
        ~PatchPyramid();

        /** Stores the node (the buffer belongs to the caller at step 1, to the node otherwise),
            seeds its generator from the clock and, with two or more levels, makes the four
            children with phases (0, 0), (0, 1), (1, 0), (1, 1). */
        void build (uint8_t* buffer, int width, int height, int levels, int step, int xOffset, int yOffset);

        /** A half-size copy for the phase (px, py): ((width - px) / 2) x ((height - py) / 2)
            pixels, each channel the sum of a 2 x 2 block at (2i + px, 2j + py) shifted right by 2. */
        std::vector<uint8_t> downsample (int px, int py) const;

        /** Rounds patch size and overlap up to multiples of 2^(levels - 1), lowers the overlap
            while twice it exceeds the patch, and builds the grids of the root and the leaves
            (children get half the sizes). An invalid grid marks its node invalid and stops there.
            A non-zero seed reseeds this node's generator. */
        void preparePatchSize (int& patchSize, int& overlap, int seed);

        /** The regions, in the root grid, of the source patch chosen for a target patch: the
            target is reduced to the leaf scale, every leaf is scanned into a candidate list of
            the given capacity, the listed positions are measured again at full resolution and one
            within the threshold is drawn at random (else the best of them). When no leaf yields a
            position, the best full-resolution position of the root grid is taken. */
        PatchRegions findBestPatch (const PatchRegions& target, int targetRowLength, int mask,
                                    float threshold, int capacity);

        /** Scans the leaves below this node (depth first, children in order) for a target at the
            leaf scale: every position of a coarse leaf is offered to the list; in a one-level tree
            only those within the threshold are, the best other one being kept aside. */
        void collectCandidates (const PatchRegions& target, int targetRowLength, int mask,
                                float threshold, PatchCandidateList& list);

        /** The position findBestPatch chose last. */
        PatchCandidate getLastChoice() const noexcept { return lastChoice; }

        /** Frees the grids, the node's own buffer and the children. */
        void destroy();

        bool isInvalid() const noexcept             { return invalid; }
        int getWidth() const noexcept               { return width; }
        int getHeight() const noexcept              { return height; }
        int getLevels() const noexcept              { return levels; }
        int getStep() const noexcept                { return step; }
        int getXOffset() const noexcept             { return xOffset; }
        int getYOffset() const noexcept             { return yOffset; }
        const uint8_t* getBuffer() const noexcept   { return buffer; }
        int getRowLength() const noexcept           { return 3 * width; }
        const PatchGrid& getGrid() const noexcept   { return grid; }
        PatchPyramid* getChild (int i) const noexcept { return children[(size_t) i].get(); }
        juce::Random& getRandom() noexcept          { return random; }

        /** A draw below n as the tiler makes it: (next 32-bit value AND 0x7FFFFFFF) mod n. */
        static int drawBelow (juce::Random& random, int n) noexcept;

    private:
        PatchCandidate bestFullResolutionPosition (const PatchRegions& target, int targetRowLength, int mask) const;

        int width = 0, height = 0;
        uint8_t* buffer = nullptr;
        std::vector<uint8_t> ownBuffer;
        int levels = 1, step = 1, xOffset = 0, yOffset = 0;
        juce::Random random;
        PatchGrid grid;
        PatchCandidate best { 0, 0, std::numeric_limits<uint64_t>::max() };
        PatchCandidate lastChoice;
        bool invalid = false;
        std::array<std::unique_ptr<PatchPyramid>, 4> children;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchPyramid)
    };
}

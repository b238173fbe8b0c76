#pragma once

#include <cstdint>

namespace quill
{
    /** A cursor over the fixed table of pseudo-random numbers that textures, noise, stroke
        placement and brush dabs draw from.

        The table is a fixed permutation of 0..67270, computed once on first use by a seeded
        shuffle (so it is the same in every build and on every machine). A cursor either
        walks it from a seed (next...) or looks up the entry that belongs to a pixel (intAt,
        floatAt), so the same seed or the same pixel always gives the same numbers, whichever
        tile is rendered and in whichever order. The table is read-only and may be read from any
        thread; a cursor is a small value used by one thread.

        Seeds and coordinates are non-negative in every use; negative positions are reduced into
        0..67270 rather than indexing outside the table.
    */
    class PseudoRandomTable
    {
    public:
        /** The number of entries, a prime. */
        static constexpr int tableSize = 67271;

        /** A cursor at position seed mod 67271; the scale multiplies the coordinates of intAt
            and floatAt (every user passes 1). */
        explicit PseudoRandomTable (int seed = 0, double scale = 1.0) noexcept;

        /** Stores the seed and moves to seed mod 67271; the scale is kept. */
        void setSeed (int newSeed) noexcept;

        /** Advances (after 67270 comes 0) and returns the entry there, 0..67270. The entry at
            the seed's own position is therefore not returned by the first call. */
        uint32_t nextRaw() noexcept;

        /** Advances and returns entry / 67271 in [0, 1), in single precision. */
        float nextFloat() noexcept;

        /** Advances and returns entry / 67271 in [0, 1). */
        double nextDouble() noexcept;

        /** Advances and returns (entry / 67271) * n in single precision, truncated toward zero:
            0..n-1 for a positive n. */
        int nextInt (int n) noexcept;

        /** Advances and returns entry > 33635, true for exactly half of the values. */
        bool nextBool() noexcept;

        /** Moves to (int (x * scale) + int (y * scale) * 3617 + seed) mod 67271 and returns the
            entry there; the next... calls continue from that pixel's entry. */
        uint32_t intAt (int x, int y) noexcept;

        /** As intAt, as entry / 67271 in single precision. */
        float floatAt (int x, int y) noexcept;

        int getPosition() const noexcept { return position; }
        int getSeed() const noexcept     { return seed; }
        double getScale() const noexcept { return scale; }

        /** The table entry at an index in 0..67270. */
        static uint32_t getEntry (int index) noexcept { return entries()[index]; }

    private:
        static int reduce (long long value) noexcept;
        void advance() noexcept { position = position + 1 == tableSize ? 0 : position + 1; }

        int position = 0;
        int seed = 0;
        double scale = 1.0;

        /** The shared table, filled on the first call; thread-safe. */
        static const uint32_t* entries() noexcept;

        // Fetched once by the constructor, so the walk itself never checks whether the table is filled.
        const uint32_t* table;
    };
}

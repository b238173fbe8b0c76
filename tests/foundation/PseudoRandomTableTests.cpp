/*
 * Pins down a fixed table of 67271 numbers and the generator that walks through it. A seed sets
 * the position, each draw moves on by one entry and reads it, and the walk wraps at the end. The
 * float, double, int and bool draws are all derived from that one raw entry, and the pixel lookup
 * sets the position from the coordinates, scale and seed.
 */
#include "foundation/PseudoRandomTable.h"
#include <gtest/gtest.h>
#include <vector>

using namespace quill;

namespace
{
    constexpr int n = PseudoRandomTable::tableSize;
}

// With n entries, all below n and none twice, every value from 0 to n - 1 must occur exactly once.
TEST (PseudoRandomTable, TableIsAPermutationWithTheFixedEntries)
{
    std::vector<bool> seen (n, false);
    for (int i = 0; i < n; ++i)
    {
        const auto v = PseudoRandomTable::getEntry (i);
        // Has to be an ASSERT: a larger value would index past the end of the vector on the next
        // line.
        ASSERT_LT (v, (uint32_t) n);
        ASSERT_FALSE (seen[v]) << "value " << v << " twice";
        seen[v] = true;
    }

    const uint32_t first[] = { 29027, 21711, 40071, 42319, 41477, 5090 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (PseudoRandomTable::getEntry (i), first[i]);
    EXPECT_EQ (PseudoRandomTable::getEntry (n - 1), 7274u);
}

TEST (PseudoRandomTable, SeedsPickTheStartAndTheWalkWraps)
{
    // A draw steps first and reads afterwards, so seed 0 starts with entry 1 (21711), not entry 0
    // (29027). Seed 2 * n + 3 reduces to 3 and draws entries 4 and 5, which are 41477 and 5090.
    struct Case { int seed; uint32_t firstTwo[2]; };
    const Case cases[] = {
        { 0,         { 21711, 40071 } },
        { n,         { 21711, 40071 } },   // 67271 behaves like 0
        { n - 1,     { 29027, 21711 } },   // after 67270 comes 0
        { n - 2,     { 7274,  29027 } },
        { 2 * n + 3, { 41477, 5090 } },
        { -1,        { 29027, 21711 } },   // negative seeds are reduced into the table
    };
    for (const auto& c : cases)
    {
        PseudoRandomTable r (c.seed, 1.0);
        EXPECT_EQ (r.nextRaw(), c.firstTwo[0]) << c.seed;
        EXPECT_EQ (r.nextRaw(), c.firstTwo[1]) << c.seed;
    }

    PseudoRandomTable r (0, 0.5);
    r.nextRaw();
    // Reseeding moves the position but keeps the scale of 0.5. From n - 1 the next draw wraps to
    // entry 0.
    r.setSeed (n - 1);
    EXPECT_EQ (r.getPosition(), n - 1);
    EXPECT_EQ (r.getScale(), 0.5);
    EXPECT_EQ (r.nextRaw(), 29027u);
    EXPECT_EQ (r.getPosition(), 0);
}

TEST (PseudoRandomTable, DerivedValuesOverOneFullCycle)
{
    // One full cycle visits every value 0..67270 once.
    PseudoRandomTable r (123, 1.0);
    int trues = 0;
    std::vector<int> intCounts (10, 0);
    for (int i = 0; i < n; ++i)
    {
        // Every kind of draw gets its own copy at the same position, so all of them must be
        // derived from the same raw entry. Only the draw at the end of the loop moves the walk on.
        PseudoRandomTable same = r;
        const auto raw = same.nextRaw();

        PseudoRandomTable f = r, d = r, k = r, b = r;
        const float fv = f.nextFloat();
        EXPECT_EQ (fv, (float) raw / 67271.0f);
        ASSERT_GE (fv, 0.0f);
        ASSERT_LT (fv, 1.0f);
        EXPECT_EQ (d.nextDouble(), raw / 67271.0);

        const int iv = k.nextInt (10);
        ASSERT_GE (iv, 0);
        ASSERT_LT (iv, 10);
        ++intCounts[(size_t) iv];

        if (b.nextBool())
            ++trues;

        r.nextRaw();
    }
    // The number of values is odd, so the halves cannot be equal: 33635 true and 33636 false make
    // 67271.
    EXPECT_EQ (trues, 33635);
    // 67271 values over ten results make 6727 each with one left over, hence the tolerance of 1.
    for (int c : intCounts)
        EXPECT_NEAR (c, n / 10, 1);
}

TEST (PseudoRandomTable, PixelLookupDependsOnPixelAndSeedOnly)
{
    struct Case { int x, y, seed; double scale; int position; };
    const Case cases[] = {
        { 10, 20, 5, 1.0, 5084 },    // 10 + 20 * 3617 + 5 = 72355 mod 67271
        { 10, 20, 5, 0.5, 36180 },   // 5 + 10 * 3617 + 5
        { 0,  0,  0, 1.0, 0 },
        { 3,  1,  7, 0.3, 7 },       // int (0.9) + int (0.3) * 3617 + 7
    };
    for (const auto& c : cases)
    {
        PseudoRandomTable r (c.seed, c.scale);
        r.nextRaw();   // earlier draws make no difference
        EXPECT_EQ (r.intAt (c.x, c.y), PseudoRandomTable::getEntry (c.position));
        EXPECT_EQ (r.getPosition(), c.position);
        // A lookup leaves the position at the pixel's entry, and later draws go on from there.
        EXPECT_EQ (r.nextRaw(), PseudoRandomTable::getEntry ((c.position + 1) % n));

        PseudoRandomTable s (c.seed, c.scale);
        EXPECT_EQ (s.floatAt (c.x, c.y), (float) PseudoRandomTable::getEntry (c.position) / 67271.0f);
    }
}

TEST (PseudoRandomTable, ShuffledEntriesKeepTheirValues)
{
    // Saved styles' textures and stroke placements depend on every entry, not only the fixed ones:
    // a few shuffled entries show where a change starts, the checksum covers the whole table.
    struct Case { int index; uint32_t value; };
    const Case cases[] = { { 6, 50597 }, { 7, 2199 }, { 8, 65811 }, { 11, 31926 },
                           { 33635, 31320 }, { n - 2, 13485 } };
    for (const auto& c : cases)
        EXPECT_EQ (PseudoRandomTable::getEntry (c.index), c.value) << c.index;

    // FNV-1a over the entries as 32-bit little-endian words.
    uint64_t hash = 0xcbf29ce484222325ull;
    // Shifting out the lowest byte first fixes the byte order, so the checksum is the same on any
    // machine. The multiplication is meant to wrap at 64 bits.
    for (int i = 0; i < n; ++i)
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (PseudoRandomTable::getEntry (i) >> (8 * byte)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    EXPECT_EQ (hash, 0x5a0dd6fd4ad70419ull);
}

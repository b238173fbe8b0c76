#include "foundation/PseudoRandomTable.h"
#include <utility>

namespace quill
{
    namespace
    {
        /** splitmix64: a fixed, well-mixed 64-bit stream, so the table never depends on the
            standard library's generators. */
        class SplitMix64
        {
        public:
            explicit SplitMix64 (uint64_t seed) noexcept : state (seed) {}

            uint64_t next() noexcept
            {
                state += 0x9E3779B97F4A7C15ull;
                auto z = state;
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
                return z ^ (z >> 31);
            }

            /** A value in 0..bound-1 without modulo bias: draws at or above the largest multiple
                of bound below 2^64 are rejected. */
            uint64_t below (uint64_t bound) noexcept
            {
                const auto excess = (0 - bound) % bound;   // 2^64 mod bound
                for (;;)
                    if (const auto value = next(); excess == 0 || value < 0 - excess)
                        return value % bound;
            }

        private:
            uint64_t state;
        };

        /** The permutation: a Fisher-Yates shuffle of 0..67270, then the fixed entries moved into
            place by swaps (textures and stroke placements of saved styles depend on them). */
        struct Table
        {
            static constexpr int size = PseudoRandomTable::tableSize;
            uint32_t values[size];

            Table() noexcept
            {
                for (int i = 0; i < size; ++i)
                    values[i] = (uint32_t) i;

                SplitMix64 random (0x51A11C0FFEEull);
                for (int i = size - 1; i > 0; --i)
                {
                    const auto j = (int) random.below ((uint64_t) i + 1);
                    std::swap (values[i], values[j]);
                }

                struct Fixed { int index; uint32_t value; };
                const Fixed fixed[] = { { 0, 29027 }, { 1, 21711 }, { 2, 40071 }, { 3, 42319 },
                                        { 4, 41477 }, { 5, 5090 }, { size - 1, 7274 } };
                for (const auto& f : fixed)
                {
                    int other = 0;
                    while (values[other] != f.value)
                        ++other;
                    std::swap (values[f.index], values[other]);
                }
            }
        };
    }

    const uint32_t* PseudoRandomTable::entries() noexcept
    {
        static const Table filled;   // built in place on first use; the runtime makes it thread-safe
        return filled.values;
    }

    PseudoRandomTable::PseudoRandomTable (int s, double sc) noexcept
        : position (reduce (s)), seed (s), scale (sc), table (entries())
    {
    }

    int PseudoRandomTable::reduce (long long value) noexcept
    {
        const auto r = value % tableSize;
        return (int) (r < 0 ? r + tableSize : r);
    }

    void PseudoRandomTable::setSeed (int s) noexcept
    {
        seed = s;
        position = reduce (s);
    }

    uint32_t PseudoRandomTable::nextRaw() noexcept
    {
        advance();
        return table[position];
    }

    float PseudoRandomTable::nextFloat() noexcept
    {
        return (float) nextRaw() / (float) tableSize;
    }

    double PseudoRandomTable::nextDouble() noexcept
    {
        return (double) nextRaw() / (double) tableSize;
    }

    int PseudoRandomTable::nextInt (int n) noexcept
    {
        return (int) (nextFloat() * (float) n);
    }

    bool PseudoRandomTable::nextBool() noexcept
    {
        return nextRaw() > 33635u;
    }

    uint32_t PseudoRandomTable::intAt (int x, int y) noexcept
    {
        const auto sx = (long long) (int) (x * scale);
        const auto sy = (long long) (int) (y * scale);
        position = reduce (sx + sy * 3617 + seed);
        return table[position];
    }

    float PseudoRandomTable::floatAt (int x, int y) noexcept
    {
        return (float) intAt (x, y) / (float) tableSize;
    }
}

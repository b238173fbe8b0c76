#include "foundation/PseudoRandomTable.h"

namespace quill
{
    PseudoRandomTable::PseudoRandomTable (int s, double sc) noexcept
        : position (reduce (s)), seed (s), scale (sc)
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

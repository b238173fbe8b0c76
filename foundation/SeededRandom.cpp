/*
 * Steps a 48-bit state by multiply and add; each draw is one step, and skip makes many steps at
 * once.
 */
#include "foundation/SeededRandom.h"

namespace quill
{
    namespace
    {
        constexpr juce::uint64 multiplier = 0x5DEECE66Dull;
        constexpr juce::uint64 increment = 11ull;
        constexpr juce::uint64 mask = (1ull << 48) - 1;
    }

    SeededRandom::SeededRandom (juce::int64 seed) noexcept
        : state ((juce::uint64) seed & mask)
    {
    }

    int SeededRandom::nextInt() noexcept
    {
        state = (state * multiplier + increment) & mask;
        return (int) (juce::uint32) (state >> 16);
    }

    double SeededRandom::nextDouble() noexcept
    {
        return (double) (juce::uint32) nextInt() / 4294967296.0;
    }

    void SeededRandom::skip (juce::uint64 draws) noexcept
    {
        // One step is the affine map s -> a s + c; composing the map with itself doubles the steps.
        juce::uint64 a = multiplier, c = increment;
        juce::uint64 totalA = 1, totalC = 0;

        // The totals hold the map of the steps taken so far, starting as the identity; a and c
        // hold 1, 2, 4... steps. Five draws (binary 101) combine the maps of 1 and 4.
        while (draws > 0)
        {
            if ((draws & 1) != 0)
            {
                totalA = (totalA * a) & mask;
                totalC = (totalC * a + c) & mask;
            }
            // c comes first because it needs the old a: a(as + c) + c = a²s + c(a + 1).
            c = (c * (a + 1)) & mask;
            a = (a * a) & mask;
            draws >>= 1;
        }
        state = (state * totalA + totalC) & mask;
    }
}

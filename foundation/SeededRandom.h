#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The project's seeded generator for sequences that must come out the same on every run and
        every platform: the 48-bit linear congruential generator
        state = (state x 0x5DEECE66D + 11) mod 2^48, each value the state's bits 16 to 47.

        It can jump ahead by any number of draws in logarithmic time, so a tile can start the
        sequence at its own first pixel and produce the same values as one pass over the picture.
    */
    class SeededRandom
    {
    public:
        /** The state starts as the seed's low 48 bits. */
        explicit SeededRandom (juce::int64 seed) noexcept;

        /** The next 32-bit value. */
        int nextInt() noexcept;

        /** The next value as a double in [0, 1): the 32-bit value, unsigned, / 2^32. Never 1. */
        double nextDouble() noexcept;

        /** Advances by `draws` values as if nextInt had been called that many times. */
        void skip (juce::uint64 draws) noexcept;

    private:
        juce::uint64 state;
    };
}

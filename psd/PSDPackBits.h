#pragma once

#include <cstddef>
#include <cstdint>

namespace quill
{
    /** Decodes one PackBits row into `row` (rowBytes long): header h 0..127 copies h + 1 bytes,
        -1..-127 repeats the next byte 1 - h times, -128 is a no-op. Stops when the row is full or
        the input is used up; the rest of the row is left as it was (zero in a fresh plane). */
    void decodePackBitsRow (const uint8_t* input, size_t inputBytes, uint8_t* row, size_t rowBytes) noexcept;

    /** The most bytes an encoder writes for a row of n bytes: n + ceil(n / 128). */
    constexpr size_t maxPackBitsSize (size_t n) noexcept   { return n + (n + 127) / 128; }

    /** Encoder of layer channels: runs of 2 or more equal bytes become run packets; a literal
        packet ends before three equal bytes or at 128 bytes. Answers the bytes written. */
    size_t encodePackBitsA (const uint8_t* row, size_t n, uint8_t* output) noexcept;

    /** Encoder of the merged image: runs of 3 or more equal bytes become run packets, all other
        bytes literal packets of up to 128. Answers the bytes written. */
    size_t encodePackBitsB (const uint8_t* row, size_t n, uint8_t* output) noexcept;
}

/*
 * Converts single rows between raw bytes and PackBits packets. Decoding walks the input header by
 * header and clips each packet to the space left. Both encoders share one routine and differ only
 * in the shortest run that opens a run packet; the output buffer must hold maxPackBitsSize (n)
 * bytes, since no write is checked.
 */
#include "psd/PSDPackBits.h"
#include <algorithm>
#include <cstring>

namespace quill
{
    void decodePackBitsRow (const uint8_t* in, size_t inputBytes, uint8_t* row, size_t rowBytes) noexcept
    {
        size_t i = 0, o = 0;

        while (i < inputBytes && o < rowBytes)
        {
            auto h = (int8_t) in[i++];

            if (h >= 0)
            {
                // Clipped by input and row alike; the index still advances by the full count, so a
                // truncated literal ends the loop.
                auto n = std::min ({ (size_t) h + 1, inputBytes - i, rowBytes - o });
                std::memcpy (row + o, in + i, n);
                i += (size_t) h + 1;
                o += n;
            }
            else if (h != -128)
            {
                if (i >= inputBytes)
                    break;

                auto n = std::min ((size_t) (1 - h), rowBytes - o);
                std::memset (row + o, in[i++], n);
                o += n;
            }
        }
    }

    namespace
    {
        size_t runLength (const uint8_t* row, size_t at, size_t n) noexcept
        {
            size_t r = 1;

            // The cap of 128 gives header -127 at the lowest, never the no-op -128.
            while (at + r < n && r < 128 && row[at + r] == row[at])
                ++r;

            return r;
        }

        size_t encode (const uint8_t* row, size_t n, uint8_t* out, size_t minRun) noexcept
        {
            size_t i = 0, o = 0;

            while (i < n)
            {
                auto run = runLength (row, i, n);

                if (run >= minRun)
                {
                    out[o++] = (uint8_t) (int8_t) (1 - (int) run);
                    out[o++] = row[i];
                    i += run;
                    continue;
                }

                // Literal: collect until a run worth a packet starts or 128 bytes are taken.
                auto start = i;

                while (i < n && i - start < 128)
                {
                    if (i > start || run > 1)
                        run = runLength (row, i, n);

                    // Inside a literal a pair is not worth a new packet: 1 2 2 3 becomes 03 01 02
                    // 02 03 with either encoder, while 5 5 at a packet start becomes FF 05 with
                    // minimum 2.
                    if (i > start && run >= std::max<size_t> (minRun, 3))
                        break;

                    ++i;
                }

                auto count = i - start;
                out[o++] = (uint8_t) (count - 1);
                std::memcpy (out + o, row + start, count);
                o += count;
            }

            return o;
        }
    }

    size_t encodePackBitsA (const uint8_t* row, size_t n, uint8_t* output) noexcept { return encode (row, n, output, 2); }
    size_t encodePackBitsB (const uint8_t* row, size_t n, uint8_t* output) noexcept { return encode (row, n, output, 3); }
}

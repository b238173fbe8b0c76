#pragma once

#include "base/QuillJuce.h"

namespace quill::imagefiles
{
    /** The 18-byte header of a TGA file, which has no signature: read and checked before the
        image-file library sees the file. */
    struct TgaHeader
    {
        int idLength = 0, mapType = 0, imageType = 0;
        int mapFirst = 0, mapLength = 0, mapEntryBits = 0;
        int width = 0, height = 0, pixelBits = 0;

        /** What a file's first 18 bytes make of it. */
        enum class Parse { ok, unreadable };

        /** Reads the header from the file's first 18 bytes: unreadable when they are not a TGA
            header the image-file library can read safely (its TGA reader takes a colour map type
            other than 0 or 1 as a colour map and then reads the pixels from past the file's end). */
        Parse read (const juce::uint8* bytes);

        bool isRunLength() const noexcept       { return imageType >= 9; }
        bool isColourMapped() const noexcept    { return imageType == 1 || imageType == 9; }

        /** Where the pixels start: after the header, the image ID and the colour map. */
        juce::int64 pixelDataOffset() const noexcept;

        /** The fewest bytes of pixel data that can hold the declared picture: every pixel once
            when stored as it is, one packet of 128 pixels (a count byte and one pixel) for
            every 128 when run-length encoded. */
        juce::int64 leastPixelBytes() const noexcept;
    };
}

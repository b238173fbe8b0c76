#pragma once

#include "base/QuillJuce.h"

namespace quill::imagefiles
{
    /** The 18-byte header of a TGA file, which has no signature: read and checked before the
        image-file library sees the file, and rewritten where that library misreads a valid one
        (a colour map that does not start at entry 0, or one carried by a picture that is not
        colour-mapped). */
    struct TgaHeader
    {
        int idLength = 0, mapType = 0, imageType = 0;
        int mapFirst = 0, mapLength = 0, mapEntryBits = 0;
        int width = 0, height = 0, pixelBits = 0;

        /** What a file's first 18 bytes make of it. */
        enum class Parse { ok, unreadable, unsupported };

        /** Reads the header from the file's first 18 bytes: unreadable when they are not a TGA
            header the image-file library can read safely (its TGA reader takes a colour map type
            other than 0 or 1 as a colour map and then reads the pixels from past the file's end),
            unsupported for a valid kind that it would read with wrong pixels (colour-mapped
            without a map or with indexes other than 8 bits). */
        Parse read (const juce::uint8* bytes);

        bool isRunLength() const noexcept       { return imageType >= 9; }
        bool isColourMapped() const noexcept    { return imageType == 1 || imageType == 9; }

        /** Where the pixels start: after the header, the image ID and the colour map. */
        juce::int64 pixelDataOffset() const noexcept;

        /** The fewest bytes of pixel data that can hold the declared picture: every pixel once
            when stored as it is, one packet of 128 pixels (a count byte and one pixel) for
            every 128 when run-length encoded. */
        juce::int64 leastPixelBytes() const noexcept;

        /** Whether the image-file library would read this header's pixels wrongly as they stand:
            it takes a map that starts past entry 0 as starting at 0 (and has no 15-bit entries),
            and reads a true-colour or grey picture's map as pixels or as its palette. */
        bool needsRewriteForLibrary() const noexcept;

        /** The file's bytes rewritten so that the library reads them as this header says: a
            colour map that starts at entry 0 (the entries before the file's first one and after
            its last are zero, as for other readers), 16-bit entries for 15-bit ones, and no map
            for a picture that is not colour-mapped. The 2.0 footer's signature is blanked, as its
            offsets no longer hold. Empty when the bytes are shorter than the header says. */
        juce::MemoryBlock rewriteForLibrary (const juce::MemoryBlock& file) const;
    };
}

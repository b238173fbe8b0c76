#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class XImage;

    /*  Raster helpers of the Photoshop brush-file reader: unpacking a tip's PackBits bytes and
        turning a tip's grey bytes into an image.

        They belong with the brushes' style browsing but sit down here, since their only caller, the
        brush-file reader of the image sources, lies below the user interface.
    */

    /** Unpacks PackBits-compressed bytes into a new array.

        A control byte n (signed) starts a packet: 0..127 copies the next n + 1 bytes, -128..-1
        repeats the next byte 1 - n times (-128 is not skipped: it gives 129 copies). No packet
        starts when fewer than two source bytes are left, so a lone last byte is never read; a copy
        packet reaching past the end of the source is completed with zeros. The whole source is
        unpacked, whatever length that gives (at most 64.5 times the source size).

        False, with nothing allocated or written, when `buffer` is null or already holds an array
        (that array and `unpackedSize` stay as they were). Otherwise true: `unpackedSize` receives
        the unpacked length and `buffer` a new array of exactly that length (also when it is 0).
        A null source or a size below 1 unpacks to nothing. The source is only read.
    */
    bool unpackPackBits (const juce::uint8* source, int sourceSize,
                         std::unique_ptr<juce::uint8[]>* buffer, int* unpackedSize);

    /** Fills the image row by row from one grey byte per pixel: each pixel becomes opaque
        0xFF000000 + g x 0x010101. Reads exactly width x height bytes (the image's own size), which
        the caller supplies. An image without pixels reads nothing. Always true. */
    bool greyBytesToImage (const juce::uint8* greyBytes, XImage* image);
}

#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class DecodedRowSink;
}

namespace quill::imagefiles
{
    /*  JPEG files as the reader takes them: the bytes the image-file library is given, and colour
        JPEGs decoded by libjpeg itself straight into the picture's rows.

        FreeImage, over the same libjpeg, first decodes the whole picture into 24-bit rows, which
        are then copied: for a 24-megapixel photo 72 MB more at once, and a pass over every pixel.
        The settings here are those of FreeImage's accurate load (the accurate inverse DCT, smooth
        upsampling), and libjpeg writes blue, green, red and an opaque alpha, which is the
        picture's word in memory, so the pixels are the same. Other JPEGs (grey, CMYK) go the
        FreeImage way. libjpeg's warnings and its reason for giving up reach the log.
    */

    /** What FreeImage is given of a JPEG file: its segments without the APP1 (Exif, XMP) and
        APP13 (IPTC) blocks, whose parsers in FreeImage read out of bounds on damaged data.
        The metadata is read from the file itself by the XMP toolkit (the orientation
        included). `complete` tells whether the entropy-coded data ends with its end marker.
        Empty when the segments cannot be walked up to the scan. */
    juce::MemoryBlock jpegWithoutMetadata (const juce::MemoryBlock& file, bool& complete);

    enum class JpegDecode { done, notColour, failed };

    /** The picture of a JPEG of three colour components (YCbCr or RGB), and its colour
        profile when it has one; notColour for other JPEGs (and for a size the usual path
        refuses with its message), failed when libjpeg gives up. When the sink takes the rows,
        the picture is the sink's; width and height are the file's. */
    JpegDecode decodeColourJpeg (const juce::MemoryBlock& data, std::unique_ptr<XImage>& image, juce::MemoryBlock& icc,
                                 DecodedRowSink* sink, int& width, int& height);
}

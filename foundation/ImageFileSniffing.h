#pragma once

#include "base/QuillJuce.h"
#include <FreeImage.h>

namespace quill::imagefiles
{
    /*  What a file says of itself before anything decodes it: the format its first bytes name,
        and the size its headers declare, checked before its pixels are allocated so that a
        header that claims a huge picture cannot exhaust memory. Only headers are read.
    */

    /** The format a file is read as. The image-file library gets only the formats the program
        offers to open (the format table), each recognised by its signature, and a TGA file,
        which has none, by its name: its other readers are never reached by a file from outside.
        FIF_PSD for a PSD file (by signature or name), FIF_UNKNOWN for anything else. Only the
        first bytes are read. */
    FREE_IMAGE_FORMAT recogniseFormat (const juce::File& file, const juce::String& path);

    /** Whether a picture of w x h pixels may be loaded (FreeImageLoader::maxPixelsToLoad). */
    bool sizeIsLoadable (juce::int64 w, juce::int64 h);

    /** "w x h", for the log. */
    juce::String sizeText (juce::int64 w, juce::int64 h);

    /** False (and logged) when the size the file declares is too large or cannot be read: a GIF
        by its headers, a TIFF by libtiff (which also tells whether it has a colour profile), a
        TGA by its header, the formats that can tell their size without pixels by the library's
        header load (a JPEG from its bytes without metadata, when given); true for a format that
        cannot tell its size without decoding. Also false when a TGA, a BMP of stored rows or an
        uncompressed TIFF is too short for the pixels it declares (the file is cut short). A
        failure inside the image-file library throws InvalidFileException. */
    bool checkDeclaredSize (const juce::File& file, FREE_IMAGE_FORMAT fif, const char* utf8Path, const juce::String& path,
                            bool& tiffHasProfile, juce::MemoryBlock* jpegBytes);
}

#pragma once

#include "foundation/ImageFileInfo.h"
#include <FreeImage.h>

namespace quill::imagefiles
{
    /*  The colour profiles of image files, read by the format's own reader where the image-file
        library as built here gets them wrong: a PNG's iCCP chunk (which it does not hand out) and
        a TIFF's ICC tag (which it hands out with its first bytes overwritten, after copying it
        from memory libtiff has already freed, which is why the tag is hidden from it).
    */

    /** Renames the colour-profile tag of a TIFF file's first directory (in memory) to a tag
        nobody knows, so that FreeImage decodes the pixels without touching the profile, which
        it would copy from freed memory; the profile itself is read with libtiff. The new number
        sits just below the old one, so the directory stays sorted. False when the bytes are not
        a TIFF file whose first directory can be walked. */
    bool hideTiffProfile (juce::MemoryBlock& bytes);

    /** The profile of a PNG file's iCCP chunk. Every length is checked against the file, the
        chunk's CRC must match, and the inflated profile is capped, so a damaged file gives no
        profile rather than harm. */
    bool readPngProfile (const juce::File& file, juce::MemoryBlock& profile);

    /** Loads the profile's bytes into `profile`; the record's profile name is cleared. */
    void takeProfile (const void* data, size_t size, juce::uint16 flags, CMM::ICCProfileImpl* profile, ImageFileInfo& info);

    /** The profile of a file just decoded as `fif`: a TIFF's by libtiff, else the bitmap's, else
        a PNG's own chunk; nothing when it has none. */
    void takeProfile (FIBITMAP* dib, FREE_IMAGE_FORMAT fif, const juce::File& file, CMM::ICCProfileImpl* profile, ImageFileInfo& info);
}

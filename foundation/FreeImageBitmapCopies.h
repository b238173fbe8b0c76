#pragma once

#include "foundation/FreeImageBitmap.h"
#include "foundation/XImage.h"

namespace quill::imagefiles
{
    /*  Decoded bitmaps of the image-file library into pictures: FreeImage stores rows bottom-up
        and colours un-premultiplied, a picture top-down and premultiplied. (The way back, for
        saving, is FreeImageLoader::copyToFipImage.)
    */

    /** Any bitmap FreeImage loaded, as 32 bits per pixel; empty when it cannot be converted. */
    FreeImageBitmap to32Bits (FIBITMAP* dib);

    /** A 32-bit bitmap as a new picture: rows flipped, colours premultiplied. */
    std::unique_ptr<XImage> copyFromBitmap (FIBITMAP* dib32);

    /** A standard bitmap of 24 bits per pixel in the colour order of FreeImage's RGB masks. */
    bool isOpaqueRgb (FIBITMAP* dib);

    /** An opaque 24-bit bitmap as a new picture, rows flipped: what to32Bits and copyFromBitmap
        give (alpha 255, so the colours stay as they are), without a 32-bit bitmap of the whole
        picture beside both. */
    std::unique_ptr<XImage> copyFromRgbBitmap (FIBITMAP* dib24);
}

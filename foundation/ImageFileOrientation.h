#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** Turns a loaded image upright for its EXIF/TIFF orientation value, replacing the image:
        2 mirrored left to right; 3 a half turn; 4 mirrored top to bottom; 5 mirrored, then three
        quarter turns clockwise; 6 a quarter turn clockwise; 7 mirrored, then a quarter turn;
        8 three quarter turns. Other values leave the image as it is.

        Pixels are moved as stored words, so nothing is lost. Returns 0, or 2 without an image.
    */
    int turnImageUpright (std::unique_ptr<XImage>& image, int orientation);
}

/*
 * Copies FreeImage bitmaps into new pictures whose pixels are packed as 0xAARRGGBB. A bitmap that
 * passes isOpaqueRgb suits copyFromRgbBitmap directly; others go through to32Bits, whose result
 * copyFromBitmap reads. The source bitmap is only read and stays the caller's to unload.
 */
#include "foundation/FreeImageBitmapCopies.h"
#include "foundation/Premultiply.h"
#include <FreeImage.h>

namespace quill::imagefiles
{
    FreeImageBitmap to32Bits (FIBITMAP* dib)
    {
        const auto type = FreeImage_GetImageType (dib);
        if (type == FIT_BITMAP || type == FIT_RGB16 || type == FIT_RGBA16)
            return FreeImageBitmap (FreeImage_ConvertTo32Bits (dib));

        // Other pixel types, such as floating point or 16-bit grey, first become a standard
        // bitmap; TRUE scales their values linearly into 0 to 255 instead of clipping them.
        FreeImageBitmap standard (FreeImage_ConvertToStandardType (dib, TRUE));
        if (! standard)
            return {};
        return FreeImageBitmap (FreeImage_ConvertTo32Bits (standard.get()));
    }

    std::unique_ptr<XImage> copyFromBitmap (FIBITMAP* dib32)
    {
        const int w = (int) FreeImage_GetWidth (dib32);
        const int h = (int) FreeImage_GetHeight (dib32);
        auto image = std::make_unique<XImage> (w, h, false);

        for (int r = 0; r < h; ++r)
        {
            const auto* src = FreeImage_GetScanLine (dib32, h - 1 - r);
            auto* dst = image->getLine (r);

            for (int x = 0; x < w; ++x, src += 4)
            {
                // Held as uint32_t because 255 << 24 does not fit a signed int.
                const uint32_t a = src[FI_RGBA_ALPHA];
                const uint32_t red = src[FI_RGBA_RED], green = src[FI_RGBA_GREEN], blue = src[FI_RGBA_BLUE];
                dst[x] = (a << 24) | ((uint32_t) premultiplyChannel (red, a) << 16)
                       | ((uint32_t) premultiplyChannel (green, a) << 8) | premultiplyChannel (blue, a);
            }
        }
        return image;
    }

    bool isOpaqueRgb (FIBITMAP* dib)
    {
        // The masks matter as well as the depth, since the copy picks bytes by the FI_RGBA_
        // offsets.
        return FreeImage_GetImageType (dib) == FIT_BITMAP && FreeImage_GetBPP (dib) == 24
            && FreeImage_GetRedMask (dib) == FI_RGBA_RED_MASK && FreeImage_GetGreenMask (dib) == FI_RGBA_GREEN_MASK
            && FreeImage_GetBlueMask (dib) == FI_RGBA_BLUE_MASK;
    }

    std::unique_ptr<XImage> copyFromRgbBitmap (FIBITMAP* dib24)
    {
        const int w = (int) FreeImage_GetWidth (dib24);
        const int h = (int) FreeImage_GetHeight (dib24);
        auto image = std::make_unique<XImage> (w, h, false);

        for (int r = 0; r < h; ++r)
        {
            const auto* src = FreeImage_GetScanLine (dib24, h - 1 - r);
            auto* dst = image->getLine (r);

            // Red 0x12, green 0x34 and blue 0x56 give 0xff123456. Padding at a row's end is never
            // read as pixels, because each row fetches its own scan line.
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = 0xff000000u | ((uint32_t) src[FI_RGBA_RED] << 16) | ((uint32_t) src[FI_RGBA_GREEN] << 8) | src[FI_RGBA_BLUE];
        }
        return image;
    }
}

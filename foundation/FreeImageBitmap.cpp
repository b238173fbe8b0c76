/*
 * Unloads the bitmap held before taking another; given the same pointer again, it keeps it.
 */
#include "foundation/FreeImageBitmap.h"
#include <FreeImage.h>

namespace quill
{
    void FreeImageBitmap::reset (FIBITMAP* b) noexcept
    {
        if (bitmap != nullptr && bitmap != b)
            FreeImage_Unload (bitmap);
        bitmap = b;
    }
}

/*
 * Gives a FreeImage bitmap a single owner: a move empties its source, copying is ruled out, and
 * the destructor unloads through reset.
 */
#pragma once

#include "base/QuillJuce.h"
#include <utility>

struct FIBITMAP;

namespace quill
{
    /** Owns one FreeImage bitmap and unloads it. */
    class FreeImageBitmap
    {
    public:
        FreeImageBitmap() = default;
        explicit FreeImageBitmap (FIBITMAP* b) noexcept : bitmap (b) {}
        FreeImageBitmap (FreeImageBitmap&& other) noexcept : bitmap (std::exchange (other.bitmap, nullptr)) {}
        /* The source is emptied before reset runs, so moving an object onto itself finds null,
           unloads nothing and takes its own bitmap back. */
        FreeImageBitmap& operator= (FreeImageBitmap&& other) noexcept { reset (std::exchange (other.bitmap, nullptr)); return *this; }
        ~FreeImageBitmap() { reset(); }

        /** Unloads the bitmap held and takes another. */
        void reset (FIBITMAP* b = nullptr) noexcept;
        FIBITMAP* get() const noexcept     { return bitmap; }
        explicit operator bool() const noexcept { return bitmap != nullptr; }

    private:
        FIBITMAP* bitmap = nullptr;
        JUCE_DECLARE_NON_COPYABLE (FreeImageBitmap)
    };
}

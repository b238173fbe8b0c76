#pragma once

// What the tests of whole-picture stages on many threads share: a digest of a picture's bytes,
// and the side-by-side thread setting for the length of a scope.

#include "foundation/XImage.h"
#include "kernels/SideBySide.h"

namespace quill::test
{
    /** FNV-1a over the pixel words. */
    inline juce::uint64 pixelDigest (const XImage& image)
    {
        juce::uint64 h = 14695981039346656037ull;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                h ^= image.getPixelWord (x, y);
                h *= 1099511628211ull;
            }
        return h;
    }

    /** The side-by-side threads set to n until the end of the scope. */
    struct ScopedSideBySideThreads
    {
        explicit ScopedSideBySideThreads (int n) : before (getSideBySideThreads())  { setSideBySideThreads (n); }
        ~ScopedSideBySideThreads()                                                  { setSideBySideThreads (before); }
        ScopedSideBySideThreads (const ScopedSideBySideThreads&) = delete;
        ScopedSideBySideThreads& operator= (const ScopedSideBySideThreads&) = delete;
        int before;
    };
}

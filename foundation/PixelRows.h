#pragma once

#include <cstddef>

namespace quill
{
    /** Rows copied out of a large picture lie far apart (a 4000-pixel row is 16 KB), so the
        processor's own prefetching starts anew at every row and each row's copy waits for memory.
        Copies of blocks ask for the row this many rows ahead while they copy the current one. */
    constexpr int pixelRowPrefetchDistance = 8;

    /** Asks the processor to bring a row of `bytes` bytes into its caches (a hint: nothing is read
        now, and an address past the row's picture is never asked for by the callers). */
    inline void prefetchPixelRow (const void* row, size_t bytes) noexcept
    {
        const auto* p = static_cast<const char*> (row);
        for (size_t offset = 0; offset < bytes; offset += 64)
            __builtin_prefetch (p + offset, 0, 3);
    }
}

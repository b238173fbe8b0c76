#include "foundation/AllocationArenas.h"

#include <algorithm>
#include <cstdlib>   // names the C library (__GLIBC__)
#include <thread>
#if defined (__GLIBC__)
 #include <malloc.h>
#endif

namespace quill
{
    void limitAllocationArenas() noexcept
    {
       #if defined (__GLIBC__) && defined (M_ARENA_MAX)
        // The pictures and tiles are large enough to be mapped on their own, outside every
        // arena, but the drawing stages allocate small things all the time (an edge table or a
        // path a stroke, beyond the per-thread caches): with fewer arenas than busy threads those
        // threads queue at the arenas' locks. A whole-picture stage's helper threads work while
        // the render workers that wait for it keep the arenas they took, and the C library hands
        // a new thread an arena in turn, not a free one: with one arena a core the helpers met
        // at the same locks (the pencil drawing and the cross-hatching on 8 workers took a
        // sixth longer than with 24). Two a core, eight to 24: at most 1.5 GB reserved.
        mallopt (M_ARENA_MAX, (int) std::clamp (2u * std::thread::hardware_concurrency(), 8u, 24u));
       #endif
       #if defined (__GLIBC__) && defined (M_MMAP_THRESHOLD)
        // The C library raises the size from which it maps a block on its own to the largest
        // mapped block freed so far (up to 32 MB): after the first tile picture or buffer of a
        // few MB, every block below that size is carved from the arenas, and what the stages
        // free stays resident there as free space between blocks still in use (150 to 190 MB
        // at the peak of a cartoon look on 24 MP, about 350 MB for Brush Strokes). A fixed size keeps
        // blocks of 4 MB or more mapped on their own, given back when freed; the smaller band
        // buffers, asked for again and again, still come from the arenas (a 1 MB bound mapped
        // those afresh every time, for little less memory).
        mallopt (M_MMAP_THRESHOLD, 4 << 20);
       #endif
    }
}

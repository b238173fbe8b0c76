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
    }
}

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
        // arena, but the drawing stages allocate small things all the time (an edge table a
        // stroke, beyond the per-thread caches): with fewer arenas than busy threads those
        // threads queue at the arenas' locks (the pencil drawing on 8 workers took a third
        // longer with four). One a core, four to eight: at most half a gigabyte reserved.
        mallopt (M_ARENA_MAX, (int) std::clamp (std::thread::hardware_concurrency(), 4u, 8u));
       #endif
    }
}

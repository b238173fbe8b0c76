#include "foundation/AllocationArenas.h"

#include <cstdlib>   // names the C library (__GLIBC__)
#if defined (__GLIBC__)
 #include <malloc.h>
#endif

namespace quill
{
    void limitAllocationArenas() noexcept
    {
       #if defined (__GLIBC__) && defined (M_ARENA_MAX)
        // Four: the pictures and tiles are large enough to be mapped on their own, outside every
        // arena, so the workers seldom meet in one.
        mallopt (M_ARENA_MAX, 4);
       #endif
    }
}

/*
 * Numbers threads in turn on their first call, wrapping so the seventeenth gets slot 0.
 */
#include "model/pins/ThreadSpread.h"

namespace quill
{
    int ThreadSpread::slotOfThisThread() noexcept
    {
        static std::atomic<unsigned> nextSlot { 0 };
        thread_local const int slot = (int) (nextSlot.fetch_add (1, std::memory_order_relaxed) % (unsigned) slotCount);
        return slot;
    }
}

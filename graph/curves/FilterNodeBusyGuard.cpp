/*
 * Marks a state busy for a scope; state and guard point at each other, so whichever dies first
 * clears the other's pointer.
 */
#include "graph/curves/FilterNodeBusyGuard.h"

namespace quill
{
    FilterNodeBusyState::~FilterNodeBusyState()
    {
        if (currentGuard != nullptr)
            *currentGuard = nullptr;
    }

    FilterNodeBusyGuard::FilterNodeBusyGuard (FilterNodeBusyState& state) noexcept
    {
        // A second guard leaves the count and the first guard's registration untouched.
        if (state.busyCount > 0)
            return;

        node = &state;
        ++state.busyCount;
        state.currentGuard = &node;
    }

    FilterNodeBusyGuard::~FilterNodeBusyGuard()
    {
        release();
    }

    void FilterNodeBusyGuard::release() noexcept
    {
        if (node == nullptr)
            return;

        --node->busyCount;
        node->currentGuard = nullptr;
        node = nullptr;
    }
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class FilterNodeBusyGuard;

    /** The part of a graph-editor node that its busy guards work with: the busy count and the
        guard that holds the node. The node (FilterNode) holds one; when it is destroyed while a
        guarded handler runs, the guard learns it and leaves the node alone. */
    class FilterNodeBusyState
    {
    public:
        FilterNodeBusyState() = default;

        /** Tells the guard that holds the node, if any, that the node is gone. */
        ~FilterNodeBusyState();

        int getBusyCount() const noexcept        { return busyCount; }
        bool hasCurrentGuard() const noexcept    { return currentGuard != nullptr; }

    private:
        friend class FilterNodeBusyGuard;

        int busyCount = 0;
        FilterNodeBusyState** currentGuard = nullptr;   // the node field of the guard that holds it

        JUCE_DECLARE_NON_COPYABLE (FilterNodeBusyState)
    };

    /** Taken by a node's mouse-press, mouse-drag and double-click handlers, so that these do not
        run nested in each other: a guard is taken only when the node is not busy (isHeld tells),
        and a handler that cannot take it does nothing. Released on every way out of the handler;
        releasing after the node was destroyed changes nothing. Message thread only. */
    class FilterNodeBusyGuard
    {
    public:
        explicit FilterNodeBusyGuard (FilterNodeBusyState& node) noexcept;
        ~FilterNodeBusyGuard();

        /** True when the guard holds its node (it was not busy, and it still exists). */
        bool isHeld() const noexcept             { return node != nullptr; }

        /** Lowers the node's busy count and clears its current guard; nothing when the guard holds
            no node (not taken, released, or the node is gone). */
        void release() noexcept;

    private:
        FilterNodeBusyState* node = nullptr;

        JUCE_DECLARE_NON_COPYABLE (FilterNodeBusyGuard)
    };
}

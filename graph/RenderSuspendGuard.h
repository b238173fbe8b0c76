#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** A scope that holds rendering back while the model is changed.

        The process-wide suspend counter counts the open guards; while it is above 0 no job starts
        and a running one counts as cancelled (isRenderCancelled). The first guard stops the running
        render (which disables rendering); a guard asked to clear also empties the queue. When the
        last guard is released, rendering is enabled again when that guard asks for it, and the
        rendering-resumed event is broadcast.

        Guards belong to the message thread; render threads only read the counter.
    */
    class RenderSuspendGuard
    {
    public:
        RenderSuspendGuard (bool clearQueue, bool reenableRendering);
        ~RenderSuspendGuard();

        /** Releases the guard before its scope ends (once); answers the counter afterwards. */
        int release();

        /** The counter. */
        static int getSuspendCount() noexcept;

        /** Sets the counter and answers the value it had. */
        static int exchangeSuspendCount (int value) noexcept;

        /** Adds to the counter and answers the new value. */
        static int addToSuspendCount (int delta) noexcept;

        /** What is told when the last guard was released: the application broadcasts it to its
            global event listeners. */
        struct RenderingResumedHandler : ServiceSlot<RenderingResumedHandler, std::function<void()>> {};

    private:
        const bool reenable;
        bool released = false;

        JUCE_DECLARE_NON_COPYABLE (RenderSuspendGuard)
    };

    /** A scope during which the render queue refuses new requests. */
    class RenderBlockGuard
    {
    public:
        RenderBlockGuard();
        ~RenderBlockGuard();

    private:
        JUCE_DECLARE_NON_COPYABLE (RenderBlockGuard)
    };
}

#pragma once

#include "base/QuillJuce.h"
#include <optional>

namespace quill
{
    /** One synchronous run of change notices down a graph on one thread.

        Notices (invalidation, reset, activation) run downstream through every path of the graph,
        so a filter below a diamond of connections would hear the same notice once per path, and a
        chain of diamonds would multiply the work. While a wave is open (an instance of this class
        lives on the thread's stack; nested instances join the outer one), each pin does the same
        invalidation or reset once and each filter is activated once; what a later arrival would
        add (a larger area) is still done.

        Outside a wave every claim answers true, so calls that open no wave behave as before.
    */
    class ChangeWave
    {
    public:
        /** Opens a wave on the calling thread, or joins the one already open. */
        ChangeWave();
        ~ChangeWave();

        /** True the first time the filter is activated in the current wave. */
        static bool claimActivation (const void* filter);

        /** True when the pin must invalidate its whole area (the given new area, or its current one
            for none); false when it already did exactly that in this wave. */
        static bool claimWholeInvalidation (const void* pin, const std::optional<juce::Rectangle<int>>& area);

        /** True when the part is not yet covered by what the pin invalidated in this wave. */
        static bool claimPartInvalidation (const void* pin, juce::Rectangle<int> part);

        /** True when the pin was not reset in this wave since its last invalidation. */
        static bool claimReset (const void* pin);

        /** Results were stored into the pin: later notices in the wave are new again. */
        static void forget (const void* pin);

    private:
        JUCE_DECLARE_NON_COPYABLE (ChangeWave)
    };
}

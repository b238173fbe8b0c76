#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Shows the wait cursor in all windows while at least one lives. One process-wide nesting
        count: the first scope shows it, the last one to end restores the normal cursor. Used on the
        message thread around long operations. */
    class ScopedWaitCursor
    {
    public:
        ScopedWaitCursor();
        ~ScopedWaitCursor();

        /** How many scopes are alive. */
        static int getNestingCount() noexcept;

    private:
        JUCE_DECLARE_NON_COPYABLE (ScopedWaitCursor)
    };
}

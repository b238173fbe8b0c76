/*
 * Counts live scopes in one atomic; just the step from 0 to 1 shows the wait cursor and just the
 * step back hides it.
 */
#include "foundation/ScopedWaitCursor.h"

namespace quill
{
    namespace
    {
        std::atomic<int> nesting { 0 };
    }

    ScopedWaitCursor::ScopedWaitCursor()
    {
        if (nesting++ == 0)
            juce::MouseCursor::showWaitCursor();
    }

    ScopedWaitCursor::~ScopedWaitCursor()
    {
        if (--nesting == 0)
            juce::MouseCursor::hideWaitCursor();
    }

    int ScopedWaitCursor::getNestingCount() noexcept
    {
        return nesting.load();
    }
}

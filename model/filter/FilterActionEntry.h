#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** One command a filter offers in its property panel: the button's caption, the id the filter
        runs it by (performFilterAction) and the panel's flag for it. */
    struct FilterActionEntry
    {
        juce::String caption;
        int actionId = 0;
        int flag = 0;
    };
}

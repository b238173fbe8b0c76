#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Where a floating window of that size opens so that it lies inside a screen's work area: the
        top-left moved onto the work area of the display that holds it (the primary display when
        none does), as little as it takes. A remembered position from another screen set-up, or
        one beside a window that fills its screen, is pulled back this way. */
    juce::Point<int> keepInsideWorkArea (juce::Point<int> topLeft, int width, int height);
}

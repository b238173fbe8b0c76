#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The value rounded to the decimals (half up) and printed with them; a text with a decimal
        point then loses up to two trailing "0" and a trailing ".": (12.5, 2) "12.5", (12, 2) "12",
        (1, 3) "1.0". C locale. */
    juce::String formatNumber (double value, int decimals);

    /** The value rounded to the nearest integer, as text. */
    juce::String formatRounded (double value);
}

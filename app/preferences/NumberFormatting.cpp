/*
 * Turns numbers into short text, rounding halves upwards.
 */
#include "app/preferences/NumberFormatting.h"
#include <cmath>

namespace quill
{
    juce::String formatNumber (double value, int decimals)
    {
        decimals = juce::jlimit (0, 12, decimals);
        const double factor = std::pow (10.0, decimals);
        const double rounded = std::floor (value * factor + 0.5) / factor;
        auto text = juce::String (rounded, decimals);

        if (text.containsChar ('.'))
        {
            // Removes at most two zeros: 2.50 becomes 2.5 and 3.00 becomes 3, but 3.000 stays 3.0.
            for (int i = 0; i < 2 && text.endsWithChar ('0'); ++i)
                text = text.dropLastCharacters (1);

            if (text.endsWithChar ('.'))
                text = text.dropLastCharacters (1);
        }

        return text;
    }

    juce::String formatRounded (double value)
    {
        // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
        return juce::String ((juce::int64) std::floor (value + 0.5));
    }
}

/*
 * Turns doubles into text, rounding halves upward in both functions.
 */
#include "model/NumberFormatting.h"
#include <charconv>
#include <cmath>

namespace quill
{
    juce::String formatNumber (double value, int decimals)
    {
        decimals = juce::jlimit (0, 12, decimals);
        // With 2 decimals, 0.125 scales to 12.5, floors to 13 after adding 0.5, and gives 0.13.
        const double scale = std::pow (10.0, decimals);
        const double rounded = std::floor (value * scale + 0.5) / scale;

        char buffer[400];
        auto result = std::to_chars (buffer, buffer + sizeof (buffer), rounded, std::chars_format::fixed, decimals);
        juce::String text (buffer, (size_t) (result.ptr - buffer));

        if (text.containsChar ('.'))
        {
            // Stopping at two zeros keeps "1.0" from "1.000"; the point test above keeps "100"
            // whole.
            for (int i = 0; i < 2 && text.endsWithChar ('0'); ++i)
                text = text.dropLastCharacters (1);

            if (text.endsWithChar ('.'))
                text = text.dropLastCharacters (1);
        }

        return text;
    }

    juce::String formatRounded (double value)
    {
        // Halves go towards positive infinity: 2.5 gives "3", -2.5 gives "-2".
        return juce::String ((juce::int64) std::floor (value + 0.5));
    }
}

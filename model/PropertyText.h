#pragma once

#include "base/QuillJuce.h"

namespace quill::PropertyText
{
    /** Floating-point values and flags in the "property" element are written and read in the C
        locale, whatever locale the program runs in. (Integers go through parseLeadingInt and
        colours through the hexadecimal text conversions of the class library, which are
        locale-free already.) */

    /** A floating-point value as the C format "%.9g" prints it. */
    juce::String formatDouble (double value);

    /** An ARGB word in lower-case hexadecimal without leading zeros ("0" for transparent black). */
    juce::String formatHex (juce::uint32 value);

    /** The C library's strtod reading under the C locale: leading white space, a decimal or
        "inf"/"nan" text; text without a number gives 0. */
    double parseDouble (const juce::String& text);

    /** The first character after leading white space: "1", "t", "T", "y" or "Y" mean true. */
    bool parseBool (const juce::String& text);
}

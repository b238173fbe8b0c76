#include "model/PropertyText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace quill::PropertyText
{
    juce::String formatDouble (double value)
    {
        // to_chars prints NaN as "nan"/"-nan" like glibc's printf; the guard keeps that explicit.
        if (std::isnan (value))
            return std::signbit (value) ? "-nan" : "nan";

        char buffer[40];
        auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 9);
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    juce::String formatHex (juce::uint32 value)
    {
        char buffer[12];
        auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, 16);
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    double parseDouble (const juce::String& text)
    {
        // strtod under a C locale object: the C library's reading, never the process locale's.
        static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", (locale_t) 0);

        auto utf8 = text.toStdString();
        return strtod_l (utf8.c_str(), nullptr, cLocale);
    }

    bool parseBool (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            auto c = *p;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
                continue;

            return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
        }

        return false;
    }
}

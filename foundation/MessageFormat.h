#pragma once

#include "base/QuillJuce.h"
#include <initializer_list>

namespace quill
{
    // The formatters that build every variable text. A template holds numbered placeholders "{0}",
    // "{1}" ...; the text between a "{" and the next "}" is read as a decimal index the way the C
    // library reads one ("{x}" is index 0), and an index outside the arguments inserts nothing.
    // A "{" without a later "}" ends the placeholders. The formatters know nothing of languages:
    // callers translate the template first. Pure functions, any thread.

    /** Replaces every "{0}" by the argument; no other placeholder is touched. */
    juce::String formatString (const juce::String& templateText, const juce::String& argument);

    /** The placeholder rules over two arguments. */
    juce::String formatString2 (const juce::String& templateText, const juce::String& argument0,
                                const juce::String& argument1);

    /** The placeholder rules over three arguments. */
    juce::String formatString3 (const juce::String& templateText, const juce::String& argument0,
                                const juce::String& argument1, const juce::String& argument2);

    /** The placeholder rules over any number of arguments. */
    juce::String formatArgs (const juce::String& templateText, std::initializer_list<juce::String> arguments);

    /** The same over a list held in an array. */
    juce::String formatArgs (const juce::String& templateText, const juce::String* arguments, int numArguments);

    /** The placeholder rules over a text array. */
    juce::String formatWithArray (const juce::String& templateText, const juce::StringArray& arguments);
}

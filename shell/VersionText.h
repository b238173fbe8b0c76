#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** True when dotted version a is older than b: an empty a is older; otherwise the pieces
        compare as integers (no number counts as 0) over the shorter length, the first differing
        one deciding; equal over that length is not older. */
    bool isOlderVersion (const juce::String& a, const juce::String& b);

    /** Appends the pieces between separators (empty ones included) and the one after the last. */
    void splitString (const juce::String& text, juce::juce_wchar separator, juce::StringArray& out);
}

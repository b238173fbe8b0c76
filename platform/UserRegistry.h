#pragma once

#include "base/QuillJuce.h"

namespace quill::platform
{
    /** The one per-user registry value the program publishes ("UserDataRoot" under
        "Software\Quillmont 3 64"), kept as a small key-value file in the configuration folder.

        The file holds one "key=value" line per entry; values are stored as given (no line breaks).
    */
    class UserRegistry
    {
    public:
        /** The file that stands in for the registry key. */
        static juce::File getRegistryFile();

        /** Reads a value; empty when absent. */
        static juce::String getValue (const juce::String& name);

        /** Writes a value; false when the file could not be written. */
        static bool setValue (const juce::String& name, const juce::String& value);
    };
}

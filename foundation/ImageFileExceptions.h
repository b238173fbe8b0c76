#pragma once

#include "base/QuillJuce.h"
#include <stdexcept>

namespace quill
{
    /** An image file that the image-file library failed on while reading it. */
    class InvalidFileException : public std::runtime_error
    {
    public:
        explicit InvalidFileException (const juce::String& path)
            : std::runtime_error (("Invalid image file: " + path).toStdString()), file (path) {}

        /** The file that could not be read. */
        const juce::String& getPath() const noexcept { return file; }

    private:
        juce::String file;
    };

    /** The metadata toolkit could not be initialised. */
    class XMPInitializationException : public std::runtime_error
    {
    public:
        XMPInitializationException() : std::runtime_error ("The XMP toolkit cannot be initialised") {}
    };
}

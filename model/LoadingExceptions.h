#pragma once

#include "platform/QuillJuce.h"
#include <stdexcept>

namespace quill
{
    /** The user cancelled a step of a load (the resize question, say); the command that opened
        the undo step undoes it. */
    struct LoadingAbortedException : std::runtime_error
    {
        LoadingAbortedException() : std::runtime_error ("loading aborted") {}
    };

    /** The file cannot be loaded; the command tells the user and undoes its step. */
    struct InvalidFileException : std::runtime_error
    {
        explicit InvalidFileException (const juce::String& what) : std::runtime_error (what.toStdString()) {}
    };
}

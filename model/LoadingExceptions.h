#pragma once

#include "base/QuillJuce.h"
#include <stdexcept>

namespace quill
{
    /** The user cancelled a step of a load (the resize question, say); the command that opened
        the undo step undoes it. */
    struct LoadingAbortedException : std::runtime_error
    {
        LoadingAbortedException() : std::runtime_error ("loading aborted") {}
    };
}

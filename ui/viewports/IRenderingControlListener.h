#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Hears the rendering controls (the progress window's Abort); does nothing unless overridden.
        Message thread. */
    class IRenderingControlListener
    {
    public:
        virtual ~IRenderingControlListener() = default;

        /** The user asked to stop the running render. */
        virtual void abortRequested() {}
    };
}

#include "plugin/HostXErrors.h"

// Declared here rather than through Xlib's header, whose names clash with the class library's.
extern "C"
{
    typedef int (*QuillXErrorHandler) (void* display, void* event);
    QuillXErrorHandler XSetErrorHandler (QuillXErrorHandler handler);
}

namespace quill::plugin
{
    namespace
    {
        int ignoreXError (void*, void*)  { return 0; }
    }

    ScopedXErrorTolerance::ScopedXErrorTolerance()
        : previous (reinterpret_cast<void*> (XSetErrorHandler (ignoreXError)))
    {
    }

    ScopedXErrorTolerance::~ScopedXErrorTolerance()
    {
        XSetErrorHandler (reinterpret_cast<QuillXErrorHandler> (previous));
    }
}

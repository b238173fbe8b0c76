#pragma once

namespace quill::plugin
{
    /** While it lives, X errors of the plug-in's windows are ignored. The class library installs
        its tolerant X error handler only in a stand-alone program; inside a host, Xlib's default
        handler would end the host's process on a harmless error (a window-manager atom that an
        unmanaged display does not have). */
    class ScopedXErrorTolerance
    {
    public:
        ScopedXErrorTolerance();
        ~ScopedXErrorTolerance();

    private:
        void* previous = nullptr;
    };
}

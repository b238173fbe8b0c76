#pragma once

#include <memory>

namespace quill::platform
{
    /** Tells whether the X11 clipboard ("CLIPBOARD" selection) was taken since the last look, so
        that what it offers need only be asked again after a copy somewhere on the display.

        It keeps a connection of its own to the display and asks the server (XFixes) to report
        every change of the selection's owner, a program copying again included. Without a display
        or the extension every look answers true: the caller asks the clipboard each time.
        One thread at a time. */
    class ClipboardOwnerWatch
    {
    public:
        ClipboardOwnerWatch();
        ~ClipboardOwnerWatch();

        /** True when the clipboard's owner changed since the previous call (and on the first call). */
        bool changedSinceLastLook();

        /** False when changes cannot be watched here (no display, no XFixes). */
        bool isWatching() const noexcept;

    private:
        struct Connection;
        std::unique_ptr<Connection> connection;
        bool firstLook = true;
    };
}

/*
 * Opens a second connection to the X server and has XFixes queue an event there for every change
 * of the CLIPBOARD owner. The events wait on that connection until changedSinceLastLook drains
 * them and reduces them to one yes or no. When the display cannot be opened or lacks XFixes,
 * Connection leaves display null, and that null is what isWatching and the looks go by.
 */
#include "platform/ClipboardOwnerWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace quill::platform
{
    struct ClipboardOwnerWatch::Connection
    {
        Connection()
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return;

            int errorBase = 0;
            if (! XFixesQueryExtension (display, &eventBase, &errorBase))
            {
                XCloseDisplay (display);
                display = nullptr;
                return;
            }

            clipboard = XInternAtom (display, "CLIPBOARD", False);
            XFixesSelectSelectionInput (display, DefaultRootWindow (display), clipboard,
                                        XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                            | XFixesSelectionClientCloseNotifyMask);
            XFlush (display);
        }

        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        /** Takes every event waiting on the connection; true when one was a selection change. */
        bool drain()
        {
            bool changed = false;
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                // XFixes events are numbered from a base the server gives at run time, so the type
                // is compared with eventBase plus the offset.
                if (event.type == eventBase + XFixesSelectionNotify)
                    changed = true;
            }
            return changed;
        }

        Display* display = nullptr;
        Atom clipboard = 0;
        int eventBase = 0;
    };

    ClipboardOwnerWatch::ClipboardOwnerWatch() : connection (std::make_unique<Connection>()) {}
    ClipboardOwnerWatch::~ClipboardOwnerWatch() = default;

    bool ClipboardOwnerWatch::isWatching() const noexcept
    {
        return connection->display != nullptr;
    }

    bool ClipboardOwnerWatch::changedSinceLastLook()
    {
        if (! isWatching())
            return true;

        // The queue is emptied on the first look too; otherwise a change from before it would be
        // reported again by the second look.
        const bool changed = connection->drain();
        const bool first = firstLook;
        firstLook = false;
        return changed || first;
    }
}

#pragma once

#include <string>
#include <vector>

namespace quill::platform
{
    /** One form of what is offered on the clipboard: a target name ("image/png", "UTF8_STRING")
        and its bytes. */
    struct ClipboardForm
    {
        std::string target;
        std::string bytes;
    };

    /** Takes the X11 clipboard ("CLIPBOARD" selection) and offers every form in one ownership, so
        that a reader asking for any of the targets (or for "TARGETS") gets it. A text form named
        "UTF8_STRING" is also given for "STRING", "TEXT" and "text/plain;charset=utf-8".

        A thread of its own with its own display connection answers the requests until another
        program takes the clipboard or the next offer replaces this one; a form too large for one
        request of the server is left out of the answers. False without a display or when the
        clipboard could not be taken. Any thread. */
    bool offerClipboard (std::vector<ClipboardForm> forms);

    /** Ends the current offer (the clipboard is given up); waits for its thread. */
    void withdrawClipboardOffer();
}

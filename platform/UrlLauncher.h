#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/QuillJuce.h"
#include <functional>

namespace quill::platform
{
    /** Opens a web address in the user's browser: only "http" and "https" addresses, handed to
        xdg-open as one argument (no shell sees it). False when refused or not started. */
    bool openWebPage (const juce::String& address);

    /** Opens a folder in the user's file browser: its "file://" address through the same opener
        (xdg-open with one argument, or the installed stand-in). False when it is no folder or the
        opener did not start. */
    bool openFolder (const juce::File& folder);

    /** Installed in place of the browser (tests record the addresses). */
    struct InstalledWebPageOpener : ServiceSlot<InstalledWebPageOpener, std::function<bool (const juce::String&)>> {};
}

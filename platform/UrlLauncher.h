#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill::platform
{
    /** Opens a web address in the user's browser: only "http" and "https" addresses, handed to
        xdg-open as one argument (no shell sees it). False when refused, when xdg-open cannot be
        started or when it says that it found nothing to show the page with. */
    bool openWebPage (const juce::String& address);

    /** Shows an existing folder in the desktop's file manager, the same way. False when the
        folder does not exist or it could not be shown. */
    bool openFolder (const juce::File& folder);

    /** Installed in place of xdg-open (tests record what would be opened: addresses, and
        folders as their full paths). */
    struct InstalledWebPageOpener : ServiceSlot<InstalledWebPageOpener, std::function<bool (const juce::String&)>> {};

    /** The program that opens addresses and folders ("xdg-open"); tests name another. */
    struct InstalledOpenerProgram : ServiceSlot<InstalledOpenerProgram, juce::String> {};
}

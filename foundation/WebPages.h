#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Every web address and folder the program shows the user goes through these: the
        platform's opener starts xdg-open with the address as one argument, and when nothing can
        be started a warning box says so and shows the address, so that the user can copy it.
        False when the page or folder could not be shown. */
    bool showWebPage (const juce::String& address);

    /** Shows a folder in the file manager; a folder that cannot be shown is named in the box. */
    bool showFolder (const juce::File& folder);
}

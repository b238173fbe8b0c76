#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The text of the error box: a line feed, the translated severity line, the message, ".\n\n",
        the translated "Error:#" and the code. A message ending in a full stop therefore shows two. */
    juce::String makeErrorReportText (int severity, int code, const juce::String& message);

    /** Reports a failed operation in a warning box titled "Quillmont" with one "OK" button, over the
        main window. `source` is not used.

        On the message thread the call returns once the box is dismissed. From any other thread it
        posts the box to the message thread and returns at once: waiting there would deadlock
        whenever the message thread is itself waiting for the caller (a render or loader thread it
        joins) or shut-down has already stopped the loop. */
    void reportError (int severity, const void* source, int code, const juce::String& message);
}

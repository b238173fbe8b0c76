#pragma once

#include "base/QuillJuce.h"

namespace quill::imagefiles
{
    /*  What the image-file reader and writer tell when a file cannot be read or written: a line
        in the log, and the reason as the last image-file problem (getLastImageFileProblem), which
        the boxes that name the file show.
    */

    /** A file that cannot be read. `problem`: the reason in the words of a user who can act on
        it, when the logged one does not say it. */
    void logFailure (const juce::String& path, const juce::String& reason, const juce::String& problem = {});

    /** A file that cannot be written. */
    void logSaveFailure (const juce::String& path, const juce::String& reason);
}

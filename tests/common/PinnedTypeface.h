#pragma once

#include "platform/QuillJuce.h"

namespace quill::test
{
    /** The typeface that screenshot tests draw their texts in, whatever fonts the machine has:
        DejaVu Sans from Debian's fonts-dejavu-core, loaded from its file. Null when it is missing. */
    juce::Typeface::Ptr getPinnedTestTypeface();
}

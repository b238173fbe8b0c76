#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Runs a content of the brush library's modally over the main window through the dialog
        service; the content stays the caller's. The code it closes with (0 when closed). */
    int runBrushDialog (const juce::String& title, juce::Component& content, bool escapeCloses = true,
                        juce::Colour background = {});
}

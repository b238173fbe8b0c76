#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The nearest ancestor of the component, starting with its parent, that is a top-level window;
        null when there is none (or no component). */
    juce::TopLevelWindow* findTopLevelWindow (const juce::Component* component);
}

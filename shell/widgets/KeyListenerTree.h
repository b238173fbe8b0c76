#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Adds the key listener to every child of the component and, recursively, to their children
        (not to the component itself): a panel hears the keys typed into any of its parts. Children
        added later are not covered. */
    void addKeyListenerRecursively (juce::Component* component, juce::KeyListener* listener);
}

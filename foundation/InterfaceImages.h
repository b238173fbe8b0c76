#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The embedded interface image of that name (buttons, icons, cursors), decoded with the class
        library's image loading from memory and kept in its image cache; an invalid image when no
        such resource exists or it does not decode. Message thread or any thread. */
    juce::Image loadInterfaceImage (const juce::String& name);
}

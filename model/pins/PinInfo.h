#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class GenericFilter;

    /** What Pin::getPinInfo tells about a pin: its owner, its direction and its name. */
    struct PinInfo
    {
        GenericFilter* owner = nullptr;
        int direction = 0;
        juce::String name;
    };
}

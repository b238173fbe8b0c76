#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class ICounterProvider;
    class IProgressChangeListener;

    /** How a batch names each output file after its source. */
    class IRenamingPolicy
    {
    public:
        virtual ~IRenamingPolicy() = default;

        /** The new name for `name` (a file name without folder and extension); counterUsed tells
            whether the counter went into it. Only the listener's logStatus is used. */
        virtual juce::String rename (const juce::String& name, ICounterProvider& counter,
                                     IProgressChangeListener* listener, bool& counterUsed) = 0;
    };
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A component with its own scroll bars, which a frame may hide by making it larger than itself. */
    class IScrollableComponent
    {
    public:
        virtual ~IScrollableComponent() = default;

        /** The vertical scroll bar (may be null). */
        virtual juce::ScrollBar* getVerticalScrollBar() = 0;

        /** The horizontal scroll bar (may be null). */
        virtual juce::ScrollBar* getHorizontalScrollBar() = 0;
    };
}

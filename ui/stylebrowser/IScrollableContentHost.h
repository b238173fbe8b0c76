#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class ContentScroller;

    /** A component whose content a ContentScroller scrolls while it is pressed. */
    class IScrollableContentHost
    {
    public:
        virtual ~IScrollableContentHost() = default;

        /** Whether the scroller's direction can scroll further. */
        virtual bool canScroll (ContentScroller* scroller) = 0;

        /** Scrolls by steps (negative: up or left). */
        virtual void scrollBy (int steps) = 0;

        /** Shows the scrollers whose direction can scroll, hides the others. */
        virtual void updateScrollers() = 0;

        /** Repaints a rectangle of the host. */
        virtual void repaintArea (juce::Rectangle<int> area) = 0;
    };
}

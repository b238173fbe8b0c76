#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** Tells a single click on a style cell from a double click: started at the click, it hands
        the cell to the target's single-click handler after 400 ms unless cancelled first. */
    class DoubleClickTimer : private juce::Timer
    {
    public:
        /** The click handler, told of a click that no double click followed. */
        class Target
        {
        public:
            virtual ~Target() = default;
            virtual void singleClicked (void* item) = 0;
        };

        /** The class library's double-click time. */
        static constexpr int intervalMs = 400;

        /** Starts at once; target and item are not owned. */
        DoubleClickTimer (Target* target, void* item);
        ~DoubleClickTimer() override;

        /** The double click arrived: the single click is never told. */
        void cancel();

        bool isCancelled() const noexcept   { return cancelled; }

    private:
        void timerCallback() override;

        Target* target;
        void* item;
        bool cancelled = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleClickTimer)
    };
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class IActivateStyleEventSource;
    class IStyleFactoryProvider;

    /** Tells a single click on a style cell from a double click: started at the click, it
        activates the clicked cell's style through its view after 400 ms unless cancelled first. */
    class DoubleClickTimer : private juce::Timer
    {
    public:
        /** The class library's double-click time. */
        static constexpr int intervalMs = 400;

        /** Starts at once; the view and the clicked cell are not owned. */
        DoubleClickTimer (IActivateStyleEventSource* target, IStyleFactoryProvider* item);
        ~DoubleClickTimer() override;

        /** The double click arrived: the single click is never told. */
        void cancel();

        bool isCancelled() const noexcept   { return cancelled; }

    private:
        void timerCallback() override;

        IActivateStyleEventSource* target;
        IStyleFactoryProvider* item;
        bool cancelled = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleClickTimer)
    };
}

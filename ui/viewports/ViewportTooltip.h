#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The zoom tooltip of a viewport: a hidden child that shows a text for 3000 ms. */
    class ViewportTooltip : public juce::Component,
                            private juce::Timer
    {
    public:
        ViewportTooltip();

        /** Shows the text at the point (a non-positive coordinate keeps the current one); restarts
            the 3000 ms timer when asked or when it is not running. */
        void showAt (const juce::String& newText, juce::Point<int> position, bool restartTimer);

        /** Hides the tooltip and stops its timer. */
        void hideTooltip();

        const juce::String& getText() const noexcept     { return text; }

        void paint (juce::Graphics& g) override;

    private:
        void timerCallback() override;

        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportTooltip)
    };
}

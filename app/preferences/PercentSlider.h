#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A slider whose text shows the value with two decimals and a percent sign ("40.00%"). */
    class PercentSlider : public juce::Slider
    {
    public:
        PercentSlider() = default;

        juce::String getTextFromValue (double value) override;
        double getValueFromText (const juce::String& text) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PercentSlider)
    };
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The text box of the program's sliders: a plain label, which the look and feel colours
        after its slider. */
    class MarvekSliderLabelComp : public juce::Label
    {
    public:
        MarvekSliderLabelComp() = default;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarvekSliderLabelComp)
    };
}

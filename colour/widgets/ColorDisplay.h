#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The 5 x 5 checkerboard (light and dark grey) that translucent colours are shown over. */
    void fillColourCheckerboard (juce::Graphics& g, juce::Rectangle<float> area);

    /** The colour swatch of the colour properties editor: the colour over the checkerboard. The
        owner writes `colour` and repaints. */
    class ColorDisplay : public juce::Component
    {
    public:
        ColorDisplay() = default;
        void paint (juce::Graphics&) override;

        juce::Colour colour { 0xff000000 };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorDisplay)
    };
}

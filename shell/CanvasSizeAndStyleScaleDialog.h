#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    struct CanvasSizeAndStyleScaleOptions;

    /** The question's window (400 x 180): keep or adjust the canvas, rescale the filters, and
        don't ask again. It has no cancel: closing it applies what the toggles show. */
    class CanvasSizeAndStyleScaleDialog : public juce::Component,
                                          private juce::Button::Listener
    {
    public:
        explicit CanvasSizeAndStyleScaleDialog (const CanvasSizeAndStyleScaleOptions& options);
        ~CanvasSizeAndStyleScaleDialog() override;

        /** Reads the toggles into the record and stores the three settings. */
        void storeAnswer (CanvasSizeAndStyleScaleOptions& options) const;

        void resized() override;

        juce::ToggleButton keepButton { "Keep canvas size" };
        juce::ToggleButton adjustButton { "Adjust canvas size to the new image" };
        juce::ToggleButton rescaleButton { "Rescale filters" };
        juce::ToggleButton dontDisplayButton { "Always use these settings in the future (can be reset in the General Options)" };
        juce::TextButton okButton { "OK" };

    private:
        void buttonClicked (juce::Button* button) override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanvasSizeAndStyleScaleDialog)
    };
}

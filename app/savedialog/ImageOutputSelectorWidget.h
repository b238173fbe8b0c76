#pragma once

#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** The save dialog's choice between the preview and the full-size output: two toggles of one
        radio group whose texts say whether each output is ready. */
    class ImageOutputSelectorWidget : public juce::Component,
                                      private juce::Button::Listener
    {
    public:
        enum Mode { none = 0, preview = 1, fullSize = 2 };

        ImageOutputSelectorWidget();
        ~ImageOutputSelectorWidget() override;

        /** Called when the user switches a toggle on. */
        std::function<void()> onPreviewChosen, onFullSizeChosen;

        /** 0 both off; 1 preview on and "[Ready]"; 2 full size on and "[Ready]". No notification. */
        void showReady (int mode);

        /** Switches one toggle on or off and sets its text to "[Ready]" or "[Not rendered]". No
            notification. */
        void setOutputState (int mode, bool on, bool ready);

        /** The mode whose toggle is on, 0 when neither is. */
        int getSelectedMode() const;

        void resized() override;

        juce::ToggleButton& getPreviewToggle() noexcept     { return previewToggle; }
        juce::ToggleButton& getFullSizeToggle() noexcept    { return fullSizeToggle; }

    private:
        void buttonClicked (juce::Button* button) override;
        static juce::String textFor (int mode, bool ready);

        juce::ToggleButton previewToggle, fullSizeToggle;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageOutputSelectorWidget)
    };
}

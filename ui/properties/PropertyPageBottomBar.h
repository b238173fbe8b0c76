#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class PropertyPage;

    /** The page's bottom bar: save as a new preset, update the applied preset, apply a preset,
        remove the active filter from its layer (right), and reset the properties (left). */
    class PropertyPageBottomBar : public juce::Component,
                                  private juce::Button::Listener
    {
    public:
        static constexpr int barHeight = 32;

        explicit PropertyPageBottomBar (PropertyPage& page);
        ~PropertyPageBottomBar() override;

        juce::Button& getSaveButton() noexcept      { return *save; }
        juce::Button& getUpdateButton() noexcept    { return *update; }
        juce::Button& getApplyButton() noexcept     { return *apply; }
        juce::Button& getRemoveButton() noexcept    { return *remove; }
        juce::Button& getResetButton() noexcept     { return *reset; }

        void setPresetButtonsVisible (bool visible);

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void buttonClicked (juce::Button*) override;

        PropertyPage& page;
        std::unique_ptr<juce::DrawableButton> save, update, apply, remove, reset;
    };
}

#pragma once

#include "shell/dialogs/IPreferencesPage.h"
#include "shell/widgets/StringListBox.h"

namespace quill::CMM
{
    /** The "Color Management" page of the preferences: the switch, the working-space and display
        profiles and the rendering intent, a live preview, and the profile manager.

        Input is ignored for the first 100 ms after the page opened, so that the clicks of opening
        the dialog change nothing. Cancel puts back the settings the page found.
    */
    class CMMSettingsPage : public juce::Component,
                            public IPreferencesPage,
                            private juce::Button::Listener,
                            private juce::ComboBox::Listener,
                            private juce::Timer
    {
    public:
        /** The page's bit in the preferences dialog's result. */
        static constexpr int pageBit = 8;

        CMMSettingsPage();
        ~CMMSettingsPage() override;

        void resized() override;
        void paint (juce::Graphics&) override;

        bool hasChanges() override              { return changed; }
        bool apply() override;
        bool validate() override;
        void cancel() override;
        int getPageBit() const override         { return pageBit; }

        /** Stores the controls' values in the colour manager when they differ from its own; false
            when they are all equal. */
        bool applySettings();

        /** Applies the controls now when "Preview" is on (always with `force`). */
        void applyPreview (bool force);

        /** True once the first 100 ms are over and input counts. */
        bool isArmed() const noexcept           { return snapshot.armed; }

        juce::ToggleButton enableToggle { "Enable Color Management" };
        juce::Label workingLabel { {}, "Working Space" }, displayLabel { {}, "Display Profile" },
                    intentLabel { {}, "Rendering Intent" }, errorsLabel { {}, "Color Management Errors" };
        juce::ComboBox workingBox { "working" }, displayBox { "display" }, intentBox { "intent" };
        juce::TextButton manageButton { "Manage Profiles..." };
        juce::ToggleButton previewToggle { "Preview" };
        StringListBox errorsList { "errors" };

    private:
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void timerCallback() override;

        void fillProfileBoxes();
        void enableControls();
        void afterSwitchChange (bool switchChanged);

        struct Snapshot
        {
            juce::String displayName, workingName;
            int intent = -1;
            bool enabled = false;
            bool armed = false;
        };

        Snapshot snapshot;
        bool changed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMMSettingsPage)
    };
}

#pragma once

#include "shell/widgets/StringListBox.h"

namespace quill::CMM
{
    /** "Color Profile Manager": lists the system or the user profiles, installs ICC profile files
        and removes user profiles. Install and remove change the profile list and the settings at
        once, whatever the dialog's result. */
    class ManageProfilesDialog : public juce::Component,
                                 private juce::Button::Listener,
                                 private StringListBoxListener
    {
    public:
        /** With `rgbOnly` only RGB profiles are listed. */
        explicit ManageProfilesDialog (bool rgbOnly);
        ~ManageProfilesDialog() override;

        void resized() override;
        void paint (juce::Graphics&) override;

        /** Fills the list for the toggle's state and enables the buttons. */
        void refreshList();

        juce::Label label { {}, "Available Color Profiles" };
        StringListBox list { "profiles" };
        juce::ToggleButton systemToggle { "System Level Profiles" };
        juce::TextButton installButton { "Install Profile..." }, removeButton { "Remove Profile" },
                         okButton { "OK" }, cancelButton { "Cancel" };

    private:
        void buttonClicked (juce::Button*) override;
        void selectionChanged (StringListBox&) override {}
        void install();
        void closeWith (int result);

        const bool rgbOnly;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManageProfilesDialog)
    };

    /** Runs a 450 x 400 profile manager in a modal always-on-top frame titled "Color Profile
        Manager"; true when it was closed with "OK". */
    bool runManageProfilesDialog (juce::Component* parent, bool rgbOnly);
}

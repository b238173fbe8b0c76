#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** One choice of an option dialog; an empty entry has the id -1. */
    struct OptionEntry
    {
        juce::String text;
        int id = -1;
    };

    //==============================================================================
    /** A few radio choices, "OK", optionally "Cancel" and optionally a message above the choices.
        "OK" takes the choice that is on and ends the dialog with 1; with no choice on it does
        nothing. "Cancel" ends it with 0.
    */
    class OptionDialog : public juce::Component,
                         private juce::Button::Listener
    {
    public:
        /** One toggle per entry (radio group 1), on when its id is `preselectedId`. */
        OptionDialog (const juce::Array<OptionEntry>& entries, int preselectedId, bool offerCancel,
                      const juce::String& message, int messageHeight);
        ~OptionDialog() override;

        /** 500 x (entries x 30 + 42), plus (message height + 4) with a message. */
        static juce::Rectangle<int> getDialogSize (int numEntries, bool hasMessage, int messageHeight);

        /** The id of the choice that is on when "OK" ended the dialog, else the preselected id. */
        int getChosenId() const noexcept                { return chosenId; }

        /** 1 after "OK" took a choice, 0 after "Cancel", -1 while the dialog runs. */
        int getExitCode() const noexcept                { return exitCode; }

        juce::ToggleButton* getToggle (int index) const { return toggles[index]; }
        juce::TextButton& getOkButton() noexcept        { return okButton; }
        juce::TextButton* getCancelButton() noexcept    { return cancelButton.get(); }
        juce::Label* getMessageLabel() noexcept         { return messageLabel.get(); }

        void resized() override;

    private:
        void buttonClicked (juce::Button* button) override;
        void finish (int code);

        juce::Array<OptionEntry> entries;
        juce::OwnedArray<juce::ToggleButton> toggles;
        juce::TextButton okButton;
        std::unique_ptr<juce::TextButton> cancelButton;
        std::unique_ptr<juce::Label> messageLabel;
        int messageHeight;
        int chosenId;
        int exitCode = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionDialog)
    };

    /** Flag bit 0 of runOptionDialog: offer "Cancel". */
    constexpr int optionDialogOfferCancel = 1;

    /** Runs an OptionDialog of the first `count` entries in a modal frame titled `title`, centred
        over the main window (on the main display without one), always on top, not resizable, with
        a close button that does nothing and no escape key. True, with `chosenId` set, when "OK"
        ended it; false when "Cancel" did (chosenId untouched). Message thread only. */
    bool runOptionDialog (const juce::String& title, const OptionEntry* entries, int count, int preselectedId,
                          int& chosenId, int flags, const juce::String& message = {}, int messageHeight = 0);
}

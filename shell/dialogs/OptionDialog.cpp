/*
 * Shows a column of radio choices with OK and an optional Cancel, and reports which choice was
 * taken. The constructor builds the children and fixes the size, resized() places them, and a
 * button press goes through finish(), which records the exit code and ends the modal state of the
 * enclosing window. runOptionDialog wraps this in a modal frame and hands the choice back only
 * after OK.
 */
#include "shell/dialogs/OptionDialog.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/DialogService.h"

namespace quill
{
    namespace
    {
        constexpr int dialogWidth = 500;
        constexpr int entryPitch = 30;
        constexpr int radioGroup = 1;
    }

    // Starts chosenId at the preselected id, which therefore stays the answer until OK takes
    // another. An id that matches no entry leaves all toggles off.
    OptionDialog::OptionDialog (const juce::Array<OptionEntry>& e, int preselectedId, bool offerCancel,
                                const juce::String& message, int height)
        : entries (e), okButton (TRANS ("OK")), messageHeight (height), chosenId (preselectedId)
    {
        if (message.isNotEmpty())
        {
            messageLabel = std::make_unique<juce::Label> ("message", message);
            messageLabel->setJustificationType (juce::Justification::centredLeft);
            addAndMakeVisible (*messageLabel);
        }

        for (auto& entry : entries)
        {
            // Toggles are added in entry order, and buttonClicked relies on the shared index to
            // find the id.
            auto* toggle = toggles.add (new juce::ToggleButton (entry.text));
            toggle->setRadioGroupId (radioGroup);
            toggle->setToggleState (entry.id == preselectedId, juce::dontSendNotification);
            addAndMakeVisible (toggle);
        }

        okButton.addListener (this);
        addAndMakeVisible (okButton);

        if (offerCancel)
        {
            cancelButton = std::make_unique<juce::TextButton> (TRANS ("Cancel"));
            cancelButton->addListener (this);
            addAndMakeVisible (*cancelButton);
        }

        const auto size = getDialogSize (entries.size(), messageLabel != nullptr, messageHeight);
        setSize (size.getWidth(), size.getHeight());
    }

    OptionDialog::~OptionDialog() = default;

    juce::Rectangle<int> OptionDialog::getDialogSize (int numEntries, bool hasMessage, int height)
    {
        // Must agree with the positions in resized(). Three entries and a message 40 high give 90
        // + 42 + 44 = 176: the toggles start at 49, the last ends at 135 and the buttons begin at
        // 150.
        return { dialogWidth, numEntries * entryPitch + 42 + (hasMessage ? height + 4 : 0) };
    }

    void OptionDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        int top = 5;

        if (messageLabel != nullptr)
        {
            messageLabel->setBounds (5, 5, w - 10, messageHeight);
            top = messageHeight + 9;
        }

        for (int i = 0; i < toggles.size(); ++i)
            toggles[i]->setBounds (5, top + entryPitch * i, w - 10, 26);

        if (cancelButton != nullptr)
        {
            // Cancel takes the right-hand corner and OK moves left of it; without Cancel, OK takes
            // the corner itself.
            cancelButton->setBounds (w - 110, h - 26, 100, 21);
            okButton.setBounds (w - 215, h - 26, 100, 21);
        }
        else
        {
            okButton.setBounds (w - 110, h - 26, 100, 21);
        }
    }

    void OptionDialog::buttonClicked (juce::Button* button)
    {
        if (button == &okButton)
        {
            for (int i = 0; i < toggles.size(); ++i)
            {
                if (toggles[i]->getToggleState())
                {
                    // Stored before finish(), so the choice is in place when the modal loop ends.
                    chosenId = entries[i].id;
                    finish (1);
                    return;
                }
            }
            // No choice yet: OK does nothing.
        }
        else if (button == cancelButton.get())
        {
            finish (0);
        }
    }

    // Outside a DialogWindow only the exit code is recorded, so the component also works without a
    // modal loop.
    void OptionDialog::finish (int code)
    {
        exitCode = code;

        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (code);
    }

    //==============================================================================
    bool runOptionDialog (const juce::String& title, const OptionEntry* entries, int count, int preselectedId,
                          int& chosenId, int flags, const juce::String& message, int messageHeight)
    {
        // A negative count is treated as 0, which gives a dialog without choices.
        juce::Array<OptionEntry> list (entries, juce::jmax (0, count));
        OptionDialog dialog (list, preselectedId, (flags & optionDialogOfferCancel) != 0, message, messageHeight);
        // Passed as the listener so that the visible close button has no effect; the dialog has to
        // be answered with its own buttons.
        SystemButtonHandler closeDoesNothing;

        const int result = runAlwaysOnTopModalFrame (title, &dialog, getMainWindow(),
                                                     juce::LookAndFeel::getDefaultLookAndFeel()
                                                         .findColour (juce::AlertWindow::backgroundColourId),
                                                     false, false, false, &closeDoesNothing, modalFrameCloseButton);
        // Any result but 1 leaves the caller's chosenId as it was.
        if (result != 1)
            return false;

        chosenId = dialog.getChosenId();
        return true;
    }
}

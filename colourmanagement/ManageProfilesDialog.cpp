/*
 * Lists installed colour profiles by name, either the system's or the user's, and changes the
 * user's set through the shared ColorManager. The toggle chooses which set is shown: refreshList
 * reads it and rebuilds the names, so the handlers set the toggle first and refresh afterwards.
 * Clicks arrive in buttonClicked, which refreshes, installs, removes or ends the modal state with
 * 1 for OK and 0 for Cancel. runManageProfilesDialog puts the dialog in a modal frame and turns
 * that number into a bool.
 */
#include "colourmanagement/ManageProfilesDialog.h"
#include "foundation/cmm/ColorManager.h"
#include "foundation/DialogService.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"

namespace quill::CMM
{
    ManageProfilesDialog::ManageProfilesDialog (bool rgb) : rgbOnly (rgb)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &label, &list, &systemToggle, &installButton, &removeButton, &okButton, &cancelButton })
            addAndMakeVisible (c);
        for (auto* b : std::initializer_list<juce::Button*> { &systemToggle, &installButton, &removeButton, &okButton, &cancelButton })
            b->addListener (this);

        systemToggle.setClickingTogglesState (true);
        // Set without a notification because this object already listens; the refreshList call
        // below fills the list once.
        systemToggle.setToggleState (true, juce::dontSendNotification);
        list.setMultipleSelectionEnabled (true);
        list.addSelectionListener (this);
        refreshList();
    }

    ManageProfilesDialog::~ManageProfilesDialog() = default;

    void ManageProfilesDialog::paint (juce::Graphics& g)
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    }

    void ManageProfilesDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        label.setBounds (5, 5, w - 10, 21);
        // The list takes the height that is left: at a height of 400 it gets 312 and ends at 343,
        // five above the toggle at 348.
        list.setBounds (5, 31, w - 10, h - 88);
        systemToggle.setBounds (5, h - 52, w - 10, 21);
        // The buttons are placed from the right edge in steps of 105, a width of 100 and a gap of
        // 5.
        cancelButton.setBounds (w - 105, h - 26, 100, 21);
        okButton.setBounds (w - 210, h - 26, 100, 21);
        removeButton.setBounds (w - 315, h - 26, 100, 21);
        installButton.setBounds (w - 420, h - 26, 100, 21);
    }

    void ManageProfilesDialog::refreshList()
    {
        auto& manager = *ColorManager::getInstance();
        const bool system = systemToggle.getToggleState();
        juce::StringArray names;
        for (int i = 0; i < manager.countProfiles (rgbOnly); ++i)
        {
            bool user = false;
            const auto name = manager.getProfileName (i, rgbOnly, &user);
            // The two flags must differ: with the toggle on, profiles whose user flag is false are
            // kept, with it off those whose flag is true.
            if (user != system)
                names.add (name);
        }
        // Cleared before the names change, so that a selection made in the old list is not carried
        // over to the new one.
        list.deselectAllRows();
        list.setItems (names);
        installButton.setEnabled (! system);
        removeButton.setEnabled (! system);
    }

    void ManageProfilesDialog::buttonClicked (juce::Button* b)
    {
        if (b == &systemToggle)
            refreshList();
        else if (b == &installButton)
            install();
        else if (b == &removeButton)
        {
            // The names are collected before the first removal, so the loop does not depend on the
            // list while profiles disappear.
            juce::StringArray selected;
            if (list.getSelectedItems (selected))
                for (auto& name : selected)
                    if (ColorManager::getInstance()->hasProfile (name))
                        ColorManager::getInstance()->removeProfile (name);
            systemToggle.setToggleState (false, juce::dontSendNotification);
            refreshList();
        }
        else if (b == &okButton)
            closeWith (1);
        else if (b == &cancelButton)
            closeWith (0);
    }

    void ManageProfilesDialog::install()
    {
        // When no file was chosen the method returns with the toggle and the list untouched.
        juce::File chosen;
        if (! getDialogService().chooseFileToOpen ("Browse for ICC Profile", {}, "*.icc", chosen))
            return;

        juce::String name;
        if (! ColorManager::getInstance()->installProfile (chosen.getFullPathName(), name))
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                               "Unable to install color profile.", "OK", this);
            return;
        }
        systemToggle.setToggleState (false, juce::dontSendNotification);
        refreshList();
    }

    void ManageProfilesDialog::closeWith (int result)
    {
        // The modal state belongs to the window when the dialog sits in a DialogWindow, otherwise
        // to this component, so the result must go to whichever of them is modal.
        if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
            dialog->exitModalState (result);
        else
            exitModalState (result);
    }

    //==============================================================================
    bool runManageProfilesDialog (juce::Component* parent, bool rgbOnly)
    {
        // The dialog lives on the stack and the frame gets its address, so the call below has to
        // last until the dialog is closed.
        ManageProfilesDialog dialog (rgbOnly);
        dialog.setSize (450, 400);

        return runAlwaysOnTopModalFrame ("Color Profile Manager", &dialog, parent != nullptr ? parent : getMainWindow(),
                                         dialog.findColour (juce::ResizableWindow::backgroundColourId),
                                         true, false, false, nullptr, 0) == 1;
    }
}

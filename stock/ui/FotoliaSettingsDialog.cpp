/*
 * Lets the user edit the download folder and the list of additional folders, and writes both to
 * the shared FotoliaSettings object. The fields are filled once in the constructor, and nothing is
 * stored until OK or Index calls applySettings. OK closes the dialog only if that succeeds; Index
 * stores first too, then builds the local index from the stored folders with the dialog still
 * open. Cancel ends the modal state without storing, but does not take back what an earlier Index
 * stored.
 */
#include "stock/ui/FotoliaSettingsDialog.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaLocalIndexBuilder.h"
#include "stock/FotoliaSettings.h"
#include "stock/FotoliaStock.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/DialogService.h"

namespace quill::fotolia
{
    FotoliaSettingsDialog::FotoliaSettingsDialog()
        : folderGroup ({}, TRANS ("Additional Folders")), folderList ("additionalFolders")
    {
        auto* settings = FotoliaSettings::getInstance();
        // Without a settings object the default folder is shown, but applySettings then returns
        // false, so OK cannot close the dialog.
        startingFolder = settings != nullptr ? settings->getDownloadFolder() : FotoliaSettings::getDefaultDownloadFolder();

        folderLabel.setText (TRANS ("Fotolia Download Folder:"), juce::dontSendNotification);
        addAndMakeVisible (folderLabel);
        folderEditor.setText (startingFolder, false);
        addAndMakeVisible (folderEditor);
        addAndMakeVisible (folderGroup);
        folderGroup.addAndMakeVisible (folderList);
        // The list holds the dialog's own working entries; adding and removing rows reaches the
        // settings through applySettings.
        if (settings != nullptr)
            folderList.setItems (settings->getAdditionalFolders());

        auto setUp = [this] (juce::TextButton& button, const juce::String& text, juce::Component& parent)
        {
            button.setButtonText (text);
            button.addListener (this);
            parent.addAndMakeVisible (button);
        };
        setUp (browseButton, TRANS ("Browse..."), *this);
        setUp (addButton, "+", folderGroup);
        setUp (removeButton, "-", folderGroup);
        setUp (indexButton, TRANS ("Index"), *this);
        setUp (okButton, TRANS ("OK"), *this);
        setUp (cancelButton, TRANS ("Cancel"), *this);

        setSize (defaultWidth, defaultHeight);
    }

    FotoliaSettingsDialog::~FotoliaSettingsDialog() = default;

    // The editor and the group take up the extra room while the buttons keep their size. At 600 x
    // 500 the editor spans x 155 to 542 with Browse from 545, and the group is 590 x 423, so the
    // list inside it ends at y 389, just above the + and - buttons at 392.
    void FotoliaSettingsDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        folderLabel.setBounds (5, 5, 150, 21);
        folderEditor.setBounds (155, 5, w - 213, 21);
        browseButton.setBounds (w - 55, 5, 50, 21);
        folderGroup.setBounds (5, 29, w - 10, h - 77);
        const int gw = folderGroup.getWidth(), gh = folderGroup.getHeight();
        folderList.setBounds (10, 20, gw - 20, gh - 54);
        addButton.setBounds (10, gh - 31, 21, 21);
        removeButton.setBounds (34, gh - 31, 21, 21);
        indexButton.setBounds (5, h - 45, 100, 21);
        okButton.setBounds (w - 208, h - 26, 100, 21);
        cancelButton.setBounds (w - 105, h - 26, 100, 21);
    }

    bool FotoliaSettingsDialog::applySettings()
    {
        auto* settings = FotoliaSettings::getInstance();
        if (settings == nullptr)
            return false;
        // The list is stored before the folder check, so it stays stored even when the folder is
        // then refused.
        settings->setAdditionalFolders (folderList.getItems());
        const auto folder = folderEditor.getText().trim();
        // The starting folder goes along with the trimmed text for the check, and this dialog is
        // passed as the component it belongs to.
        if (! FotoliaSettings::validateDownloadFolder (folder, startingFolder, this))
            return false;
        settings->setDownloadFolder (folder);
        return true;
    }

    // Ends the modal loop of the enclosing DialogWindow; without such a parent nothing happens.
    // The result is 1 for OK and 0 for Cancel.
    void FotoliaSettingsDialog::close (int result)
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (result);
    }

    void FotoliaSettingsDialog::runIndex()
    {
        // The builder below reads its folders from the settings, not from the fields, so the edits
        // must be stored first; a refused folder stops the indexing.
        if (! applySettings())
            return;
        auto* stock = FotoliaStock::getInstance();
        auto* settings = FotoliaSettings::getInstance();
        if (stock == nullptr || settings == nullptr)
            return;
        juce::Component* window = findParentComponentOfClass<juce::DialogWindow>();
        if (window == nullptr)
            window = this;
        (void) stock->loginSilently (window);   // images without a side-car need the service
        // An index file in an outdated format makes the run throw; the user is told to delete it,
        // and the dialog stays open for another try.
        try
        {
            FotoliaLocalIndexBuilder builder (stock->getLocalIndex(), settings->getDownloadFolder(), settings->getAdditionalFolders());
            builder.run (window);
        }
        catch (const IndexFileFormatOutOfDateException&)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                               TRANS ("Your index file format is out of date. Please delete before executing the <Index> command."),
                                               TRANS ("OK"), window);
        }
    }

    void FotoliaSettingsDialog::buttonClicked (juce::Button* button)
    {
        if (button == &okButton)
        {
            if (applySettings())
                close (1);
        }
        else if (button == &browseButton)
        {
            browseForDownloadFolder (folderEditor);
        }
        else if (button == &addButton)
        {
            juce::File chosen;
            if (getDialogService().chooseFolder (TRANS ("Additional folders for indexing already downloaded Fotolia images"),
                                                 {}, chosen))
                folderList.addItem (chosen.getFullPathName());
        }
        else if (button == &removeButton)
        {
            // With no row selected the result is negative and the click does nothing.
            const int row = folderList.getSelectedRow (0);
            if (row >= 0)
                folderList.removeItem (row);
        }
        else if (button == &indexButton)
        {
            runIndex();
        }
        else
        {
            close (0);
        }
    }

    // Trims the text first, so that blanks alone count as empty. A cancelled chooser leaves the
    // editor as it was.
    void browseForDownloadFolder (juce::TextEditor& folderEditor)
    {
        const auto text = folderEditor.getText().trim();
        juce::File chosen;
        if (getDialogService().chooseFolder (TRANS ("Quillmont - Fotolia Settings"),
                                             text.isNotEmpty() ? juce::File (text) : juce::File(), chosen))
            folderEditor.setText (chosen.getFullPathName(), false);
    }

    // The dialog lives on the stack for the length of the modal call. Only a result of 1 counts as
    // confirmed, which close passes after a successful applySettings.
    bool runFotoliaSettingsDialog (juce::Component* parent)
    {
        FotoliaSettingsDialog dialog;
        return runAlwaysOnTopModalFrame (TRANS ("Quillmont - Fotolia Settings"), &dialog, parent,
                                         dialog.findColour (juce::ResizableWindow::backgroundColourId),
                                         true, false, false, nullptr, modalFrameCloseButton) == 1;
    }
}

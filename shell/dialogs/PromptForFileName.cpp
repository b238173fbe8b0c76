/*
 * Asks the user for the folder of a missing file and hands the answer back to the caller.
 * showPromptForFileName keeps the prompt on its own stack, runs it in a modal window and reads the
 * answer only when the result is 1. OK gives that result once the typed folder is found to hold
 * the file; Cancel gives 0. A folder found by browsing or by the drive search only fills in the
 * path field, so it still has to pass the check made by OK.
 */
#include "shell/dialogs/PromptForFileName.h"
#include "foundation/DialogService.h"
#include "shell/dialogs/DriveSearchTask.h"
#include "foundation/FolderHelpers.h"
#include "foundation/MessageBoxes.h"
#include "foundation/MessageFormat.h"

namespace quill
{
    /** The "search everywhere" text, which works as a link. */
    class PromptForFileName::LinkLabel : public juce::Label
    {
    public:
        // The prompt owns this label through searchLabel, so the reference kept here lasts as long
        // as the label does.
        LinkLabel (PromptForFileName& ownerPrompt, const juce::String& text)
            : juce::Label ("searchonalldrives", text), owner (ownerPrompt)
        {
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
        }

        void mouseEnter (const juce::MouseEvent&) override   { setFont (getFont().withStyle (juce::Font::underlined)); }
        void mouseExit (const juce::MouseEvent&) override    { setFont (getFont().withStyle (juce::Font::plain)); }
        // The search starts on the press, not on the release.
        void mouseDown (const juce::MouseEvent&) override    { owner.searchAllDrives(); }

    private:
        PromptForFileName& owner;
    };

    //==============================================================================
    PromptForFileName::PromptForFileName (const juce::String& searchedName, const juce::String& context)
        : name (searchedName)
    {
        // An empty context still gets a line of text, so the top row of the fixed layout is not
        // left blank.
        contextLabel.setText (context.isNotEmpty() ? context : TRANS ("There is no context information"), juce::dontSendNotification);
        nameLabel.setText (TRANS ("Name of the file being searched: ") + name, juce::dontSendNotification);

        infoLabel.setName ("infolabel");
        infoLabel.setText (TRANS ("Please, choose the directory where the file is located"), juce::dontSendNotification);

        pathLabel.setName ("label");
        pathLabel.setText (TRANS ("Directory path:"), juce::dontSendNotification);

        pathEditor.setName ("filename");
        pathEditor.setEscapeAndReturnKeysConsumed (false);   // Escape closes the prompt from the field too

        browseButton.setButtonText ("...");
        okButton.setButtonText ("OK");
        cancelButton.setButtonText ("Cancel");

        addToggle.setButtonText (TRANS ("Add to the directory list"));
        addWithSubFoldersToggle.setButtonText (TRANS ("Add to the directory list with subdirectories enabled"));
        // Sharing one radio group means that turning one box on turns the other off. Both start
        // off, which stands for not adding the folder at all.
        addToggle.setRadioGroupId (1);
        addWithSubFoldersToggle.setRadioGroupId (1);
        dontAskToggle.setButtonText (TRANS ("Don't display this dialog again"));

        searchLabel = std::make_unique<LinkLabel> (*this, "I don't know, search everywhere on my drives (this may take a long time)");

        for (auto* c : std::initializer_list<juce::Component*> { &contextLabel, &nameLabel, &infoLabel, &pathLabel,
                                                                 &pathEditor, &browseButton, &addToggle,
                                                                 &addWithSubFoldersToggle, searchLabel.get(),
                                                                 &okButton, &cancelButton, &dontAskToggle })
            addAndMakeVisible (c);

        for (auto* b : { (juce::Button*) &browseButton, (juce::Button*) &okButton, (juce::Button*) &cancelButton })
            b->addListener (this);

        // This calls resized() at once, which lays out searchLabel through its pointer, so the
        // size has to be set after the label has been made.
        setSize (550, 230);
    }

    // Defined here and not in the header because searchLabel can only be deleted where LinkLabel
    // is a complete type.
    PromptForFileName::~PromptForFileName() = default;

    void PromptForFileName::resized()
    {
        // The right-hand controls follow the width. At 550 the path field spans 157 to 490 and the
        // browse button 495 to 545; in the lower row the link ends at 420, OK starts at 443 and
        // Cancel at 495.
        const int w = getWidth();

        contextLabel.setBounds (5, 5, 450, 21);
        nameLabel.setBounds (5, 28, 450, 21);
        infoLabel.setBounds (5, 53, 300, 21);
        pathLabel.setBounds (5, 76, 150, 21);
        pathEditor.setBounds (157, 76, w - 217, 21);
        browseButton.setBounds (w - 55, 76, 50, 21);
        addToggle.setBounds (5, 101, 450, 21);
        addWithSubFoldersToggle.setBounds (5, 126, 450, 21);
        searchLabel->setBounds (5, 172, w - 135, 21);
        okButton.setBounds (w - 107, 172, 50, 21);
        cancelButton.setBounds (w - 55, 172, 50, 21);
        dontAskToggle.setBounds (5, 197, 450, 21);
    }

    bool PromptForFileName::isDontAskChecked() const
    {
        return dontAskToggle.getToggleState();
    }

    void PromptForFileName::buttonClicked (juce::Button* b)
    {
        if (b == &browseButton)     browseForFolder();
        else if (b == &okButton)    pressOk();
        else if (b == &cancelButton) pressCancel();
    }

    void PromptForFileName::close (int result)
    {
        // The window around the prompt is what runs modally, so the result has to go to it. The
        // prompt ends its own modal state only when it sits in no dialog window.
        if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
            dw->exitModalState (result);
        else
            exitModalState (result);
    }

    void PromptForFileName::browseForFolder()
    {
        // The chooser is narrowed to files with the same extension: for "take.one.wav" the last
        // dot is at 8 and the pattern becomes "*.wav". A name without a dot gives an empty
        // pattern.
        const int dot = name.lastIndexOfChar ('.');
        const auto pattern = dot >= 0 ? formatString ("*.{0}", name.substring (dot + 1)) : juce::String();

        // Only an absolute path may be made into a juce::File, so for empty or relative text the
        // start folder stays an empty File.
        juce::File start;
        if (juce::File::isAbsolutePath (pathEditor.getText()))
            start = juce::File (pathEditor.getText());

        // The user picks a file, but just its parent folder is kept. The picked name is not
        // compared with the wanted one here; pressOk looks for the file itself. A cancelled
        // chooser leaves the field as it was.
        juce::File picked;
        if (getDialogService().chooseFileToOpen (TRANS ("Choose the directory where the file is located"), start, pattern, picked))
            pathEditor.setText (picked.getParentDirectory().getFullPathName(), juce::dontSendNotification);
    }

    void PromptForFileName::pressOk()
    {
        const auto chosen = pathEditor.getText();

        if (findFileInFolder (chosen, name) == juce::File())
            return;   // the folder does not hold the file: the user corrects it, cancels or searches

        // The answer is stored only past the check, so a refused OK leaves the earlier values
        // alone. It must be stored before close(), because the caller reads it once the modal loop
        // ends.
        folder = chosen;
        // Either box means adding the folder; the second one also asks for its sub-folders.
        addToList = addToggle.getToggleState() || addWithSubFoldersToggle.getToggleState();
        searchSubFolders = addWithSubFoldersToggle.getToggleState();
        close (1);
    }

    void PromptForFileName::pressCancel()
    {
        close (0);
    }

    // Ends in one of three ways: a stopped search or a fruitless one closes the prompt with 0,
    // while a hit leaves it open with the folder filled in.
    void PromptForFileName::searchAllDrives()
    {
        DriveSearchTask task (name, driveSearchRoots.isEmpty() ? DriveSearchTask::getMountedFileSystems() : driveSearchRoots);

        // False means the search was stopped before its end, which counts as cancelling the whole
        // prompt.
        if (! task.runThread (juce::Thread::Priority::normal))
        {
            close (0);
            return;
        }

        const auto found = task.getFoundFile();

        if (found != juce::File())
        {
            showMessageBoxWithParent (juce::MessageBoxIconType::InfoIcon, "File Finder",
                                      TRANS ("The file has been found in ") + found.getFullPathName(), {}, this);
            // The prompt stays open here so that the user can still tick the boxes and confirm
            // with OK.
            pathEditor.setText (found.getParentDirectory().getFullPathName(), juce::dontSendNotification);
        }
        else
        {
            showMessageBoxWithParent (juce::MessageBoxIconType::InfoIcon, TRANS ("File Finder"),
                                      TRANS ("The file has not been found on any drives."), {}, this);
            close (0);
        }
    }

    //==============================================================================
    bool showPromptForFileName (const juce::String& name, juce::String& folder, bool& addToList,
                                bool& searchInSubFolders, bool* dontAsk, const juce::String& context)
    {
        // The prompt outlives its window, so its answer can be read after the window has gone.
        PromptForFileName prompt (name, context);

        juce::DialogWindow::LaunchOptions options;
        options.content.setNonOwned (&prompt);
        options.dialogTitle = TRANS ("File not found");
        options.componentToCentreAround = getMainWindow();
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;   // the same frame with or without a window manager
        options.resizable = false;

        // Any result but 1 leaves the caller's variables untouched, including the don't-ask flag.
        if (getDialogService().runModalDialog (options) != 1)
            return false;

        folder = prompt.getFolder();
        addToList = prompt.shouldAddToList();
        searchInSubFolders = prompt.shouldSearchSubFolders();
        if (dontAsk != nullptr)
            *dontAsk = prompt.isDontAskChecked();

        return true;
    }
}

#pragma once

#include "foundation/FileFinder.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** The dialog that asks the user where a missing data file is: the folder that holds it, whether
        to add that folder to the search folders (with or without its sub-folders), whether to stop
        asking, or a search of all drives. Content 550 x 230, shown by showPromptForFileName. */
    class PromptForFileName : public juce::Component,
                              private juce::Button::Listener
    {
    public:
        PromptForFileName (const juce::String& searchedName, const juce::String& context);
        ~PromptForFileName() override;

        void resized() override;

        /** The folder text chosen (set by OK). */
        const juce::String& getFolder() const noexcept          { return folder; }
        bool shouldAddToList() const noexcept                   { return addToList; }
        bool shouldSearchSubFolders() const noexcept            { return searchSubFolders; }
        bool isDontAskChecked() const;

        /** What the buttons do, callable by tests and the keyboard alike. */
        void browseForFolder();
        void pressOk();
        void pressCancel();
        void searchAllDrives();

        /** The path field, for the keyboard and for checks. */
        juce::TextEditor& getPathEditor() noexcept              { return pathEditor; }

        /** The roots the drive search walks; empty (the default) means the mounted file systems. */
        void setDriveSearchRoots (const juce::StringArray& roots)  { driveSearchRoots = roots; }

    private:
        class LinkLabel;

        void buttonClicked (juce::Button*) override;
        void close (int result);

        juce::String name, folder;
        juce::StringArray driveSearchRoots;
        bool addToList = false, searchSubFolders = false;

        juce::Label contextLabel, nameLabel, infoLabel, pathLabel;
        juce::TextEditor pathEditor;
        juce::TextButton browseButton, okButton, cancelButton;
        juce::ToggleButton addToggle, addWithSubFoldersToggle, dontAskToggle;
        std::unique_ptr<LinkLabel> searchLabel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PromptForFileName)
    };

    /** Shows the "File not found" prompt modally, centred on the main window. True when the user left
        it with OK (allowed only once the chosen folder holds the name); then the folder, the two
        choices and, when given, the don't-ask flag (the "Don't display this dialog again" box) are
        set. Message thread only. */
    bool showPromptForFileName (const juce::String& name, juce::String& folder, bool& addToList,
                                bool& searchInSubFolders, bool* dontAsk, const juce::String& context);

    /** Puts showPromptForFileName into the file finder's prompt slot for its lifetime (start-up
        does, and so do tests that drive the finder's prompt). */
    struct ScopedFileNamePrompt
    {
        FileNamePrompt::Scoped installation { FileNamePrompt::ServiceType (showPromptForFileName) };
    };
}

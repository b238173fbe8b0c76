#pragma once

#include "shell/widgets/StringListBox.h"
#include "base/QuillJuce.h"

namespace quill::fotolia
{
    /** The stock settings: the download folder, the additional folders that hold stock images
        downloaded earlier, and "Index", which rebuilds the local index from all of them. */
    class FotoliaSettingsDialog : public juce::Component,
                                  public juce::Button::Listener
    {
    public:
        static constexpr int defaultWidth = 600;
        static constexpr int defaultHeight = 500;

        FotoliaSettingsDialog();
        ~FotoliaSettingsDialog() override;

        void resized() override;
        void buttonClicked (juce::Button*) override;

        /** Stores the list at once, then the checked download folder; false (the dialog stays)
            when the folder is refused. */
        bool applySettings();

        /** The download folder the dialog started with. */
        const juce::String& getStartingFolder() const noexcept  { return startingFolder; }

        juce::Label folderLabel;
        juce::TextEditor folderEditor;
        juce::TextButton browseButton, addButton, removeButton, indexButton, okButton, cancelButton;
        juce::GroupComponent folderGroup;
        StringListBox folderList;

    private:
        void close (int result);
        void runIndex();

        juce::String startingFolder;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaSettingsDialog)
    };

    /** The folder chooser "Quillmont - Fotolia Settings", starting at the editor's folder (the
        chooser's own start when it is empty); a chosen folder replaces the editor's text. */
    void browseForDownloadFolder (juce::TextEditor& folderEditor);

    /** Runs the settings dialog (600 x 500) in an always-on-top modal frame over `parent`; true
        when it ended with "OK". */
    bool runFotoliaSettingsDialog (juce::Component* parent);
}

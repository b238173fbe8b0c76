#pragma once

#include "app/batch/FolderBasedBatchUI.h"
#include "app/savedialog/SaveFileBrowserComponent.h"

namespace quill
{
    /** The selected files of the "Selected Files" mode, as the list box shows them. */
    class FileListModel : public juce::ListBoxModel
    {
    public:
        juce::StringArray files;

        int getNumRows() override                           { return files.size(); }
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    };

    /** The list of selected files: a press on the list itself does nothing, dragging over a row
        that is not selected adds it to the selection. */
    class FileListBox : public juce::ListBox
    {
    public:
        explicit FileListBox (FileListModel& model) : juce::ListBox ("Selected Files", &model) { setMultipleSelectionEnabled (true); }
        void mouseDown (const juce::MouseEvent&) override {}
        void mouseDrag (const juce::MouseEvent& e) override;
    };

    /** The "Selected Files" mode: a list of files picked in a file browser. */
    class FileBasedBatchUI : public BatchOutputPanel,
                             private juce::FileBrowserListener
    {
    public:
        explicit FileBasedBatchUI (BatchProcessingWidget* owner);
        ~FileBasedBatchUI() override;

        void loadSettings();
        void saveSettings (const juce::String& prefix);

        void exportCommonSettings (juce::PropertySet& settings) override;
        void importCommonSettings (const juce::PropertySet& settings) override;

        bool validateAndSetUp() override;

        /** "Add File": the browser's selected files that exist and are not listed yet. */
        void addSelectedFiles();
        /** "Remove File": every occurrence of each selected row's path. */
        void removeSelectedFiles();

        const juce::StringArray& getFiles() const noexcept  { return model.files; }
        FileListBox& getListBox() noexcept                  { return listBox; }
        SaveFileBrowserComponent& getBrowser() noexcept     { return browser; }

        static constexpr const char* settingsPrefix = "batch.filebased";

        void resized() override;

    private:
        void buttonClicked (juce::Button* button) override;
        void selectionChanged() override {}
        void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
        void fileDoubleClicked (const juce::File&) override  { addSelectedFiles(); }
        void browserRootChanged (const juce::File&) override {}

        juce::Label browserLabel, listLabel;
        SaveFileBrowserComponent browser;
        FileListModel model;
        FileListBox listBox { model };
        juce::TextButton addButton { "Add File" }, removeButton { "Remove File" };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileBasedBatchUI)
    };
}

/*
 * Lets the user gather single files from a file browser into a list and hands that list to a batch
 * run. The add button and a double click in the browser both append to the model's path array,
 * which the list box paints from, so a change to the array is followed by updateContent.
 * validateAndSetUp turns the array into the batch's input. The browser's root and the list are
 * stored under the panel's own prefix, while the exchange of common settings carries the root but
 * not the list.
 */
#include "app/batch/FileBasedBatchUI.h"
#include "app/batch/BatchOutputFormats.h"
#include "app/batch/FileListProvider.h"
#include "core/AppProperties.h"

namespace quill
{
    void FileListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        // A list box may ask for rows past the end of the list to fill its height; those stay
        // blank.
        if (! juce::isPositiveAndBelow (row, files.size()))
            return;
        // Like a file browser's row: the highlight when selected, the full path as the name.
        auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
        if (selected)
            g.fillAll (lf.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId));
        g.setColour (lf.findColour (selected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                             : juce::DirectoryContentsDisplayComponent::textColourId));
        g.setFont ((float) height * 0.7f);
        g.drawFittedText (files[row], 4, 0, width - 6, height, juce::Justification::centredLeft, 1, 0.8f);
    }

    void FileListBox::mouseDrag (const juce::MouseEvent& e)
    {
        // The event may come from a row component, so its position is first converted to the list
        // box's own coordinates. A position that is on no row gives -1.
        const int row = getRowContainingPosition (e.getEventRelativeTo (this).x, e.getEventRelativeTo (this).y);
        if (row >= 0 && ! isRowSelected (row))
            selectRow (row, true, false);
    }

    FileBasedBatchUI::FileBasedBatchUI (BatchProcessingWidget* owner)
        : BatchOutputPanel (owner, { TRANS ("Batch Processing -> Selected Files"), TRANS ("Output File Sufffix:"),
                                     TRANS ("Template Object:"), TRANS ("Output File Format:") }),
          browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::canSelectMultipleItems,
                   juce::File(), BatchOutputFormats::getInputTypes(), 0, nullptr)
    {
        browserLabel.setText (TRANS ("File Browser:"), juce::dontSendNotification);
        listLabel.setText (TRANS ("Selected Files:"), juce::dontSendNotification);
        addButton.setButtonText (TRANS ("Add File"));
        removeButton.setButtonText (TRANS ("Remove File"));

        for (auto* c : std::initializer_list<juce::Component*> { &title, &browserLabel, &listLabel, &browser, &listBox, &addButton,
                                                                 &removeButton, &targetLabel, &targetEditor, &targetBrowse, &suffixLabel,
                                                                 &suffixEditor, &objectLabel, &objectCombo, &formatLabel, &formatCombo,
                                                                 &renaming, &progressControl, &logLabel, &log })
            addAndMakeVisible (c);

        browser.addListener (this);
        addButton.addListener (this);
        removeButton.addListener (this);
    }

    FileBasedBatchUI::~FileBasedBatchUI()
    {
        browser.removeListener (this);
        addButton.removeListener (this);
        removeButton.removeListener (this);
    }

    void FileBasedBatchUI::loadSettings()
    {
        if (! startLoadingSettings())
            return;

        const juce::String p (settingsPrefix);
        const auto root = AppSettings::getString (p + ".filelistfolder");
        // juce::File needs an absolute path, so with a missing or relative root the browser stays
        // where it is.
        if (root.isNotEmpty() && juce::File::isAbsolutePath (root))
            browser.setRoot (juce::File (root));

        const auto list = AppSettings::getString (p + ".filelist");
        if (list.isNotEmpty())
        {
            // The paths come back split at the same "|" that saveSettings joins them with. They
            // are not checked here, so a path whose file is gone stays listed.
            model.files = juce::StringArray::fromTokens (list, "|", {});
            model.files.removeEmptyStrings();
            listBox.updateContent();
        }

        loadOutputSettings (p);
    }

    void FileBasedBatchUI::saveSettings (const juce::String& prefix)
    {
        AppSettings::set (prefix + ".filelistfolder", browser.getRoot().getFullPathName());
        AppSettings::set (prefix + ".filelist", model.files.joinIntoString ("|"));
        saveOutputSettings (prefix);
    }

    void FileBasedBatchUI::exportCommonSettings (juce::PropertySet& s)
    {
        // The folder mode uses the same key for its source folder, so the common settings can
        // carry the folder from one mode to the other.
        s.setValue ("sourcefolder", browser.getRoot().getFullPathName());
        exportOutputSettings (s);
    }

    void FileBasedBatchUI::importCommonSettings (const juce::PropertySet& s)
    {
        const auto root = s.getValue ("sourcefolder");
        if (root.isNotEmpty() && juce::File::isAbsolutePath (root) && juce::File (root).isDirectory())
            browser.setRoot (juce::File (root));
        importOutputSettings (s);
    }

    bool FileBasedBatchUI::validateAndSetUp()
    {
        // Saved before the checks, so entries that are turned down below are kept as well.
        saveSettings (settingsPrefix);

        auto reasons = getMissingOutputReasons();
        if (model.files.isEmpty())
            reasons << TRANS ("There are no files selected for processing.") << "\n";
        reasons << getInvalidTargetReason();
        if (! BatchPanelParts::acceptOrExplain (reasons))
            return false;

        // The provider copies the list, so adding or removing files later does not change the
        // input of this batch.
        setUpInput (std::make_unique<FileListProviderImpl_FromFiles> (model.files));
        return true;
    }

    void FileBasedBatchUI::addSelectedFiles()
    {
        for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
        {
            const auto file = browser.getSelectedFile (i);
            // Folders and vanished files are skipped. The comparison minds case, so "/a/X.png" and
            // "/a/x.png" count as two files.
            if (file.existsAsFile() && ! model.files.contains (file.getFullPathName()))
                model.files.add (file.getFullPathName());
        }
        listBox.updateContent();
        listBox.repaint();
    }

    void FileBasedBatchUI::removeSelectedFiles()
    {
        // The paths are collected before any is removed, since a removal shifts the rows after it:
        // with a, b, c listed and rows 1 and 2 selected, taking out b would move c to row 1 and
        // leave row 2 empty.
        juce::StringArray selected;
        for (int i = 0; i < listBox.getNumSelectedRows(); ++i)
            selected.add (model.files[listBox.getSelectedRow (i)]);
        for (auto& path : selected)
            model.files.removeString (path);
        // The selection is kept by row number and would otherwise pass to the files that moved up.
        listBox.deselectAllRows();
        listBox.updateContent();
        listBox.repaint();
    }

    void FileBasedBatchUI::buttonClicked (juce::Button* button)
    {
        if (button == &addButton)
            addSelectedFiles();
        else if (button == &removeButton)
            removeSelectedFiles();
        else if (button == &targetBrowse)
            BatchPanelParts::browseForFolder (TRANS ("Browse for Target Folder"), targetEditor, "batchprocessing.targetfolder");
    }

    void FileBasedBatchUI::resized()
    {
        // Two columns with 5 pixels at the edges and at least 5 between them: a width of 615 gives
        // b = 300, the left column from 5 to 305 and the right one from 310.
        const int w = getWidth(), h = getHeight(), b = (w - 15) / 2;
        title.setBounds (5, 5, w - 10, 21);
        browserLabel.setBounds (5, 31, b, 21);
        listLabel.setBounds (w - b - 5, 31, b, 21);
        browser.setBounds (5, 57, b, 300);
        listBox.setBounds (w - b - 5, 57, b, 300);
        addButton.setBounds (b - 95, 362, 100, 21);
        removeButton.setBounds (w - b - 5, 362, 100, 21);
        layOutOutput (388);

        // The file lists take the height: the log shows only where there is room left for it.
        const int r = renaming.getPreferredHeight();
        // With a renaming height of 24 the label shows from a panel height of 569 and the log from
        // 595.
        logLabel.setVisible (r + 544 < h);
        log.setVisible (r + 570 < h);
    }
}

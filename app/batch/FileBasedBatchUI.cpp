#include "app/batch/FileBasedBatchUI.h"
#include "app/batch/BatchOutputFormats.h"
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    void FileListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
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
        const int row = getRowContainingPosition (e.getEventRelativeTo (this).x, e.getEventRelativeTo (this).y);
        if (row >= 0 && ! isRowSelected (row))
            selectRow (row, true, false);
    }

    FileBasedBatchUI::FileBasedBatchUI (BatchProcessingWidget* owner)
        : SimpleBatchProcessingUI (owner),
          browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::canSelectMultipleItems,
                   juce::File(), BatchOutputFormats::getInputTypes(), 0, nullptr)
    {
        title.setText (TRANS ("Batch Processing -> Selected Files"), juce::dontSendNotification);
        title.setFont (juce::Font (15.0f, juce::Font::bold));
        browserLabel.setText (TRANS ("File Browser:"), juce::dontSendNotification);
        listLabel.setText (TRANS ("Selected Files:"), juce::dontSendNotification);
        targetLabel.setText (TRANS ("Target Folder:"), juce::dontSendNotification);
        suffixLabel.setText (TRANS ("Output File Sufffix:"), juce::dontSendNotification);
        objectLabel.setText (TRANS ("Template Object:"), juce::dontSendNotification);
        formatLabel.setText (TRANS ("Output File Format:"), juce::dontSendNotification);
        logLabel.setText (TRANS ("Processing Log:"), juce::dontSendNotification);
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
        targetBrowse.addListener (this);
        renaming.addListener (this);

        targetEditor.setText (AppSettings::getString ("batchprocessing.targetfolder"), false);
        suffixEditor.setText (AppSettings::getString ("batchprocessing.outputprefix", "done"), false);
        BatchOutputFormats::fillCombo (formatCombo);
    }

    FileBasedBatchUI::~FileBasedBatchUI()
    {
        browser.removeListener (this);
        addButton.removeListener (this);
        removeButton.removeListener (this);
        targetBrowse.removeListener (this);
        renaming.removeListener (this);
    }

    void FileBasedBatchUI::loadSettings()
    {
        objectCombo.refresh();
        if (settingsLoaded)
            return;
        settingsLoaded = true;

        const juce::String p (settingsPrefix);
        const auto root = AppSettings::getString (p + ".filelistfolder");
        if (root.isNotEmpty() && juce::File::isAbsolutePath (root))
            browser.setRoot (juce::File (root));

        const auto list = AppSettings::getString (p + ".filelist");
        if (list.isNotEmpty())
        {
            model.files = juce::StringArray::fromTokens (list, "|", {});
            model.files.removeEmptyStrings();
            listBox.updateContent();
        }

        targetEditor.setText (AppSettings::getString (p + ".targetFolder"), false);
        suffixEditor.setText (AppSettings::getString (p + ".outputPrefix"), false);

        const auto object = AppSettings::getString (p + ".object");
        if (object.isNotEmpty())
            objectCombo.selectObjectById (object);

        const auto format = AppSettings::getString (p + ".outputFormat");
        if (format.isNotEmpty())
            for (int i = 0; i < formatCombo.getNumItems(); ++i)
                if (formatCombo.getItemText (i) == format)
                    formatCombo.setSelectedItemIndex (i, juce::dontSendNotification);

        renaming.restoreSettings (p + ".renaming");
    }

    void FileBasedBatchUI::saveSettings (const juce::String& prefix)
    {
        AppSettings::set (prefix + ".filelistfolder", browser.getRoot().getFullPathName());
        AppSettings::set (prefix + ".filelist", model.files.joinIntoString ("|"));
        AppSettings::set (prefix + ".targetFolder", targetEditor.getText());
        auto* object = getTemplateObject();
        AppSettings::set (prefix + ".object", object != nullptr ? object->getGlobalId().toString() : juce::String ("null"));
        AppSettings::set (prefix + ".outputPrefix", suffixEditor.getText());
        AppSettings::set (prefix + ".outputFormat", formatCombo.getText());
        renaming.saveSettings (prefix + ".renaming");
    }

    void FileBasedBatchUI::exportCommonSettings (juce::PropertySet& s)
    {
        s.setValue ("sourcefolder", browser.getRoot().getFullPathName());
        if (targetEditor.getText().isNotEmpty())    s.setValue ("targetfolder", targetEditor.getText());
        if (auto* object = getTemplateObject())     s.setValue ("object", object->getGlobalId().toString());
        if (suffixEditor.getText().isNotEmpty())    s.setValue ("outputPrefix", suffixEditor.getText());
        if (formatCombo.getSelectedItemIndex() >= 0) s.setValue ("outputformat", formatCombo.getSelectedItemIndex());
    }

    void FileBasedBatchUI::importCommonSettings (const juce::PropertySet& s)
    {
        const auto root = s.getValue ("sourcefolder");
        if (root.isNotEmpty() && juce::File::isAbsolutePath (root) && juce::File (root).isDirectory())
            browser.setRoot (juce::File (root));
        if (s.getValue ("targetfolder").isNotEmpty())   targetEditor.setText (s.getValue ("targetfolder"), false);
        if (s.getValue ("object").isNotEmpty())         objectCombo.selectObjectById (s.getValue ("object"));
        if (s.getValue ("outputPrefix").isNotEmpty())   suffixEditor.setText (s.getValue ("outputPrefix"), false);
        if (s.containsKey ("outputformat") && s.getIntValue ("outputformat", -1) != -1)
            formatCombo.setSelectedItemIndex (s.getIntValue ("outputformat"), juce::dontSendNotification);
    }

    bool FileBasedBatchUI::validateAndSetUp()
    {
        saveSettings (settingsPrefix);

        const auto targetText = targetEditor.getText();
        juce::String reasons;
        if (targetText.isEmpty())                   reasons << TRANS ("Target folder is not specified.") << "\n";
        if (formatCombo.getSelectedItemIndex() < 0) reasons << TRANS ("Output file format is not selected.") << "\n";
        if (getTemplateObject() == nullptr)         reasons << TRANS ("Template object is not selected.") << "\n";
        if (model.files.isEmpty())                  reasons << TRANS ("There are no files selected for processing.") << "\n";
        if (targetText.isNotEmpty() && ! (juce::File::isAbsolutePath (targetText) && juce::File (targetText).isDirectory()))
            reasons << TRANS ("Target folder is not a valid directory.") << "\n";

        if (reasons.isNotEmpty())
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("Batch processing cannot be started because:\n") + reasons);
            return false;
        }

        log.clear();
        auto provider = std::make_unique<FileListProviderImpl_FromFiles> (model.files);
        fileCount = provider->getFileCount();
        const auto extension = BatchOutputFormats::getExtension (formatCombo.getSelectedItemIndex());
        BatchProcessingInputThreadFolder::getInstance()->setUp (std::move (provider), targetText, suffixEditor.getText(), extension,
                                                               getTemplateObject(), this);
        AppSettings::set ("batchprocessing.outputfileformat", extension);
        return true;
    }

    void FileBasedBatchUI::addSelectedFiles()
    {
        for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
        {
            const auto file = browser.getSelectedFile (i);
            if (file.existsAsFile() && ! model.files.contains (file.getFullPathName()))
                model.files.add (file.getFullPathName());
        }
        listBox.updateContent();
        listBox.repaint();
    }

    void FileBasedBatchUI::removeSelectedFiles()
    {
        juce::StringArray selected;
        for (int i = 0; i < listBox.getNumSelectedRows(); ++i)
            selected.add (model.files[listBox.getSelectedRow (i)]);
        for (auto& path : selected)
            model.files.removeString (path);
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
        {
            juce::File chosen;
            if (getDialogService().chooseFolder (TRANS ("Browse for Target Folder"), {}, chosen))
            {
                targetEditor.setText (chosen.getFullPathName(), true);
                AppSettings::set ("batchprocessing.targetfolder", chosen.getFullPathName());
                if (auto* store = getAppProperties())
                    store->saveIfNeeded();
            }
        }
    }

    void FileBasedBatchUI::resized()
    {
        const int w = getWidth(), h = getHeight(), b = (w - 15) / 2;
        title.setBounds (5, 5, w - 10, 21);
        browserLabel.setBounds (5, 31, b, 21);
        listLabel.setBounds (w - b - 5, 31, b, 21);
        browser.setBounds (5, 57, b, 300);
        listBox.setBounds (w - b - 5, 57, b, 300);
        addButton.setBounds (b - 95, 362, 100, 21);
        removeButton.setBounds (w - b - 5, 362, 100, 21);
        BatchPanelRows::place (w, 388, targetLabel, &targetEditor, &targetBrowse);
        BatchPanelRows::place (w, 414, suffixLabel, &suffixEditor, nullptr);
        BatchPanelRows::place (w, 440, objectLabel, &objectCombo, nullptr);
        BatchPanelRows::place (w, 466, formatLabel, &formatCombo, nullptr);

        const int r = renaming.getPreferredHeight();
        renaming.setBounds (5, 492, objectCombo.getRight() + 3 - 5, r);
        progressControl.setBounds (5, r + 497, w - 10, 42);
        logLabel.setBounds (5, r + 544, 150, 21);
        log.setBounds (5, r + 570, w - 10, juce::jmax (0, h - r - 575));
        const bool logShown = r + 544 < h;
        logLabel.setVisible (logShown);
        log.setVisible (r + 570 < h);
    }
}

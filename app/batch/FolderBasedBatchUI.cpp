#include "app/batch/FolderBasedBatchUI.h"
#include "app/batch/BatchOutputFormats.h"
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "app/batch/BatchProcessingThread.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    void BatchPanelRows::place (int w, int y, juce::Component& label, juce::Component* field, juce::Component* browse)
    {
        label.setBounds (5, y, 150, 21);
        if (field != nullptr)
            field->setBounds (160, y, juce::jmax (10, w - 55 - 5 - 160), 21);
        if (browse != nullptr)
            browse->setBounds (w - 55, y, 50, 21);
    }

    namespace
    {
        /** Asks for a folder; on a choice the editor takes it and the key stores it at once. */
        void browseForFolder (const juce::String& title, juce::TextEditor& editor, const juce::String& key)
        {
            juce::File chosen;
            if (! getDialogService().chooseFolder (title, {}, chosen))
                return;
            editor.setText (chosen.getFullPathName(), true);
            AppSettings::set (key, chosen.getFullPathName());
            if (auto* store = getAppProperties())
                store->saveIfNeeded();
        }
    }

    FolderBasedBatchUI::FolderBasedBatchUI (BatchProcessingWidget* owner) : SimpleBatchProcessingUI (owner)
    {
        title.setText (TRANS ("Batch processing -> Folders"), juce::dontSendNotification);
        title.setFont (juce::Font (15.0f, juce::Font::bold));
        sourceLabel.setText (TRANS ("Source Folder:"), juce::dontSendNotification);
        targetLabel.setText (TRANS ("Target Folder:"), juce::dontSendNotification);
        suffixLabel.setText (TRANS ("Output file suffix:"), juce::dontSendNotification);
        objectLabel.setText (TRANS ("Template object:"), juce::dontSendNotification);
        formatLabel.setText (TRANS ("Output File format:"), juce::dontSendNotification);
        logLabel.setText (TRANS ("Processing Log:"), juce::dontSendNotification);

        for (auto* c : std::initializer_list<juce::Component*> { &title, &sourceLabel, &sourceEditor, &sourceBrowse, &targetLabel,
                                                                 &targetEditor, &targetBrowse, &suffixLabel, &suffixEditor, &objectLabel,
                                                                 &objectCombo, &formatLabel, &formatCombo, &renaming, &progressControl,
                                                                 &logLabel, &log })
            addAndMakeVisible (c);

        sourceBrowse.addListener (this);
        targetBrowse.addListener (this);
        renaming.addListener (this);

        sourceEditor.setText (AppSettings::getString ("batchprocessing.sourcefolder"), false);
        targetEditor.setText (AppSettings::getString ("batchprocessing.targetfolder"), false);
        suffixEditor.setText (AppSettings::getString ("batchprocessing.outputprefix", "done"), false);

        BatchOutputFormats::fillCombo (formatCombo);
        const auto stored = AppSettings::getString ("batchprocessing.outputfileformat", ".png");
        for (int i = 0; i < formatCombo.getNumItems(); ++i)
            if (BatchOutputFormats::getExtension (i) == stored)
                formatCombo.setSelectedItemIndex (i, juce::dontSendNotification);
    }

    FolderBasedBatchUI::~FolderBasedBatchUI()
    {
        sourceBrowse.removeListener (this);
        targetBrowse.removeListener (this);
        renaming.removeListener (this);
    }

    void FolderBasedBatchUI::loadSettings()
    {
        objectCombo.refresh();
        if (settingsLoaded)
            return;
        settingsLoaded = true;

        const juce::String p (settingsPrefix);
        sourceEditor.setText (AppSettings::getString (p + ".sourceFolder"), false);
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

    void FolderBasedBatchUI::saveSettings (const juce::String& prefix)
    {
        AppSettings::set (prefix + ".sourceFolder", sourceEditor.getText());
        AppSettings::set (prefix + ".targetFolder", targetEditor.getText());
        auto* object = getTemplateObject();
        AppSettings::set (prefix + ".object", object != nullptr ? object->getGlobalId().toString() : juce::String ("null"));
        AppSettings::set (prefix + ".outputPrefix", suffixEditor.getText());
        AppSettings::set (prefix + ".outputFormat", formatCombo.getText());
        renaming.saveSettings (prefix + ".renaming");
    }

    void FolderBasedBatchUI::exportCommonSettings (juce::PropertySet& s)
    {
        if (sourceEditor.getText().isNotEmpty())    s.setValue ("sourcefolder", sourceEditor.getText());
        if (targetEditor.getText().isNotEmpty())    s.setValue ("targetfolder", targetEditor.getText());
        if (auto* object = getTemplateObject())     s.setValue ("object", object->getGlobalId().toString());
        if (suffixEditor.getText().isNotEmpty())    s.setValue ("outputPrefix", suffixEditor.getText());
        if (formatCombo.getSelectedItemIndex() >= 0) s.setValue ("outputformat", formatCombo.getSelectedItemIndex());
    }

    void FolderBasedBatchUI::importCommonSettings (const juce::PropertySet& s)
    {
        if (s.getValue ("sourcefolder").isNotEmpty())   sourceEditor.setText (s.getValue ("sourcefolder"), false);
        if (s.getValue ("targetfolder").isNotEmpty())   targetEditor.setText (s.getValue ("targetfolder"), false);
        if (s.getValue ("object").isNotEmpty())         objectCombo.selectObjectById (s.getValue ("object"));
        if (s.getValue ("outputPrefix").isNotEmpty())   suffixEditor.setText (s.getValue ("outputPrefix"), false);
        if (s.containsKey ("outputformat") && s.getIntValue ("outputformat", -1) != -1)
            formatCombo.setSelectedItemIndex (s.getIntValue ("outputformat"), juce::dontSendNotification);
    }

    bool FolderBasedBatchUI::validateAndSetUp()
    {
        saveSettings (settingsPrefix);

        const auto sourceText = sourceEditor.getText(), targetText = targetEditor.getText(), suffix = suffixEditor.getText();
        auto isDirectory = [] (const juce::String& t) { return juce::File::isAbsolutePath (t) && juce::File (t).isDirectory(); };

        juce::String reasons;
        if (sourceText.isEmpty())                            reasons << TRANS ("Source folder is not specified.") << "\n";
        if (targetText.isEmpty())                            reasons << TRANS ("Target folder is not specified.") << "\n";
        if (formatCombo.getSelectedItemIndex() < 0)          reasons << TRANS ("Output file format is not selected.") << "\n";
        if (getTemplateObject() == nullptr)                  reasons << TRANS ("Template object is not selected.") << "\n";
        if (sourceText.isNotEmpty() && ! isDirectory (sourceText)) reasons << TRANS ("Source folder is not a valid directory.") << "\n";
        if (targetText.isNotEmpty() && ! isDirectory (targetText)) reasons << TRANS ("Target folder is not a valid directory.") << "\n";

        if (reasons.isNotEmpty())
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("Batch processing cannot be started because:\n") + reasons);
            return false;
        }

        // The same folder however it is written ("/a", "/a/", "/a/./", a link to it).
        if (suffix.isEmpty() && BatchProcessingThread::isSameFile (sourceText, targetText))
        {
            const int answer = showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                                   TRANS ("The source and target folders are identical, and no output file suffix is specified.\n"
                                                          "The files in the source folder may be overwritten."));
            if (answer != 1)
                return false;
        }

        log.clear();
        auto provider = std::make_unique<FileListProviderImpl_FromFolder> (sourceText);
        fileCount = provider->getFileCount();
        const auto extension = BatchOutputFormats::getExtension (formatCombo.getSelectedItemIndex());
        BatchProcessingInputThreadFolder::getInstance()->setUp (std::move (provider), targetText, suffix, extension, getTemplateObject(), this);
        AppSettings::set ("batchprocessing.outputfileformat", extension);
        return true;
    }

    void FolderBasedBatchUI::buttonClicked (juce::Button* button)
    {
        if (button == &sourceBrowse)
            browseForFolder (TRANS ("Browse for Folder"), sourceEditor, "batchprocessing.sourcefolder");
        else if (button == &targetBrowse)
            browseForFolder (TRANS ("Browse for Folder"), targetEditor, "batchprocessing.targetfolder");
    }

    void FolderBasedBatchUI::paint (juce::Graphics&)
    {
        if (! focusGiven && isShowing())
        {
            focusGiven = true;
            sourceEditor.grabKeyboardFocus();
        }
    }

    void FolderBasedBatchUI::resized()
    {
        const int w = getWidth(), h = getHeight();
        title.setBounds (5, 5, w - 10, 21);
        BatchPanelRows::place (w, 31, sourceLabel, &sourceEditor, &sourceBrowse);
        BatchPanelRows::place (w, 57, targetLabel, &targetEditor, &targetBrowse);
        BatchPanelRows::place (w, 83, suffixLabel, &suffixEditor, nullptr);
        BatchPanelRows::place (w, 109, objectLabel, &objectCombo, nullptr);
        BatchPanelRows::place (w, 135, formatLabel, &formatCombo, nullptr);

        const int r = renaming.getPreferredHeight();
        renaming.setBounds (5, 161, objectCombo.getRight() + 3 - 5, r);
        progressControl.setBounds (5, r + 166, w - 10, 42);
        logLabel.setBounds (5, r + 213, 150, 21);
        log.setBounds (5, r + 239, w - 10, juce::jmax (0, h - r - 244));
    }
}

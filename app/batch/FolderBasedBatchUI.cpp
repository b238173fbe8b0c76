/*
 * Collects the source folder, the target and the output options for a batch over one folder and
 * turns them into the batch's input. loadSettings and saveSettings keep the source text under the
 * panel's own prefix, while the constructor and the browse buttons use keys starting with
 * "batchprocessing.". validateAndSetUp stores the entries, gathers the complaints into one message
 * and sets up the folder provider only when there are none and a possible overwrite has been
 * agreed to.
 */
#include "app/batch/FolderBasedBatchUI.h"
#include "app/batch/BatchOutputFormats.h"
#include "app/batch/BatchProcessingThread.h"
#include "app/batch/FileListProvider.h"
#include "core/AppProperties.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    FolderBasedBatchUI::FolderBasedBatchUI (BatchProcessingWidget* owner)
        : BatchOutputPanel (owner, { TRANS ("Batch processing -> Folders"), TRANS ("Output file suffix:"),
                                     TRANS ("Template object:"), TRANS ("Output File format:") })
    {
        sourceLabel.setText (TRANS ("Source Folder:"), juce::dontSendNotification);

        for (auto* c : std::initializer_list<juce::Component*> { &title, &sourceLabel, &sourceEditor, &sourceBrowse, &targetLabel,
                                                                 &targetEditor, &targetBrowse, &suffixLabel, &suffixEditor, &objectLabel,
                                                                 &objectCombo, &formatLabel, &formatCombo, &renaming, &progressControl,
                                                                 &logLabel, &log })
            addAndMakeVisible (c);

        sourceBrowse.addListener (this);
        // This text stands until loadSettings replaces it with the one stored for this panel.
        sourceEditor.setText (AppSettings::getString ("batchprocessing.sourcefolder"), false);

        // Without a stored format ".png" is looked for; if no entry has the stored extension, the
        // combo box keeps its selection.
        const auto stored = AppSettings::getString ("batchprocessing.outputfileformat", ".png");
        for (int i = 0; i < formatCombo.getNumItems(); ++i)
            if (BatchOutputFormats::getExtension (i) == stored)
                formatCombo.setSelectedItemIndex (i, juce::dontSendNotification);
    }

    FolderBasedBatchUI::~FolderBasedBatchUI()
    {
        sourceBrowse.removeListener (this);
    }

    void FolderBasedBatchUI::loadSettings()
    {
        if (! startLoadingSettings())
            return;

        const juce::String p (settingsPrefix);
        sourceEditor.setText (AppSettings::getString (p + ".sourceFolder"), false);
        loadOutputSettings (p);
    }

    void FolderBasedBatchUI::saveSettings (const juce::String& prefix)
    {
        AppSettings::set (prefix + ".sourceFolder", sourceEditor.getText());
        saveOutputSettings (prefix);
    }

    void FolderBasedBatchUI::exportCommonSettings (juce::PropertySet& s)
    {
        // An empty source is left out, and importCommonSettings skips a missing or empty one, so
        // the importing panel then keeps the folder it has.
        if (sourceEditor.getText().isNotEmpty())
            s.setValue ("sourcefolder", sourceEditor.getText());
        exportOutputSettings (s);
    }

    void FolderBasedBatchUI::importCommonSettings (const juce::PropertySet& s)
    {
        if (s.getValue ("sourcefolder").isNotEmpty())
            sourceEditor.setText (s.getValue ("sourcefolder"), false);
        importOutputSettings (s);
    }

    bool FolderBasedBatchUI::validateAndSetUp()
    {
        saveSettings (settingsPrefix);

        const auto sourceText = sourceEditor.getText(), targetText = targetEditor.getText(), suffix = suffixEditor.getText();

        juce::String reasons;
        if (sourceText.isEmpty())
            reasons << TRANS ("Source folder is not specified.") << "\n";
        reasons << getMissingOutputReasons();
        // Checked only for a non-empty text, so that a blank field gives one complaint and not
        // two.
        if (sourceText.isNotEmpty() && ! BatchPanelParts::isFolder (sourceText))
            reasons << TRANS ("Source folder is not a valid directory.") << "\n";
        reasons << getInvalidTargetReason();
        if (! BatchPanelParts::acceptOrExplain (reasons))
            return false;

        // The same folder however it is written ("/a", "/a/", "/a/./", a link to it).
        if (suffix.isEmpty() && BatchProcessingThread::isSameFile (sourceText, targetText))
        {
            // Without a suffix an output file can get the very name of its source. Any answer
            // other than 1 stops the batch before its input is set up.
            const int answer = showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                                   TRANS ("The source and target folders are identical, and no output file suffix is specified.\n"
                                                          "The files in the source folder may be overwritten."));
            if (answer != 1)
                return false;
        }

        // The provider reads the folder when it is asked for files, so files added after this
        // point can still become part of the batch.
        setUpInput (std::make_unique<FileListProviderImpl_FromFolder> (sourceText));
        return true;
    }

    void FolderBasedBatchUI::buttonClicked (juce::Button* button)
    {
        if (button == &sourceBrowse)
            BatchPanelParts::browseForFolder (TRANS ("Browse for Folder"), sourceEditor, "batchprocessing.sourcefolder");
        else if (button == &targetBrowse)
            BatchPanelParts::browseForFolder (TRANS ("Browse for Folder"), targetEditor, "batchprocessing.targetfolder");
    }

    void FolderBasedBatchUI::paint (juce::Graphics&)
    {
        // Paint serves here as the sign that the panel is on screen, since a component can take
        // the keyboard focus only while it is showing. The flag lets this happen once, so later
        // repaints do not pull the focus away from another field.
        if (! focusGiven && isShowing())
        {
            focusGiven = true;
            sourceEditor.grabKeyboardFocus();
        }
    }

    void FolderBasedBatchUI::resized()
    {
        const int w = getWidth();
        title.setBounds (5, 5, w - 10, 21);
        BatchPanelRows::place (w, 31, sourceLabel, &sourceEditor, &sourceBrowse);
        layOutOutput (57);
    }
}

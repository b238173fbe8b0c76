/*
 * Moves the output controls' values between the panel, the stored settings, a property set shared
 * by the two modes, and the input thread. The constructor fills in starting values,
 * loadOutputSettings replaces them and saveOutputSettings writes the same keys back. The two check
 * methods return their findings as text, so that a caller can join them before deciding whether to
 * start. setUpInput hands the values over but does not start the thread.
 */
#include "app/batch/BatchOutputPanel.h"
#include "app/batch/BatchOutputFormats.h"
#include "app/batch/BatchPanelParts.h"
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "app/batch/FileListProvider.h"
#include "core/AppProperties.h"

namespace quill
{
    BatchOutputPanel::BatchOutputPanel (BatchProcessingWidget* owner, const Texts& texts) : SimpleBatchProcessingUI (owner)
    {
        title.setText (texts.title, juce::dontSendNotification);
        title.setFont (juce::Font (15.0f, juce::Font::bold));
        targetLabel.setText (TRANS ("Target Folder:"), juce::dontSendNotification);
        suffixLabel.setText (texts.suffixLabel, juce::dontSendNotification);
        objectLabel.setText (texts.objectLabel, juce::dontSendNotification);
        formatLabel.setText (texts.formatLabel, juce::dontSendNotification);
        logLabel.setText (TRANS ("Processing Log:"), juce::dontSendNotification);

        targetBrowse.addListener (this);
        // The renaming widget reports a changed height through this registration, and the panel
        // answers with resized(), which moves what lies below.
        renaming.addListener (this);

        targetEditor.setText (AppSettings::getString ("batchprocessing.targetfolder"), false);
        suffixEditor.setText (AppSettings::getString ("batchprocessing.outputprefix", "done"), false);
        BatchOutputFormats::fillCombo (formatCombo);
    }

    BatchOutputPanel::~BatchOutputPanel()
    {
        targetBrowse.removeListener (this);
        renaming.removeListener (this);
    }

    bool BatchOutputPanel::startLoadingSettings()
    {
        // The list is refreshed on every call, even when the settings were read before. The
        // settings are not read again, since that would overwrite what the user has entered
        // meanwhile.
        objectCombo.refresh();
        if (settingsLoaded)
            return false;
        settingsLoaded = true;
        return true;
    }

    void BatchOutputPanel::loadOutputSettings (const juce::String& p)
    {
        targetEditor.setText (AppSettings::getString (p + ".targetFolder"), false);
        suffixEditor.setText (AppSettings::getString (p + ".outputPrefix"), false);

        const auto object = AppSettings::getString (p + ".object");
        if (object.isNotEmpty())
            objectCombo.selectObjectById (object);

        // The format is stored as its visible description, not as a position. If no item has that
        // text, the selection stays as it was.
        const auto format = AppSettings::getString (p + ".outputFormat");
        if (format.isNotEmpty())
            for (int i = 0; i < formatCombo.getNumItems(); ++i)
                if (formatCombo.getItemText (i) == format)
                    formatCombo.setSelectedItemIndex (i, juce::dontSendNotification);

        renaming.restoreSettings (p + ".renaming");
    }

    void BatchOutputPanel::saveOutputSettings (const juce::String& prefix)
    {
        AppSettings::set (prefix + ".targetFolder", targetEditor.getText());
        auto* object = getTemplateObject();
        // Without an object the text "null" is stored, so the key does not keep the id of an
        // earlier choice.
        AppSettings::set (prefix + ".object", object != nullptr ? object->getGlobalId().toString() : juce::String ("null"));
        AppSettings::set (prefix + ".outputPrefix", suffixEditor.getText());
        AppSettings::set (prefix + ".outputFormat", formatCombo.getText());
        renaming.saveSettings (prefix + ".renaming");
    }

    // Empty fields and missing selections are left out, so that the import leaves the other
    // panel's values alone there.
    void BatchOutputPanel::exportOutputSettings (juce::PropertySet& s)
    {
        if (targetEditor.getText().isNotEmpty())    s.setValue ("targetfolder", targetEditor.getText());
        if (auto* object = getTemplateObject())     s.setValue ("object", object->getGlobalId().toString());
        if (suffixEditor.getText().isNotEmpty())    s.setValue ("outputPrefix", suffixEditor.getText());
        // Here the format travels as a zero-based index, unlike in the stored settings. That works
        // because both sides fill their combo from the same list.
        if (formatCombo.getSelectedItemIndex() >= 0) s.setValue ("outputformat", formatCombo.getSelectedItemIndex());
    }

    void BatchOutputPanel::importOutputSettings (const juce::PropertySet& s)
    {
        if (s.getValue ("targetfolder").isNotEmpty())   targetEditor.setText (s.getValue ("targetfolder"), false);
        if (s.getValue ("object").isNotEmpty())         objectCombo.selectObjectById (s.getValue ("object"));
        if (s.getValue ("outputPrefix").isNotEmpty())   suffixEditor.setText (s.getValue ("outputPrefix"), false);
        // The key is tested first because index 0, the first format, is a valid value and must not
        // be confused with an absent one.
        if (s.containsKey ("outputformat") && s.getIntValue ("outputformat", -1) != -1)
            formatCombo.setSelectedItemIndex (s.getIntValue ("outputformat"), juce::dontSendNotification);
    }

    juce::String BatchOutputPanel::getMissingOutputReasons() const
    {
        juce::String reasons;
        if (targetEditor.getText().isEmpty())               reasons << TRANS ("Target folder is not specified.") << "\n";
        if (formatCombo.getSelectedItemIndex() < 0)         reasons << TRANS ("Output file format is not selected.") << "\n";
        if (objectCombo.getSelectedObject() == nullptr)     reasons << TRANS ("Template object is not selected.") << "\n";
        return reasons;
    }

    // An empty target gives no reason here because getMissingOutputReasons already names it;
    // joining both texts thus mentions it once.
    juce::String BatchOutputPanel::getInvalidTargetReason() const
    {
        const auto targetText = targetEditor.getText();
        if (targetText.isNotEmpty() && ! BatchPanelParts::isFolder (targetText))
            return TRANS ("Target folder is not a valid directory.") + "\n";
        return {};
    }

    void BatchOutputPanel::setUpInput (std::unique_ptr<FileListProvider> provider)
    {
        log.clear();
        // The count must be read before the provider is moved into the input thread below;
        // afterwards the pointer is null.
        fileCount = provider->getFileCount();
        const auto extension = BatchOutputFormats::getExtension (formatCombo.getSelectedItemIndex());
        // The panel passes itself as the listener. The input thread and its commands keep that as
        // a plain pointer, so the panel has to outlive the run.
        BatchProcessingInputThreadFolder::getInstance()->setUp (std::move (provider), targetEditor.getText(), suffixEditor.getText(),
                                                               extension, getTemplateObject(), this);
        AppSettings::set ("batchprocessing.outputfileformat", extension);
    }

    void BatchOutputPanel::layOutOutput (int y)
    {
        const int w = getWidth(), h = getHeight();
        BatchPanelRows::place (w, y, targetLabel, &targetEditor, &targetBrowse);
        BatchPanelRows::place (w, y + 26, suffixLabel, &suffixEditor, nullptr);
        BatchPanelRows::place (w, y + 52, objectLabel, &objectCombo, nullptr);
        BatchPanelRows::place (w, y + 78, formatLabel, &formatCombo, nullptr);

        // With y = 100 and a renaming height of 60, the rows stand at 100, 126, 152 and 178, the
        // renaming at 204 and below is 264. The progress then starts at 269, the log label at 316
        // and the log at 342.
        const int r = renaming.getPreferredHeight(), below = y + 104 + r;
        // The width is taken from the object combo, so its row must be placed first. The renaming
        // ends 3 pixels to the right of it.
        renaming.setBounds (5, y + 104, objectCombo.getRight() + 3 - 5, r);
        progressControl.setBounds (5, below + 5, w - 10, 42);
        logLabel.setBounds (5, below + 52, 150, 21);
        // The log takes the remaining height down to 5 pixels above the bottom edge; jmax keeps
        // the height from going negative in a low panel.
        log.setBounds (5, below + 78, w - 10, juce::jmax (0, h - below - 83));
    }
}

#pragma once

#include "app/batch/SimpleBatchProcessingUI.h"
#include "app/batch/ObjectSelectionCombo.h"
#include "app/batch/RegexRenamingWidget.h"

namespace quill
{
    class FileListProvider;

    /** The settings the two batch modes hand each other when the user switches between them. */
    class CommonBatchSettings
    {
    public:
        virtual ~CommonBatchSettings() = default;
        virtual void exportCommonSettings (juce::PropertySet& settings) = 0;
        virtual void importCommonSettings (const juce::PropertySet& settings) = 0;
    };

    /** What the folder and selected-files panels have in common below their input: the target
        folder, the output suffix, the template object, the output format, the renaming, the
        progress and the log, with their settings and their checks. The input above them (and the
        order of the children) is the panel's own. */
    class BatchOutputPanel : public SimpleBatchProcessingUI,
                             public CommonBatchSettings,
                             protected juce::Button::Listener,
                             private IRegexRenamingWidgetListener
    {
    public:
        /** The panel's own wording of its title and labels. */
        struct Texts
        {
            juce::String title, suffixLabel, objectLabel, formatLabel;
        };

        Object* getTemplateObject() override                { return objectCombo.getSelectedObject(); }
        RegexRenamingModel* getRenamingModel() override     { return &renaming.updateModel(); }

        juce::TextEditor& getTargetEditor() noexcept        { return targetEditor; }
        juce::TextEditor& getSuffixEditor() noexcept        { return suffixEditor; }
        ObjectSelectionCombo& getObjectCombo() noexcept     { return objectCombo; }
        juce::ComboBox& getFormatCombo() noexcept           { return formatCombo; }
        RegexRenamingWidget& getRenamingWidget() noexcept   { return renaming; }

    protected:
        BatchOutputPanel (BatchProcessingWidget* owner, const Texts& texts);
        ~BatchOutputPanel() override;

        /** Refreshes the object list; true on the first call only (the settings are to be read then). */
        bool startLoadingSettings();
        /** The output's settings under the prefix: read, and written. */
        void loadOutputSettings (const juce::String& prefix);
        void saveOutputSettings (const juce::String& prefix);
        /** The output's part of the settings the modes hand each other (after the input's). */
        void exportOutputSettings (juce::PropertySet& settings);
        void importOutputSettings (const juce::PropertySet& settings);

        /** The reasons (one a line) of a missing target, format or template object. */
        juce::String getMissingOutputReasons() const;
        /** The reason of a target that is given but no folder, or empty. */
        juce::String getInvalidTargetReason() const;
        /** Clears the log and sets the input thread up to feed the provider's files to the output. */
        void setUpInput (std::unique_ptr<FileListProvider> provider);

        /** Lays out the output's rows from y down (the four rows, the renaming, the progress and the log). */
        void layOutOutput (int y);

        juce::Label title, targetLabel, suffixLabel, objectLabel, formatLabel, logLabel;
        juce::TextEditor targetEditor, suffixEditor;
        juce::TextButton targetBrowse { "..." };
        ObjectSelectionCombo objectCombo;
        juce::ComboBox formatCombo;
        RegexRenamingWidget renaming;

    private:
        void renamingWidgetSizeChanged (RegexRenamingWidget*) override   { resized(); }

        bool settingsLoaded = false;

        JUCE_DECLARE_NON_COPYABLE (BatchOutputPanel)
    };
}

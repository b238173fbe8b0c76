#pragma once

#include "app/batch/SimpleBatchProcessingUI.h"
#include "app/batch/ObjectSelectionCombo.h"
#include "app/batch/RegexRenamingWidget.h"

namespace quill
{
    /** The settings the two batch modes hand each other when the user switches between them. */
    class CommonBatchSettings
    {
    public:
        virtual ~CommonBatchSettings() = default;
        virtual void exportCommonSettings (juce::PropertySet& settings) = 0;
        virtual void importCommonSettings (const juce::PropertySet& settings) = 0;
    };

    /** Row geometry the batch panels share: labels 150 wide at x = 5, the browse column at
        w - 55 (50 wide), rows 21 high. */
    struct BatchPanelRows
    {
        static void place (int w, int y, juce::Component& label, juce::Component* field, juce::Component* browse);
    };

    /** The "Folders" mode: every image file of one source folder. */
    class FolderBasedBatchUI : public SimpleBatchProcessingUI,
                               public CommonBatchSettings,
                               private juce::Button::Listener,
                               private IRegexRenamingWidgetListener
    {
    public:
        explicit FolderBasedBatchUI (BatchProcessingWidget* owner);
        ~FolderBasedBatchUI() override;

        /** Refreshes the object list; reads the panel's settings on the first call only. */
        void loadSettings();
        void saveSettings (const juce::String& prefix);

        void exportCommonSettings (juce::PropertySet& settings) override;
        void importCommonSettings (const juce::PropertySet& settings) override;

        Object* getTemplateObject() override                { return objectCombo.getSelectedObject(); }
        bool validateAndSetUp() override;
        RegexRenamingModel* getRenamingModel() override     { return &renaming.updateModel(); }

        juce::TextEditor& getSourceEditor() noexcept        { return sourceEditor; }
        juce::TextEditor& getTargetEditor() noexcept        { return targetEditor; }
        juce::TextEditor& getSuffixEditor() noexcept        { return suffixEditor; }
        ObjectSelectionCombo& getObjectCombo() noexcept     { return objectCombo; }
        juce::ComboBox& getFormatCombo() noexcept           { return formatCombo; }
        RegexRenamingWidget& getRenamingWidget() noexcept   { return renaming; }
        juce::Button& getSourceBrowseButton() noexcept      { return sourceBrowse; }

        static constexpr const char* settingsPrefix = "batch.folderbased";

        void resized() override;
        void paint (juce::Graphics&) override;

    private:
        void buttonClicked (juce::Button* button) override;
        void renamingWidgetSizeChanged (RegexRenamingWidget*) override   { resized(); }

        juce::Label title, sourceLabel, targetLabel, suffixLabel, objectLabel, formatLabel, logLabel;
        juce::TextEditor sourceEditor, targetEditor, suffixEditor;
        juce::TextButton sourceBrowse { "..." }, targetBrowse { "..." };
        ObjectSelectionCombo objectCombo;
        juce::ComboBox formatCombo;
        RegexRenamingWidget renaming;
        bool settingsLoaded = false, focusGiven = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderBasedBatchUI)
    };
}

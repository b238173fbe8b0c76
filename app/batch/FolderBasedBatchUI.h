/*
 * Declares the batch panel whose input is one source folder, adding a source row to the output
 * controls of its base; loadSettings fills the panel and validateAndSetUp hands its entries to the
 * batch.
 */
#pragma once

#include "app/batch/BatchOutputPanel.h"
#include "app/batch/BatchPanelParts.h"

namespace quill
{
    /** The "Folders" mode: every image file of one source folder. */
    class FolderBasedBatchUI : public BatchOutputPanel
    {
    public:
        explicit FolderBasedBatchUI (BatchProcessingWidget* owner);
        ~FolderBasedBatchUI() override;

        /** Refreshes the object list; reads the panel's settings on the first call only. */
        void loadSettings();
        /* Writes under the given prefix, which need not be the settingsPrefix that loadSettings
           reads from. */
        void saveSettings (const juce::String& prefix);

        void exportCommonSettings (juce::PropertySet& settings) override;
        void importCommonSettings (const juce::PropertySet& settings) override;

        bool validateAndSetUp() override;

        juce::TextEditor& getSourceEditor() noexcept        { return sourceEditor; }
        juce::Button& getSourceBrowseButton() noexcept      { return sourceBrowse; }

        static constexpr const char* settingsPrefix = "batch.folderbased";

        void resized() override;
        void paint (juce::Graphics&) override;

    private:
        void buttonClicked (juce::Button* button) override;

        juce::Label sourceLabel;
        juce::TextEditor sourceEditor;
        juce::TextButton sourceBrowse { "..." };
        /* Set by the first paint on screen, so that the source field is given the keyboard focus
           once only. */
        bool focusGiven = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderBasedBatchUI)
    };
}

#pragma once

#include "app/batch/FolderBasedBatchUI.h"
#include "app/batch/FileBasedBatchUI.h"
#include "app/batch/NumberedBatchUI.h"

namespace quill
{
    /** The batch tab's content: the mode buttons ("Folders", "Selected Files" and the hidden
        "Numbered Files") and the three mode panels, one shown at a time. Message thread. */
    class BatchProcessingWidget : public juce::Component,
                                  private juce::Button::Listener
    {
    public:
        BatchProcessingWidget();
        ~BatchProcessingWidget() override;

        /** True while the folder or the selected-files panel runs a batch. */
        bool isProcessing() const;
        /** Aborts the running batch of either panel, if any. */
        void abortIfProcessing();

        /** When the tab is opened: each panel refreshes its objects (and reads its settings once). */
        void loadSettings();
        /** When the tab is left, at every start and at shut-down. */
        void saveSettings();

        void disableModeButtons();
        void enableModeButtons();

        /** 0 folders, 1 selected files, 2 numbered files: as a click on that mode's button. */
        void showMode (int mode);

        FolderBasedBatchUI& getFolderPanel() noexcept       { return folderPanel; }
        FileBasedBatchUI& getFilesPanel() noexcept          { return filesPanel; }
        NumberedBatchUI& getNumberedPanel() noexcept        { return numberedPanel; }
        juce::ToggleButton& getModeButton (int mode)        { return *modeButtons[mode]; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void buttonClicked (juce::Button* button) override;

        juce::ToggleButton foldersButton, filesButton, numberedButton;
        std::array<juce::ToggleButton*, 3> modeButtons { &foldersButton, &filesButton, &numberedButton };
        FolderBasedBatchUI folderPanel;
        FileBasedBatchUI filesPanel;
        NumberedBatchUI numberedPanel;
        juce::Rectangle<int> contentArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchProcessingWidget)
    };

    /** The "Batch Processing" tab of the main window: it makes its widget on first use. */
    class BatchProcessingPanel : public juce::Component
    {
    public:
        BatchProcessingPanel() = default;

        /** The widget, made now when there is none yet. */
        BatchProcessingWidget& getWidget();
        /** The widget, or null before it was made. */
        BatchProcessingWidget* getWidgetIfCreated() const noexcept  { return widget.get(); }

        void resized() override;

    private:
        std::unique_ptr<BatchProcessingWidget> widget;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchProcessingPanel)
    };
}

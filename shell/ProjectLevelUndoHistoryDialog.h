#pragma once

#include "shell/ProjectLevelHistoryModel.h"
#include "shell/widgets/ThumbnailImage.h"

namespace quill
{
    class ProjectLevelUndoHistoryDialog;

    /** The history dialog's step list: a thumbnail and the caption per row. */
    class ProjectLevelHistoryListboxModel : public juce::ListBoxModel
    {
    public:
        ProjectLevelHistoryListboxModel (ProjectLevelHistoryModel& model, ProjectLevelUndoHistoryDialog& dialog);

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void selectedRowsChanged (int lastRowSelected) override;

    private:
        ProjectLevelHistoryModel& model;
        ProjectLevelUndoHistoryDialog& dialog;
    };

    /** Lists every undo step with the project's image after it; Apply, OK or (with Auto Render)
        each selection moves the project there in one go; Cancel returns to the opening state. */
    class ProjectLevelUndoHistoryDialog : public juce::Component,
                                          private juce::Button::Listener,
                                          private juce::Timer
    {
    public:
        explicit ProjectLevelUndoHistoryDialog (ProjectLevelHistoryModel& model);
        ~ProjectLevelUndoHistoryDialog() override;

        /** Builds the model, runs the dialog (800 x 460) modally; true for OK or a double-click.
            The steps' in-memory copies are released afterwards. */
        static bool show();

        void resized() override;

        /** The selection changed (the list model tells). */
        void selectionChanged();
        /** A double-click: as OK. */
        void accept();
        /** Escape: as Cancel. */
        void cancel();

        juce::Label label { {}, "Undo History:" };
        juce::ListBox list;
        juce::ToggleButton autoRenderButton { "Auto Render" };
        juce::TextButton applyButton { "Apply" }, okButton { "OK" }, cancelButton { "Cancel" };
        ThumbnailImage thumbnail { 400, 400, true };

        bool isAutoRender() const noexcept              { return autoRender; }
        /** The one-shot selection made 100 ms after opening. */
        void selectCurrentRow();

    private:
        void buttonClicked (juce::Button* button) override;
        void timerCallback() override;
        void close (int result);

        ProjectLevelHistoryModel& model;
        ProjectLevelHistoryListboxModel listModel;
        bool autoRender = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectLevelUndoHistoryDialog)
    };
}

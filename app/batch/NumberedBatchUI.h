/*
 * Declares a panel that stands on both sides of a batch: it answers the progress control's start
 * and abort requests, and it is the listener that the batch reports back to. The run's objects and
 * their files are kept here from one start to the next, because finish needs them when the run
 * ends.
 */
#pragma once

#include "app/batch/BatchProgressControlWidget.h"
#include "app/batch/SimpleBatchProcessingUI.h"
#include "document/Object.h"

namespace quill
{
    /** The numbered-sequence mode: every image object whose source file name ends in a number is
        fed, frame by frame, with the file of the same number from a source folder, and each frame
        is saved as one numbered file. Its mode button is hidden: the mode is built but not offered. */
    class NumberedBatchUI : public juce::Component,
                            public IProgressControlListener,
                            public IProgressChangeListener,
                            private juce::Button::Listener
    {
    public:
        NumberedBatchUI();
        ~NumberedBatchUI() override;

        /* started and done are the answers to the control, so both are set before the call
           returns. */
        void startRequested (BatchProgressControlWidget* control, bool& started) override;
        void abortRequested (BatchProgressControlWidget* control, bool& done) override;

        void fileProgressChanged (double progress) override;
        void overallProgressChanged (double files) override;
        void logProcessing (const juce::String& text) override;
        void logCreated (const juce::String& path) override;
        void logError (int code) override;
        /* A completed and an aborted run end alike, since in both cases the objects may still hold
           a frame's file. */
        void batchCompleted() override                      { finish(); }
        void batchAborted() override                        { finish(); }
        void setTotalCount (double count) override;

        /* The accessors return the live widgets, so text set through them is what the next
           startRequested reads. */
        juce::TextEditor& getSourceEditor() noexcept        { return sourceEditor; }
        juce::TextEditor& getTargetEditor() noexcept        { return targetEditor; }
        juce::TextEditor& getOutputEditor() noexcept        { return outputEditor; }
        juce::ComboBox& getFormatCombo() noexcept           { return formatCombo; }
        juce::TextEditor& getStartEditor() noexcept         { return startEditor; }
        juce::TextEditor& getEndEditor() noexcept           { return endEditor; }
        juce::TextEditor& getLengthEditor() noexcept        { return lengthEditor; }
        BatchProgressControlWidget& getProgressControl() noexcept { return progressControl; }
        BatchLogEditor& getLog() noexcept                   { return log; }

        void resized() override;

    private:
        void buttonClicked (juce::Button*) override;
        void post (std::function<void (NumberedBatchUI&)> function);
        void finish();

        juce::Label title, sourceLabel, targetLabel, outputLabel, formatLabel, startLabel, endLabel, lengthLabel, logLabel;
        juce::TextEditor sourceEditor, targetEditor, outputEditor, startEditor, endEditor, lengthEditor;
        juce::TextButton sourceBrowse { "..." }, targetBrowse { "..." };
        juce::ComboBox formatCombo;
        BatchProgressControlWidget progressControl;
        BatchLogEditor log;

        juce::Array<Object::Ptr> objects;
        /* One entry for each entry of objects; empty when there is no file to restore. */
        juce::StringArray savedFiles;
        /* Made once, during construction, and never reassigned, so post can be called without
           creating a weak pointer on the calling thread. */
        const juce::Component::SafePointer<NumberedBatchUI> self { this };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberedBatchUI)
    };
}

#pragma once

#include "styledb/StyleDB.h"

namespace quill
{
    /** The window shown while a style database merge runs: a message and a progress bar, then the
        finished message with "OK" and "Merge Log...".

        The merge runs on the message thread and lets the message loop run for 10 ms on every
        tenth step so the window repaints; the window is modal meanwhile, so the rest of the
        program takes no input until the merge is done.
    */
    class MergingWindow : public juce::Component,
                          private juce::Button::Listener,
                          public IMergeProgress
    {
    public:
        using ClosingCallback = void (*)();

        MergingWindow();
        ~MergingWindow() override;

        void setMessage (const juce::String& text);
        void setClosingCallback (ClosingCallback callback) noexcept     { closingCallback = callback; }

        /** Shows the finished state: the text (or the standard notice), both buttons, no bar. */
        void showMergeFinished (const juce::String& text);

        /** Deletes the window this component lives in 500 ms later. */
        void scheduleDelete();

        /** Every tenth step moves the bar by the fraction (starting again near the end) and runs
            the message loop for 10 ms. */
        void step (double fraction) override;

        bool isFinished() const noexcept                { return finished; }
        double getProgress() const noexcept             { return progress; }
        int getStepCount() const noexcept               { return steps; }

        void resized() override;

        juce::Label& getMessageLabel() noexcept         { return message; }
        juce::TextButton& getOkButton() noexcept        { return ok; }
        juce::TextButton& getLogButton() noexcept       { return log; }
        juce::ProgressBar& getProgressBar() noexcept    { return bar; }

    private:
        void buttonClicked (juce::Button* button) override;

        juce::Label message;
        juce::TextButton ok, log;
        double progress = 0.0;
        juce::ProgressBar bar { progress };
        bool finished = false;
        ClosingCallback closingCallback = nullptr;
        int steps = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MergingWindow)
    };

    /** Creates the merging window in a title-bar-less document window of 400 x 150 centred around
        the parent, shows it modally (without blocking) and hands back its content. */
    MergingWindow* showMergingWindow (juce::Component* parent);

    /** Shows what the last merge changed. */
    class StyleDBMergeLogViewer : public juce::Component,
                                  private juce::Button::Listener
    {
    public:
        StyleDBMergeLogViewer (const MergeLog& log, int databaseVersion);

        void resized() override;

        juce::Label& getSummaryLabel() noexcept         { return summary; }
        juce::TextEditor& getEditor() noexcept          { return editor; }
        juce::TextButton& getOkButton() noexcept        { return ok; }

    private:
        void buttonClicked (juce::Button* button) override;

        juce::Label caption, summary;
        juce::TextEditor editor;
        juce::TextButton ok;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleDBMergeLogViewer)
    };

    /** Shows the merge log viewer (400 x 300) as a modal dialog and returns when it closes. */
    void showMergeLog (const MergeLog& log, int databaseVersion);
}

#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class BatchProgressControlWidget;

    /** Asked by the progress control when its Start or Abort button is clicked. */
    class IProgressControlListener
    {
    public:
        virtual ~IProgressControlListener() = default;
        virtual void startRequested (BatchProgressControlWidget* control, bool& started) = 0;
        virtual void abortRequested (BatchProgressControlWidget* control, bool& done) = 0;
    };

    /** "Start" and "Abort" with two progress bars: the current file's and the whole batch's.
        Message thread: the bars poll their values on it. */
    class BatchProgressControlWidget : public juce::Component,
                                       private juce::Button::Listener
    {
    public:
        BatchProgressControlWidget();
        ~BatchProgressControlWidget() override;

        void addListener (IProgressControlListener* listener)    { listeners.addIfNotAlreadyThere (listener); }

        void setFileProgress (double progress)                  { fileProgress = progress; }
        /** The files done so far, as a part of the total. */
        void setOverallProgress (double files)                  { overallFraction = total > 0 ? files / total : 0.0; }
        void setTotal (double count)                            { total = count; }
        double getFileProgress() const noexcept                 { return fileProgress; }
        double getOverallFraction() const noexcept              { return overallFraction; }

        /** "Start" shown, "Abort" and both bars hidden. */
        void reset();

        juce::TextButton& getStartButton() noexcept             { return startButton; }
        juce::TextButton& getAbortButton() noexcept             { return abortButton; }
        bool isShowingProgress() const                          { return fileBar.isVisible(); }

        void resized() override;

    private:
        void buttonClicked (juce::Button* button) override;

        double fileProgress = 0, overallFraction = 0, total = 100.0;
        juce::TextButton startButton { "Start" }, abortButton { "Abort" };
        juce::ProgressBar fileBar { fileProgress }, overallBar { overallFraction };
        juce::Array<IProgressControlListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchProgressControlWidget)
    };
}

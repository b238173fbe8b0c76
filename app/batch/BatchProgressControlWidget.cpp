/*
 * Turns clicks on Start and Abort into questions to the registered listeners and changes its look
 * only when at least one of them answers yes through its bool reference. The two bars are bound to
 * the progress members, so the setters need only store a value for the bars to pick up.
 */
#include "app/batch/BatchProgressControlWidget.h"

namespace quill
{
    BatchProgressControlWidget::BatchProgressControlWidget()
    {
        startButton.setButtonText (TRANS ("Start"));
        abortButton.setButtonText (TRANS ("Abort"));
        startButton.addListener (this);
        abortButton.addListener (this);
        addAndMakeVisible (startButton);
        addChildComponent (abortButton);
        addChildComponent (fileBar);
        addChildComponent (overallBar);
    }

    BatchProgressControlWidget::~BatchProgressControlWidget()
    {
        startButton.removeListener (this);
        abortButton.removeListener (this);
    }

    // Changes visibility only. The progress values stay as they are; the overall ones are cleared
    // at the next Start click.
    void BatchProgressControlWidget::reset()
    {
        startButton.setVisible (true);
        abortButton.setVisible (false);
        fileBar.setVisible (false);
        overallBar.setVisible (false);
    }

    void BatchProgressControlWidget::buttonClicked (juce::Button* button)
    {
        if (button == &startButton)
        {
            // Cleared before the listeners are asked, so that a total set by one of them during
            // startRequested survives. While the total is 0 the overall fraction stays 0; with a
            // total of 4, one finished file gives 0.25.
            overallFraction = 0;
            total = 0;
            bool anyStarted = false;
            // Iterates over a copy, so a listener added during the calls does not disturb the loop
            // and is first asked at the next click.
            for (auto* l : juce::Array<IProgressControlListener*> (listeners))
            {
                bool started = false;
                l->startRequested (this, started);
                anyStarted = anyStarted || started;
            }

            if (anyStarted)
            {
                startButton.setVisible (false);
                fileBar.setVisible (true);
                overallBar.setVisible (true);
                abortButton.setVisible (true);
            }
        }
        else if (button == &abortButton)
        {
            bool anyDone = false;
            for (auto* l : juce::Array<IProgressControlListener*> (listeners))
            {
                bool done = false;
                l->abortRequested (this, done);
                anyDone = anyDone || done;
            }

            // When no listener reports done, Abort and the bars stay visible until someone calls
            // reset.
            if (anyDone)
                reset();
        }
    }

    void BatchProgressControlWidget::resized()
    {
        const int w = getWidth(), h = getHeight();
        // Both buttons share one place, as only one is shown at a time. At 300 by 21 they start at
        // x = 245, and the bars are 235 wide and 9 high, at y = 0 and 11.
        startButton.setBounds (w - 55, 0, 50, h);
        abortButton.setBounds (w - 55, 0, 50, h);
        const int barWidth = juce::jmax (0, startButton.getX() - 10);
        fileBar.setBounds (0, 0, barWidth, h / 2 - 1);
        overallBar.setBounds (0, h / 2 + 1, barWidth, h / 2 - 1);
    }
}

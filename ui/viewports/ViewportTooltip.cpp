/*
 * Shows a text for a limited time; juce::Timer repeats by itself, so the callback goes through
 * hideTooltip, which also stops it.
 */
#include "ui/viewports/ViewportTooltip.h"

namespace quill
{
    ViewportTooltip::ViewportTooltip()
    {
        setVisible (false);
        setBounds (0, 0, 120, 21);
        setInterceptsMouseClicks (false, false);
    }

    void ViewportTooltip::showAt (const juce::String& newText, juce::Point<int> position, bool restartTimer)
    {
        text = newText;
        // Each axis is judged separately: (0, 40) keeps x and moves y to 40.
        setBounds (position.x > 0 ? position.x : getX(), position.y > 0 ? position.y : getY(), getWidth(), getHeight());
        setVisible (true);
        repaint();
        // Without restartTimer a running countdown continues: text replaced after 2000 ms vanishes
        // about 1000 ms later.
        if (restartTimer || ! isTimerRunning())
            startTimer (3000);
    }

    void ViewportTooltip::hideTooltip()
    {
        stopTimer();
        setVisible (false);
    }

    void ViewportTooltip::timerCallback()
    {
        hideTooltip();
    }

    void ViewportTooltip::paint (juce::Graphics& g)
    {
        g.setOpacity (0.7f);
        getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight());
    }
}

/*
 * Drives an arrow button that asks its host to scroll. A press steps once and starts a repeating
 * timer, whose ticks go through the same stepOnce(), and the release stops it. The arrow shapes
 * are built in resized(), so paint() only picks a shape and a colour from the mouse state. The
 * host pointer is tested for null before it is used.
 */
#include "ui/stylebrowser/ContentScroller.h"
#include <cmath>

namespace quill
{
    class ContentScroller::ContentScrollerTimer : public juce::Timer
    {
    public:
        explicit ContentScrollerTimer (ContentScroller& s) : scroller (s) {}
        void timerCallback() override   { scroller.stepOnce(); }

    private:
        ContentScroller& scroller;
    };

    ContentScroller::ContentScroller (IScrollableContentHost* h, int d, bool keep)
        : host (h), direction (d), timer (std::make_unique<ContentScrollerTimer> (*this)), keepVisible (keep)
    {
    }

    ContentScroller::~ContentScroller()
    {
        timer->stopTimer();
    }

    void ContentScroller::hideScroller()
    {
        if (keepVisible)
            return;

        setVisible (false);

        if (host == nullptr)
            return;

        // Up repaints the strip just below the scroller and down the one just above; left and
        // right ask for no strip.
        if (direction == up)
            host->repaintArea ({ getX(), getBottom(), getWidth(), 5 });
        else if (direction == down)
            host->repaintArea ({ getX(), getY() - 5, getWidth(), 5 });
    }

    void ContentScroller::stepOnce()
    {
        // Asked again at each step, so at the end of the content the timer keeps ticking without
        // effect until the mouse button is released.
        if (host != nullptr && host->canScroll (this))
        {
            host->scrollBy (getStep());
            host->updateScrollers();
        }
    }

    void ContentScroller::scrollSteps (int n)
    {
        for (int i = 0; i < n; ++i)
            stepOnce();
    }

    void ContentScroller::mouseEnter (const juce::MouseEvent&)
    {
        state = mouseOver;
        repaint();
    }

    void ContentScroller::mouseExit (const juce::MouseEvent&)
    {
        state = normal;
        repaint();
    }

    void ContentScroller::mouseDown (const juce::MouseEvent&)
    {
        state = pressed;
        stepOnce();
        timer->startTimer (repeatIntervalMs);
        repaint();
    }

    void ContentScroller::mouseUp (const juce::MouseEvent&)
    {
        state = mouseOver;
        timer->stopTimer();
        repaint();
    }

    void ContentScroller::resized()
    {
        const bool vertical = direction == up || direction == down;
        const float w = (float) getWidth(), h = (float) getHeight();
        const float extent = vertical ? h : w;
        // Half the base of an equilateral triangle that leaves 4 pixels free at both ends: an up
        // arrow in a height of 20 is 12 high, so e is about 6.93.
        const float e = (extent - 8.0f) / std::sqrt (3.0f);
        const float c = (vertical ? w : h) / 2.0f;

        // addTriangle appends to the path, so the old shape must go first.
        arrow.clear();

        // At 8 pixels or less there is no room for an arrow; both paths stay empty and paint()
        // then skips the background too.
        if (extent - 8.0f <= 0.0f)
        {
            pressedArrow.clear();
            return;
        }

        switch (direction)
        {
            case down:  arrow.addTriangle (c - e, 4, c, h - 4, c + e, 4); break;
            case up:    arrow.addTriangle (c - e, h - 4, c, 4, c + e, h - 4); break;
            case right: arrow.addTriangle (w - 4, c, 4, c + e, 4, c - e); break;
            default:    arrow.addTriangle (4, c, w - 4, c - e, w - 4, c + e); break;
        }

        pressedArrow = arrow;
        pressedArrow.applyTransform (juce::AffineTransform::translation (2.0f, 2.0f));
    }

    void ContentScroller::paint (juce::Graphics& g)
    {
        if (arrow.isEmpty())
            return;

        g.setColour (juce::Colours::lightgrey.withAlpha (0.75f));
        g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
        g.setColour ((state == pressed || state == mouseOver ? juce::Colours::orange : juce::Colours::darkgrey).withAlpha (0.75f));
        g.fillPath (state == pressed ? pressedArrow : arrow);
    }
}

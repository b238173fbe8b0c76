/*
 * Draws a pad of dots and turns mouse input into new dot positions and on/off states, reported
 * through an optional callback. Each dot's place is stored as a fraction of the pad, and resized()
 * derives the pixel position that painting and hit testing use, so a change of fraction has to be
 * followed by resized(). A press picks the dot, dragging moves it and the release ends the
 * gesture. Raw pointers to dots are held by the drag and by the hover timer, so dots should be
 * removed through clearDots().
 */
#include "ui/browsers/Paramixer.h"

namespace quill
{
    /** Shows one dot's name once the mouse has rested on it for half a second. */
    class Paramixer::DotHighlightTimer : public juce::Timer
    {
    public:
        explicit DotHighlightTimer (Paramixer& p) : pad (p) {}
        void timerCallback() override
        {
            // JUCE timers repeat, so stopping here makes this a single shot. The dot stays set,
            // which keeps mouseMove from starting the wait again while the mouse rests on the same
            // dot.
            stopTimer();
            if (dot != nullptr)
            {
                dot->highlighted = true;
                pad.repaint();
            }
        }
        Paramixer& pad;
        ParamixerDot* dot = nullptr;
    };

    // The constructor and destructor are defined below DotHighlightTimer because the unique_ptr
    // needs the complete type to create and delete it.
    Paramixer::Paramixer (ParamixerCallback* c) : callback (c), highlightTimer (std::make_unique<DotHighlightTimer> (*this)) {}

    Paramixer::~Paramixer()
    {
        // The timer goes first so that it cannot fire with a pointer to a deleted dot; clearDots()
        // checks for null because of this order.
        highlightTimer.reset();
        clearDots();
    }

    void Paramixer::clearDots()
    {
        // Both raw pointers are dropped before the arrays delete the dots they own, otherwise the
        // next tick or drag would touch freed memory.
        if (highlightTimer != nullptr)
        {
            highlightTimer->stopTimer();
            highlightTimer->dot = nullptr;
        }
        dragged = nullptr;
        dots.clear();
        selectorDots.clear();
    }

    void Paramixer::arrangeDots()
    {
        if (selectorDots.size() == 1)
            selectorDots[0]->relX = selectorDots[0]->relY = 0.5f;

        const int n = dots.size();
        // At least 1, so a pad without a size does not divide by zero below.
        const float w = (float) juce::jmax (1, getWidth()), h = (float) juce::jmax (1, getHeight());
        for (int i = 0; i < n; ++i)
        {
            // Starts at the left edge of the circle and goes round in equal steps. On a 200 x 100
            // pad with four dots the radius is 40: dot 0 lands near pixel (60, 50), stored as 0.3
            // and 0.5, and dot 1 near (100, 10), stored as 0.5 and 0.1. minSide comes from the
            // last resized(), so the pad needs its size before this runs.
            const double a = i * (6.283 / n) + 3.1415;
            dots[i]->relX = (float) ((std::cos (a) * 0.4 * minSide + w / 2) / w);
            dots[i]->relY = (float) ((std::sin (a) * 0.4 * minSide + h / 2) / h);
        }
        resized();
    }

    void Paramixer::resized()
    {
        // Runs on a change of size and also after a change of fractions, as it converts those to
        // pixels and repaints.
        minSide = juce::jmin (getWidth(), getHeight());
        diameter = (float) minSide * 0.1f;
        for (auto* list : { &dots, &selectorDots })
            for (auto* dot : *list)
            {
                dot->x = (float) getWidth() * dot->relX;
                dot->y = (float) getHeight() * dot->relY;
            }
        repaint();
    }

    void Paramixer::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();
        g.fillAll (juce::Colour (0xFFD3D3D3).overlaidWith (juce::Colours::white.withAlpha (0.5f)));

        g.setColour (juce::Colour (0xFF808080).withAlpha (0.2f));
        // Grid lines run outwards from the centre every 10 pixels, so one line stays on the centre
        // whatever the size.
        for (int k = 0; w / 2 + 10 * k < w; ++k)
            g.drawVerticalLine (w / 2 + 10 * k, 0.0f, (float) h);
        for (int k = 0; w / 2 - 10 * k > 0; ++k)
            g.drawVerticalLine (w / 2 - 10 * k, 0.0f, (float) h);
        for (int k = 0; h / 2 + 10 * k < h; ++k)
            g.drawHorizontalLine (h / 2 + 10 * k, 0.0f, (float) w);
        for (int k = 0; h / 2 - 10 * k > 0; ++k)
            g.drawHorizontalLine (h / 2 - 10 * k, 0.0f, (float) w);

        const float d = diameter;
        for (auto* list : { &dots, &selectorDots })
            for (auto* dot : *list)
            {
                if (dot->on)
                {
                    // Two offset translucent discs form the shadow, and must be drawn before the
                    // dot that covers them.
                    g.setColour (juce::Colours::black.withAlpha (0.3f));
                    g.fillEllipse (dot->x - d / 2 + 1.5f, dot->y - d / 2 + 1.5f, d, d);
                    g.fillEllipse (dot->x - d / 2 + 1.0f, dot->y - d / 2 + 1.0f, d, d);
                    g.setColour (dot->colour);
                    g.fillEllipse (dot->x - d / 2, dot->y - d / 2, d, d);
                }
                else
                {
                    g.setColour (dot->colour);
                    g.drawEllipse (dot->x - d / 2, dot->y - d / 2, d, d, 2.0f);
                }
                if (dot->highlighted)
                {
                    g.setColour (juce::Colours::black);
                    g.drawFittedText (dot->name, juce::Rectangle<float> (dot->x - 100, dot->y + d / 2 + 5, 200, 20).toNearestInt(),
                                      juce::Justification::centred, 2, 0.7f);
                }
            }
    }

    bool Paramixer::hits (const ParamixerDot& dot, float px, float py) const
    {
        // Tests the square around the dot rather than its circle, with the borders excluded, so a
        // diameter of 0 hits nothing.
        const float r = diameter / 2;
        return px > dot.x - r && px < dot.x + r && py > dot.y - r && py < dot.y + r;
    }

    void Paramixer::mouseDown (const juce::MouseEvent& e)
    {
        dragged = nullptr;
        // The search goes on after a hit, so the last match wins. That is the dot painted on top,
        // with selector dots above layer dots.
        for (auto* list : { &dots, &selectorDots })
            for (auto* dot : *list)
                if (hits (*dot, e.position.x, e.position.y))
                    dragged = dot;
        if (dragged != nullptr)
        {
            // Small motions count from the press, so a 5-pixel step is measured from here.
            lastX = e.x;
            lastY = e.y;
            if (callback != nullptr)
                callback->dragStarted (this);
        }
    }

    void Paramixer::mouseDrag (const juce::MouseEvent& e)
    {
        if (dragged == nullptr)
            return;
        auto relative = [] (float v, int size)
        {
            // Limits the fraction to 0..1, so a mouse dragged outside leaves the dot's centre on
            // the border.
            const float r = size > 0 ? v / (float) size : 0.0f;
            return std::isfinite (r) ? juce::jlimit (0.0f, 1.0f, r) : 0.0f;
        };
        dragged->relX = relative (e.position.x, getWidth());
        dragged->relY = relative (e.position.y, getHeight());
        resized();
        // The dot follows each move, but the callback hears only of steps above 5 pixels on one
        // axis: from x = 100, 105 is silent and 106 reports and becomes the new reference. A final
        // shorter step is covered by dragEnded alone.
        if (std::abs (e.x - lastX) > 5 || std::abs (e.y - lastY) > 5)
        {
            lastX = e.x;
            lastY = e.y;
            if (callback != nullptr)
                callback->dotsChanged (this);
        }
    }

    void Paramixer::mouseUp (const juce::MouseEvent&)
    {
        if (dragged != nullptr && callback != nullptr)
            callback->dragEnded (this);
        dragged = nullptr;
    }

    void Paramixer::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // Only layer dots can be switched; selector dots are not searched.
        for (auto* dot : dots)
            if (hits (*dot, e.position.x, e.position.y))
            {
                dot->on = ! dot->on;
                repaint();
                if (callback != nullptr)
                    callback->dotsChanged (this);
                // Leaving after the first hit switches one dot where several overlap, and avoids
                // walking on through an array the callback may have changed.
                return;
            }
    }

    void Paramixer::mouseMove (const juce::MouseEvent& e)
    {
        for (auto* dot : dots)
        {
            if (hits (*dot, e.position.x, e.position.y))
            {
                // The wait starts only on entering a dot, so small moves within it do not restart
                // the half second.
                if (highlightTimer->dot != dot)
                {
                    highlightTimer->dot = dot;
                    highlightTimer->startTimer (500);
                }
            }
            else
            {
                if (dot->highlighted)
                {
                    dot->highlighted = false;
                    repaint();
                }
                if (highlightTimer->dot == dot)
                {
                    highlightTimer->dot = nullptr;
                    highlightTimer->stopTimer();
                }
            }
        }
    }
}

#pragma once

#include "ui/stylebrowser/IScrollableContentHost.h"
#include <memory>

namespace quill
{
    /** A small arrow button that scrolls its host while it is pressed: one step at the press,
        then one every 50 ms while the host can scroll. */
    class ContentScroller : public juce::Component
    {
    public:
        enum Direction { down = 0, up = 1, right = 2, left = 3 };
        enum State { normal = 0, pressed = 1, mouseOver = 2 };

        /** The interval of the repeated steps. */
        static constexpr int repeatIntervalMs = 50;

        /** The host is not owned; with keepVisible hideScroller does nothing. */
        ContentScroller (IScrollableContentHost* host, int direction, bool keepVisible);
        ~ContentScroller() override;

        int getDirection() const noexcept      { return direction; }
        int getState() const noexcept          { return state; }

        /** -1 for up and left, +1 for down and right. */
        int getStep() const noexcept           { return direction == up || direction == left ? -1 : 1; }

        /** Hides the scroller (unless kept visible) and repaints the 5-pixel strip beside it. */
        void hideScroller();

        /** n steps, each while the host can scroll, each followed by updateScrollers. */
        void scrollSteps (int n);

        /** The arrow and its pressed form, for tests and painting. */
        const juce::Path& getArrow() const noexcept         { return arrow; }
        const juce::Path& getPressedArrow() const noexcept  { return pressedArrow; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void resized() override;
        void paint (juce::Graphics& g) override;

    private:
        class ContentScrollerTimer;

        void stepOnce();

        IScrollableContentHost* host;
        int state = normal;
        int direction;
        std::unique_ptr<ContentScrollerTimer> timer;
        juce::Path arrow, pressedArrow;
        bool keepVisible;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentScroller)
    };
}

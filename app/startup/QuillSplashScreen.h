#pragma once

#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** The borderless window shown while the application data loads: the logo over the tiled
        background texture and the version line. It closes itself once the minimum time has passed
        or the user clicked, and tells its owner once, just before it goes. */
    class QuillSplashScreen : public juce::SplashScreen
    {
    public:
        /** Shows the window (700 x 250 at start-up) centred on the main display, with a shadow;
            it closes itself after minimumMs or on a mouse click, then calls onClosing once. */
        QuillSplashScreen (std::function<void()> onClosing, int width, int height, int minimumMs);
        ~QuillSplashScreen() override;

        void paint (juce::Graphics&) override;

        /** "Version 3.0.4990 | 64 bit | " and the rights notice: the splash's and the about box's line. */
        static juce::String getVersionLine();

        /** Black, the background texture at 0.3 tiled from the top left, the logo centred at y. */
        static void paintBackdrop (juce::Graphics& g, int width, int height, int logoY);

        static constexpr const char* title = "Quillmont - Please wait a moment while loading...";

    private:
        std::function<void()> onClosing;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillSplashScreen)
    };
}

/*
 * Puts a window into a repeatable state on a display whose focus and pointer other programs can
 * change, and paints components into images. That state lasts only until the message loop runs
 * again, so activation comes first, the pointer notice second, and painting follows with no
 * dispatch between. The painting functions run no message loop themselves.
 */
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    bool activateWindow (juce::TopLevelWindow& window, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        // The deadline is tested after a dispatch and a check, so a timeout of 0 still gives one
        // of each. A last round begun just before the deadline can overrun it by about 270 ms (250
        // + 20).
        for (;;)
        {
            // What was posted before (the toolbar's command states, say) is dispatched either way,
            // so the picture does not depend on whether the window had to wait for the focus.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            if (window.isActiveWindow())
                return true;
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            window.toFront (true);
            runMessageLoopUntil ([&window] { return window.isActiveWindow(); }, 250);
        }
    }

    void movePointerOutOf (juce::Component& window)
    {
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -10.0f, -10.0f },
                                    juce::ModifierKeys::currentModifiers.withoutMouseButtons(),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    bool prepareForSnapshot (juce::TopLevelWindow& window)
    {
        const bool active = activateWindow (window);
        // Comes after the activation, whose message loop could deliver a real pointer event and
        // bring the hover back.
        movePointerOutOf (window);
        return active;
    }

    juce::Image snapshotActiveWindow (juce::TopLevelWindow& window)
    {
        EXPECT_TRUE (prepareForSnapshot (window)) << "the window did not become active";
        return paintOverWhite (window);
    }

    juce::Image paintOverWhite (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        component.paintEntireComponent (g, true);
        return image;
    }

    juce::Image paintWindowOver (juce::Component& main, juce::Component& window)
    {
        return paintWindowsOver (main, { &window });
    }

    juce::Image paintWindowsOver (juce::Component& main, std::initializer_list<juce::Component*> windows)
    {
        const auto origin = main.getScreenPosition();
        juce::Image shot (juce::Image::ARGB, main.getWidth(), main.getHeight(), true);
        juce::Graphics g (shot);
        // Screen positions become positions in the picture: with main at (100, 50), a window at
        // (300, 200) is drawn at (200, 150).
        g.drawImageAt (paintOverWhite (main), 0, 0);
        for (auto* window : windows)
            g.drawImageAt (paintOverWhite (*window), window->getScreenX() - origin.x, window->getScreenY() - origin.y);
        return shot;
    }
}

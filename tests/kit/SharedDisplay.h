#pragma once

// Windows on the display that test programs share, many at once. Whenever another program opens a
// window it takes the keyboard focus, and with it this program's active state: JUCE then draws a
// window's menu bar and title buttons disabled and routes commands nowhere. The pointer is
// anyone's, and whatever lies under it draws a hover.

#include "base/QuillJuce.h"

namespace quill::test
{
    /** Dispatches what is pending, then brings the window to the front and runs the message loop
        until it is the active window (another program may take the focus back at once, so it asks
        again until then). False when it was not active within the time. The window stays active
        until the message loop runs again. */
    bool activateWindow (juce::TopLevelWindow& window, int timeoutMs = 30000);

    /** Tells the window on the desktop that the pointer has left it, as leaving it would, so that
        nothing in it draws a hover for wherever the shared pointer is; holds until the next real
        pointer event, i.e. until the message loop runs. */
    void movePointerOutOf (juce::Component& window);

    /** Makes the window active and tells it the pointer has left, for a picture painted right
        after (before the message loop runs again). False when it did not become active. */
    bool prepareForSnapshot (juce::TopLevelWindow& window);

    /** The window as the user looks at it while working in it: active, nothing hovered, painted
        over white (not read back from the screen, where other programs' windows may lie on it).
        Runs the message loop while it waits for the window to become active. */
    juce::Image snapshotActiveWindow (juce::TopLevelWindow& window);

    /** The component painted over white as it stands, into an image of its size. */
    juce::Image paintOverWhite (juce::Component& component);

    /** The main window with a window over it (a dialog), both painted over white, the second at its
        place on the screen: a picture of the main window's size. */
    juce::Image paintWindowOver (juce::Component& main, juce::Component& window);

    /** As paintWindowOver, with the windows painted over the main window in their order (a dialog
        and a box that it opened). */
    juce::Image paintWindowsOver (juce::Component& main, std::initializer_list<juce::Component*> windows);
}

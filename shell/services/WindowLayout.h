#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    /** The main window's layout: which one is shown, the window and the standard layout's side
        pane. The content installs it while it exists (WindowLayout); the viewports are asked of
        MainViewports (ui/viewports/MainViewports.h). The window is null while it does not exist.
        Message thread only. */
    class IWindowLayout
    {
    public:
        virtual ~IWindowLayout() = default;

        /** True while the simple layout is shown, false for the standard one. */
        virtual bool isSimpleLayout() const = 0;

        virtual juce::DocumentWindow* getMainWindow() const = 0;

        virtual void showPropertyPane() = 0;

        /** The current viewport frame re-reads its help text (after a language change). */
        virtual void refreshHelpText() = 0;

        /** Redraws the main window's frame when it is not the foreground window, without moving,
            resizing or restacking it. */
        virtual void refreshMainWindowFrame() = 0;
    };

    /** The installed layout, or null. */
    struct WindowLayout : ServiceSlot<WindowLayout, IWindowLayout> {};

    /** Whether floating tool windows go onto the desktop (setting "floatwindowsondesktop",
        default true) rather than into the main window. */
    bool isFloatWindowsOnDesktop();
}

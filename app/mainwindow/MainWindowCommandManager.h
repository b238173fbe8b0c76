#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The main window's command manager. The class library looks a command's target up from the
        component with the keyboard focus; with the focus in another window (a floating palette,
        the full-screen viewer, a closed dialog's leftover) it found none, so the toolbar showed
        every command greyed out and its buttons did nothing while the menus worked. Where the
        focused chain does not handle a command, the window's own targets (the content, then the
        application object) do. */
    class MainWindowCommandManager : public juce::ApplicationCommandManager
    {
    public:
        /** The targets asked, in order, after the focused chain; null entries are skipped. */
        void setWindowTargets (juce::ApplicationCommandTarget* content, juce::ApplicationCommandTarget* extra) noexcept
        {
            windowTargets[0] = content;
            windowTargets[1] = extra;
        }

        juce::ApplicationCommandTarget* getFirstCommandTarget (juce::CommandID commandID) override;

    private:
        juce::ApplicationCommandTarget* windowTargets[2] {};
    };
}

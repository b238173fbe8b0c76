#pragma once

#include "app/mainwindow/HelpSurface.h"

namespace quill
{
    /** The area of the compositing viewport: it shows nothing (mode 0), the quick-start guide (1) or
        the viewport (2), and answers the state of the viewport commands. */
    class ViewportFrame : public juce::Component
    {
    public:
        enum Mode { nothing = 0, guide = 1, viewport = 2 };

        ViewportFrame();
        ~ViewportFrame() override;

        /** Mode 1 becomes 2 in plug-in mode; nothing happens when the mode does not change. */
        void setMode (int newMode);
        int getMode() const noexcept                    { return mode; }

        /** Shows the guide when "showqsgagain" is on (default true). */
        void setHelpModeAuto();

        /** The decorated viewport frame shown in mode 2 (added as a child; not owned). */
        void setViewportFrame (juce::Component* frame);
        juce::Component* getViewportFrame() const noexcept  { return viewportFrame; }

        void reloadGuide()                              { help.reloadGuide(); }
        HelpSurface& getHelpSurface() noexcept          { return help; }

        /** Fills the state of the viewport's commands (Render, the zooms, Use render area). */
        void updateCommandInfo (int commandID, juce::ApplicationCommandInfo& info) const;

        void resized() override;

        static constexpr const char* showAgainKey = "showqsgagain";

    private:
        HelpSurface help { *this };
        juce::Component* viewportFrame = nullptr;
        int mode = viewport;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportFrame)
    };
}

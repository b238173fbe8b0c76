#pragma once

#include "base/QuillJuce.h"
#include "ui/viewports/ViewSynchronization.h"
#include <optional>

namespace quill
{
    class DecoratedViewportFrame;

    /** The always-on-top window that shows a viewport frame over a whole monitor. It holds the
        frame without owning it; Escape captures the views and ends its modal state. */
    class FullScreenViewportFrame : public juce::ResizableWindow,
                                    private juce::Timer
    {
    public:
        /** The views to restore after the window has taken its size (not owned; null for none). */
        FullScreenViewportFrame (DecoratedViewportFrame& frame, std::optional<ViewSynchronization>* beforeState,
                                 std::optional<ViewSynchronization>* afterState);
        ~FullScreenViewportFrame() override;

        /** Captures both viewports' views as they are shown now. */
        void captureViewStates();

        void resized() override;
        bool keyPressed (const juce::KeyPress& key) override;
        void modifierKeysChanged (const juce::ModifierKeys& mods) override;

    private:
        void timerCallback() override;

        DecoratedViewportFrame& frame;
        std::optional<ViewSynchronization>* beforeState;
        std::optional<ViewSynchronization>* afterState;
        bool firstResize = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FullScreenViewportFrame)
    };
}

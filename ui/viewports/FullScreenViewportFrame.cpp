#include "ui/viewports/FullScreenViewportFrame.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    FullScreenViewportFrame::FullScreenViewportFrame (DecoratedViewportFrame& f, std::optional<ViewSynchronization>* before,
                                                      std::optional<ViewSynchronization>* after)
        : juce::ResizableWindow ({}, false), frame (f), beforeState (before), afterState (after)
    {
        setContentNonOwned (&frame, false);
        setWantsKeyboardFocus (true);
    }

    FullScreenViewportFrame::~FullScreenViewportFrame()
    {
        stopTimer();
        clearContentComponent();
    }

    void FullScreenViewportFrame::captureViewStates()
    {
        if (auto* before = frame.getBeforeViewport(); before != nullptr && beforeState != nullptr)
            beforeState->emplace (*before, ViewSynchronization::Kind::pointAtReference, true);
        if (auto* main = frame.getViewport(); main != nullptr && afterState != nullptr)
            afterState->emplace (*main, ViewSynchronization::Kind::pointAtReference, true);
    }

    void FullScreenViewportFrame::resized()
    {
        juce::ResizableWindow::resized();
        if (firstResize)
        {
            firstResize = false;
            startTimer (500);
        }
    }

    void FullScreenViewportFrame::timerCallback()
    {
        stopTimer();
        if (auto* before = frame.getBeforeViewport(); before != nullptr && beforeState != nullptr && beforeState->has_value())
            (*beforeState)->applyTo (*before);
        if (auto* main = frame.getViewport(); main != nullptr && afterState != nullptr && afterState->has_value())
            (*afterState)->applyTo (*main);
    }

    bool FullScreenViewportFrame::keyPressed (const juce::KeyPress& key)
    {
        if (key != juce::KeyPress::escapeKey)
            return false;
        captureViewStates();
        exitModalState (0);
        return true;
    }

    void FullScreenViewportFrame::modifierKeysChanged (const juce::ModifierKeys& mods)
    {
        auto* v = frame.getCompareMode() == 0 && frame.getBeforeViewport() != nullptr ? frame.getBeforeViewport()
                                                                                      : frame.getViewport();
        if (v == nullptr)
            return;
        if (mods.isCtrlDown() && v->isPanMode())
            v->setPanMode (false);
        else if (! mods.isCtrlDown() && ! v->isPanMode())
            v->setPanMode (true);
    }
}

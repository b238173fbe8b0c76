/*
 * Runs a caller's component in a modal dialog window that lives only for the duration of one call.
 * The frame is built on the stack, fitted to the content, placed, run through the dialog service
 * and taken apart again before the result is returned. Presses on its title-bar buttons go to a
 * listener, which must outlive the call and decides whether anything closes.
 */
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/DialogService.h"

namespace quill
{
    AlwaysOnTopModalFrame::AlwaysOnTopModalFrame (const juce::String& title, juce::Colour background,
                                                  bool escapeCloses, SystemButtonListener* listener)
        : juce::DialogWindow (title, background, escapeCloses, true),
          systemButtonListener (listener)
    {
    }

    AlwaysOnTopModalFrame::~AlwaysOnTopModalFrame() = default;

    // Does not end the modal state itself; a dialog that should close on this button has to do so
    // from its listener.
    void AlwaysOnTopModalFrame::closeButtonPressed()
    {
        if (systemButtonListener != nullptr)
            systemButtonListener->closeButtonPressed();
    }

    void AlwaysOnTopModalFrame::minimiseButtonPressed()
    {
        if (systemButtonListener != nullptr)
            systemButtonListener->minimiseButtonPressed();
    }

    //==============================================================================
    int runAlwaysOnTopModalFrame (const juce::String& title, juce::Component* content, juce::Component* parent,
                                  juce::Colour background, bool escapeCloses, bool resizable, bool bottomRightResizer,
                                  SystemButtonListener* listener, int flags,
                                  const std::function<void (AlwaysOnTopModalFrame*)>& observer, bool nativeTitleBar)
    {
        AlwaysOnTopModalFrame frame (title, background, escapeCloses, listener);
        // The mask keeps the three button bits, which match JUCE's own values, and drops
        // modalFrameNotOnTop: flags of 12 ask for just the close button.
        frame.setTitleBarButtonsRequired (flags & (modalFrameMinimiseButton | modalFrameMaximiseButton | modalFrameCloseButton), false);

        if (observer)
            observer (&frame);

        // Resizes the frame to the content, so it must come before the centring below, which uses
        // the frame's size.
        frame.setContentNonOwned (content, true);

        if (parent != nullptr)
            frame.centreAroundComponent (parent, frame.getWidth(), frame.getHeight());
        else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            frame.setBounds (frame.getBounds().withCentre (display->userArea.getCentre()));

        frame.setResizable (resizable, bottomRightResizer);

        const bool keepOnTop = (flags & modalFrameNotOnTop) == 0;
        if (keepOnTop)
            frame.setAlwaysOnTop (true);

        frame.setUsingNativeTitleBar (nativeTitleBar);

        const int result = getDialogService().runModalWindow (frame, title, content);

        if (keepOnTop)
            frame.setAlwaysOnTop (false);

        // Lets go of the content, which still belongs to the caller, before the frame is
        // destroyed.
        frame.setContentNonOwned (nullptr, false);

        // The frame is a local, so an observer that kept the pointer must drop it on this null.
        if (observer)
            observer (nullptr);

        return result;
    }
}

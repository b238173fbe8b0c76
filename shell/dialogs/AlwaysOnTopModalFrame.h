#pragma once

#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** What a modal frame tells about its title-bar buttons; both do nothing unless overridden. */
    class SystemButtonListener
    {
    public:
        virtual ~SystemButtonListener() = default;

        /** The frame's close button was pressed. */
        virtual void closeButtonPressed() {}

        /** The frame's minimise button was pressed. */
        virtual void minimiseButtonPressed() {}
    };

    /** A system-button listener that does nothing: a frame given one cannot be closed by its
        close button. */
    class SystemButtonHandler : public SystemButtonListener
    {
    };

    //==============================================================================
    /** The dialog window that keeps a dialog above the main window while it runs. Its close button
        is passed to the listener it was given, and does nothing without one. */
    class AlwaysOnTopModalFrame : public juce::DialogWindow
    {
    public:
        AlwaysOnTopModalFrame (const juce::String& title, juce::Colour background, bool escapeCloses,
                               SystemButtonListener* listener);
        ~AlwaysOnTopModalFrame() override;

        void closeButtonPressed() override;
        void minimiseButtonPressed() override;

    private:
        SystemButtonListener* systemButtonListener;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlwaysOnTopModalFrame)
    };

    /** Title-bar buttons and behaviour of runAlwaysOnTopModalFrame. */
    enum ModalFrameFlags
    {
        modalFrameMinimiseButton = 1,
        modalFrameMaximiseButton = 2,
        modalFrameCloseButton    = 4,
        modalFrameNotOnTop       = 8    /**< Do not keep the frame always on top while it runs. */
    };

    /** Runs `content` (still owned by the caller) in an AlwaysOnTopModalFrame sized to it, centred
        over `parent` or, without one, on the main display's usable area, and answers the modal
        result. `observer`, when given, is told the frame before it runs and null afterwards. The
        modal loop runs through the dialog service. Message thread only. */
    int runAlwaysOnTopModalFrame (const juce::String& title, juce::Component* content, juce::Component* parent,
                                  juce::Colour background, bool escapeCloses, bool resizable, bool bottomRightResizer,
                                  SystemButtonListener* listener, int flags,
                                  const std::function<void (AlwaysOnTopModalFrame*)>& observer = {},
                                  bool nativeTitleBar = false);
}

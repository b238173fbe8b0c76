#pragma once

#include "shell/dialogs/WaitDialogListener.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** The content of a wait dialog: the text, and with a listener a progress bar and "Cancel". */
    class WaitDialogView : public juce::Component,
                           private juce::Button::Listener
    {
    public:
        /** Sized to the text: its width in the label's font plus 10; 120 high with a listener,
            50 without. */
        WaitDialogView (const juce::String& text, WaitDialogListener* listener, std::function<void()> hideOwner);
        ~WaitDialogView() override;

        /** The value the progress bar shows, 0 to 1. */
        void setProgress (double fraction) noexcept     { progress = fraction; }
        double getProgress() const noexcept             { return progress; }

        juce::Label& getLabel() noexcept                { return label; }
        juce::ProgressBar* getProgressBar() noexcept    { return progressBar.get(); }
        juce::TextButton* getCancelButton() noexcept    { return cancelButton.get(); }

        void resized() override;

    private:
        void buttonClicked (juce::Button*) override;

        juce::Label label;
        double progress = 0.0;
        std::unique_ptr<juce::ProgressBar> progressBar;
        std::unique_ptr<juce::TextButton> cancelButton;
        WaitDialogListener* listener;
        std::function<void()> hideOwner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitDialogView)
    };

    /** The window of a wait dialog: no title bar, always on top, not resizable, with a drop shadow. */
    class WaitDialogWindow : public juce::DialogWindow
    {
    public:
        explicit WaitDialogWindow (bool onDesktop);
        ~WaitDialogWindow() override;

        /** Nothing: the window has no close button, and escape does not close it. */
        void closeButtonPressed() override {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitDialogWindow)
    };

    //==============================================================================
    /** A small window that says what the program is busy with while the message thread works, with
        a progress bar and "Cancel" when a listener is given.

        Shown at construction: inside `parent` and centred in it when one is given, else centred on
        the screen; the messages are then handled for 50 ms so that it paints before the work
        starts. "Cancel" asks the listener (WaitDialogListener::abortRequested); unless it reports
        the request handled, the window hides. Destroying the dialog closes it. Message thread only;
        the work lets messages run in short steps meanwhile.
    */
    class WaitDialog
    {
    public:
        WaitDialog (const juce::String& text, juce::Component* parent, WaitDialogListener* listener);
        ~WaitDialog();

        /** Sets the value the progress bar shows (0 to 1). */
        void setProgress (double fraction);

        /** Hides the window. */
        void hide();

        WaitDialogView& getView() noexcept          { return *view; }
        WaitDialogWindow& getWindow() noexcept      { return *window; }

    private:
        std::unique_ptr<WaitDialogView> view;
        std::unique_ptr<WaitDialogWindow> window;
        juce::Component::SafePointer<juce::Component> parentComponent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitDialog)
    };
}

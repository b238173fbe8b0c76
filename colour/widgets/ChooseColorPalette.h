#pragma once

#include "colour/widgets/QLMChooseColorWidget.h"

namespace quill
{
    /** The floating, non-modal colour chooser beside the painting editor: picked colours go to
        its ChooseColorListeners at once, an accepted one also closes it after 200 ms; keys typed
        in it go to the listeners until one uses them. It deletes itself when closed. */
    class ChooseColorPalette : public juce::DialogWindow,
                               public ChooseColorListenerEventSource,
                               public IChooseColorPageListener,
                               private juce::Timer
    {
    public:
        ChooseColorPalette (const juce::String& title, juce::Component* owner);
        ~ChooseColorPalette() override;

        QLMChooseColorWidget& getWidget() noexcept   { return *widget; }
        void setColour (juce::Colour c)              { widget->setColour (c); }

        /** Keeps the bounds under the prefix (".x", ".y", ".w", ".h"). */
        void saveBounds (const juce::String& prefix) const;

        /** Restores the bounds kept under the prefix: nothing when the width or the height is 0;
            the window stays inside the work area of the monitor that holds it. */
        void restoreBounds (const juce::String& prefix);

        /** Takes the window out of its owner, or off the desktop when it is not a child. */
        void detach();

        /** Tells the listeners, hides the window and deletes it (soon after, off the call stack). */
        void closePalette();

        void colourAccepted() override;
        void colourPicked() override;
        void closeButtonPressed() override;
        bool keyPressed (const juce::KeyPress&) override;
        bool keyStateChanged (bool isKeyDown) override;

        static constexpr int acceptCloseDelayMs = 200;

    private:
        void timerCallback() override;
        void sendColourChosen();

        juce::Component::SafePointer<juce::Component> owner;
        QLMChooseColorWidget* widget;
        bool closing = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChooseColorPalette)
    };

    /** A floating chooser titled `title`, centred around the owner and listened to by the
        listener; resizable between 490 x 362 and 800 x 600. */
    ChooseColorPalette* createFloatingColorChooser (const juce::String& title, juce::Component* owner, ChooseColorListener* listener);
}

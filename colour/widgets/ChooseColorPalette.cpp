/*
 * Wraps a QLMChooseColorWidget in a floating window and relays what happens in it to the
 * registered ChooseColorListeners. The widget's page events arrive in colourPicked and
 * colourAccepted; both send the widget's current colour, and the second also starts the timer that
 * ends in closePalette. The close button leads to closePalette too, where a flag lets the closing
 * run once. The window finally deletes itself from the message queue, so it has to be created with
 * new.
 */
#include "colour/widgets/ChooseColorPalette.h"
#include "core/AppProperties.h"

namespace quill
{
    // The false keeps the Escape key from triggering the close button; the true puts the window on
    // the desktop at once.
    ChooseColorPalette::ChooseColorPalette (const juce::String& title, juce::Component* ownerComponent)
        : juce::DialogWindow (title, juce::Colour (0xffd3d3d3), false, true),
          owner (ownerComponent)
    {
        widget = new QLMChooseColorWidget();
        widget->setSize (490, 335);
        widget->addPageListener (this);
        setUsingNativeTitleBar (false);
        // The window owns the widget from here on and takes its size from it, so the widget must
        // be sized first.
        setContentOwned (widget, true);
        setResizable (true, true);
        setResizeLimits (490, 362, 800, 600);

        if (owner != nullptr)
            centreAroundComponent (owner, getWidth(), getHeight());
    }

    ChooseColorPalette::~ChooseColorPalette()
    {
        stopTimer();
        // The widget still exists here: the base class deletes its content after this body has
        // run.
        widget->removePageListener (this);
    }

    void ChooseColorPalette::saveBounds (const juce::String& prefix) const
    {
        const auto b = getBounds();
        AppSettings::set (prefix + ".x", b.getX());
        AppSettings::set (prefix + ".y", b.getY());
        AppSettings::set (prefix + ".w", b.getWidth());
        AppSettings::set (prefix + ".h", b.getHeight());
    }

    void ChooseColorPalette::restoreBounds (const juce::String& prefix)
    {
        juce::Rectangle<int> b (AppSettings::getInt (prefix + ".x"), AppSettings::getInt (prefix + ".y"),
                                AppSettings::getInt (prefix + ".w"), AppSettings::getInt (prefix + ".h"));
        if (b.getWidth() == 0 || b.getHeight() == 0)
            return;

        // setBounds does not apply the resize limits, so the same ranges are enforced here: a
        // stored 1000 x 300 becomes 800 x 362.
        b.setSize (juce::jlimit (490, 800, b.getWidth()), juce::jlimit (362, 600, b.getHeight()));
        if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (b))
            b = b.constrainedWithin (display->userArea);
        setBounds (b);
    }

    void ChooseColorPalette::detach()
    {
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);
        else if (isOnDesktop())
            removeFromDesktop();
    }

    void ChooseColorPalette::sendColourChosen()
    {
        // Read once, so that the listeners all get the same colour even if one of them changes the
        // widget.
        const auto colour = widget->getColour();
        for (int i = 0; i < chooseColorListeners.size(); ++i)
            chooseColorListeners.getUnchecked (i)->colourChosen (*this, colour);
    }

    void ChooseColorPalette::colourPicked()
    {
        sendColourChosen();
    }

    void ChooseColorPalette::colourAccepted()
    {
        sendColourChosen();
        // Another accepted colour within the delay restarts the wait.
        startTimer (acceptCloseDelayMs);
    }

    void ChooseColorPalette::timerCallback()
    {
        // A juce::Timer keeps firing until it is stopped.
        stopTimer();
        closePalette();
    }

    void ChooseColorPalette::closeButtonPressed()
    {
        closePalette();
    }

    void ChooseColorPalette::closePalette()
    {
        if (closing)
            return;
        // Set before the listeners are called, so a listener that calls closePalette again returns
        // at once.
        closing = true;
        stopTimer();

        for (int i = 0; i < chooseColorListeners.size(); ++i)
            chooseColorListeners.getUnchecked (i)->chooserClosing (*this);
        setVisible (false);

        // Deleted off the call stack: this may run inside one of the window's own buttons.
        juce::Component::SafePointer<ChooseColorPalette> self (this);
        // The safe pointer is null if the window was deleted before this message runs, and the
        // delete then does nothing.
        juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
    }

    bool ChooseColorPalette::keyPressed (const juce::KeyPress& key)
    {
        for (int i = 0; i < chooseColorListeners.size(); ++i)
            if (chooseColorListeners.getUnchecked (i)->chooserKeyPressed (*this, key))
                return true;
        return juce::DialogWindow::keyPressed (key);
    }

    bool ChooseColorPalette::keyStateChanged (bool isKeyDown)
    {
        for (int i = 0; i < chooseColorListeners.size(); ++i)
            if (chooseColorListeners.getUnchecked (i)->chooserKeyStateChanged (*this, isKeyDown))
                return true;
        return juce::DialogWindow::keyStateChanged (isKeyDown);
    }

    ChooseColorPalette* createFloatingColorChooser (const juce::String& title, juce::Component* owner, ChooseColorListener* listener)
    {
        // The caller gets a pointer it does not own; chooserClosing is the moment to drop it.
        auto* palette = new ChooseColorPalette (title, owner);
        if (listener != nullptr)
            palette->addChooseColorListener (listener);
        palette->setVisible (true);
        return palette;
    }
}

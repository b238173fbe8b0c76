/*
 * Shows a small window while the message thread is busy, and routes its Cancel button to a
 * listener. WaitDialog owns both the view with the controls and the window around it; the window
 * only borrows the view. Progress goes from WaitDialog through the view into a number that the bar
 * reads by itself.
 */
#include "shell/dialogs/WaitDialog.h"

namespace quill
{
    namespace
    {
        constexpr int heightWithProgress = 120;
        constexpr int heightWithoutProgress = 50;
        constexpr int paintTimeMs = 50;
    }

    WaitDialogView::WaitDialogView (const juce::String& text, WaitDialogListener* l, std::function<void()> hide)
        : label ("text", text), listener (l), hideOwner (std::move (hide))
    {
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);

        if (listener != nullptr)
        {
            // The bar keeps a reference to progress and polls it, so setProgress only has to store
            // a number. The member is declared before the bar and therefore outlives it.
            progressBar = std::make_unique<juce::ProgressBar> (progress);
            addAndMakeVisible (*progressBar);

            cancelButton = std::make_unique<juce::TextButton> (TRANS ("Cancel"));
            cancelButton->addListener (this);
            addAndMakeVisible (*cancelButton);
        }

        // A text 91.2 pixels wide gives 92 + 10 = 102, which leaves the label its full 92 after
        // the margins of 5. The size is set last because resized() needs to know whether the bar
        // and button exist.
        const int width = juce::roundToInt (std::ceil (label.getFont().getStringWidthFloat (text))) + 10;
        setSize (width, listener != nullptr ? heightWithProgress : heightWithoutProgress);
    }

    WaitDialogView::~WaitDialogView() = default;

    void WaitDialogView::resized()
    {
        // At the height of 120 the bar spans 60 to 81 and the button 88 to 109.
        const int w = getWidth(), h = getHeight();

        if (progressBar != nullptr)
        {
            label.setBounds (5, 5, w - 10, h - 62);
            progressBar->setBounds (5, h - 60, w - 10, 21);
            cancelButton->setBounds ((w - 100) / 2, h - 32, 100, 21);
        }
        else
        {
            label.setBounds (5, 5, w - 10, h - 10);
        }
    }

    void WaitDialogView::buttonClicked (juce::Button*)
    {
        // Starts as false, so a listener that does not touch it lets the window hide.
        bool handled = false;

        if (listener != nullptr)
            listener->abortRequested (handled);

        if (! handled && hideOwner)
            hideOwner();
    }

    //==============================================================================
    WaitDialogWindow::WaitDialogWindow (bool onDesktop)
        : juce::DialogWindow ({}, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId),
                              false, onDesktop)
    {
        setTitleBarHeight (0);
        setTitleBarButtonsRequired (0, false);
        setUsingNativeTitleBar (false);
        setResizable (false, false);
        setDropShadowEnabled (true);
        setAlwaysOnTop (true);
    }

    WaitDialogWindow::~WaitDialogWindow() = default;

    //==============================================================================
    WaitDialog::WaitDialog (const juce::String& text, juce::Component* parent, WaitDialogListener* listener)
        : parentComponent (parent)
    {
        view = std::make_unique<WaitDialogView> (text, listener, [this] { hide(); });
        window = std::make_unique<WaitDialogWindow> (parent == nullptr);
        // The window takes its size from the view here, so the centring below has to come
        // afterwards.
        window->setContentNonOwned (view.get(), true);

        if (parent != nullptr)
        {
            // Added without being shown, so the window does not appear before it has been centred.
            parent->addChildComponent (*window);
            window->setCentrePosition (parent->getLocalBounds().getCentre());
        }
        else
        {
            window->centreWithSize (window->getWidth(), window->getHeight());
        }

        window->setVisible (true);

        // Messages may be dispatched only on the message thread; elsewhere, or without a message
        // manager, the painting pause is skipped.
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
            mm->runDispatchLoopUntil (paintTimeMs);
    }

    WaitDialog::~WaitDialog()
    {
        hide();

        // The safe pointer turns null if the parent was deleted first, in which case there is
        // nothing to detach from.
        if (auto* parent = parentComponent.getComponent())
            parent->removeChildComponent (window.get());

        // The window lets go of the borrowed view before either of them is destroyed.
        window->setContentNonOwned (nullptr, false);
        window.reset();
        view.reset();
    }

    void WaitDialog::setProgress (double fraction)
    {
        // juce::ProgressBar shows an endless animation for values outside 0 to 1, so an overshoot
        // such as 1.02 is held at 1.
        view->setProgress (juce::jlimit (0.0, 1.0, fraction));
    }

    void WaitDialog::hide()
    {
        // Both objects stay alive, so setProgress and further calls of hide remain valid.
        window->setVisible (false);
    }
}

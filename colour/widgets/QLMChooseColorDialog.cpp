/*
 * Runs the tabbed chooser as a modal dialog and turns its ways out into a result: 1 for OK or a
 * colour accepted on a page, 0 for Cancel or the frame's closing. runModal builds the dialog on
 * the stack, seeds it with the caller's colour and writes back only on 1. install hands runModal
 * to the chooser slot.
 */
#include "colour/widgets/QLMChooseColorDialog.h"
#include "foundation/DialogService.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"

namespace quill
{
    namespace
    {
        /** The frame's close button and Escape leave the dialog as cancelled. */
        struct CloseAsCancel : SystemButtonListener
        {
            explicit CloseAsCancel (juce::Component& c) : content (c) {}
            void closeButtonPressed() override   { exitParentDialog (content, 0); }
            juce::Component& content;
        };
    }

    QLMChooseColorDialog::QLMChooseColorDialog()
    {
        addAndMakeVisible (widget);
        addAndMakeVisible (okButton);
        addAndMakeVisible (cancelButton);
        okButton.addListener (this);
        cancelButton.addListener (this);
        widget.addPageListener (this);
        // setSize calls resized, which gives the children their bounds.
        setSize (490, 335);
    }

    QLMChooseColorDialog::~QLMChooseColorDialog()
    {
        widget.removePageListener (this);
    }

    void QLMChooseColorDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        widget.setBounds (5, 5, w - 10, h - 36);
        okButton.setBounds (w - 210, h - 26, 100, 21);
        cancelButton.setBounds (w - 105, h - 26, 100, 21);
    }

    void QLMChooseColorDialog::buttonClicked (juce::Button* b)
    {
        exitParentDialog (*this, b == &okButton ? 1 : 0);
    }

    void QLMChooseColorDialog::colourAccepted()
    {
        // An acceptance that arrives while the component is not running as a dialog has nothing to
        // exit and is ignored.
        if (isCurrentlyModal (false) || findParentComponentOfClass<juce::DialogWindow>() != nullptr)
            exitParentDialog (*this, 1);
    }

    bool QLMChooseColorDialog::runModal (juce::Colour& colour)
    {
        QLMChooseColorDialog dialog;
        dialog.getWidget().setColour (colour);
        // Declared after the dialog it refers to, so it is destroyed first.
        CloseAsCancel closer (dialog);

        const int result = runAlwaysOnTopModalFrame ("Color Chooser", &dialog, getMainWindow(), juce::Colour (0xffd3d3d3),
                                                     true, false, false, &closer, modalFrameCloseButton);
        if (result != 1)
            return false;

        // Read while the dialog still exists; its widget goes when this function returns.
        colour = dialog.getWidget().getColour();
        return true;
    }

    std::unique_ptr<QLMChooseColor::Chooser::Scoped> QLMChooseColorDialog::install()
    {
        return std::make_unique<QLMChooseColor::Chooser::Scoped> (std::function<bool (juce::Colour&)> (&QLMChooseColorDialog::runModal));
    }
}

/*
 * Settles what happens to the canvas and the style scale when a source image changes size. The
 * constructor loads earlier answers from the settings, ask either fixes the answer or runs the
 * modal dialog, and storeAnswer writes the dialog's toggles back to the record and to the same
 * settings keys. askFor wraps that sequence for the graph's own option record.
 */
#include "shell/CanvasSizeAndStyleScaleOptions.h"
#include "shell/CanvasSizeAndStyleScaleDialog.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "foundation/DialogService.h"
#include "graph/sources/ImageSourceServices.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<bool> questionEnabled { true };
    }

    // The exchange sets the new state and fetches the old one in a single step, so a caller can
    // put the old one back later.
    bool setCanvasSizeQuestionEnabled (bool enabled)
    {
        return questionEnabled.exchange (enabled);
    }

    CanvasSizeAndStyleScaleOptions::CanvasSizeAndStyleScaleOptions()
    {
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        // A non-null variation implies a non-null project, so the last test may use `project`
        // unchecked.
        canvasChoiceOffered = variation != nullptr && variation->countObjects() == 1 && project->isCanvasSizeSetByUser();

        // Without the choice the stored value is not read and the handling keeps its initial 2.
        if (canvasChoiceOffered)
            canvasSizeHandling = AppSettings::getInt ("canvassizeandstylescale.canvassizehandling", 2);
        if (rescaleOffered)
            rescaleStyles = AppSettings::getBool ("canvassizeandstylescale.rescaleStyles", false);
        dontDisplayAgain = AppSettings::getBool ("canvassizeandstylescale.dontdisplayagain", false);
    }

    // The order sets the precedence: plug-in mode wins over the disabled question, and both win
    // over a stored "don't ask again".
    void CanvasSizeAndStyleScaleOptions::ask()
    {
        if (isPluginMode())
        {
            canvasSizeHandling = 1;
            rescaleStyles = false;
            return;
        }
        if (! questionEnabled.load())
        {
            canvasSizeHandling = 0;
            rescaleStyles = false;
            return;
        }
        if (dontDisplayAgain)
            return;

        CanvasSizeAndStyleScaleDialog dialog (*this);
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Canvas size and style rescale options";
        // The dialog lives on this stack frame and the window does not own it, so its toggles can
        // still be read after the modal loop ends.
        options.content.setNonOwned (&dialog);
        options.componentToCentreAround = getMainWindow();
        options.useNativeTitleBar = true;
        options.resizable = false;
        options.escapeKeyTriggersCloseButton = false;
        getDialogService().runModalDialog (options);
        dialog.storeAnswer (*this);
    }

    void CanvasSizeAndStyleScaleOptions::askFor (CanvasSizeOptions& o)
    {
        CanvasSizeAndStyleScaleOptions answer;
        answer.rescaleOffered = o.offerRescaleStyles;
        // With the toggle hidden the user cannot answer, so the caller's value replaces the one
        // loaded from the settings.
        if (! answer.rescaleOffered)
            answer.rescaleStyles = o.rescaleStyles;
        answer.ask();
        o.canvasSizeHandling = answer.canvasSizeHandling;
        o.rescaleStyles = answer.rescaleStyles;
        o.dontDisplayAgain = answer.dontDisplayAgain;
    }

    //==============================================================================
    CanvasSizeAndStyleScaleDialog::CanvasSizeAndStyleScaleDialog (const CanvasSizeAndStyleScaleOptions& o)
    {
        keepButton.setRadioGroupId (1);
        adjustButton.setRadioGroupId (1);
        // A handling of 0 leaves both radio buttons off, and storeAnswer reads that state back as
        // 0.
        keepButton.setToggleState (o.canvasSizeHandling == 1, juce::dontSendNotification);
        adjustButton.setToggleState (o.canvasSizeHandling == 2, juce::dontSendNotification);
        rescaleButton.setToggleState (o.rescaleStyles, juce::dontSendNotification);
        rescaleButton.setVisible (o.rescaleOffered);
        dontDisplayButton.setToggleState (o.dontDisplayAgain, juce::dontSendNotification);

        for (auto* b : { &keepButton, &adjustButton, &dontDisplayButton })
            addAndMakeVisible (b);
        // addAndMakeVisible would undo the setVisible above, and storeAnswer relies on that
        // visibility.
        addChildComponent (rescaleButton);
        addAndMakeVisible (okButton);
        okButton.addListener (this);
        // Setting the size last makes resized run once the children are in place. At width 400 the
        // OK button starts at (400 - 110) / 2 + 5 = 150, which centres its 100 pixels.
        setSize (400, 180);
    }

    CanvasSizeAndStyleScaleDialog::~CanvasSizeAndStyleScaleDialog() = default;

    void CanvasSizeAndStyleScaleDialog::resized()
    {
        const int w = getWidth();
        keepButton.setBounds (5, 5, w - 10, 26);
        adjustButton.setBounds (5, 36, w - 10, 26);
        rescaleButton.setBounds (5, 67, w - 10, 26);
        dontDisplayButton.setBounds (5, 103, w - 10, 26);
        okButton.setBounds ((w - 110) / 2 + 5, 134, 100, 21);
    }

    void CanvasSizeAndStyleScaleDialog::buttonClicked (juce::Button* button)
    {
        if (button == &okButton)
            exitParentDialog (*this, 1);
    }

    void CanvasSizeAndStyleScaleDialog::storeAnswer (CanvasSizeAndStyleScaleOptions& o) const
    {
        o.canvasSizeHandling = keepButton.getToggleState() ? 1 : adjustButton.getToggleState() ? 2 : 0;
        // isVisible reports the toggle's own flag, not whether it is on screen, so it still holds
        // after the window has closed.
        if (rescaleButton.isVisible())
            o.rescaleStyles = rescaleButton.getToggleState();
        o.dontDisplayAgain = dontDisplayButton.getToggleState();
        AppSettings::set ("canvassizeandstylescale.canvassizehandling", o.canvasSizeHandling);
        AppSettings::set ("canvassizeandstylescale.rescaleStyles", o.rescaleStyles);
        AppSettings::set ("canvassizeandstylescale.dontdisplayagain", o.dontDisplayAgain);
    }
}
